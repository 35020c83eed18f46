/*
 * Helpers for report tests: they put template and picture files into the working folder, run the
 * poppler command line tools on written PDFs and parse their output, and check a prepared report
 * against the words read back from its PDF. pdfWords() is the base of the layout checks:
 * printFault() and wordsIn() both take its word boxes, put them in reading order with
 * sortForReading() and compare them with text items converted from millimetres to points. A
 * missing tool yields a null or empty result, which callers turn into a skipped test.
 * onNextModal() stands apart and drives a dialog through a polling timer.
 */
#include "tests/platform/report/ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/TextLines.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace reporttest {

QString templatesDir()
{
    return qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/tests/platform/report/templates");
}

bool copyTemplate(const QString &name)
{
    // QFile::copy does not overwrite an existing file, so the earlier copy is removed first to let
    // the fresh one replace it.
    QFile::remove(name);
    return QFile::copy(templatesDir() + QLatin1Char('/') + name, name);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    // QVERIFY2 returns from this void function on failure, so nothing is written and the test is
    // marked failed with the file's name.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    file.write(bytes);
}

QByteArray largePng(const QSize &size, int mark)
{
    // A one-bit picture of a single colour compresses to a small PNG whatever its size; mark picks
    // the set pixel row by row, e.g. with a width of 100, mark 250 sets x 50 of row 2.
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    image.setPixel(mark % size.width(), mark / size.width(), 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString &pdfPath)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdfPath,
                            QStringLiteral("-")});
    // A timeout or nonzero exit code fails the current test with the tool's stderr, and the empty
    // but non-null result keeps callers from mistaking this for a missing tool and skipping.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed on %1: %2")
                                    .arg(pdfPath, QString::fromUtf8(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QStringLiteral("");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString popplerOutput(const QString &tool, const QString &pdfPath)
{
    // A null string means only that the tool is missing; a tool that fails or times out yields
    // whatever it printed, which may be empty but is not null.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {pdfPath});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfPageSize(const QString &pdfPath)
{
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), pdfPath);
    if (info.isNull())
        return {};
    // Reads the first "Page size:" line of pdfinfo's output and rounds each side, e.g. "Page size:
    // 595.276 x 841.89 pts" gives "595 x 842".
    static const QRegularExpression size(QStringLiteral("Page size: +([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch match = size.match(info);
    return QStringLiteral("%1 x %2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
}

QList<PdfWord> pdfWords(const QString &pdfPath)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext -bbox prints one page element per page and one word element per word, its box
    // given as xMin, yMin, xMax and yMax; the alternation matches either kind in document order,
    // so each word comes after the page it lies on, and coordinates may be negative.
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" "
                       "xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    // page starts at -1, so the first page element makes it 0; sheet keeps the latest page's size
    // for the words that follow it.
    int page = -1;
    QSizeF sheet;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(1) > 0) {
            ++page;
            sheet = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        QString text = match.captured(7);
        // Undoes the entities pdftotext writes; &amp; is replaced last so that a literal "&lt;" in
        // the text, written as "&amp;lt;", comes back as "&lt;" and not as "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
        const QPointF bottomRight(match.captured(5).toDouble(), match.captured(6).toDouble());
        words.append(PdfWord{page, sheet, text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

namespace {

// 72 points per inch divided by 25.4 mm per inch, about 2.835 points per mm.
constexpr double pointsPerMm = 72 / 25.4;

// The part of a text's box that its letters may take, in points.
QRectF paintedBox(const report::TextItem &text)
{
    // The padding is taken off only at the left and right, so the full height stays available; a
    // box starting 10 mm from the left starts at (10 + padding) × 2.835 pt.
    const QRectF mm = text.rect.adjusted(report::textPadding, 0, -report::textPadding, 0);
    return {mm.topLeft() * pointsPerMm, mm.bottomRight() * pointsPerMm};
}

// Top to bottom, and left to right along a line: the words of a line differ
// in their top by less than a point.
void sortForReading(QList<PdfWord> &words)
{
    // The first sort orders by top; then each run of words whose tops lie less than 1 point below
    // the run's first word is sorted by left edge, e.g. tops 100.0, 100.4 and 112 form the runs
    // {100.0, 100.4} and {112}. Both sorts are stable, so equal keys keep pdftotext's order.
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
    for (qsizetype start = 0; start < words.size();) {
        qsizetype end = start + 1;
        while (end < words.size() && words.at(end).box.top() - words.at(start).box.top() < 1)
            ++end;
        std::stable_sort(words.begin() + start, words.begin() + end,
                         [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        start = end;
    }
}

bool holds(const QRectF &box, const PdfWord &word)
{
    // Horizontally a word may overhang the box by 0.3 pt; vertically only the word's middle must
    // lie in the box, so glyph boxes reaching past the box's top or bottom still count as inside.
    constexpr double tolerance = 0.3; // points
    return word.box.left() >= box.left() - tolerance && word.box.right() <= box.right() + tolerance
           && word.box.center().y() >= box.top() && word.box.center().y() <= box.bottom();
}

QString screenFault(const report::TextItem &text)
{
    // QFontMetricsF is given a one-pixel image whose dots per metre match
    // report::screenResolution, so the font is measured at the screen's resolution rather than the
    // printer's; the padded box is converted to pixels the same way.
    QImage screen(1, 1, QImage::Format_ARGB32);
    screen.setDotsPerMeterX(qRound(report::screenResolution / 0.0254));
    screen.setDotsPerMeterY(qRound(report::screenResolution / 0.0254));
    const double pixelsPerMm = report::screenResolution / 25.4;
    const QFontMetricsF metrics(report::paintFont(text.font), &screen);
    const QRectF mm = text.rect.adjusted(report::textPadding, 0, -report::textPadding, 0);
    const QRectF box(mm.topLeft() * pixelsPerMm, mm.bottomRight() * pixelsPerMm);
    const int flags = int(text.alignment) | (text.wordWrap ? Qt::TextWordWrap : 0);
    const QRectF needed = metrics.boundingRect(box, flags, text.text);
    // The text fits when its bounding rectangle, laid out with its alignment and wrap flags,
    // exceeds the box by at most 0.01 pixel in each direction; otherwise both sizes are reported
    // in mm.
    if (needed.width() <= box.width() + 0.01 && needed.height() <= box.height() + 0.01)
        return {};
    return QStringLiteral("„%1” needs %2 x %3 mm on the screen, its box is %4 x %5 mm")
        .arg(text.text)
        .arg(needed.width() / pixelsPerMm)
        .arg(needed.height() / pixelsPerMm)
        .arg(mm.width())
        .arg(mm.height());
}

} // namespace

// Drops every character QChar::isSpace() accepts, so printFault() can compare texts regardless of
// where the PDF breaks lines or puts spaces.
QString withoutBlanks(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

// Runs its checks in order and returns the first fault found: each word's page and sheet bounds
// and its place inside some text item, then overlaps between words of one page, then for each text
// item the words read back inside it and its fit with the screen metrics.
QString printFault(const report::PreparedReport &prepared, const QString &pdfPath)
{
    const QList<PdfWord> words = pdfWords(pdfPath);
    if (words.isEmpty())
        return QStringLiteral("no word read back from %1").arg(pdfPath);
    for (const PdfWord &word : words) {
        // A page index beyond the prepared pages is reported here, before prepared.pages.at()
        // would be called with it.
        if (word.page >= int(prepared.pages.size()))
            return QStringLiteral("„%1” stands on page %2 of %3")
                .arg(word.text)
                .arg(word.page + 1)
                .arg(prepared.pages.size());
        if (!QRectF(QPointF(0, 0), word.sheet).contains(word.box))
            return QStringLiteral("„%1” lies off the sheet on page %2").arg(word.text).arg(word.page + 1);
        bool inside = false;
        for (const report::PageItem &item : prepared.pages.at(std::size_t(word.page)).items) {
            const auto *text = std::get_if<report::TextItem>(&item);
            // A word counts as inside when any text item of its page contains its text as a
            // substring and that item's painted box holds the word's box; a word that occurs in
            // several items may match any of them.
            inside = inside || (text && text->text.contains(word.text) && holds(paintedBox(*text), word));
        }
        if (!inside) {
            return QStringLiteral("„%1” is cut or out of its box on page %2 (%3 - %4 x %5 - %6 pt)")
                .arg(word.text)
                .arg(word.page + 1)
                .arg(word.box.left())
                .arg(word.box.right())
                .arg(word.box.top())
                .arg(word.box.bottom());
        }
    }
    // pdfWords() lists words page by page, so the inner loop stops at the first word of another
    // page. Two words overlap when their common area exceeds 20 % of the smaller area, e.g. areas
    // of 10 and 8 square points sharing 2 fail, since the limit is 1.6.
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (qsizetype j = i + 1; j < words.size() && words.at(j).page == words.at(i).page; ++j) {
            const QRectF common = words.at(i).box.intersected(words.at(j).box);
            const double smaller = std::min(words.at(i).box.width() * words.at(i).box.height(),
                                            words.at(j).box.width() * words.at(j).box.height());
            if (common.width() * common.height() > 0.2 * smaller) {
                return QStringLiteral("„%1” and „%2” print over each other on page %3")
                    .arg(words.at(i).text, words.at(j).text)
                    .arg(words.at(i).page + 1);
            }
        }
    }
    for (std::size_t page = 0; page < prepared.pages.size(); ++page) {
        for (const report::PageItem &item : prepared.pages.at(page).items) {
            const auto *text = std::get_if<report::TextItem>(&item);
            // Items with no visible letter are skipped, as no word can be read back from them.
            if (!text || withoutBlanks(text->text).isEmpty())
                continue;
            QList<PdfWord> inside;
            for (const PdfWord &word : words) {
                if (word.page == int(page) && text->text.contains(word.text) && holds(paintedBox(*text), word))
                    inside.append(word);
            }
            // The words inside the box are put in reading order and joined, and blanks are left
            // out on both sides, so a line break placed differently in the PDF is not a fault but
            // a lost or extra letter is.
            sortForReading(inside);
            QString read;
            for (const PdfWord &word : inside)
                read += word.text;
            if (withoutBlanks(read) != withoutBlanks(text->text))
                return QStringLiteral("„%1” reads back as „%2” on page %3").arg(text->text, read).arg(page + 1);
            if (const QString fault = screenFault(*text); !fault.isEmpty())
                return fault;
        }
    }
    return {};
}

QString wordsIn(const QList<PdfWord> &words, int page, double left, double right, double top, double bottom)
{
    QList<PdfWord> chosen;
    // The band is given in mm and converted to points; a word is chosen by its box's middle, so a
    // word that straddles the band's edge belongs to the side its middle lies on.
    const QRectF band(QPointF(left, top) * pointsPerMm, QPointF(right, bottom) * pointsPerMm);
    for (const PdfWord &word : words) {
        if (word.page == page && band.contains(word.box.center()))
            chosen.append(word);
    }
    sortForReading(chosen);
    QString joined;
    for (const PdfWord &word : chosen)
        joined += word.text;
    return joined;
}

QString renderedText(report::Report &report)
{
    // Each call overwrites out.pdf in the working folder; without pdftotext the result is the null
    // string of pdfText().
    report.prepareReport();
    report.exportPdf(QStringLiteral("out.pdf"));
    return pdfText(QStringLiteral("out.pdf"));
}

QStringList pdfPages(const QString &text)
{
    // pdftotext ends each page with a form feed, so splitting leaves an empty part after the last
    // page, which is removed; an empty input gives one empty part, also removed, so no pages.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void onNextModal(const std::function<void(QWidget *)> &act)
{
    // The modal widget active at the time of the call is remembered so that only a newer one
    // triggers act; a 20 ms timer owned by the application polls for it, so act runs from the
    // event loop that the dialog's own exec() is spinning.
    QWidget *const before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(20000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, act, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        // The deadline is checked before the dialog, so after 20 s the timer stops and is deleted
        // without calling act, even if a dialog has just appeared.
        if (deadline.hasExpired()) {
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (!modal || modal == before)
            return;
        // Stopping before act runs keeps the timer from firing again while act sits in a nested
        // event loop; deleteLater lets this lambda return before the timer that owns the
        // connection is destroyed.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(20);
}

} // namespace reporttest
