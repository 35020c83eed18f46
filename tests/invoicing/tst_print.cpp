// Printing and preview of an invoice: the print-parameter record, the copy
// labels, the count and the lock, the template's page read back from a real
// print job through a private print queue, the printed figures that add up
// and agree with what is stored, every text of the templates printed whole,
// and the road of one invoice from the main window's command to the printed
// page.
#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "invoicing/InvoicePrint.h"
#include "platform/format/Formats.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/platform/report/PrivateCups.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinterInfo>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>

using reporttest::PrivateCups;

// The CUPS library keeps the option tables of every printer it has read a
// PPD for until the process ends; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer reads this string at start-up as its suppression list, one pattern per line;
    // "leak:" hides every leak whose stack passes through the named function.
    return "leak:_ppdCacheCreateWithPPD\n";
}

namespace {

// The print-parameter record as the last print or preview left it.
QStringList printParameters()
{
    // A table of its own, set up from the table definition, so the check reads what was stored and
    // not any buffer of fomenu->tptabla.
    dbase::Table ptabla;
    data::setUpTable(ptabla, data::tables::ptabla());
    ptabla.open();
    QStringList lines;
    // Anything but exactly one record gives a single line such as "0 records" or "2 records",
    // which then fails the tests' comparison with nine lines.
    if (ptabla.recordCount() != 1)
        return {QStringLiteral("%1 records").arg(ptabla.recordCount())};
    ptabla.first();
    // SOR1 to SOR9 in order, so index 0 holds SOR1 and index 4 holds SOR5, as the tests index
    // them.
    for (int i = 1; i <= 9; ++i)
        lines.append(ptabla.fieldByName(QStringLiteral("SOR%1").arg(i))->asString());
    return lines;
}

// The header's figures agree with invoiceLines: 10 × 100 at 27% and 2 × 100 at 5% give ALAP27
// 1,000 and ALAP5 200, net 1,200, VAT 270 + 10 = 280 and gross 1,480. Only the number varies, so
// each test can add an invoice of its own.
QVariantMap invoice(const QString &kod)
{
    return {{QStringLiteral("KOD"), kod},
            {QStringLiteral("DATUM"), QStringLiteral("2012.06.20")},
            {QStringLiteral("TELJ_DAT"), QStringLiteral("2012.06.19")},
            {QStringLiteral("FIZ_HAT"), QStringLiteral("2012.06.28")},
            {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
            {QStringLiteral("AVKOD"), QStringLiteral("00007")},
            {QStringLiteral("AVNEV1"), QStringLiteral("Tűzkő Bolt Kft.")},
            {QStringLiteral("AVIRSZAM"), QStringLiteral("9021")},
            {QStringLiteral("AVVAROS"), QStringLiteral("Győr")},
            {QStringLiteral("AVCIM"), QStringLiteral("Árpád út 5.")},
            {QStringLiteral("AVADOSZAM"), QStringLiteral("87654321-2-08")},
            {QStringLiteral("SZAMLFT"), 1200},
            {QStringLiteral("AFA_ERTEK"), 280},
            {QStringLiteral("MINDOSSZES"), 1480.0},
            {QStringLiteral("ALAP27"), 1000},
            {QStringLiteral("ALAP5"), 200}};
}

// Two lines at two rates, with accented names and units, the figures the invoice() header is built
// from.
const QList<invoicetest::Line> invoiceLines{
    {QStringLiteral("00001"), QStringLiteral("Őszibarack"), 10, 100, 27, QStringLiteral("kg")},
    {QStringLiteral("00002"), QStringLiteral("Ürmös bor"), 2, 100, 5, QStringLiteral("üveg")},
};


// The figures as a printed page shows them.
struct PrintedFigures
{
    // Each list keeps the order in which its lines occur in the PDF text, and every value has
    // passed through amount(), so thousands separators are gone.
    QList<QList<double>> lines;   // quantity, unit price, net of each invoice line
    QStringList labels;           // of the VAT rows, in printed order
    QList<QList<double>> rows;    // net, VAT, gross
    QMap<QString, double> totals; // "Nettó", "ÁFA", "Bruttó", "Kerekítés", "Fizetendő"
    QMap<QString, double> forints; // "Nettó", "ÁFA", "Bruttó"
    QString currency;             // after the totals
};

double amount(const QString &text)
{
    // A copy, because QString::remove changes the string it is called on.
    QString plain = text;
    return plain.remove(QLatin1Char(',')).toDouble();
}

// Reads the PDF text line by line and sorts every matching line into the fields of PrintedFigures;
// lines that match no pattern are ignored, so headings, names and notes never reach the figures.
PrintedFigures printedFigures(const QString &text)
{
    // One printed amount: an optional minus, groups of three digits joined by commas and exactly
    // two decimals, for example "-1,234.50". It is one capture group, inserted by %1 wherever a
    // pattern takes an amount.
    static const QString number = QStringLiteral("(-?\\d{1,3}(?:,\\d{3})*\\.\\d\\d)");
    // A VAT row fills its whole line: a label such as "27%", "TAM" or "TAM / exempt", then three
    // amounts, which are the net, the VAT and the gross.
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+%|TAM(?: / exempt)?)\\s+%1\\s+%1\\s+%1\\s*$").arg(number));
    // Two alternatives in one pattern. A "… összesen" total captures label, amount and currency in
    // groups 1 to 3, and a rounding or payable line uses groups 4 to 6. A match is therefore told
    // apart by whether group 1 is empty.
    static const QRegularExpression total(
        QStringLiteral("(Nettó|ÁFA|Bruttó) összesen(?: / \\w+ total)?:\\s+%1 (\\w+)|(Kerekítés|Fizetendő)(?: / Total due)?:\\s+%1 (\\w+)")
            .arg(number));
    // The forint amounts, printed as "Nettó / Net: … Ft" and the like; the domestic template has
    // no such line, and the tests expect this map empty there.
    static const QRegularExpression forint(QStringLiteral("(Nettó|ÁFA|Bruttó) / (?:Net|VAT|Gross):\\s+%1 Ft").arg(number));
    // An invoice line: quantity, unit, unit price, rate, net, gross.
    static const QRegularExpression lineRow(
        QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)(?: \\S+)?\\s+(-?\\d{1,3}(?:,\\d{3})*\\.\\d+)\\s+(?:\\d+%|TAM)\\s+%1\\s+%1\\s*$")
            .arg(number));
    PrintedFigures figures;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = lineRow.match(line); m.hasMatch())
            figures.lines.append({amount(m.captured(1)), amount(m.captured(2)), amount(m.captured(3))});
        // Each pattern is tried on every line. A quantity followed by a blank cannot begin a VAT
        // row, and "27%" cannot begin an invoice line, so the two lists do not share a line.
        if (const QRegularExpressionMatch m = row.match(line); m.hasMatch()) {
            figures.labels.append(m.captured(1));
            figures.rows.append({amount(m.captured(2)), amount(m.captured(3)), amount(m.captured(4))});
        }
        // globalMatch, so that several totals standing on one extracted text line are each read.
        for (auto it = total.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0) {
                figures.totals.insert(m.captured(1), amount(m.captured(2)));
                // The currency comes from the "összesen" totals only, and the last one read wins.
                figures.currency = m.captured(3);
            } else {
                figures.totals.insert(m.captured(4), amount(m.captured(5)));
            }
        }
        if (const QRegularExpressionMatch m = forint.match(line); m.hasMatch())
            figures.forints.insert(m.captured(1), amount(m.captured(2)));
    }
    return figures;
}

// Amounts to the cent, as whole numbers, so that sums compare exactly.
qint64 cents(double value)
{
    // llround rounds halves away from zero, so 0.005 and -0.005 become 1 and -1 cent, and the
    // negated figures of a reversal round to the exact negatives of the invoice's.
    return std::llround(value * 100);
}

// The rate a VAT row's label stands for.
qint32 rateOf(const QString &label)
{
    // For "27%" the chopped '%' leaves 27. "TAM" and "TAM / exempt" both stand for 0, the rate the
    // test lines use for exempt or empty rates.
    return label.startsWith(QLatin1String("TAM")) ? 0 : label.chopped(1).toInt();
}

// A text of `bytes` bytes of accented capitals (one plain capital where an
// odd byte is left), or of digits: the longest a stored text field holds.
QString accentedCapitals(int bytes)
{
    // Eight capitals, each two bytes in UTF-8.
    static const QString letters = QStringLiteral("ŐÁÉÚŰÖÜÓ");
    QString text;
    // Adds two-byte letters while one more still fits. For 50 bytes that gives 25 letters; for 5
    // bytes it gives two letters (4 bytes), and the one-byte 'M' below fills the fifth.
    for (int i = 0; text.toUtf8().size() + 2 <= bytes; ++i)
        text += letters.at(i % letters.size());
    if (text.toUtf8().size() < bytes)
        text += QLatin1Char('M');
    return text;
}

// Counts down from 9 and repeats, so digits(12) is "987654321098". The value is not uniform, yet
// any length of it can still be searched for as one string.
QString digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + (9 - i % 10));
    return text;
}

