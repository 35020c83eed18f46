#include "platform/ui/Colours.h"

#include <QApplication>
#include <QPalette>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Sets `role` to `background` and `textRole` to text readable on it, keeping
// the toolkit's text colour where that reads well.
void setColours(QWidget *widget, QPalette::ColorRole role, QPalette::ColorRole textRole, const QColor &background)
{
    QPalette palette = widget->palette();
    palette.setColor(role, background);
    const QColor text = readableOn(background, QApplication::palette().color(textRole));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, textRole, text);
    widget->setPalette(palette);
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(background, preferred) >= readableContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

void setWindowColour(QWidget *widget, const QColor &background)
{
    setColours(widget, QPalette::Window, QPalette::WindowText, background);
    // Tab widgets draw their tabs and pages on the toolkit's own colours, not
    // on the window's: their titles and labels keep the toolkit's text colour.
    for (QTabWidget *tabs : widget->findChildren<QTabWidget *>()) {
        QPalette own = tabs->palette();
        own.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        tabs->setPalette(own);
    }
}

void setBaseColour(QWidget *widget, const QColor &background)
{
    setColours(widget, QPalette::Base, QPalette::Text, background);
}

} // namespace ui
