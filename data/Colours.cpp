#include "data/Colours.h"

#include "platform/format/Formats.h"

#include <limits>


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
