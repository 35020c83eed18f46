#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace dbase::detail {

// Order of character index keys for a table's language driver. Keys compare
// position by position through one weight per byte; the first position that
// differs decides. Under driver 0x58 the weights are the Western European
// table that dBase software uses for that driver (lower case before upper
// case letter by letter, accented Latin-1 letters beside their base letters);
// every other known order is plain byte order.
class Collation
{
public:
    // The order for `driver` at `level`, or nullptr when this engine does
    // not know it (such a table must not be written).
    static const Collation *forDriver(quint8 driver, int level);
    static const Collation &byteOrder();
    static const Collation &driver58();

    // Compares the first min(a.size(), b.size()) bytes only, so a shorter key
    // compares equal to every key that it begins.
    int compare(QByteArrayView a, QByteArrayView b) const;

private:
    explicit Collation(const quint8 *weights) : m_weights(weights) {}
    const quint8 *m_weights; // nullptr: byte order
};

// The byte that an UPPER() key holds for a stored byte: ASCII a-z and the
// Latin-1 small letters E0-FE (but F7) as capitals, FF as 'Y'.
quint8 upperKeyByte(quint8 byte);

} // namespace dbase::detail
