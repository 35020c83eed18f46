/*
 * Parses an index expression into field slices, builds keys from record images with it, and
 * encodes and orders dBase IV numeric keys. parse() checks each '+'-separated term against the
 * table's fields and records an offset, width and kind for it. key() cuts those slices from a
 * record image and applies UPPER or DTOS to each one. A tag on one numeric field goes through
 * numericKey() instead, and its keys are ordered by compareNumericKeys() rather than byte by byte.
 */
#include "platform/dbase/file/KeyExpression.h"

#include "platform/dbase/file/Collation.h"
#include "platform/dbase/file/DbaseError.h"

#include <charconv>
#include <cmath>

namespace dbase::detail {

QByteArray upperAscii(QByteArrayView text)
{
    QByteArray out = text.toByteArray();
    // Only the bytes a to z change; bytes above 0x7F stay as they are, so names compare case-blind
    // in ASCII only.
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

namespace {

// Returns the first field whose name, folded to upper case, equals `name` (which the caller has
// already folded), or -1 when none does.
int findField(const QList<FieldDescriptor> &fields, const QByteArray &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (upperAscii(fields[i].name) == name)
            return i;
    return -1;
}

} // namespace

KeyExpression KeyExpression::parse(QByteArrayView text, const QList<FieldDescriptor> &fields,
                                   const QString &fileName)
{
    // Blanks and tabs are dropped everywhere, not only around terms, so "UPPER( NAME )" gives the
    // same stored text as "UPPER(NAME)".
    QByteArray compact;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    compact = upperAscii(compact);
    const auto bad = [&](const QString &why) -> DbaseError {
        return DbaseError(fileName, QStringLiteral("az indexkifejezés (%1) nem használható: %2")
                                        .arg(QString::fromLatin1(compact), why));
    };
    if (compact.isEmpty())
        throw bad(QStringLiteral("üres"));

    KeyExpression expr;
    expr.m_text = compact;
    const QList<QByteArray> terms = compact.split('+');
    bool sawNumeric = false;
    for (const QByteArray &term : terms) {
        Kind kind = Kind::Plain;
        QByteArray name = term;
        // At most one prefix can match a term. The name is what lies between the prefix and the
        // closing parenthesis, so UPPER(NAME) gives NAME.
        for (const auto &[prefix, k] : {std::pair{QByteArrayView("UPPER("), Kind::Upper},
                                        std::pair{QByteArrayView("DTOS("), Kind::Dtos}}) {
            if (term.startsWith(prefix)) {
                if (!term.endsWith(')'))
                    throw bad(QStringLiteral("hiányzik a záró zárójel"));
                kind = k;
                name = term.mid(prefix.size(), term.size() - prefix.size() - 1);
            }
        }
        if (name.isEmpty() || name.contains('(') || name.contains(')'))
            throw bad(QStringLiteral("csak mezőnév, UPPER(mező), DTOS(mező) és ezek + összefűzése lehet"));
        const int index = findField(fields, name);
        if (index < 0)
            throw bad(QStringLiteral("nincs %1 nevű mező").arg(QString::fromLatin1(name)));
        const FieldDescriptor &field = fields[index];
        switch (field.type) {
        case FieldType::Character:
            if (kind == Kind::Dtos)
                throw bad(QStringLiteral("a DTOS() dátummezőt vár"));
            break;
        case FieldType::Date:
            if (kind != Kind::Dtos)
                throw bad(QStringLiteral("dátummezőre (%1) közvetlenül nem készíthető index, csak DTOS()-sal")
                              .arg(QString::fromLatin1(field.name)));
            break;
        case FieldType::Numeric:
        case FieldType::Float:
            // A numeric field must be the whole expression, so a numeric tag has exactly one part,
            // which is the one key() reads with front().
            if (kind != Kind::Plain || terms.size() != 1)
                throw bad(QStringLiteral("számmező csak önmagában lehet kulcs"));
            sawNumeric = true;
            break;
        case FieldType::Logical:
        case FieldType::Memo:
            throw bad(QStringLiteral("logikai és memómezőre nem készíthető index"));
        }
        expr.m_parts.append(Part{field.offset, field.width, kind});
        // DTOS() gives eight bytes whatever the field width; the other kinds keep the field width,
        // so NAME(20)+DTOS(BORN) is 28 bytes long.
        expr.m_length += kind == Kind::Dtos ? 8 : field.width;
    }
    expr.m_numeric = sawNumeric;
    if (sawNumeric)
        expr.m_length = kNumericKeyLength;
    if (expr.m_length > 100)
        throw bad(QStringLiteral("a kulcs hosszabb 100 bájtnál"));
    return expr;
}

QByteArray KeyExpression::key(QByteArrayView image) const
{
    // A part outside the image, as in a short or empty image, reads as blanks of its width. Blank
    // or unparseable text then gives the key of zero.
    const auto slice = [&](const Part &part) {
        if (part.offset < 0 || part.offset + part.width > image.size())
            return QByteArray(part.width, ' ');
        return image.sliced(part.offset, part.width).toByteArray();
    };
    if (m_numeric) {
        const QByteArray text = slice(m_parts.front()).trimmed();
        bool ok = false;
        const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        return numericKey(ok ? value : 0.0);
    }
    QByteArray out;
    out.reserve(m_length);
    for (const Part &part : m_parts) {
        const qsizetype start = out.size();
        if (part.offset < 0 || part.offset + part.width > image.size())
            out.append(part.width, ' ');
        else
            out.append(image.sliced(part.offset, part.width));
        if (part.kind == Kind::Upper) {
            // Only this part's bytes, from `start` on, are folded, each through upperKeyByte.
            for (qsizetype i = start; i < out.size(); ++i)
                out[i] = char(upperKeyByte(quint8(out[i])));
        } else if (part.kind == Kind::Dtos) {
            // A blank date is day zero of the other implementation's calendar.
            out.truncate(start + 8);
            if (QByteArrayView(out).sliced(start).trimmed().isEmpty())
                out.replace(start, 8, "18991230");
        }
    }
    return out;
}

QByteArray numericKey(double value)
{
    // Zero, infinities and NaN all get this key: exponent byte 0x34, no sign and a digit count of
    // zero.
    QByteArray key(kNumericKeyLength, '\0');
    key[0] = char(0x34);
    key[1] = char(0x01);
    if (!std::isfinite(value) || value == 0.0)
        return key;
    const bool negative = value < 0;
    // The other dBase implementation writes the number as decimal text of
    // seventeen significant digits, rounded, and rounds that text again (half
    // up) to at most fifteen decimals; the key keeps sixteen of its digits and
    // counts them all. Tables it wrote must find their keys where it put them.
    char buffer[64];
    // In scientific form, sixteen digits after the point make seventeen significant digits: 123
    // prints as 1.2300000000000000e+02, which gives an exponent of 2.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 16);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t ePos = text.find('e');
    int exponent = 0; // value = d.ddd x 10^exponent
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    QByteArray digits;
    for (size_t i = 0; i < ePos; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
    // Seventeen digits carry 16 - exponent decimals; keep at most fifteen.
    const int keep = int(digits.size()) - qMax(0, (16 - exponent) - 15);
    if (keep < int(digits.size())) {
        const bool up = keep >= 0 && digits[keep] >= '5';
        digits.truncate(qMax(keep, 0));
        if (up) {
            int i = int(digits.size()) - 1;
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                digits[i] = char(digits[i] + 1);
            } else {
                digits.prepend('1'); // 9.99 became 10.0
                ++exponent;
            }
        }
    }
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    if (digits.isEmpty())
        return key; // nothing left within fifteen decimals: zero
    // The count is the number of digits rounded up to an even number, at most 16. For 123 the
    // digits are 123, the count is 4, byte 0 is 0x37, byte 1 is 0x11, and the packed bytes are
    // 0x12 0x30.
    const int count = qMin(16, int(digits.size() + 1) / 2 * 2);
    digits.truncate(16);
    // 1.234e2 is 0.1234 x 10^3
    key[0] = char(0x34 + exponent + 1);
    key[1] = char((negative ? 0x80 : 0) | (count << 2) | 0x01);
    for (int i = 0; i < digits.size(); ++i) {
        const int nibble = digits[i] - '0';
        key[2 + i / 2] = char(quint8(key[2 + i / 2]) | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    return key;
}

int compareNumericKeys(QByteArrayView a, QByteArrayView b)
{
    // The sign comes from the flag in byte 1, otherwise from any non-zero digit byte, so every
    // encoding of zero compares equal whatever its exponent byte.
    const auto sign = [](QByteArrayView k) {
        if (quint8(k[1]) & 0x80)
            return -1;
        for (qsizetype i = 2; i < k.size(); ++i)
            if (k[i] != 0)
                return 1;
        return 0;
    };
    const int sa = sign(a), sb = sign(b);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    int magnitude = 0;
    // With equal signs, a larger exponent byte means a larger magnitude because the first digit is
    // never zero. Equal exponents fall through to the packed digits, compared as unsigned bytes
    // over the shorter length. For negative keys the order is reversed.
    if (a[0] != b[0]) {
        magnitude = quint8(a[0]) < quint8(b[0]) ? -1 : 1;
    } else {
        for (qsizetype i = 2; i < qMin(a.size(), b.size()) && magnitude == 0; ++i)
            if (a[i] != b[i])
                magnitude = quint8(a[i]) < quint8(b[i]) ? -1 : 1;
    }
    return sa > 0 ? magnitude : -magnitude;
}

} // namespace dbase::detail
