#pragma once

#include <QString>

#include <stdexcept>

namespace dbase {

// Every failure of the table engine. The text names the file and what is wrong,
// in the words the user reads in the error report.
class DbaseError : public std::runtime_error
{
public:
    explicit DbaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    DbaseError(const QString &fileName, const QString &what)
        : DbaseError(fileName + QStringLiteral(": ") + what) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace dbase
