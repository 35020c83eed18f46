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
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(style.family).arg(style.pointSize).arg(style.bold).arg(style.italic);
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
    // hyphen, at the end.
    QList<qsizetype> breaks;
    QTextBoundaryFinder wordBreaks(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = wordBreaks.toNextBoundary(); at > 0; at = wordBreaks.toNextBoundary())
        breaks.append(at);

    const auto line = [&](qsizetype from, qsizetype to) { return withoutTrailingBlanks(paragraph.mid(from, to - from)); };
    const auto fits = [&](qsizetype from, qsizetype to) { return widthOf(metrics, line(from, to)) <= width; };
    qsizetype start = 0;
    qsizetype next = 0; // the first break after `start`
    while (start < paragraph.size() && lines.size() <= maxLines) {
        while (breaks.at(next) <= start)
            ++next;
        qsizetype end = -1;
        for (qsizetype i = next; i < breaks.size() && fits(start, breaks.at(i)); ++i)
            end = breaks.at(i);
        if (end < 0) {
            // The word alone is wider than the line: as many of its letters
            // as fit, and at least one.
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, paragraph);
            letters.setPosition(start);
            end = letters.toNextBoundary();
            for (qsizetype at = letters.toNextBoundary(); at > 0 && at <= breaks.at(next) && fits(start, at);
                 at = letters.toNextBoundary())
                end = at;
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
