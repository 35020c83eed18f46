/*
 * Provides the key orders for character indexes and the UPPER() byte mapping. Two static Collation
 * objects exist, one without a weight table for byte order and one over a 256-entry weight table.
 * forDriver picks between them from the table's language driver byte and level, and compare walks
 * the common prefix of two keys.
 */
#include "platform/dbase/file/Collation.h"

namespace dbase::detail {

namespace {

// Weight of each byte under language driver 0x58 (index = byte value).
constexpr quint8 kWeights58[256] = {
      0,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,  16,
     17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,
      1,  41,  55,  77,  71,  78,  76,  54,  58,  59,  74,  79,  38,  37,  46,  45,
    111, 115, 117, 119, 121, 122, 123, 124, 125, 126,  40,  39,  83,  84,  85,  43,
     68, 128, 145, 147, 151, 155, 165, 167, 169, 171, 181, 183, 185, 187, 189, 193,
    210, 212, 214, 216, 221, 225, 235, 237, 239, 241, 247,  60,  75,  61,  49,  34,
     48, 127, 144, 146, 150, 154, 164, 166, 168, 170, 180, 182, 184, 186, 188, 192,
    209, 211, 213, 215, 220, 224, 234, 236, 238, 240, 246,  62,  87,  63,  51,  91,
    248, 249,  92,  93,  94,  95,  96,  97,  98,  99, 218, 100, 208, 250, 251, 252,
    253, 101, 102, 103, 104, 105, 106, 107, 108, 109, 217, 110, 207, 254, 255, 245,
     33,  42,  70,  72,  69,  73,  88,  64,  50,  66, 129,  56,  86,  36,  67,  35,
     89,  80, 118, 120,  47,  90,  65,  52,  53, 116, 194,  57, 112, 113, 114,  44,
    133, 131, 135, 141, 139, 137, 143, 149, 159, 157, 161, 163, 175, 173, 177, 179,
    153, 191, 198, 196, 200, 204, 202,  82, 206, 229, 227, 231, 233, 243, 223, 219,
    132, 130, 134, 140, 138, 136, 142, 148, 158, 156, 160, 162, 174, 172, 176, 178,
    152, 190, 197, 195, 199, 203, 201,  81, 205, 228, 226, 230, 232, 242, 222, 244,};

} // namespace

// Both orders are function-local statics, so the pointers forDriver returns stay valid for the
// rest of the program.
const Collation &Collation::byteOrder()
{
    static const Collation order(nullptr);
    return order;
}

const Collation &Collation::driver58()
{
    static const Collation order(kWeights58);
    return order;
}

// At level 4 and above, 0x58 gets the weighted order, 0x57 byte order, and any other driver
// nullptr. Below level 4 only driver 0 is known, so level 3 with 0x58 gives nullptr.
const Collation *Collation::forDriver(quint8 driver, int level)
{
    if (level >= 4) {
        if (driver == 0x58)
            return &driver58();
        if (driver == 0x57)
            return &byteOrder();
        return nullptr;
    }
    // dBase III files carry no driver; their indexes were written in byte
    // order. They are only read.
    return driver == 0 ? &byteOrder() : nullptr;
}

int Collation::compare(QByteArrayView a, QByteArrayView b) const
{
    // Bytes are read as unsigned, so in byte order values from 0x80 up sort after ASCII. Under
    // byte order, "AB" against "AC" gives -1 at the second byte, while "AB" against "ABC" gives 0
    // because only two bytes are compared.
    const qsizetype n = qMin(a.size(), b.size());
    const auto *pa = reinterpret_cast<const quint8 *>(a.data());
    const auto *pb = reinterpret_cast<const quint8 *>(b.data());
    if (!m_weights) {
        for (qsizetype i = 0; i < n; ++i)
            if (pa[i] != pb[i])
                return pa[i] < pb[i] ? -1 : 1;
        return 0;
    }
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return m_weights[pa[i]] < m_weights[pb[i]] ? -1 : 1;
    return 0;
}

// Lower-case ASCII and E0..FE move down by 0x20, so 0x61 becomes 0x41 and 0xE9 becomes 0xC9. F7
// and every byte outside these ranges pass through unchanged.
quint8 upperKeyByte(quint8 byte)
{
    if (byte >= 0x61 && byte <= 0x7A)
        return quint8(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return quint8(byte - 0x20);
    if (byte == 0xFF)
        return 0x59;
    return byte;
}

} // namespace dbase::detail