// Every word of the PDF lies inside the box of the text it belongs to, as
// far as the text is painted (its padding of half a millimetre taken off):
// nothing is cut at the side or at the foot of its box.
void verifyNothingCut(const report::PreparedReport &prepared, const QString &pdf)
{
    // The words of the PDF, each with its page and its box in points.
    const QList<reporttest::PdfWord> words = reporttest::pdfWords(pdf);
    QVERIFY(!words.isEmpty());
    // The prepared report measures in millimetres and the PDF in points, with 72 points to 25.4
    // mm.
    constexpr double pointsPerMm = 72.0 / 25.4;
    constexpr double tolerance = 0.3; // points
    for (const reporttest::PdfWord &word : words) {
        bool inside = false;
        QStringList near;
        // Only text items on the word's own page are candidates. The word passes if any item that
        // contains it also contains its box, since the same word can stand in several texts.
        for (const report::PageItem &item : prepared.pages.at(std::size_t(word.page)).items) {
            const auto *text = std::get_if<report::TextItem>(&item);
            if (!text || !text->text.contains(word.text))
                continue;
            // Half a millimetre comes off the left and right as padding, while top and bottom
            // stay.
            const QRectF mm = text->rect.adjusted(0.5, 0, -0.5, 0);
            const QRectF box(mm.topLeft() * pointsPerMm, mm.bottomRight() * pointsPerMm);
            // Across, the whole word must lie in the box, give or take 0.3 pt. Down, only its
            // centre must, so ascenders and descenders reaching past the box do not count as a
            // cut.
            const bool across = word.box.left() >= box.left() - tolerance && word.box.right() <= box.right() + tolerance;
            const bool down = word.box.center().y() >= box.top() && word.box.center().y() <= box.bottom();
            inside = inside || (across && down);
            // Candidates are collected only to be named in the failure message, each cut to 60
            // characters.
            near.append(text->text.left(60));
        }
        QVERIFY2(inside, qPrintable(QStringLiteral("„%1” is cut (%2, %3 - %4 pt) in: %5")
                                        .arg(word.text)
                                        .arg(word.box.left())
                                        .arg(word.box.right())
                                        .arg(word.box.bottom())
                                        .arg(near.join(QStringLiteral(" | ")))));
    }

    // The preview draws with the screen's font metrics, which are wider than
    // the printer's: every text fits its box there too.
    QImage screen(1, 1, QImage::Format_ARGB32);
    // A 1×1 image at 96 dpi (96 dots per 0.0254 m) gives QFontMetricsF a screen resolution that
    // does not depend on the test machine's display.
    screen.setDotsPerMeterX(qRound(96 / 0.0254));
    screen.setDotsPerMeterY(qRound(96 / 0.0254));
    // The report's millimetres become pixels at the same 96 dpi: about 3.78 pixels per mm.
    constexpr double pixelsPerMm = 96 / 25.4;
    for (const report::PreparedPage &page : prepared.pages) {
        for (const report::PageItem &item : page.items) {
            const auto *text = std::get_if<report::TextItem>(&item);
            if (!text || text->text.isEmpty())
                continue;
            // The font is rebuilt from the item's family, size, weight and slant, so the
            // measurement uses exactly what the item asks for.
            QFont font(text->font.family);
            font.setPointSizeF(text->font.pointSize);
            font.setBold(text->font.bold);
            font.setItalic(text->font.italic);
            font.setStyleStrategy(QFont::PreferNoShaping);
            const QFontMetricsF metrics(font, &screen);
            // The same half-millimetre padding comes off both sides, now converted to pixels.
            const QRectF box(QPointF(text->rect.left() + 0.5, text->rect.top()) * pixelsPerMm,
                             QPointF(text->rect.right() - 0.5, text->rect.bottom()) * pixelsPerMm);
            // Measured with the item's own alignment, and with word wrap where the item wraps, so
            // a wrapping text passes when all its lines fit the box's height.
            const QRectF needed = metrics.boundingRect(box, int(text->alignment) | (text->wordWrap ? Qt::TextWordWrap : 0),
                                                       text->text);
            // A hundredth of a pixel covers floating-point error from the millimetre conversions.
            QVERIFY2(needed.width() <= box.width() + 0.01 && needed.height() <= box.height() + 0.01,
                     qPrintable(QStringLiteral("„%1” needs %2 x %3 mm on the screen, its box is %4 x %5 mm")
                                    .arg(text->text)
                                    .arg(needed.width() / pixelsPerMm)
                                    .arg(needed.height() / pixelsPerMm)
                                    .arg(box.width() / pixelsPerMm)
                                    .arg(box.height() / pixelsPerMm)));
        }
    }
}

} // namespace

// Each test function gets a freshly started register from init() and a copy of the domestic
// template; tests that need another kind of invoices replace m_started first. The private print
// queue is prepared once in initTestCase, and initTestCase also checks that it is the default
// printer, so print jobs from the application end up in a file that m_cups can read.
class TestPrint : public QObject
{
    Q_OBJECT

    PrivateCups m_cups;
    // Owns the started application for one test. It is reset in cleanup() and, in tests that need
    // other options, before a new one is made, so only one is alive at a time.
    std::unique_ptr<invoicetest::StartedRegister> m_started;

    void print(invoicing::InvoiceRegisterForm &invoices)
    {
        // Cleared first, so that waitForOutput waits for this job's file and not for an earlier
        // one.
        m_cups.clearOutput();
        // The print button's handler is called directly rather than through a click.
        invoices.BitBtn3Click();
        // Any message box means the print was refused or failed; its text becomes the failure
        // message.
        QVERIFY2(ui::MessageBox::shown().isEmpty(), qPrintable(ui::MessageBox::lastText()));
        // Up to 60 seconds for the queue to write its output; on a timeout, the queue's log
        // explains why.
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
    }

    // The preview of the current invoice, saved as a PDF file from its window.
    static void savePreview(invoicing::InvoiceRegisterForm &invoices, const QString &file)
    {
        // Removed first, so that the existence check below proves this preview wrote the file.
        QFile::remove(file);
        // The handler saves the window if it is the preview and closes whatever window it gets, so
        // the click below can return; handled() then proves that a window was seen.
        auto preview = testsupport::whenModal([&](QWidget &window) {
            if (auto *shown = qobject_cast<report::PreviewWindow *>(&window))
                shown->saveAsPdf(file);
            window.close();
        });
        invoices.BitBtn6Click();
        QVERIFY(preview.handled());
        QVERIFY(QFile::exists(file));
    }

    // Prints the current invoice and saves its preview; the figures of both
    // pages are the same, they add up, they are those of the lines by the
    // rule, and they agree with the stored header.
    void verifyPrintedFigures(invoicing::InvoiceRegisterForm &invoices, invoicetest::Invoices kind,
                              const QList<QVariantList> &lines, bool cashRounding, double exchangeRate,
                              PrintedFigures &printed)
    {
        // The foreign kind changes the VAT label of rate 0, the unit of rounding, the currency and
        // the forint checks below.
        const bool foreign = kind == invoicetest::Invoices::Foreign;
        // Read before printing, because the stored header is looked up by this number at the end.
        const QString kod = invoices.table1KOD->asString();
        print(invoices);
        // A failed QVERIFY inside print() returns only from print(), so this function stops here
        // too.
        if (QTest::currentTestFailed())
            return;
        const QString text = reporttest::pdfText(m_cups.outputFile());
        printed = printedFigures(text);
        const QString previewFile = QDir::current().filePath(QStringLiteral("nyomtatasi kep.pdf"));
        savePreview(invoices, previewFile);
        if (QTest::currentTestFailed())
            return;
        // The preview's PDF is parsed in the same way, and every group of figures must match the
        // printed page exactly.
        const PrintedFigures previewed = printedFigures(reporttest::pdfText(previewFile));
        QCOMPARE(previewed.lines, printed.lines);
        QCOMPARE(previewed.labels, printed.labels);
        QCOMPARE(previewed.rows, printed.rows);
        QCOMPARE(previewed.totals, printed.totals);
        QCOMPARE(previewed.forints, printed.forints);

        // Each printed line: its quantity times its printed unit price is
        // its printed net, as a reader of the invoice checks it.
        QVERIFY2(printed.lines.size() == lines.size(),
                 qPrintable(text.split(QLatin1Char('\n')).filter(QStringLiteral("%")).join(QLatin1Char('\n'))));
        for (const QList<double> &line : std::as_const(printed.lines)) {
            // Half a cent of slack: 1.5 × 99.99 = 149.985 may print as 149.99 or 149.98, either of
            // them within 0.005, and 1e-9 absorbs binary error.
            QVERIFY2(std::fabs(line[0] * line[1] - line[2]) <= 0.005 + 1e-9,
                     qPrintable(QStringLiteral("%1 × %2 printed as %3").arg(line[0]).arg(line[1]).arg(line[2])));
        }

        // One row per rate of the lines, the highest first.
        std::map<qint32, double, std::greater<>> exact; // the lines' values by rate, the highest first
        // The exact, unrounded line values, summed per rate. greater<> puts 27 before 18, 5 and 0,
        // the order the labels must print in. A rate left empty is a null QVariant, whose toInt()
        // is 0, so it joins the TAM row.
        for (const QVariantList &line : lines)
            exact[line[2].toInt()] += line[0].toDouble() * line[1].toDouble();
        QStringList labels;
        for (const auto &[rate, value] : exact)
            labels << (rate == 0 ? (foreign ? QStringLiteral("TAM / exempt") : QStringLiteral("TAM"))
                                 : QStringLiteral("%1%").arg(rate));
        QVERIFY2(printed.labels == labels, qPrintable(printed.labels.join(QLatin1Char('|')) + QLatin1Char('\n') + text));

        // Each row: its net the lines' value rounded once, its VAT that net
        // times the rate rounded once, net + VAT = gross; the rows add up to
        // the totals.
        const double unit = foreign ? 0.01 : 1;
        // Figures are checked to the unit of the currency, whole forints at home and cents in
        // euros; cents() turns both into integers, so sums compare exactly.
        qint64 net = 0;
        qint64 vat = 0;
        qint64 gross = 0;
        // Worked row, domestic transfer at 27%: 3 × 133.33 = 399.99 exactly, so the net must be
        // 400, the one whole forint within 0.5. The VAT is 400 × 27 / 100 = 108 and the gross 508.
        for (qsizetype i = 0; i < printed.rows.size(); ++i) {
            const QList<double> &row = printed.rows[i];
            const qint32 rate = rateOf(printed.labels[i]);
            QVERIFY2(std::fabs(row[0] - exact[rate]) <= unit / 2 + 1e-9, qPrintable(printed.labels[i]));
            // The VAT is taken from the row's printed net, not from the exact value, so only one
            // rounding happens between them.
            QVERIFY2(std::fabs(row[1] - row[0] * rate / 100) <= unit / 2 + 1e-9, qPrintable(printed.labels[i]));
            QCOMPARE(cents(row[0]) + cents(row[1]), cents(row[2]));
            // Every figure is a whole multiple of the unit: cents modulo 100 in forints, and
            // modulo 1 in euros, which always gives 0.
            for (const double value : row)
                QCOMPARE(cents(value) % cents(unit), 0);
            net += cents(row[0]);
            vat += cents(row[1]);
            gross += cents(row[2]);
        }
        QCOMPARE(cents(printed.totals.value(QStringLiteral("Nettó"))), net);
        QCOMPARE(cents(printed.totals.value(QStringLiteral("ÁFA"))), vat);
        QCOMPARE(cents(printed.totals.value(QStringLiteral("Bruttó"))), gross);
        // The currency is read from the totals lines alone.
        QCOMPARE(printed.currency, foreign ? QStringLiteral("EUR") : QStringLiteral("Ft"));

        // What is printed is what is stored.
        const auto stored = [&](const char *field) {
            return cents(invoicetest::storedHeader(kod, QLatin1String(field), kind).toDouble());
        };
        QCOMPARE(stored("SZAMLFT"), net);
        QCOMPARE(stored("AFA_ERTEK"), vat);
        QCOMPARE(stored("MINDOSSZES"), gross);

        // The payable: the gross, or for cash with the rounding option the
        // nearest 0 or 5 forints, with the difference on a line of its own.
        const qint64 payable = cents(printed.totals.value(QStringLiteral("Fizetendő"), -1e12));
        // Cash rounding makes the payable a multiple of 5 forints (500 cents), at most 2 forints
        // from the gross. For example, a gross of 269 pays 270, with a rounding of 1 on its own
        // line.
        if (cashRounding) {
            QCOMPARE(payable % 500, 0);
            QVERIFY(std::abs(payable - gross) <= 200);
            QCOMPARE(cents(printed.totals.value(QStringLiteral("Kerekítés"))), payable - gross);
            // The rounding line must be absent exactly when nothing was rounded; value() alone
            // would read a missing line as 0 and pass.
            QCOMPARE(printed.totals.contains(QStringLiteral("Kerekítés")), payable != gross);
        } else {
            QCOMPARE(payable, gross);
            QVERIFY(!printed.totals.contains(QStringLiteral("Kerekítés")));
        }

        // The forints: the currency amounts times the rate, to whole forints.
        if (foreign) {
            const double netForints = printed.forints.value(QStringLiteral("Nettó"), -1);
            const double vatForints = printed.forints.value(QStringLiteral("ÁFA"), -1);
            QVERIFY(std::fabs(netForints - net / 100.0 * exchangeRate) <= 0.5 + 1e-6);
            QVERIFY(std::fabs(vatForints - vat / 100.0 * exchangeRate) <= 0.5 + 1e-6);
            QCOMPARE(cents(netForints) % 100, 0);
            QCOMPARE(cents(vatForints) % 100, 0);
            QCOMPARE(cents(printed.forints.value(QStringLiteral("Bruttó"))), cents(netForints) + cents(vatForints));
        } else {
            // The domestic template prints no forint conversion lines.
            QVERIFY(printed.forints.isEmpty());
        }
    }

