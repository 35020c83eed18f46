#pragma once

#include <QString>
#include <QtGlobal>

// The serial-number text of every code and number the program hands out:
// the decimal text of `value` with "0" put in front until it is `width`
// characters long. A longer text stays as it is, and the zeros go in front
// of a minus sign too ("000-5").
QString nullakitolt(qint32 value, qint32 width);
