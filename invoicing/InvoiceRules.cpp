#include "invoicing/InvoiceRules.h"

#include "data/Unullakitolt.h"
#include "platform/format/Formats.h"

namespace invoicing {

namespace {

constexpr qsizetype serialStart = 5; // position 6 counted from 1
constexpr qsizetype serialDigits = 5;

} // namespace

QString nextNumber(const QString &greatest, const QString &aktev)
{
    QString serial = QStringLiteral("00000");
    if (!greatest.isEmpty() && greatest.size() > serialStart && greatest.at(serialStart) != QLatin1Char(' '))
        serial = greatest.mid(serialStart, serialDigits);
    const qint32 n = format::strToInt(serial) + 1;
    if (n > lastSerial) {
        throw NumberingRefused(QStringLiteral("Nem adható ki új számlaszám: a sorszám elérte a legnagyobb "
                                              "értéket (%1).")
                                   .arg(greatest));
    }
    const QString number = aktev + QLatin1Char('-') + nullakitolt(n, serialDigits);
    // The headers are kept in number order and the next serial is read from
    // the greatest number: a number sorting at or below it would be handed
    // out again by the next invoice.
    if (!greatest.isEmpty() && number <= greatest) {
        throw NumberingRefused(QStringLiteral("A(z) %1 számlaszám nem adható ki, mert nem nagyobb a legutóbbi "
                                              "számlaszámnál (%2).\rEllenőrizze a beállított évet (%3).")
                                   .arg(number, greatest, aktev));
    }
    return number;
}

QString nextNumber(dbase::Table &headers, const QString &aktev)
{
    headers.setIndexName(QStringLiteral("kod"));
    headers.last();
    const QString greatest = headers.isEmpty() ? QString() : headers.fieldByName(QStringLiteral("KOD"))->asString();
    return nextNumber(greatest, aktev);
}

bool isCash(const QString &fizmod)
{
    return fizmod.startsWith(QLatin1Char('K'));
}

QString paidMark(const QDate &teljesitve, const QString &fizmod)
{
    // An empty date reads as day 0 (1899.12.30): not paid.
    const QString text = teljesitve.isValid() ? format::dateToStr(teljesitve) : QStringLiteral("1899.12.30");
    if (text.startsWith(QLatin1Char('2')) || isCash(fizmod))
        return QStringLiteral("F");
    return {};
}

std::optional<QDate> dateFromText(const QString &text)
{
    try {
        return format::strToDate(text);
    } catch (const format::ConversionError &) {
        return std::nullopt;
    }
}

QString vatLabel(qint32 rate)
{
    if (rate == 0)
        return QStringLiteral("TAM");
    // A one-digit rate keeps a leading blank, so that the signs line up.
    return QStringLiteral("%1%").arg(rate, 2);
}

QString copyLabel(double counter, qint32 copies)
{
    QString label = counter == 0 ? QStringLiteral(" Eredeti példány.")
                                 : format::floatToStr(counter) + QStringLiteral(". példány.");
    if (counter >= copies)
        label = format::floatToStr(counter + 1 - copies) + QStringLiteral(". hiteles másolat.");
    return label;
}

QString copiesLine(qint32 copies)
{
    return QStringLiteral("Készült ") + QString::number(copies) + QStringLiteral(" példányban.");
}

QString reversalReference(const QString &storno)
{
    return QStringLiteral("Ez a ") + storno + QStringLiteral(" számla stornója");
}

} // namespace invoicing
