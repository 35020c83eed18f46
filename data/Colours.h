#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// A colour value as the program stores it: 32 bits, red in the lowest byte,
// then green, then blue (plain colours have a zero top byte).
using ColourValue = quint32;

// The text form written into szinek.dbf and shown in the colour form: the
// colour's name where it has one of the twenty plain-colour names
// ("clSilver"), else "$" and exactly eight upper-case hexadecimal digits
// ("$00815E3D").
QString colourToString(ColourValue colour);

// The twenty colours that have a name in the colour texts, in the toolkit's
// order (the colour form offers them).
struct NamedColour
{
    const char *name;
    ColourValue value;
};
inline constexpr std::array<NamedColour, 20> namedColours{{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},   {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},     {"clTeal", 0x808000},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// Reads a colour text back: a colour name in any letter case, or an integer
// (decimal, or hexadecimal after "$"). Any other text, the empty one too,
// throws format::ConversionError (the text is not a valid integer).
ColourValue stringToColour(const QString &text);

// The nine colour settings as shipped: window background, message panel,
// input panel background, input field, input text, grid and memo
// background, grid header, grid text, marker bar.
inline constexpr std::array<ColourValue, 9> defaultColours{
    0x815E3D, 0x94683E, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xCFCFCF, 0xFFFFFF, 0x000000, 0xFF0000,
};
