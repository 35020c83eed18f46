#include "platform/report/ReportError.h"

namespace report {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString Place::text() const
{
    QString result = QStringLiteral("„%1” jelentéssablon").arg(fileName);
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
