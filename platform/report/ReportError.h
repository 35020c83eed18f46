#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// Every failure of the report engine that the user should read: a template
// that is missing or malformed, an expression that does not parse or cannot
// be evaluated, a print that cannot be started. The text is Hungarian and
// names the template file and the place in it where there is one.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Where in a template something stands: file name and line (1-based; 0 when
// unknown), and for an expression the character position inside it.
struct Place
{
    QString fileName;
    int line = 0;
    int column = 0;

    // "„szamlak.lrf”, 12. sor" — the part of a message that names the place.
    QString text() const;
};

// A ReportError whose text begins with the template's place.
ReportError templateError(const Place &place, const QString &detail);

// "„marcius.lrp” előkészített jelentés, 3. sor, 5. oszlop": a place in a file
// of the engine, `kind` naming what the file is. Line and column are left
// out when 0.
QString placeText(const QString &kind, const QString &fileName, int line, int column);

} // namespace report
