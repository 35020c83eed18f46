/*
 * Builds the engine's user-facing error texts. ReportError keeps the QString message next to the
 * UTF-8 copy that what() returns. placeText and templateError put the file and position a message
 * concerns in front of it.
 */
#include "platform/report/ReportError.h"

namespace report {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString Place::text() const
{
    return placeText(QStringLiteral("jelentéssablon"), fileName, line, column);
}

QString placeText(const QString &kind, const QString &fileName, int line, int column)
{
    QString result = QStringLiteral("„%1” %2").arg(fileName, kind);
    if (line > 0) {
        result += QStringLiteral(", %1. sor").arg(line);
        if (column > 0)
            result += QStringLiteral(", %1. oszlop").arg(column);
    }
    return result;
}

ReportError templateError(const Place &place, const QString &detail)
{
    return ReportError(QStringLiteral("Hiba: %1: %2").arg(place.text(), detail));
}

} // namespace report
