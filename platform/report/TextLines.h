#pragma once

#include "platform/report/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// Text keeps this distance from the left and right sides of its box, so
// that it does not touch a frame.
inline constexpr double textPadding = 0.5; // mm

// Dots per inch of the devices the pages are painted on: the preview's
// screen (its zoom scales that), PDF files, and printers (Qt hands CUPS a
// PDF drawn at this resolution, whatever the printer's own).
inline constexpr double screenResolution = 96;
inline constexpr int pdfResolution = 600;
inline constexpr int printerResolution = 1200;

// The font a text is painted in.
QFont paintFont(const FontStyle &style);

// A text broken into lines, each of which fits its width on every device the
// pages go to: the screen of the preview and any printer.
struct TextLines
{
    QStringList lines;
    double lineHeight = 0; // mm from the top of one line to the top of the next
    bool complete = true;  // false: the lines ran beyond the height they may fill
};

// Breaks texts into lines. Measuring needs the fonts, so a QGuiApplication.
class LineBreaker
{
public:
    LineBreaker();

    // The lines of `text` no wider than `width` mm: a line ends at a line
    // break of the text, between words where the next word no longer fits,
    // and inside a word only where that word alone is wider than the line.
    // Blanks at the end of a line are left out, and so are empty lines at the
    // end of the text; a tab counts as a blank. Stops once the lines are taller
    // than `maxHeight` mm.
    TextLines breakLines(const QString &text, const FontStyle &font, double width, double maxHeight);

private:
    using Metrics = std::vector<QFontMetricsF>; // one per resolution

    const Metrics &metrics(const FontStyle &font);
    double widthOf(const Metrics &metrics, const QString &text) const; // mm
    void breakParagraph(const QString &paragraph, const Metrics &metrics, double width, qsizetype maxLines,
                        QStringList &lines) const;

    std::vector<QImage> m_devices; // one per resolution
    QHash<QString, Metrics> m_metrics;
};

} // namespace report
