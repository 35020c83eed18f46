/*
 * Turns template values into the text they print as. displayText classifies the display format
 * with formatKind, then sends numbers to the format library's number formatters and sends dates,
 * or texts that read as dates, to formatDate. Every other pairing falls back to plainText.
 * displayFormatError checks a format by running it through displayText on zero and catching the
 * library's ConversionError.
 */
#include "platform/report/Value.h"

#include "platform/format/Formats.h"

namespace report {

namespace {

enum class FormatKind { None, Pattern, Printf, Date };

// The '%' test comes first, so "%d" is Printf although it holds a d. After that, a y, m or d
// anywhere and in any case makes a date pattern: "yyyy.mm.dd" is Date, while "#,##0.00" is
// Pattern.
FormatKind formatKind(const QString &format)
{
    if (format.isEmpty())
        return FormatKind::None;
    if (format.startsWith(QLatin1Char('%')))
        return FormatKind::Printf;
    for (const QChar c : format) {
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('y') || lower == QLatin1Char('d') || lower == QLatin1Char('m'))
            return FormatKind::Date;
    }
    return FormatKind::Pattern;
}

QString formatNumber(FormatKind kind, const QString &format, double number)
{
    // A ConversionError from either formatter passes up through displayText, and
    // displayFormatError catches it there.
    return kind == FormatKind::Printf ? format::formatNumber(format, number)
                                      : format::formatFloat(format, number);
}

QDate readDate(const QString &text)
{
    // Blank text gives an invalid date without calling the library, and a text strToDate rejects
    // gives one too, so callers test isValid instead of catching.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    try {
        return format::strToDate(trimmed);
    } catch (const format::ConversionError &) {
        return {};
    }
}

QString plainText(const Value &value)
{
    if (value.isNumber())
        return format::floatToStr(value.number());
    if (value.isText())
        return value.text();
    if (value.isBool())
        return value.boolean() ? QStringLiteral("Igen") : QStringLiteral("Nem");
    if (value.isDate())
        return format::dateToStr(value.date());
    return {};
}

} // namespace

Value::Value(const QDate &date)
{
    // An invalid date leaves the value empty, so isDate never holds an invalid date.
    if (date.isValid())
        m_value = date;
}

Value Value::fromVariant(const QVariant &variant)
{
    if (!variant.isValid() || variant.isNull())
        return {};
    // Every integer type becomes a double, so 64-bit integers beyond 2^53 lose their last digits.
    // A date-time keeps only its date, and any unlisted type becomes empty.
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QDate:
        return Value(variant.toDate());
    case QMetaType::QDateTime:
        return Value(variant.toDateTime().date());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return Value(variant.toString());
    default:
        return {};
    }
}

QString displayText(const Value &value, const QString &displayFormat)
{
    const FormatKind kind = formatKind(displayFormat);
    // For example, 3.5 with "0.00" goes to formatNumber, while 3.5 with "d.m.yy" is neither date
    // nor text and so prints its plain text.
    switch (kind) {
    case FormatKind::None:
        break;
    case FormatKind::Pattern:
    case FormatKind::Printf: {
        if (value.isNumber())
            return formatNumber(kind, displayFormat, value.number());
        break;
    }
    case FormatKind::Date: {
        if (value.isDate())
            return formatDate(displayFormat, value.date());
        if (value.isText()) {
            const QDate date = readDate(value.text());
            if (date.isValid())
                return formatDate(displayFormat, date);
        }
        break;
    }
    }
    return plainText(value);
}

QString displayFormatError(const QString &displayFormat)
{
    // The length is checked before any formatting, and the message quotes only the first 40
    // characters.
    if (displayFormat.size() > maxDisplayFormatLength) {
        return QStringLiteral("a(z) „%1…” formátum túl hosszú: legfeljebb %2 karakter lehet")
            .arg(displayFormat.left(40))
            .arg(maxDisplayFormatLength);
    }
    // Formatting a whole number meets every fault of the format itself; the
    // faults of a value (a fraction under "%d") show only with that value.
    try {
        (void)displayText(Value(0.0), displayFormat);
    } catch (const format::ConversionError &error) {
        return error.message();
    }
    return {};
}

QString formatDate(const QString &pattern, const QDate &date)
{
    QString result;
    qsizetype i = 0;
    // Reads the pattern in runs of one letter, compared case-insensitively. For 7 March 2024,
    // "dd.mm.yyyy" gives "07.03.2024" and "d.m.yy" gives "7.3.24"; three or more y's print four
    // digits.
    while (i < pattern.size()) {
        const QChar letter = pattern.at(i).toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == letter)
            ++run;
        if (letter == QLatin1Char('y')) {
            result += run >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                               : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        } else if (letter == QLatin1Char('m') || letter == QLatin1Char('d')) {
            const int part = letter == QLatin1Char('m') ? date.month() : date.day();
            // A lone m or d prints unpadded; any longer run prints two digits, so "mmm" still
            // gives "03".
            result += run == 1 ? QString::number(part) : QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
        } else {
            result += pattern.mid(i, run);
        }
        i += run;
    }
    return result;
}

} // namespace report
