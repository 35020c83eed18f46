#pragma once

#include "platform/dbase/file/FieldTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace dbase::detail {

// An index expression over the fields of one table: a field, UPPER(field),
// DTOS(datefield), or a concatenation of those with '+'. A tag on a single
// numeric field has numeric keys; every other tag has character keys. DTOS()
// of a blank date is "18991230", as the other dBase implementation keys it.
class KeyExpression
{
public:
    // Throws DbaseError naming `fileName` when the expression is not one of
    // the forms above, names an unknown field, or puts a date field directly
    // into a key (dBase IV stores no date keys this engine could write).
    static KeyExpression parse(QByteArrayView text, const QList<FieldDescriptor> &fields,
                               const QString &fileName);

    char keyType() const { return m_numeric ? 'N' : 'C'; }
    int keyLength() const { return m_length; }
    // The expression as stored in the index: upper case, no blanks.
    const QByteArray &text() const { return m_text; }

    QByteArray key(QByteArrayView image) const;

private:
    enum class Kind { Plain, Upper, Dtos };
    struct Part
    {
        int offset = 0;
        int width = 0;
        Kind kind = Kind::Plain;
    };
    QList<Part> m_parts;
    QByteArray m_text;
    int m_length = 0;
    bool m_numeric = false;
};

inline constexpr int kNumericKeyLength = 12;

// Field and tag names compare with ASCII letters folded to upper case.
QByteArray upperAscii(QByteArrayView text);

// The dBase IV numeric key of `value`: 0.d1d2... x 10^e as byte 0 = 0x34 + e,
// byte 1 = sign | even digit count << 2 | 1, then the digits as packed BCD.
// The digits are those the other dBase implementation writes, byte for byte.
QByteArray numericKey(double value);
// Orders two numeric keys by the numbers they hold. (The other implementation
// compares the bytes, so in its trees zero, whose exponent byte is 0x34, sorts
// after positive values below 0.1; its lookups of such values in a tag of ours
// may miss, and ours in a tag of its own fall back to a rebuild.)
int compareNumericKeys(QByteArrayView a, QByteArrayView b);

} // namespace dbase::detail
