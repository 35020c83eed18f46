/*
 * Returns the plain number when width is zero, negative or already reached; otherwise it pads.
 */
#include "data/Unullakitolt.h"

QString nullakitolt(qint32 value, qint32 width)
{
    const QString digits = QString::number(value);
    if (digits.size() >= width)
        return digits;
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}
