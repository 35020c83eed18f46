/*
 * Reads and writes single field values in a fixed-width record image, where each field is located
 * by its descriptor's offset and width. Getters go through slice, which returns an empty view for
 * a field outside the image, so they give std::nullopt or empty text instead of failing. Setters
 * go through store, which blanks the whole field with spaces and then copies in at most width
 * bytes; it throws DbaseError when the field lies outside the image. Numbers are stored as
 * right-aligned text, dates as eight digits yyyyMMdd, and logical values as a single T or F.
 */
#include "platform/dbase/file/RecordCodec.h"

#include "platform/dbase/file/DbaseError.h"

#include <cmath>

namespace dbase::codec {

namespace {

// An offset below zero, a width of zero or less, or a field that runs past the end of the image
// gives an empty view. For example, offset 10 and width 5 in a 14-byte image gives 15 > 14, so the
// view is empty.
QByteArrayView slice(QByteArrayView image, const FieldDescriptor &field)
{
    if (field.offset < 0 || field.width <= 0 || field.offset + field.width > image.size())
        return {};
    return image.sliced(field.offset, field.width);
}

void store(QByteArray &image, const FieldDescriptor &field, QByteArrayView bytes)
{
    if (field.offset < 0 || field.offset + field.width > image.size())
        throw DbaseError(QString::fromLatin1(field.name), QStringLiteral("a mező kívül esik a rekordon"));
    char *target = image.data() + field.offset;
    // Blanking first means a shorter value ends up space-padded, so nothing of the previous
    // content remains; bytes beyond the width are dropped.
    memset(target, ' ', size_t(field.width));
    if (!bytes.isEmpty())
        memcpy(target, bytes.data(), size_t(qMin<qsizetype>(bytes.size(), field.width)));
}

// A number wider than its field gives up decimals from the right, as the
// other dBase implementation stores it (a dangling point included); only a
// whole part that does not fit is refused.
void storeNumber(QByteArray &image, const FieldDescriptor &field, QByteArray text)
{
    // With width 5, "123.456" keeps its whole part (3 digits) and is cut to "123.4". With width 4
    // it becomes "123." and keeps the point. "123456.7" has 6 whole digits, which is more than 5,
    // so it throws.
    if (text.size() > field.width) {
        const qsizetype point = text.indexOf('.');
        const qsizetype whole = point < 0 ? text.size() : point;
        if (whole > field.width)
            throw DbaseError(QString::fromLatin1(field.name),
                             QStringLiteral("a(z) %1 érték nem fér el a mezőben (%2 jegy)")
                                 .arg(QString::fromLatin1(text))
                                 .arg(field.width));
        text.truncate(field.width);
    }
    // At this point the text is never longer than the width, so rightJustified only pads with
    // spaces on the left.
    store(image, field, text.rightJustified(field.width, ' '));
}

QByteArray trimmedText(QByteArrayView image, const FieldDescriptor &field)
{
    // Trims whitespace at both ends, so a value stored right-aligned by storeNumber parses without
    // its padding.
    return slice(image, field).trimmed().toByteArray();
}

} // namespace

QByteArray text(QByteArrayView image, const FieldDescriptor &field)
{
    QByteArrayView bytes = slice(image, field);
    // Only spaces on the right are dropped, so leading blanks and any other trailing bytes stay in
    // the text.
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return bytes.toByteArray();
}

void setText(QByteArray &image, const FieldDescriptor &field, QByteArrayView value)
{
    store(image, field, cutUtf8(value, field.width));
}

std::optional<double> number(QByteArrayView image, const FieldDescriptor &field)
{
    const QByteArray bytes = trimmedText(image, field);
    if (bytes.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Text that does not parse, or that parses to infinity or NaN, reads as no value rather than
    // as a number.
    const double value = bytes.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> integer(QByteArrayView image, const FieldDescriptor &field)
{
    const QByteArray bytes = trimmedText(image, field);
    if (bytes.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The exact integer parse comes first, so values beyond what a double holds exactly stay
    // exact. Text with decimals falls back to number and is truncated: "12.90" gives 12 and "-3.7"
    // gives -3. The 9.2e18 bound keeps the truncated value inside the qint64 range.
    const qint64 whole = bytes.toLongLong(&ok);
    if (ok)
        return whole;
    const std::optional<double> value = number(image, field);
    if (!value || std::fabs(*value) >= 9.2e18)
        return std::nullopt;
    return qint64(std::trunc(*value));
}

void setNumber(QByteArray &image, const FieldDescriptor &field, double value)
{
    if (!std::isfinite(value))
        throw DbaseError(QString::fromLatin1(field.name), QStringLiteral("érvénytelen szám"));
    QByteArray text = QByteArray::number(value, 'f', field.decimals);
    // A value that rounds to zero, such as -0.001 with 2 decimals, gives "-0.00". Its 3 zeros plus
    // 1 point equal the size 5 minus 1, so the minus sign is removed.
    if (text.startsWith('-') && text.count('0') + text.count('.') == text.size() - 1)
        text.remove(0, 1); // no "-0.00"
    storeNumber(image, field, text);
}

void setInteger(QByteArray &image, const FieldDescriptor &field, qint64 value)
{
    QByteArray text = QByteArray::number(value);
    // 42 with 2 decimals becomes "42.00"; storeNumber may then drop those decimals again if the
    // width is too small.
    if (field.decimals > 0)
        text += '.' + QByteArray(field.decimals, '0');
    storeNumber(image, field, text);
}

std::optional<bool> logical(QByteArrayView image, const FieldDescriptor &field)
{
    const QByteArrayView bytes = slice(image, field);
    if (bytes.isEmpty())
        return std::nullopt;
    // Only the first byte counts, so "Yes" reads as true, while a blank or '?' reads as no value.
    switch (bytes.front()) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: return std::nullopt;
    }
}

void setLogical(QByteArray &image, const FieldDescriptor &field, bool value)
{
    // The single letter is stored left-aligned and the rest of the field is blanked.
    store(image, field, value ? "T" : "F");
}

std::optional<QDate> date(QByteArrayView image, const FieldDescriptor &field)
{
    const QByteArray bytes = trimmedText(image, field);
    // Only exactly eight digits are accepted; QDate then rejects impossible dates such as month 13
    // or day 31 in a 30-day month.
    if (bytes.size() != 8)
        return std::nullopt;
    for (const char c : bytes)
        if (c < '0' || c > '9')
            return std::nullopt;
    const QDate value(bytes.left(4).toInt(), bytes.mid(4, 2).toInt(), bytes.mid(6, 2).toInt());
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void setDate(QByteArray &image, const FieldDescriptor &field, const QDate &value)
{
    // Years outside 1–9999 are blanked because only those years print as exactly four digits with
    // "yyyy".
    if (!value.isValid() || value.year() < 1 || value.year() > 9999) {
        clear(image, field);
        return;
    }
    store(image, field, value.toString(QStringLiteral("yyyyMMdd")).toLatin1());
}

void clear(QByteArray &image, const FieldDescriptor &field)
{
    // An empty value makes store write spaces only.
    store(image, field, {});
}

bool isBlank(QByteArrayView image, const FieldDescriptor &field)
{
    const QByteArray bytes = trimmedText(image, field);
    if (field.type == FieldType::Memo)
        return bytes.isEmpty() || bytes.toULongLong() == 0;
    return bytes.isEmpty();
}

QByteArray cutUtf8(QByteArrayView bytes, int width)
{
    if (bytes.size() <= width)
        return bytes.toByteArray();
    // A negative width cuts to nothing. For "aé" (61 C3 A9) with width 2, bytes[2] is the
    // continuation byte A9, so the cut moves back to 1 and the result is "a".
    qsizetype cut = qMax(width, 0);
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.first(cut).toByteArray();
}

} // namespace dbase::codec
