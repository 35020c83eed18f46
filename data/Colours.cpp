#include "data/Colours.h"

#include "platform/format/Formats.h"

#include <limits>

namespace {

struct NamedColour
{
    const char *name;
    ColourValue value;
};

constexpr NamedColour namedColours[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},   {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},     {"clTeal", 0x808000},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

} // namespace

QString colourToString(ColourValue colour)
{
    for (const auto &named : namedColours) {
        if (named.value == colour)
            return QString::fromLatin1(named.name);
    }
    return QLatin1Char('$') + QString::number(colour, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

ColourValue stringToColour(const QString &text)
{
    for (const auto &named : namedColours) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    const qint64 number = format::strToInt64(text);
    // Eight hexadecimal digits fill the 32 bits, and a negative number is the
    // same bits read as signed; anything wider is no colour.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
        return static_cast<ColourValue>(format::strToInt(text));
    return static_cast<ColourValue>(number);
}
