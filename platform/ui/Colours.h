#pragma once

#include <QColor>

class QWidget;

// Colours that the user chooses for windows, grids and memos, and text that
// stays readable on them.
namespace ui {

// The contrast ratio of two colours by their relative luminance, as the
// accessibility guidelines for the web define it: 1 (same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The contrast that ordinary text needs to be read with ease.
inline constexpr double readableContrast = 4.5;

// `preferred` when it reads well enough on `background`, else black or
// white, whichever contrasts more (one of them always does).
QColor readableOn(const QColor &background, const QColor &preferred = Qt::black);

// The widget's background (the window colour its panels and labels inherit)
// and a text colour that reads well on it, inherited likewise; tab widgets
// inside keep the toolkit's text colour, as they keep its background.
void setWindowColour(QWidget *widget, const QColor &background);
// The background of an edit, a memo or a grid's cells, with text that
// reads well on it.
void setBaseColour(QWidget *widget, const QColor &background);

} // namespace ui