    // The road of one invoice from the main window: `command` opens the
    // register into `instance` with the caption `caption`; "Új számla" shows its
    // entry window, where a customer is picked and `writeInvoice` enters the
    // rest before "Kész"; "Számláz" prints it, `afterPrint` looks at the
    // register, and "Kilépés" closes it.
    template <typename Register>
    void travel(QAbstractButton *command, Register *const &instance, const QString &caption,
                const std::function<void(invoicing::InvoiceEntryForm &)> &writeInvoice,
                const std::function<void(QWidget &)> &afterPrint = {})
    {
        // This handler runs for the register window that `command` opens. It drives the whole road
        // inside that window and closes it with BitBtn1, so the click on `command` can return.
        auto registerShown = testsupport::whenModal([&](QWidget &window) {
            // The window must be the very form instance the global points at.
            QCOMPARE(&window, static_cast<QWidget *>(instance));
            QCOMPARE(window.windowTitle(), caption);
            // Nested handlers: the entry window opens from BitBtn2 below, and the customer list
            // from BitBtn3 inside it. Each whenModal is set up before the click that opens its
            // window.
            auto entryShown = testsupport::whenModal([&](QWidget &entryWindow) {
                auto &entry = static_cast<invoicing::InvoiceEntryForm &>(entryWindow);
                auto picker = testsupport::whenModal([](QWidget &customers) {
                    testsupport::clickButton(&customers, QStringLiteral("button2"));
                });
                testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
                writeInvoice(entry);
                testsupport::clickButton(&entry, QStringLiteral("BitBtn1"));
            });
            // The handler above must have run, or no invoice was written.
            testsupport::clickButton(&window, QStringLiteral("BitBtn2"));
            QVERIFY(entryShown.handled());
            // Cleared after the entry window has closed and right before BitBtn3, so the wait sees
            // this print's output.
            m_cups.clearOutput();
            testsupport::clickButton(&window, QStringLiteral("BitBtn3"));
            QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
            if (afterPrint)
                afterPrint(window);
            // BitBtn1 closes the register; the outer click then returns.
            testsupport::clickButton(&window, QStringLiteral("BitBtn1"));
        });
        command->click();
        QVERIFY(registerShown.handled());
        // The instance is taken by reference to the global pointer, so this reads its value after
        // the window has closed: null once the register is gone.
        QVERIFY(!instance);
    }

private Q_SLOTS:
    void initTestCase()
    {
        invoicetest::initTestCase();
        // Without cupsd the whole test case is skipped rather than failed.
        if (!PrivateCups::installed())
            QSKIP("cupsd is not installed (Debian packages cups, cups-client, cups-filters): no print queue to test with");
        REPORTTEST_REQUIRE_PDFTOTEXT();
        QString error;
        // prepare() and then start(), each reporting its failure through the error text.
        QVERIFY2(m_cups.prepare(&error), qPrintable(error));
        QVERIFY2(m_cups.start(&error), qPrintable(error));
        // Every print in these tests goes to the default printer, so that printer must be the
        // private queue.
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), PrivateCups::printerName());
    }

    void init()
    {
        // A freshly started register for each test function and data row, with the domestic
        // template copied beside it.
        m_started = std::make_unique<invoicetest::StartedRegister>();
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla.lrf")));
    }

    void cleanup() { m_started.reset(); }

    void printParameterRecord_data()
    {
        // Each row fixes the settings and the counter, and then gives the expected SOR1, SOR6 and
        // SOR7.
        QTest::addColumn<bool>("singleSheets");
        QTest::addColumn<int>("copies");
        QTest::addColumn<double>("counter");
        QTest::addColumn<QString>("storno");
        QTest::addColumn<QString>("sor1");
        QTest::addColumn<QString>("sor6");
        QTest::addColumn<QString>("sor7");
        // With a counter of 0 the label starts with a blank. Counter 2 of 3 copies gives a
        // numbered copy. Counter 1 of 1, and counter 0 with no copies configured, both give the
        // certified copy. A continuous form puts the copies sentence into SOR1 and leaves SOR6
        // empty. A storno number fills SOR7.
        QTest::newRow("original") << true << 2 << 0.0 << "" << " Eredeti példány." << "Készült 2 példányban." << "";
        QTest::newRow("numbered copy") << true << 3 << 2.0 << "" << "2. példány." << "Készült 3 példányban." << "";
        QTest::newRow("certified copy") << true << 1 << 1.0 << "" << "1. hiteles másolat." << "Készült 1 példányban." << "";
        QTest::newRow("no copies configured") << true << 0 << 0.0 << "" << "1. hiteles másolat." << "Készült 0 példányban." << "";
        QTest::newRow("continuous form") << false << 2 << 3.0 << "" << "Készült 2 példányban." << "" << "";
        QTest::newRow("reversal") << true << 2 << 0.0 << "2012-00007" << " Eredeti példány." << "Készült 2 példányban."
                                  << "Ez a 2012-00007 számla stornója";
    }

    void printParameterRecord()
    {
        QFETCH(bool, singleSheets);
        QFETCH(int, copies);
        QFETCH(double, counter);
        QFETCH(QString, storno);
        QFETCH(QString, sor1);
        QFETCH(QString, sor6);
        QFETCH(QString, sor7);
        settings::leporello = singleSheets;
        settings::peldanysz = copies;
        settings::keseskell = true;
        // 200 two-byte letters make 400 bytes, more than the record's field keeps.
        settings::kszoveg = QString(200, QChar(0x0151)); // ő: two bytes each
        // szovegkell is off while szszoveg is set; the checks below expect SOR3 and SOR4 to be
        // empty.
        settings::szovegkell = false;
        settings::szszoveg = QStringLiteral("Köszönjük");
        // The application's own print-parameter table is opened, written and closed;
        // printParameters() then reads it back through a separate table.
        fomenu->tptabla->open();
        invoicing::PrintParameters parameters;
        parameters.title = QStringLiteral("Számla");
        parameters.counter = counter;
        parameters.storno = storno;
        invoicing::writePrintParameters(*fomenu->tptabla, parameters);
        fomenu->tptabla->close();
        const QStringList lines = printParameters();
        // Nine lines prove that exactly one record was stored; SOR8 and SOR9 are read but not
        // compared.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], sor1);
        QCOMPARE(lines[1], QString(90, QChar(0x0151))); // cut to 180 bytes
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[4], QStringLiteral("Számla"));
        QCOMPARE(lines[5], sor6);
        QCOMPARE(lines[6], sor7);
    }

    // One copy of every page on the current printer; then the invoice
    // counts the print and is locked. The page carries the issuer, the
    // customer, the lines, the totals and the label.
    void printCountsLocksAndPrintsTheInvoice()
    {
        settings::leporello = true;
        settings::peldanysz = 2;
        settings::keseskell = true;
        settings::kszoveg = QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese.");
        // addInvoice stores the invoice; the register form's fields read below are then expected
        // to show it.
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00003")), invoiceLines);
        print(*eladasok);
        // The POTL_FT field counts the prints: 1 after the first.
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 1.0);
        // LEZARVA "L" is the lock.
        QCOMPARE(eladasok->table1LEZARVA->asString(), QStringLiteral("L"));
        // The print leaves the settings table and the parameter table closed.
        QVERIFY(!fomenu->table1->isActive());
        QVERIFY(!fomenu->tptabla->isActive());

        const QString text = reporttest::pdfText(m_cups.outputFile());
        // Issuer, customer, dates, payment method, line names and units, both rates, the 27%
        // line's net 1,000 and gross 1,270, the three totals, the late-payment note, the copies
        // sentence and the page footer.
        for (const QString &expected :
             {QStringLiteral("Számla"), QStringLiteral("Számlaszám: 2012-00003"), QStringLiteral("Eredeti példány."),
              QStringLiteral("Demó KFT"), QStringLiteral("Bemutató"), QStringLiteral("12345678-1-11"),
              QStringLiteral("HU12345678"), QStringLiteral("12345678-12345678-12345678"), QStringLiteral("Tűzkő Bolt Kft."),
              QStringLiteral("9021 Győr"), QStringLiteral("Árpád út 5."), QStringLiteral("87654321-2-08"),
              QStringLiteral("2012.06.20"), QStringLiteral("2012.06.19"), QStringLiteral("2012.06.28"),
              QStringLiteral("Átutalás"), QStringLiteral("Őszibarack"), QStringLiteral("Ürmös bor"), QStringLiteral("üveg"),
              QStringLiteral("27%"), QStringLiteral(" 5%"), QStringLiteral("1,000.00"), QStringLiteral("1,270.00"),
              QStringLiteral("1,200.00 Ft"), QStringLiteral("280.00 Ft"), QStringLiteral("1,480.00 Ft"),
              QStringLiteral("A késedelmi kamat"), QStringLiteral("Készült 2 példányban."), QStringLiteral("Kiállította"),
              QStringLiteral("1. oldal / 1")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
        // pdfinfo-style size in points; 595 × 842 is A4.
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("595 x 842"));

        // A locked invoice can be printed again and takes the next label.
        print(*eladasok);
        QVERIFY(reporttest::pdfText(m_cups.outputFile()).contains(QStringLiteral("1. példány.")));
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 2.0);
        print(*eladasok);
        QVERIFY(reporttest::pdfText(m_cups.outputFile()).contains(QStringLiteral("1. hiteles másolat.")));
    }

    // A double-click on "Számláz" prints once: one job, the counter 1, the
    // original's label on the page and not spent twice.
    void doubleClickPrintsOnce()
    {
        settings::leporello = true;
        settings::peldanysz = 2;
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00003")), invoiceLines);
        // Counted before the click, so exactly one more job proves the second click of the
        // double-click started none.
        const int jobs = m_cups.completedJobs();
        m_cups.clearOutput();
        // A real double-click needs a shown and active window to receive it.
        eladasok->show();
        QVERIFY(QTest::qWaitForWindowActive(eladasok));
        QWidget *button = eladasok->BitBtn3;
        // The position is the button's centre, mapped into the form's coordinates, since the event
        // goes to the form's window.
        QTest::mouseDClick(eladasok->windowHandle(), Qt::LeftButton, {},
                           button->mapTo(eladasok, button->rect().center()));
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        QVERIFY(ui::MessageBox::shown().isEmpty());
        QCOMPARE(m_cups.completedJobs(), jobs + 1);
        // Read from storage: a second print would have left 2 here.
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00003"), QStringLiteral("POTL_FT")).toDouble(), 1.0);
        // Only one label was spent: the original's.
        QVERIFY(reporttest::pdfText(m_cups.outputFile()).contains(QStringLiteral("Eredeti példány.")));
    }

    // The preview counts and locks nothing, and leaves the next print's label alone.
    void previewCountsNothing()
    {
        settings::leporello = true;
        settings::peldanysz = 2;
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00004")), invoiceLines);
        QStringList shown;
        auto preview = testsupport::whenModal([&](QWidget &window) {
            // The texts of the preview's prepared pages, taken before the window is closed.
            shown = registertest::preparedTexts(window);
            window.close();
        });
        eladasok->BitBtn6Click();
        QVERIFY(preview.handled());
        // The preview run writes "Nyomtatási kép" as its SOR5, where a print writes the invoice
        // title.
        QVERIFY2(shown.contains(QStringLiteral("Nyomtatási kép")), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(shown.contains(QStringLiteral(" Eredeti példány.")));
        // Neither the counter nor the lock changed.
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 0.0);
        QVERIFY(eladasok->table1LEZARVA->asString().isEmpty());
        QVERIFY(!fomenu->table1->isActive());
        // The print that follows still gets the original's label and the invoice title, so the
        // preview left nothing behind in the record that the print writes.
        print(*eladasok);
        QCOMPARE(printParameters().at(0), QStringLiteral(" Eredeti példány."));
        QCOMPARE(printParameters().at(4), QStringLiteral("Számla"));
    }

    // A template that cannot be read ends the print before the count.
    void missingTemplateCountsNothing()
    {
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00005")), invoiceLines);
        // Removes the copy placed by init(), so the report cannot load its template.
        QFile::remove(QStringLiteral("szamla.lrf"));
        // Boxes are answered in advance, so that none blocks the test.
        invoicetest::answerBoxes(2);
        // Errors from the handler are expected to end in exactly one box, of the ErrorReport kind.
        ui::runGuarded([] { eladasok->BitBtn3Click(); }); // as the button's handler runs

        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
        // Neither count nor lock: the print ended before either was written.
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 0.0);
        QVERIFY(eladasok->table1LEZARVA->asString().isEmpty());
        QVERIFY(!fomenu->table1->isActive());
    }

    // Invoices with fractions of a forint or cent at every rate, cash and
    // transfer, with and without the rounding option, at home and in euros,
    // and the reversal of each, printed and previewed: every figure adds up
    // and agrees with the stored header.
    void printedFiguresAddUp_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<QList<QVariantList>>("lines"); // quantity, unit price, rate (null: left empty)
        QTest::addColumn<QString>("payable");           // as printed
        // A null QVariant: the rate is left empty, and the checks count it as rate 0 (TAM).
        const QVariant empty;
        // Net 400 + 150 + 74 + 1,235 = 1,859 and VAT 108 + 27 + 4 = 139 give a gross of 1,998,
        // which a transfer pays as it is.
        QTest::newRow("domestic, transfer")
            << false << "Átutalás" << false
            << QList<QVariantList>{{3, 133.33, 27}, {1.5, 99.99, 18}, {7, 10.55, 5}, {1, 1234.567, 0}} << "1,998.00 Ft";
        // Net 100 + 11 + 103 + 10 = 224 and VAT 18 + 1 + 26 = 45 make a gross of 269. A transfer
        // is not rounded even with the option, so it pays 269.
        QTest::newRow("domestic, transfer, rounding option")
            << false << "Átutalás" << true
            << QList<QVariantList>{{1, 99.99, 18}, {1, 10.55, 5}, {2.5, 41.13, 25}, {0.75, 13.3, empty}} << "269.00 Ft";
        QTest::newRow("domestic, cash")
            << false << "Készpénz" << false << QList<QVariantList>{{1.333, 150, 27}, {4, 12.345, 0}, {0.5, 77.77, 25}}
            << "352.00 Ft";
        // Net 197 + 11 + 1 + 5 = 214 and VAT 53 + 1 + 1 = 55 make a gross of 269. Cash with the
        // option pays the nearest multiple of 5, which is 270, with a rounding of 1.
        QTest::newRow("domestic, cash, rounding option")
            << false << "Készpénz" << true
            << QList<QVariantList>{{3, 65.55, 27}, {1, 11.4, 5}, {0.4, 2.5, empty}, {1.5, 3.3, 18}} << "270.00 Ft";
        // 3 × 12.345 = 37.035 prints as 37.04, its VAT 6.67, plus 2 × 0.3333 = 0.67 at TAM, for a
        // total of 44.38 EUR.
        QTest::newRow("euro, unit prices finer than a cent")
            << true << "Átutalás" << false << QList<QVariantList>{{3, 12.345, 18}, {2, 0.3333, 0}} << "44.38 EUR";
        QTest::newRow("euro, transfer")
            << true << "Átutalás" << false
            << QList<QVariantList>{{3, 133.33, 27}, {1.5, 99.99, 18}, {7, 10.55, 5}, {1, 1234.567, 0}, {2.5, 41.13, 25}}
            << "2,125.63 EUR";
        // In euros the option does nothing: 239.80 + 25.00, both at TAM in one row, pay 264.80
        // EUR.
        QTest::newRow("euro, cash, rounding option")
            << true << "Készpénz" << true << QList<QVariantList>{{1, 239.8, 0}, {1, 25, empty}} << "264.80 EUR";
    }

    void printedFiguresAddUp()
    {
        QFETCH(bool, foreign);
        QFETCH(QString, fizmod);
        QFETCH(bool, rounding);
        QFETCH(QList<QVariantList>, lines);
        QFETCH(QString, payable);
        const invoicetest::Invoices kind = foreign ? invoicetest::Invoices::Foreign : invoicetest::Invoices::Domestic;
        m_started.reset(); // leaves its data folder before the next one is entered
        // The new register is started for this row's kind of invoices.
        m_started = std::make_unique<invoicetest::StartedRegister>(true, kind);
        QVERIFY(invoicetest::copyTemplate(foreign ? QStringLiteral("szamla_en.lrf") : QStringLiteral("szamla.lrf")));
        settings::kerekites = rounding;
        settings::leporello = true;
        settings::peldanysz = 2;
        invoicetest::answerBoxes();
        // Both registers are used through the common base, so the same checks serve either kind.
        invoicing::InvoiceRegisterForm &invoices =
            foreign ? static_cast<invoicing::InvoiceRegisterForm &>(*eladasok_deviza) : *eladasok;
        // The same rate is typed into the entry window below; the forint checks use it.
        const double exchangeRate = foreign ? 392.5 : 1;
        // Only domestic cash rounds to 5 forints: of this table's payment methods, only "Készpénz"
        // starts with 'K'.
        const bool cashRounding = !foreign && rounding && fizmod.startsWith(QLatin1Char('K'));

        // Types the payment method (and, abroad, the rate and currency), then fills one grid row
        // for each test line.
        const auto write = [&](invoicing::InvoiceEntryForm &entry) {
            invoicetest::retype(entry.DBcfizmod->lineEdit(), fizmod);
            if (foreign) {
                auto &foreignEntry = static_cast<Tszamlaimp1_deviza &>(entry);
                invoicetest::retype(foreignEntry.ed_arfolyam, QStringLiteral("392.5"));
                invoicetest::retype(foreignEntry.ed_devizakod->lineEdit(), QStringLiteral("EUR"));
            }
            entry.Dbe_rendmod->setFocus();
            for (int i = 0; i < lines.size(); ++i) {
                invoicetest::setRow(entry, i, {{QStringLiteral("NEV"), QStringLiteral("Tétel %1").arg(i + 1)},
                                               {QStringLiteral("KESZLET"), lines[i][0]},
                                               {QStringLiteral("EGYSEGAR"), lines[i][1]},
                                               {QStringLiteral("AFA"), lines[i][2]},
                                               {QStringLiteral("MEGYSEG"), QStringLiteral("kg")}});
            }
        };
        // Runs a register command that opens the entry window, with action performed inside it,
        // through the helper for the kind's own entry form.
        const auto enter = [&](void (invoicing::InvoiceRegisterForm::*command)(),
                               const std::function<void(invoicing::InvoiceEntryForm &)> &action) {
            if (foreign)
                invoicetest::inForeignEntry([&] { (invoices.*command)(); }, action);
            else
                invoicetest::inEntry([&] { (invoices.*command)(); }, action);
        };

        enter(&invoicing::InvoiceRegisterForm::BitBtn2Click, write);
        // The typed payment method reached the register's current record.
        QCOMPARE(invoices.table1FIZMOD->asString(), fizmod);
        PrintedFigures original;
        verifyPrintedFigures(invoices, kind, lines, cashRounding, exchangeRate, original);
        if (QTest::currentTestFailed())
            return;
        const QString text = reporttest::pdfText(m_cups.outputFile());
        // escape() keeps the '.' of the expected amount literal.
        QVERIFY2(QRegularExpression(QStringLiteral("Fizetendő( / Total due)?: +%1").arg(QRegularExpression::escape(payable)))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));

        // The reversal of the invoice: every figure the negative of the invoice's.
        const QString reversed = invoices.table1KOD->asString();
        // BitBtn5 creates the reversal; nothing is typed into its entry window.
        enter(&invoicing::InvoiceRegisterForm::BitBtn5Click, [](invoicing::InvoiceEntryForm &) {});
        QVERIFY(invoices.table1KOD->asString() != reversed);
        QCOMPARE(invoices.table1STORNO->asString(), reversed);
        // Negated quantities keep the rates and unit prices, so the labels stay the same and every
        // figure becomes the negative of the invoice's.
        QList<QVariantList> negated = lines;
        for (QVariantList &line : negated)
            line[0] = -line[0].toDouble();
        PrintedFigures reversal;
        verifyPrintedFigures(invoices, kind, negated, cashRounding, exchangeRate, reversal);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(reversal.labels, original.labels);
        // Compared in cents: llround rounds halves symmetrically, so a negated figure gives
        // exactly the negated cents.
        for (qsizetype i = 0; i < original.rows.size(); ++i) {
            for (int j = 0; j < 3; ++j)
                QCOMPARE(cents(reversal.rows[i][j]), -cents(original.rows[i][j]));
        }
        for (auto it = original.totals.cbegin(); it != original.totals.cend(); ++it)
            QCOMPARE(cents(reversal.totals.value(it.key())), -cents(it.value()));
        for (auto it = original.forints.cbegin(); it != original.forints.cend(); ++it)
            QCOMPARE(cents(reversal.forints.value(it.key())), -cents(it.value()));
    }

    // Every field filled with the longest value it holds (the stored width
    // in accented capitals, codes in digits, amounts up to 999 999 999,99
    // negative): every text prints whole on the invoices and in the head of
    // the invoice lists.
    void everyTextPrintsWhole_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("widest"); // every text in the widest letter instead
        QTest::newRow("domestic invoice") << "szamla.lrf" << false;
        QTest::newRow("foreign-currency invoice") << "szamla_en.lrf" << false;
        QTest::newRow("issued invoices") << "szamlak.lrf" << false;
        QTest::newRow("unpaid invoices") << "szamlak_fizetetlen.lrf" << false;
        // With 'W' in every text, the texts wrap, so these rows check each value whole across its
        // lines instead of word by word.
        QTest::newRow("domestic invoice, widest letters") << "szamla.lrf" << true;
        QTest::newRow("foreign-currency invoice, widest letters") << "szamla_en.lrf" << true;
        QTest::newRow("issued invoices, widest letters") << "szamlak.lrf" << true;
        QTest::newRow("unpaid invoices, widest letters") << "szamlak_fizetetlen.lrf" << true;
    }

    void everyTextPrintsWhole()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, widest);
        QVERIFY(invoicetest::copyTemplate(templateName));
        // The widest a text of so many bytes prints: one wide letter a byte.
        const auto capitals = [widest](int bytes) {
            // 'W' is one byte, so a field of n bytes gets n of them, against n / 2 accented
            // capitals.
            return widest ? QString(bytes, QLatin1Char('W')) : accentedCapitals(bytes);
        };
        const auto figures = [widest](int count) { return widest ? QString(count, QLatin1Char('W')) : digits(count); };
        const bool foreign = templateName == QLatin1String("szamla_en.lrf");
        // The largest negative amount, printed as "-999,999,999.99".
        const double largest = -999999999.99;
        // A 45-byte phrase in UTF-8, blank included.
        const QString words = QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP ÖT ŰRHAJÓ ");
        // The notes in words of their own, so that no other text stands in for them.
        const QString noteWords = QStringLiteral("KÉSEDELMI KAMAT ÉS DÍJ ");
        // Whole phrases while they fit in the given bytes, trimmed of the last blank.
        // sentence(300) takes six phrases of 45 bytes, 270 bytes, which is 269 after trimming;
        // sentence(180, noteWords) takes six of 26 bytes.
        const auto sentence = [&words](int bytes, const QString &from = {}) {
            const QString &phrase = from.isEmpty() ? words : from;
            QString text;
            while ((text + phrase).toUtf8().size() <= bytes)
                text += phrase;
            return text.trimmed();
        };
        // Each width is the byte count passed to capitals() or figures(): AVNEV1 at 50 bytes is 25
        // accented capitals, or 50 'W'.
        const QList<std::pair<const char *, QVariant>> headerValues{
            {"KOD", "2099-99999"},
            {"AVKOD", figures(5)},
            {"AVNEV1", capitals(50)},
            {"AVNEV2", capitals(50)},
            {"AVIRSZAM", figures(6)},
            {"AVVAROS", capitals(30)},
            {"AVCIM", capitals(50)},
            {"AVADOSZAM", figures(20)},
            {"DATUM", figures(12)},
            {"TELJ_DAT", figures(12)},
            {"FIZ_HAT", figures(12)},
            {"FIZMOD", capitals(20)},
            {"RENDMOD", capitals(foreign ? 40 : 30)},
            {"MEGJEGYZES", sentence(300)},
            {"STORNO", "2099-99998"},
            {"BANK", figures(50)},
            {"DEVIZAKOD", capitals(6)},
            {"ARFOLYAM", 400.12345678},
        };
        // KESZLET, ertek and brutto_ertek get the largest negative amount, EGYSEGAR its positive,
        // and cafa the rate text "TAM".
        const QList<std::pair<const char *, QVariant>> lineValues{
            {"KOD", "2099-99999"},        {"CIKKSZAM", figures(5)},         {"NEV", capitals(50)},
            {"ITJ", figures(20)},         {"KESZLET", largest},             {"MEGYSEG", capitals(20)},
            {"EGYSEGAR", -largest},       {"cafa", "TAM"},                  {"ertek", largest},
            {"brutto_ertek", largest},
        };
        const QList<std::pair<const char *, QVariant>> issuerValues{
            {"TULAJDONOS", capitals(50)}, {"TULAJDON1", capitals(50)}, {"IRSZAM", figures(6)},
            {"VAROS", capitals(20)},      {"CIM", capitals(40)},       {"ADOSZAM", figures(13)},
            {"EUADOSZAM", figures(13)},   {"BANK", figures(40)},       {"TELEFON", figures(40)},
            {"EMAIL", capitals(40)},      {"ALAIRAS", capitals(40)},   {"SWIFTKOD", figures(40)},
            // the whole notes, of which the print parameters hold the beginning
            {"K_SZOVEG", sentence(400, noteWords)}, {"SZ_SZOVEG", sentence(400, noteWords)},
        };
        // The parameter texts at their longest: three-digit counts, the preview title and a storno
        // number.
        const QList<std::pair<const char *, QVariant>> parameterValues{
            {"SOR1", QStringLiteral("999. hiteles másolat.")},
            {"SOR2", sentence(180, noteWords)},
            {"SOR4", sentence(180, noteWords)},
            {"SOR5", QStringLiteral("Nyomtatási kép")},
            {"SOR6", QStringLiteral("Készült 999 példányban.")},
            {"SOR7", QStringLiteral("Ez a 2099-99998 számla stornója")},
        };
        // One row, with names and values in the list's order, in an in-memory data set owned by
        // the returned pointer.
        const auto dataSet = [](const QList<std::pair<const char *, QVariant>> &values) {
            QStringList names;
            QVariantList row;
            for (const auto &[name, value] : values) {
                names << QLatin1String(name);
                row << value;
            }
            auto set = std::make_unique<report::MemoryDataSet>(names);
            set->appendRow(row);
            return set;
        };
        const auto header = dataSet(headerValues);
        const auto lines = dataSet(lineValues);
        const auto issuer = dataSet(issuerValues);
        const auto parameters = dataSet(parameterValues);
        invoicing::Totals totals;
        // Five rate rows, each at the largest negative amounts.
        for (const qint32 rate : {27, 25, 18, 5, 0})
            totals.rows.push_back({rate, largest, largest, largest});
        report::MemoryDataSet rateRows = invoicing::rateRowsDataSet(totals);
        report::MemoryDataSet sums({"NETTO", "AFA", "BRUTTO", "KEREKITES", "FIZETENDO", "NETTO_FT", "AFA_FT", "BRUTTO_FT"});
        // A rounding of -2 and forint sums of -399,999,999,999, each the widest that its column is
        // tested with.
        sums.appendRow({largest, largest, largest, -2.0, largest, -399999999999.0, -399999999999.0, -399999999999.0});
        // An empty list data set; the list templates read these column names.
        report::MemoryDataSet invoiceList({"KOD", "DATUM", "FIZ_HAT", "AVNEV1", "FIZMOD", "SZAMLFT", "AFA_ERTEK",
                                           "MINDOSSZES", "TELJESITVE"});

        // The same data sets are given to every template under the names the templates read; a
        // template ignores the ones it does not use.
        report::Report report;
        report.addDataSet(QStringLiteral("table1"), header.get());
        report.addDataSet(QStringLiteral("table2"), lines.get());
        report.addDataSet(QStringLiteral("System"), issuer.get());
        report.addDataSet(QStringLiteral("ptabla"), parameters.get());
        report.addDataSet(QStringLiteral("afasorok"), &rateRows);
        report.addDataSet(QStringLiteral("osszesen"), &sums);
        report.addDataSet(QStringLiteral("tmszkifej"), &invoiceList);
        report.loadFromFile(templateName);
        const QString text = reporttest::renderedText(report);

        if (widest) {
            // Such texts take several lines: each prints whole across them,
            // every line in its box.
            QString items;
            // All printed text is joined without blanks, so a value broken over several lines is
            // still found as one string.
            for (const report::PreparedPage &page : report.preparedReport()->pages) {
                for (const report::PageItem &item : page.items) {
                    if (const auto *printedText = std::get_if<report::TextItem>(&item))
                        items += reporttest::withoutBlanks(printedText->text);
                }
            }
            // The two invoice templates; both list templates begin with "szamlak".
            const bool invoice = !templateName.startsWith(QLatin1String("szamlak"));
            // The fields each template prints in full: the foreign invoice prints SWIFTKOD, and
            // BANK and DEVIZAKOD of the header, where the domestic one prints the issuer's BANK
            // and AVKOD.
            const QList<std::pair<const QList<std::pair<const char *, QVariant>> *, QStringList>> printedFields{
                {&issuerValues,
                 invoice ? QStringList{"TULAJDONOS", "TULAJDON1", "IRSZAM", "VAROS", "CIM", "ADOSZAM", "EUADOSZAM",
                                       "TELEFON", "EMAIL", "ALAIRAS", foreign ? "SWIFTKOD" : "BANK", "K_SZOVEG",
                                       "SZ_SZOVEG"}
                         : QStringList{"TULAJDONOS", "IRSZAM", "VAROS", "CIM", "ADOSZAM"}},
                {&headerValues,
                 invoice ? QStringList{"AVNEV1", "AVNEV2", "AVIRSZAM", "AVVAROS", "AVCIM", "AVADOSZAM", "DATUM",
                                       "TELJ_DAT", "FIZ_HAT", "FIZMOD", "RENDMOD", "MEGJEGYZES",
                                       foreign ? "BANK" : "AVKOD", foreign ? "DEVIZAKOD" : "AVKOD"}
                         : QStringList{}},
                {&lineValues, invoice ? QStringList{"CIKKSZAM", "NEV", "ITJ", "MEGYSEG"} : QStringList{}},
                {&parameterValues, invoice ? QStringList{"SOR2", "SOR4"} : QStringList{}},
            };
            for (const auto &[values, fields] : printedFields) {
                for (const auto &[name, value] : *values) {
                    if (fields.contains(QLatin1String(name)))
                        QVERIFY2(items.contains(reporttest::withoutBlanks(value.toString())), name);
                }
            }
            // printFault checks the prepared report through a PDF written to out.pdf; an empty
            // result means no fault was found.
            const QString fault = reporttest::printFault(*report.preparedReport(), QStringLiteral("out.pdf"));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            return;
        }

        // The texts the template prints, each whole.
        QStringList expected;
        // "szamla." and "szamla_" match the two invoice templates but not the "szamlak…" lists.
        const bool invoice = templateName.startsWith(QLatin1String("szamla."))
                             || templateName.startsWith(QLatin1String("szamla_"));
        // The list templates print only issuer fields.
        QList<std::pair<const char *, QVariant>> printed = issuerValues;
        if (invoice)
            printed << headerValues << lineValues << parameterValues;
        // Fields on this list are checked in another form below, as formatted numbers or word by
        // word, or are not expected as stored. The others are expected verbatim, but only when
        // they are strings, so numeric values are skipped.
        for (const auto &[name, value] : printed) {
            const QByteArray field(name);
            const bool notPrinted = field == "KOD" || field == "ARFOLYAM" || field == "EMAIL" || field == "SWIFTKOD"
                                    || field == "TELEFON" || field == "BANK" || field == "KESZLET"
                                    || field == "EGYSEGAR" || field == "ertek" || field == "brutto_ertek"
                                    || field == "cafa" || field == "STORNO" || field == "MEGJEGYZES"
                                    || field == "SOR2" || field == "SOR4" || field == "K_SZOVEG"
                                    || field == "SZ_SZOVEG";
            if (!notPrinted && value.typeId() == QMetaType::QString)
                expected << value.toString();
        }
        if (invoice) {
            // The invoice number, the largest amount with and without its minus, and the invoice
            // number's caption.
            expected << QStringLiteral("2099-99999") << QStringLiteral("-999,999,999.99")
                     << QStringLiteral("999,999,999.99")
                     << (foreign ? QStringLiteral("Számlaszám / Invoice No.: 2099-99999")
                                 : QStringLiteral("Számlaszám: 2099-99999"));
            // The remark and the notes are checked word by word, since wrapping may split them
            // across lines of the extracted text.
            for (const QString &word : QString(words + noteWords).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                expected << word;
        }
        if (foreign) {
            // digits(50) is the foreign header's BANK. The rate line shows one unit of the
            // six-byte currency and all eight decimals of the rate.
            expected << digits(50) << QStringLiteral("-399,999,999,999.00 Ft") << QStringLiteral("TAM / exempt")
                     << QStringLiteral("Fizetendő / Total due:") << QStringLiteral("Bruttó összesen / Gross total:")
                     << QStringLiteral("1 ") + accentedCapitals(6) + QStringLiteral(" = 400.12345678 Ft");
        } else if (invoice) {
            // The rounding of -2 from the sums, and digits(40), the issuer's BANK.
            expected << QStringLiteral("Kerekítés:") << QStringLiteral("-2.00 Ft") << QStringLiteral("Fizetendő:")
                     << digits(40);
        } else {
            // Column headings of the list templates.
            expected << QStringLiteral("Számlaszám") << QStringLiteral("Határidő") << QStringLiteral("Fizetve");
        }
        for (const QString &value : std::as_const(expected))
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" missing in:\n") + text));
        // All of it fits on a single page.
        QCOMPARE(reporttest::pdfPages(text).size(), 1);
        verifyNothingCut(*report.preparedReport(), QStringLiteral("out.pdf"));
    }

    // A remark of many lines, as long as the register's memo takes it, and
    // the notes of the settings print whole: every word in order, on further
    // pages under the page header and above the page footer where they need
    // them, none cut or printed over another; the figures still add up.
    void longRemarkPrintsWhole_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("domestic invoice") << false;
        QTest::newRow("foreign-currency invoice") << true;
    }

    void longRemarkPrintsWhole()
    {
        QFETCH(bool, foreign);
        const invoicetest::Invoices kind = foreign ? invoicetest::Invoices::Foreign : invoicetest::Invoices::Domestic;
        m_started.reset(); // leaves its data folder before the next one is entered
        m_started = std::make_unique<invoicetest::StartedRegister>(true, kind);
        QVERIFY(invoicetest::copyTemplate(foreign ? QStringLiteral("szamla_en.lrf") : QStringLiteral("szamla.lrf")));
        // Numbered words, so that their order shows: the notes of the
        // settings longer than the print parameters hold them, the remark
        // over several pages.
        const auto numbered = [](const QString &stem, int count, QStringList &words) {
            QString text;
            for (int i = 1; i <= count; ++i) {
                const QString word = QStringLiteral("%1%2").arg(stem).arg(i, 3, 10, QLatin1Char('0'));
                const QString separator = i % 60 == 0   ? QStringLiteral("\n\n")
                                          : i % 23 == 0 ? QStringLiteral("\n")
                                                        : QStringLiteral(" ");
                text += word + separator;
                words << word;
            }
            return text.trimmed();
        };
        QStringList words;
        // 900 words of remark, enough for at least the three pages checked below.
        const QString remark = numbered(QStringLiteral("ÁRVÍZTŰRŐ"), 900, words);
        settings::leporello = true;
        settings::peldanysz = 2;
        settings::keseskell = true;
        // Fifty words per note, longer than the parameter record's fields hold.
        settings::kszoveg = numbered(QStringLiteral("KÉSEDELEM"), 50, words);
        settings::szovegkell = true;
        settings::szszoveg = numbered(QStringLiteral("ŐSZINTÉN"), 50, words);
        // The settings record the notes were read from at the start.
        fomenu->table1->open();
        fomenu->table1->first();
        fomenu->table1->edit();
        fomenu->table1K_SZOVEG->setAsString(settings::kszoveg);
        fomenu->table1SZ_SZOVEG->setAsString(settings::szszoveg);
        fomenu->table1->post();
        fomenu->table1->close();

        QVariantMap fields = invoice(QStringLiteral("2012-00006"));
        QList<invoicetest::Line> lines = invoiceLines;
        // Quantity, unit price and rate of each line, as verifyPrintedFigures expects them.
        QList<QVariantList> figures{{10, 100, 27}, {2, 100, 5}};
        if (foreign) {
            // Abroad, a single line of 4 × 25 EUR at 27%: net 100, VAT 27, gross 127, at a rate of
            // 300.
            fields.insert({{QStringLiteral("NYELV"), QStringLiteral("Angol")},
                           {QStringLiteral("ARFOLYAM"), 300.0},
                           {QStringLiteral("DEVIZAKOD"), QStringLiteral("EUR")},
                           {QStringLiteral("SZAMLFT"), 100},
                           {QStringLiteral("AFA_ERTEK"), 27},
                           {QStringLiteral("MINDOSSZES"), 127.0},
                           {QStringLiteral("ALAP27"), 100.0},
                           {QStringLiteral("ALAP5"), 0.0}});
            lines = {{QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), 4, 25, 27, QStringLiteral("üveg")}};
            figures = {{4, 25, 27}};
        }
        invoicetest::addInvoice(fields, lines, kind);
        invoicing::InvoiceRegisterForm &invoices =
            foreign ? static_cast<invoicing::InvoiceRegisterForm &>(*eladasok_deviza) : *eladasok;

        // Pasted into the register's memo and posted with its navigator.
        invoices.DBMemo1->setFocus();
        invoices.DBMemo1->insertPlainText(remark);
        invoices.DBNavigator2->button(ui::DBNavigator::Post)->click();
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00006"), QStringLiteral("MEGJEGYZES"), kind).toString(),
                 remark);

        PrintedFigures printed;
        // No cash rounding; the rate is the header's 300 abroad.
        verifyPrintedFigures(invoices, kind, figures, false, foreign ? 300 : 1, printed);
        if (QTest::currentTestFailed())
            return;
        const QString text = reporttest::pdfText(m_cups.outputFile());
        const QStringList pages = reporttest::pdfPages(text);
        QVERIFY2(pages.size() >= 3, qPrintable(text));
        // Each word is searched for after the previous one's position, which proves order and not
        // only presence.
        qsizetype from = 0;
        for (const QString &word : std::as_const(words)) {
            from = text.indexOf(word, from);
            QVERIFY2(from >= 0, qPrintable(word + QStringLiteral(" missing or out of order in:\n") + text));
        }
        for (int page = 0; page < pages.size(); ++page) {
            // Every page carries the invoice number and its own footer, "n. oldal / N", or "n.
            // oldal / page N" on the foreign template.
            QVERIFY2(pages.at(page).contains(QStringLiteral("2012-00006")), qPrintable(pages.at(page)));
            const QString footer = foreign ? QStringLiteral("%1. oldal / page %2") : QStringLiteral("%1. oldal / %2");
            QVERIFY2(pages.at(page).contains(footer.arg(page + 1).arg(pages.size())), qPrintable(pages.at(page)));
        }

        // The preview's pages: every text whole in its box, nothing over another.
        const QString previewFile = QDir::current().filePath(QStringLiteral("megjegyzes.pdf"));
        std::shared_ptr<const report::PreparedReport> previewed;
        auto preview = testsupport::whenModal([&](QWidget &window) {
            if (auto *shown = qobject_cast<report::PreviewWindow *>(&window)) {
                // The preview's prepared report is copied into a shared pointer that outlives the
                // window.
                previewed = std::make_shared<report::PreparedReport>(shown->report());
                shown->saveAsPdf(previewFile);
            }
            window.close();
        });
        invoices.BitBtn6Click();
        QVERIFY(preview.handled());
        QVERIFY(previewed);
        // The preview has as many pages as the print.
        QCOMPARE(previewed->pages.size(), std::size_t(pages.size()));
        const QString fault = reporttest::printFault(*previewed, previewFile);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The bilingual template of foreign-currency invoices reads the foreign
    // header's fields and the amounts in forints; the domestic data sets'
    // names are its names too.
    void foreignTemplateRenders()
    {
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla_en.lrf")));
        // Forint columns at 300: 100 × 300 = 30,000, 27 × 300 = 8,100 and 127 × 300 = 38,100.
        report::MemoryDataSet header({"KOD", "DATUM", "TELJ_DAT", "FIZ_HAT", "FIZMOD", "RENDMOD", "STORNO", "AVNEV1",
                                      "AVNEV2", "AVIRSZAM", "AVVAROS", "AVCIM", "AVADOSZAM", "MEGJEGYZES", "NYELV",
                                      "ARFOLYAM", "DEVIZAKOD", "BANK", "SZAMLFT", "AFA_ERTEK", "brutto_ertek",
                                      "szamlft_ft", "afa_ertek_ft", "brutto_ertek_ft", "ALAP0", "ALAP5", "ALAP18",
                                      "ALAP27", "afa0", "afa5", "afa18", "afa27", "ossz0", "ossz5", "ossz18", "ossz27"});
        header.appendRow({"2012-00002", "2012.06.20", "2012.06.20", "2012.07.20", "Átutalás", "", "", "Wiener Hof GmbH",
                          "", "1010", "Wien", "Ring 1", "ATU12345678", "", "Angol", 300.0, "EUR",
                          "XX-12345678-12345678", 100, 27, 127.0, 30000.0, 8100.0, 38100.0, 0.0, 0.0, 0.0, 100.0, 0.0,
                          0.0, 0.0, 27.0, 0.0, 0.0, 0.0, 127.0});
        report::MemoryDataSet lines({"KOD", "CIKKSZAM", "NEV", "ITJ", "KESZLET", "MEGYSEG", "EGYSEGAR", "cafa", "ertek",
                                     "brutto_ertek"});
        lines.appendRow({"2012-00002", "00001", "Tokaji aszú", "2204", 4, "üveg", 25.0, "27%", 100.0, 127.0});
        // The lines follow the header through KOD, as detail rows of the current header.
        lines.setMasterLink(&header, QStringLiteral("KOD"), QStringLiteral("KOD"));
        report::MemoryDataSet ptabla({"SOR1", "SOR2", "SOR4", "SOR5", "SOR6", "SOR7"});
        ptabla.appendRow({" Eredeti példány.", "", "", "Számla/Invoice", "Készült 2 példányban.", ""});
        // Totals from the application's own foreign rule, turned into the VAT rows and the sums
        // that the template reads, with a transfer at rate 300.
        const invoicing::Totals totals = invoicing::invoiceTotals({{27, 4, 25}}, invoicing::foreignRule());
        report::MemoryDataSet rateRows = invoicing::rateRowsDataSet(totals);
        report::MemoryDataSet sums = invoicing::totalsDataSet(totals, QStringLiteral("Átutalás"), 300);
        // The settings table stays open until rendering is done, since the System data set reads
        // it.
        fomenu->table1->open();
        report::TableDataSet system(fomenu->table1);
        report::Report report;
        report.addDataSet(QStringLiteral("table1"), &header);
        report.addDataSet(QStringLiteral("table2"), &lines);
        report.addDataSet(QStringLiteral("afasorok"), &rateRows);
        report.addDataSet(QStringLiteral("osszesen"), &sums);
        report.addDataSet(QStringLiteral("System"), &system);
        report.addDataSet(QStringLiteral("ptabla"), &ptabla);
        report.loadFromFile(QStringLiteral("szamla_en.lrf"));
        const QString text = reporttest::renderedText(report);
        fomenu->table1->close();
        for (const QString &expected :
             {QStringLiteral("Számla/Invoice"), QStringLiteral("Invoice No.: 2012-00002"), QStringLiteral("Demó KFT"),
              QStringLiteral("HU12345678"), QStringLiteral("XX-12345678-12345678"), QStringLiteral("Wiener Hof GmbH"),
              QStringLiteral("ATU12345678"), QStringLiteral("1 EUR = 300 Ft"), QStringLiteral("Tokaji aszú"),
              QStringLiteral("127.00 EUR"), QStringLiteral("8,100.00 Ft"), QStringLiteral("38,100.00 Ft"),
              QStringLiteral("1. oldal / page 1")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
    }

    // A foreign-currency invoice prints with its own template and title: its
    // currency, rate and bank account, and its amounts in forints at the
    // rate; the print counts and locks it, the preview does neither.
    void foreignInvoicePrints()
    {
        m_started.reset(); // leaves its data folder before the next one is entered
        m_started = std::make_unique<invoicetest::StartedRegister>(true, invoicetest::Invoices::Foreign);
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla_en.lrf")));
        settings::leporello = true;
        settings::peldanysz = 2;
        QVariantMap fields = invoice(QStringLiteral("2012-00002"));
        fields.insert({{QStringLiteral("NYELV"), QStringLiteral("Angol")},
                       {QStringLiteral("ARFOLYAM"), 300.0},
                       {QStringLiteral("DEVIZAKOD"), QStringLiteral("EUR")},
                       {QStringLiteral("BANK"), QStringLiteral("AT61 1904 3002 3457 3201")},
                       {QStringLiteral("SZAMLFT"), 100},
                       {QStringLiteral("AFA_ERTEK"), 27},
                       {QStringLiteral("MINDOSSZES"), 127.0},
                       {QStringLiteral("ALAP27"), 100.0},
                       {QStringLiteral("ALAP5"), 0.0}});
        invoicetest::addInvoice(fields, {{QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), 4, 25, 27,
                                          QStringLiteral("üveg")}},
                                invoicetest::Invoices::Foreign);

        QStringList shown;
        auto preview = testsupport::whenModal([&](QWidget &window) {
            shown = registertest::preparedTexts(window);
            window.close();
        });
        // Preview first; it must leave the counter at 0 and the print below must still count once.
        eladasok_deviza->BitBtn6Click();
        QVERIFY(preview.handled());
        QVERIFY2(shown.contains(QStringLiteral("Nyomtatási kép")), qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(eladasok_deviza->table1POTL_FT->asFloat(), 0.0);

        print(*eladasok_deviza);
        // After the print, SOR5 holds the foreign template's title.
        QCOMPARE(printParameters().at(4), QStringLiteral("Számla/Invoice"));
        QCOMPARE(eladasok_deviza->table1POTL_FT->asFloat(), 1.0);
        QCOMPARE(eladasok_deviza->table1LEZARVA->asString(), QStringLiteral("L"));
        const QString text = reporttest::pdfText(m_cups.outputFile());
        // The forint amounts are the header's 100, 27 and 127 EUR at 300.
        for (const QString &expected :
             {QStringLiteral("Számla/Invoice"), QStringLiteral("Invoice No.: 2012-00002"),
              QStringLiteral("Eredeti példány."), QStringLiteral("AT61 1904 3002 3457 3201"), QStringLiteral("1 EUR = 300 Ft"),
              QStringLiteral("Tokaji aszú"), QStringLiteral("100.00 EUR"), QStringLiteral("127.00 EUR"),
              QStringLiteral("30,000.00 Ft"), QStringLiteral("8,100.00 Ft"), QStringLiteral("38,100.00 Ft")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
    }

    // The road of one foreign-currency invoice: "Számlázás (EU)", "Új számla",
    // a transfer customer, the currency and its rate, a line by code, "Kész",
    // "Számláz".
    void roadOfOneForeignInvoice()
    {
        m_started.reset();
        m_started = std::make_unique<invoicetest::StartedRegister>(false, invoicetest::Invoices::Foreign);
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla_en.lrf")));
        settings::leporello = true;
        settings::peldanysz = 2;
        // 7500 Ft is 25 EUR at 300; the domestic rate is not taken.
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), "27", 7500));
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00001")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Wiener Hof GmbH")},
                                  {QStringLiteral("VAROS"), QStringLiteral("Wien")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 30}});

        // The register is opened from the main window's BitBtn6, and the entry is driven by keys.
        travel(fomenu->BitBtn6, eladasok_deviza, QStringLiteral("Devizás számlák növekvő sorrendben"),
               [](invoicing::InvoiceEntryForm &entryForm) {
            auto &entry = static_cast<Tszamlaimp1_deviza &>(entryForm);
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            // The rate is typed, Enter moves on, then the currency; two more Enters reach the
            // lines.
            invoicetest::retype(entry.ed_arfolyam, QStringLiteral("300"));
            testsupport::pressEnter();
            invoicetest::retype(entry.ed_devizakod->lineEdit(), QStringLiteral("EUR"));
            testsupport::pressEnter(); // on to the bank account
            testsupport::pressEnter(); // on to the lines
            testsupport::typeText(QStringLiteral("00001"));
            testsupport::pressEnter();
            testsupport::typeText(QStringLiteral("27")); // the rate the line waits for
            testsupport::pressEnter();
            // The quantity cell of the first row is clicked directly before the quantity is typed.
            const QRect quantity = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(0, invoicing::column::quantity));
            QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, quantity.center());
            testsupport::typeText(QStringLiteral("4"));
            testsupport::pressEnter();
            testsupport::pressEnter(); // the price the product gave
        });

        // 2012-00001, the first number of the new foreign register.
        const auto stored = [](const char *field) {
            return invoicetest::storedHeader(QStringLiteral("2012-00001"), QLatin1String(field),
                                             invoicetest::Invoices::Foreign);
        };
        QCOMPARE(stored("AVNEV1").toString(), QStringLiteral("Wiener Hof GmbH"));
        QCOMPARE(stored("FIZMOD").toString(), QStringLiteral("Átutalás"));
        // The payment deadline is today plus the customer's ATUT_HAT of 30 days.
        QCOMPARE(stored("FIZ_HAT").toString(), format::dateToStr(QDate::currentDate().addDays(30)));
        QCOMPARE(stored("NYELV").toString(), QStringLiteral("Angol"));
        QCOMPARE(stored("DEVIZAKOD").toString(), QStringLiteral("EUR"));
        QCOMPARE(stored("ARFOLYAM").toDouble(), 300.0);
        // The bank account comes from settings::eubank.
        QCOMPARE(stored("BANK").toString(), settings::eubank);
        // 4 × 25 EUR is 100 net and 27 VAT; the product's 7,500 Ft at 300 is 25 EUR.
        QCOMPARE(stored("SZAMLFT").toDouble(), 100.0);
        QCOMPARE(stored("AFA_ERTEK").toDouble(), 27.0);
        QCOMPARE(stored("POTL_FT").toDouble(), 1.0);
        QCOMPARE(stored("LEZARVA").toString(), QStringLiteral("L"));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("NEV"), invoicetest::Invoices::Foreign),
                 QStringList{"Tokaji aszú"});
        // The print went to the foreign register only; no domestic number was used.
        QVERIFY(invoicetest::storedNumbers().isEmpty()); // no domestic invoice
        const QString text = reporttest::pdfText(m_cups.outputFile());
        for (const QString &expected : {QStringLiteral("Számla/Invoice"), QStringLiteral("Wiener Hof GmbH"),
                                        QStringLiteral("Tokaji aszú"), settings::eubank, QStringLiteral("127.00 EUR"),
                                        QStringLiteral("38,100.00 Ft")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }

    // The road of one domestic invoice: "Számlázás (belföld)", "Új számla",
    // a customer, two lines by code and one by barcode, "Kész", "Számláz".
    void roadOfOneInvoice()
    {
        m_started.reset(); // leaves its data folder before the next one is entered
        m_started = std::make_unique<invoicetest::StartedRegister>(false);
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla.lrf")));
        settings::leporello = true;
        settings::peldanysz = 2;
        invoicetest::addProduct({{QStringLiteral("KOD"), QStringLiteral("00001")}, {QStringLiteral("NEV"), QStringLiteral("Csavar")},
                                 {QStringLiteral("AFA"), "27"}, {QStringLiteral("ELADAR"), 10.0},
                                 {QStringLiteral("MEGYSEG"), QStringLiteral("db")}});
        invoicetest::addProduct({{QStringLiteral("KOD"), QStringLiteral("00002")}, {QStringLiteral("NEV"), QStringLiteral("Anyacsavar")},
                                 {QStringLiteral("AFA"), "27"}, {QStringLiteral("ELADAR"), 5.0},
                                 {QStringLiteral("MEGYSEG"), QStringLiteral("db")}});
        invoicetest::addProduct({{QStringLiteral("KOD"), QStringLiteral("00003")}, {QStringLiteral("NEV"), QStringLiteral("Könyv")},
                                 {QStringLiteral("AFA"), "5"}, {QStringLiteral("ELADAR"), 2000.0},
                                 {QStringLiteral("MEGYSEG"), QStringLiteral("db")},
                                 {QStringLiteral("VONALKOD"), QStringLiteral("9789630000001")}});
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00001")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Kovács Éva")},
                                  {QStringLiteral("IRSZAM"), QStringLiteral("1111")},
                                  {QStringLiteral("VAROS"), QStringLiteral("Budapest")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Készpénz")}});

        // Types a product code in the code column, then the quantity, and accepts the price
        // offered for the product.
        const auto enterLine = [](invoicing::InvoiceEntryForm &entry, const QString &code, const QString &quantity) {
            // Back from the customer register, the window takes the keys once it is active again.
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            entry.DBGrid1->setFocus();
            // The code column is selected so that the typed text goes into it.
            entry.DBGrid1->setSelectedColumn(invoicing::column::code);
            testsupport::typeText(entry.DBGrid1, code);
            testsupport::pressEnter();
            testsupport::typeText(quantity);
            testsupport::pressEnter();
            testsupport::pressEnter(); // the price the product gave
        };
        travel(fomenu->Button5, eladasok, QStringLiteral("Kiállított számlák növekvő sorrendben"),
               [&](invoicing::InvoiceEntryForm &entry) {
            enterLine(entry, QStringLiteral("00001"), QStringLiteral("4"));
            enterLine(entry, QStringLiteral("00002"), QStringLiteral("4"));
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            // The third line is entered through the barcode field, not the grid.
            entry.ed_vonalkod->setFocus();
            testsupport::typeText(entry.ed_vonalkod, QStringLiteral("9789630000001"));
            // One box is answered in advance; none may be left shown, otherwise the failure names
            // the box's text and the field's content.
            invoicetest::answerBoxes(1);
            testsupport::pressEnter(entry.ed_vonalkod);
            QVERIFY2(ui::MessageBox::shown().isEmpty(),
                     qPrintable(ui::MessageBox::lastText() + QStringLiteral(" / ") + entry.ed_vonalkod->text()));
            ui::MessageBox::clear();
        }, [](QWidget &window) {
            // BitBtn4 on the locked invoice shows exactly the lock message.
            invoicetest::answerBoxes(1);
            testsupport::clickButton(&window, QStringLiteral("BitBtn4"));
            QCOMPARE(invoicetest::shownTexts(), QStringList{"A számla lezárva, nem módosítható."});
        });

        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("NEV")), (QStringList{"Csavar", "Anyacsavar", "Könyv"}));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVNEV1")).toString(), QStringLiteral("Kovács Éva"));
        // Net 4 × 10 + 4 × 5 + 2,000 = 2,060. VAT is 60 × 27% = 16.2, rounded to 16, plus 2,000 ×
        // 5% = 100, making 116. The gross is 2,176, which the page prints.
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("SZAMLFT")).toDouble(), 2060.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AFA_ERTEK")).toDouble(), 116.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("POTL_FT")).toDouble(), 1.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("LEZARVA")).toString(), QStringLiteral("L"));
        // The stored invoice has a valid TELJESITVE date.
        QVERIFY(invoicetest::storedHeader(kod, QStringLiteral("TELJESITVE")).toDate().isValid());
        const QString text = reporttest::pdfText(m_cups.outputFile());
        for (const QString &expected : {QStringLiteral("Kovács Éva"), QStringLiteral("Csavar"), QStringLiteral("Könyv"),
                                        QStringLiteral("2,176.00 Ft"), QStringLiteral("Eredeti példány.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
};

// QTEST_MAIN gives the test its own application object and main(), which runs every private slot
// in turn.
QTEST_MAIN(TestPrint)
#include "tst_print.moc"
