#pragma once

#include <QList>
#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace report {
class Report;
struct PreparedReport;
}

namespace reporttest {

// The folder of the test templates in the source tree.
QString templatesDir();
// Copies a test template (and nothing else) into the working folder.
bool copyTemplate(const QString &name);
// Writes `text` into a file of the working folder.
void writeFile(const QString &name, const QByteArray &bytes);

// A PNG of `size` pixels in few bytes: one colour and one pixel set at
// `mark` (counted row by row), so that other marks make other pictures.
QByteArray largePng(const QSize &size, int mark = 0);

bool havePdfToText();
// The text of a PDF as `pdftotext -enc UTF-8 -layout` reads it, or a null
// string when pdftotext is not installed (the caller skips).
QString pdfText(const QString &pdfPath);
// The output of a poppler tool (pdffonts, pdfinfo) on a PDF, or a null string
// when the tool is missing.
QString popplerOutput(const QString &tool, const QString &pdfPath);
// The first page's size in whole points as pdfinfo reports it ("595 x 842"
// for A4), or a null string without pdfinfo.
QString pdfPageSize(const QString &pdfPath);

// A word on a page of a PDF as `pdftotext -bbox` reads it: in points from
// the top left corner of the sheet, as the sheet lies before any turn the
// page asks for.
struct PdfWord
{
    int page = 0; // 0-based
    QSizeF sheet; // the page's sheet
    QString text;
    QRectF box;
};
// Every word of every page, or an empty list without pdftotext.
QList<PdfWord> pdfWords(const QString &pdfPath);

// Reads back a PDF written from `prepared` word by word and compares it with
// the pages: every word lies on its sheet inside a text of its page that
// holds it (the text's padding off), so nothing is cut at the side or the
// foot of a box; the words inside each text are that text, so no letter is
// lost; no two words print over each other; and every text fits its box
// also with the screen's font metrics, as the preview draws it. Returns the
// first fault, or an empty text.
QString printFault(const report::PreparedReport &prepared, const QString &pdfPath);

// The text with every blank (line breaks included) left out.
QString withoutBlanks(const QString &text);

// The words of a PDF's pages whose middle lies in the band from `left` to
// `right` mm across the sheet and from `top` to `bottom` mm down it, read
// top to bottom and left to right, joined without blanks.
QString wordsIn(const QList<PdfWord> &words, int page, double left, double right, double top, double bottom);

// Prepares the loaded report, writes it to "out.pdf" in the working folder
// and returns the text read back from it.
QString renderedText(report::Report &report);
// The pages of pdftotext's output (it ends every page with a form feed).
QStringList pdfPages(const QString &text);

// Calls `act` with the next modal window that becomes active, from inside that
// window's own event loop; gives up after 20 s. If a check fails in `act`,
// close the window there, so that the test fails instead of hanging.
void onNextModal(const std::function<void(QWidget *)> &act);

} // namespace reporttest

// Skips the test when pdftotext (Debian: poppler-utils) is missing.
#define REPORTTEST_REQUIRE_PDFTOTEXT()                                                             \
    do {                                                                                           \
        if (!reporttest::havePdfToText())                                                          \
            QSKIP("pdftotext is not installed (Debian package poppler-utils): PDF text cannot be read"); \
    } while (false)

#define REPORTTEST_PDF_TEXT(variable, path)                                                        \
    const QString variable = reporttest::pdfText(path);                                           \
    if (variable.isNull())                                                                         \
        QSKIP("pdftotext is not installed (Debian package poppler-utils): PDF text cannot be read")
