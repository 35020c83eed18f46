#include "platform/report/TextLines.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace report {

namespace {

// Fonts are drawn at whole pixel sizes, so the width of a text depends a
// little on the resolution: a line must fit at each one the pages are
// painted at.
constexpr double resolutions[] = {screenResolution, pdfResolution, printerResolution};

QImage deviceAt(double dpi)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    return device;
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QFont paintFont(const FontStyle &style)
{
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Without shaping no "fi" ligature is drawn: the PDF's text then reads,
    // searches and copies as the letters typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

LineBreaker::LineBreaker()
{
    for (const double dpi : resolutions)
        m_devices.push_back(deviceAt(dpi));
}

const LineBreaker::Metrics &LineBreaker::metrics(const FontStyle &style)
{
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(style.family).arg(style.pointSize).arg(style.bold).arg(style.italic);
    auto found = m_metrics.constFind(key);
    if (found == m_metrics.cend()) {
        const QFont font = paintFont(style);
        Metrics metrics;
        for (QImage &device : m_devices)
            metrics.emplace_back(font, &device);
        found = m_metrics.insert(key, metrics);
    }
    return *found;
}

double LineBreaker::widthOf(const Metrics &metrics, const QString &text) const
{
    double width = 0;
    for (std::size_t i = 0; i < metrics.size(); ++i)
        width = std::max(width, metrics[i].horizontalAdvance(text) * 25.4 / resolutions[i]);
    return width;
}

void LineBreaker::breakParagraph(const QString &paragraph, const Metrics &metrics, double width, qsizetype maxLines,
                                 QStringList &lines) const
{
    if (paragraph.isEmpty()) {
        lines.append(QString());
        return;
    }
    // Where a line may end: after the blanks that follow a word, after a
    // hyphen, at the end; and, inside a word too wide for a line, between
    // any two letters.
    const auto boundaries = [&paragraph](QTextBoundaryFinder::BoundaryType type) {
        std::vector<qsizetype> found;
        QTextBoundaryFinder finder(type, paragraph);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
            found.push_back(at);
        return found;
    };
    const std::vector<qsizetype> wordEnds = boundaries(QTextBoundaryFinder::Line);
    const std::vector<qsizetype> letterEnds = boundaries(QTextBoundaryFinder::Grapheme);
    const auto line = [&](qsizetype from, qsizetype to) {
        return withoutTrailingBlanks(paragraph.mid(from, to - from));
    };

    qsizetype start = 0;
    const auto letters = std::ptrdiff_t(letterEnds.size());
    std::ptrdiff_t first = 0; // the first letter end after `start`
    while (start < paragraph.size() && lines.size() <= maxLines) {
        while (letterEnds[std::size_t(first)] <= start)
            ++first;
        // The longest run of whole letters that fits, found by doubling and
        // halving, so that a long text costs few measurements a line: a run
        // never gets narrower as it gets longer.
        const auto fits = [&](std::ptrdiff_t end) {
            return widthOf(metrics, line(start, letterEnds[std::size_t(end)])) <= width;
        };
        std::ptrdiff_t good = first - 1; // the longest run known to fit
        std::ptrdiff_t bad = letters;    // the shortest known not to
        for (std::ptrdiff_t probe = first, step = 1; probe < letters; step *= 2) {
            if (!fits(probe)) {
                bad = probe;
                break;
            }
            good = probe;
            if (probe == letters - 1)
                break;
            probe = std::min(probe + step, letters - 1);
        }
        while (good + 1 < bad) {
            const std::ptrdiff_t middle = good + (bad - good) / 2;
            (fits(middle) ? good : bad) = middle;
        }
        // At least one letter, even where none fits.
        qsizetype end = letterEnds[std::size_t(std::max(good, first))];
        if (end < paragraph.size()) {
            // Rather at the last word end within the run, where there is one.
            const auto wordEnd = std::upper_bound(wordEnds.begin(), wordEnds.end(), end);
            if (wordEnd != wordEnds.begin() && *(wordEnd - 1) > start)
                end = *(wordEnd - 1);
        }
        lines.append(line(start, end));
        start = end;
    }
}

TextLines LineBreaker::breakLines(const QString &text, const FontStyle &font, double width, double maxHeight)
{
    const Metrics &fontMetrics = metrics(font);
    TextLines result;
    for (std::size_t i = 0; i < fontMetrics.size(); ++i)
        result.lineHeight = std::max(result.lineHeight, fontMetrics[i].lineSpacing() * 25.4 / resolutions[i]);
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
    const auto maxLines = qsizetype(std::min(maxHeight / qMax(result.lineHeight, 0.01), 1e9));
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        breakParagraph(paragraph, fontMetrics, width, maxLines, result.lines);
        if (result.lines.size() > maxLines) {
            result.complete = false;
            return result;
        }
    }
    while (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

} // namespace report
