// Templates laid out with known data, written to PDF and read back with
// pdftotext: rows, order, conditions, accents, page breaks, totals, formats.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using report::MemoryDataSet;
using report::Report;
using report::ReportError;

namespace {

// The field names of the invoice header data sets, in the order that header() fills a row.
const QStringList headerFields{QStringLiteral("KOD"),    QStringLiteral("AVNEV1"), QStringLiteral("AVIRSZAM"),
                               QStringLiteral("AVVAROS"), QStringLiteral("DATUM"), QStringLiteral("SZAMLFT"),
                               QStringLiteral("FIZMOD"), QStringLiteral("TELJESITVE")};

// Builds one header row in headerFields order, with a fixed postal code "1234" and city "Győr".
// The method defaults to "Átutalás". An invalid `paid` date becomes an empty QVariant, so
// TELJESITVE is left without a value rather than holding an invalid date.
QVariantList header(const QString &kod, const QString &name, const QString &date, double net,
                    const QString &method = QStringLiteral("Átutalás"), const QDate &paid = QDate())
{
    return {kod, name, QStringLiteral("1234"), QStringLiteral("Győr"), date, net, method,
            paid.isValid() ? QVariant(paid) : QVariant()};
}

// Zero-pads the serial to five digits, for example 3 gives "2024-00003". longListBreaksPages
// relies on this width in its `2024-(\d{5})` pattern.
QString invoiceNumber(int serial)
{
    return QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0'));
}

// Positions of the texts in `text`, in the order given; -1 where absent.
bool appearInOrder(const QString &text, const QStringList &parts)
{
    // Each part is searched from just past the end of the previous match, so the parts must appear
    // in this order without overlapping. A part listed twice must also occur twice: {"a", "a"} in
    // "a" finds the first at 0, moves `from` to 1, then fails.
    qsizetype from = 0;
    for (const QString &part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0)
            return false;
        from = at + part.size();
    }
    return true;
}

// The issued-invoices list over the headers and the issuer's record, in a
// data folder of its own.
struct IssuedList
{
    // Declared first, so it is constructed before the data sets and the report and destroyed after
    // them.
    testsupport::DataFolder folder;
    MemoryDataSet invoices{headerFields};
    MemoryDataSet issuer{{QStringLiteral("NEV")}};
    // Given the addresses of the two data sets in the constructor, so it refers to this struct's
    // own members.
    Report report;

    // Registers the data sets under the names "szamlak" and "kibocsato" that the shared list
    // template is loaded with.
    IssuedList()
    {
        report.addDataSet(QStringLiteral("szamlak"), &invoices);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
    }

    // Copies lista.lrf, loads it and renders it each time it is called. Rows must therefore be
    // appended to `invoices` and `issuer` before the call.
    QString text()
    {
        reporttest::copyTemplate(QStringLiteral("lista.lrf"));
        report.loadFromFile(QStringLiteral("lista.lrf"));
        return reporttest::renderedText(report);
    }
};

// One row per name: a code, the name in a growing text of its own and again
// right-aligned, and a text after them; a frame around the row.
const char *const growingRows = R"(<report>
  <page margin-left="20" margin-top="10" margin-right="20" margin-bottom="10"/>
  <band type="masterData" dataset="sorok" height="6">
    <rect x="0" y="0" width="170" height="6" line-width="0.2"/>
    <text x="1" y="0.5" width="20" height="5">[sorok.KOD]</text>
    <text x="22" y="0.5" width="40" height="5" grow="true">[sorok.NEV]</text>
    <text x="63" y="0.5" width="40" height="5" grow="true" align="right">[sorok.NEV]</text>
    <text x="104" y="0.5" width="20" height="5">vége</text>
  </band>
</report>)";

// PDF points per millimetre, about 2.835. pdftotext reports word boxes in points while template
// coordinates are in millimetres, so a 6 mm row is about 17.01 points.
constexpr double pointsPerMm = 72 / 25.4;

// The first word read back that is `text`.
reporttest::PdfWord wordOf(const QList<reporttest::PdfWord> &words, const QString &text)
{
    for (const reporttest::PdfWord &word : words) {
        if (word.text == text)
            return word;
    }
    return {};
}

} // namespace

class ReportPdfTest : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale so that anything formatted through QLocale does not depend on the
    // machine running the tests. Every test reads its PDF back with pdftotext, hence the
    // requirement before any test runs.
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        REPORTTEST_REQUIRE_PDFTOTEXT();
    }

    // Every row once, in the data set's order (not sorted), with its accents
    // intact, under the page header, with the totals and the page number.
    void issuedList()
    {
        IssuedList list;
        MemoryDataSet &invoices = list.invoices;
        // The rows are added out of serial order (3, 1, 2), so a list that sorted by invoice
        // number would fail the order check below.
        invoices.appendRow(header(invoiceNumber(3), QStringLiteral("Árvíztűrő Tükörfúrógép Kft."), QStringLiteral("2024.03.01"), 1000000));
        invoices.appendRow(header(invoiceNumber(1), QStringLiteral("ŐRÜLT ŰRHAJÓ Bt."), QStringLiteral("2024.01.15"), 234567.5));
        invoices.appendRow(header(invoiceNumber(2), QStringLiteral("Őszi Űrlap Zrt."), QStringLiteral("2024.02.10"), 0));
        list.issuer.appendRow({QStringLiteral("Példa Ödön Kft.")});
        const QString text = list.text();

        QCOMPARE(reporttest::pdfPages(text).size(), 1);
        // The grand total is 1000000 + 234567.5 + 0 = 1234567.5, printed with group separators as
        // "1,234,567.50" after the last row.
        QVERIFY2(appearInOrder(text, {QStringLiteral("Kiállított számlák"), QStringLiteral("Példa Ödön Kft."),
                                      QStringLiteral("Számlaszám"), invoiceNumber(3),
                                      QStringLiteral("Árvíztűrő Tükörfúrógép Kft."), QStringLiteral("1,000,000.00"),
                                      invoiceNumber(1), QStringLiteral("ŐRÜLT ŰRHAJÓ Bt."), QStringLiteral("2024.01.15"),
                                      QStringLiteral("234,567.50"), invoiceNumber(2), QStringLiteral("Őszi Űrlap Zrt."),
                                      QStringLiteral("0.00"), QStringLiteral("Mindösszesen:"),
                                      QStringLiteral("1,234,567.50"), QStringLiteral("1. oldal / 1")}),
                 qPrintable(text));
        // The data set is left on the row it was on.
        QCOMPARE(invoices.currentRow(), 0);
    }

    // A list longer than a page: every page repeats the page header and has
    // its page number of the total and the total of its own rows; the rows
    // run on without loss or repetition.
    void longListBreaksPages()
    {
        IssuedList list;
        // 120 rows are expected to fill exactly three pages. Each net is the serial times 10, so
        // the grand total is 10 × (120 × 121 / 2) = 72600.
        const int rows = 120;
        for (int serial = 1; serial <= rows; ++serial)
            list.invoices.appendRow(header(invoiceNumber(serial), QStringLiteral("Vevő %1").arg(serial), QStringLiteral("2024.05.06"), serial * 10));
        const QStringList pages = reporttest::pdfPages(list.text());

        QCOMPARE(pages.size(), 3);
        // Carried across pages, so the serials must run 1, 2, 3 … over the whole list: a row
        // dropped or repeated at a page break makes the comparison fail.
        int expected = 1;
        for (int page = 0; page < pages.size(); ++page) {
            const QString &text = pages.at(page);
            QVERIFY2(text.contains(QStringLiteral("Kiállított számlák")) && text.contains(QStringLiteral("Számlaszám")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("%1. oldal / 3").arg(page + 1)), qPrintable(text));
            const QRegularExpression number(QStringLiteral("2024-(\\d{5})"));
            int pageTotal = 0;
            for (auto match = number.globalMatch(text); match.hasNext();) {
                const int serial = match.next().captured(1).toInt();
                QCOMPARE(serial, expected++);
                // Sums only this page's nets and compares them with its "Lapösszeg" as a plain
                // integer. For example, rows 1 to 3 alone would give 60.
                pageTotal += serial * 10;
            }
            QVERIFY2(text.contains(QStringLiteral("Lapösszeg: %1").arg(pageTotal)), qPrintable(text));
            // The grand total must appear on the last page only.
            QCOMPARE(text.contains(QStringLiteral("Mindösszesen:")), page == pages.size() - 1);
        }
        QCOMPARE(expected, rows + 1);
        QVERIFY(pages.last().contains(QStringLiteral("72,600.00")));
    }

    // Without any rows the list still makes one page with its title, a grand total of 0.00 and "1.
    // oldal / 1", and no invoice numbers.
    void emptyList()
    {
        IssuedList list;
        const QString text = list.text();
        QCOMPARE(reporttest::pdfPages(text).size(), 1);
        QVERIFY2(appearInOrder(text, {QStringLiteral("Kiállított számlák"), QStringLiteral("Mindösszesen:"),
                                      QStringLiteral("0.00"), QStringLiteral("1. oldal / 1")}),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("2024-")));
    }

    // The unpaid list's condition: paid when the payment date lies in the
    // years 2000 to 2999 or the payment method begins with "K".
    void unpaidList_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QDate>("paid");
        QTest::addColumn<bool>("listed");

        QTest::newRow("transfer, not paid") << "Átutalás" << QDate() << true;
        QTest::newRow("cash") << "Készpénz" << QDate() << false;
        QTest::newRow("any method beginning with K") << "Kártya" << QDate() << false;
        QTest::newRow("lower-case k is no cash") << "kp" << QDate() << true;
        QTest::newRow("paid in 2012") << "Átutalás" << QDate(2012, 6, 20) << false;
        QTest::newRow("paid on the first day of 2000") << "Átutalás" << QDate(2000, 1, 1) << false;
        QTest::newRow("paid on the last day of 2999") << "Átutalás" << QDate(2999, 12, 31) << false;
        // A 1900 date lies outside 2000–2999, so the invoice still counts as unpaid.
        QTest::newRow("date of a wrongly typed payment") << "Átutalás" << QDate(1900, 1, 1) << true;
        QTest::newRow("1999") << "Átutalás" << QDate(1999, 12, 31) << true;
        QTest::newRow("3000") << "Átutalás" << QDate(3000, 1, 1) << true;
    }

    // Row 1 is paid in cash and row 3 is an unpaid transfer; neither depends on the data row. Only
    // row 2 varies, so the expected debt is 1000 plus its 250 when it is listed: "1250.00",
    // otherwise "1000.00".
    void unpaidList()
    {
        QFETCH(QString, method);
        QFETCH(QDate, paid);
        QFETCH(bool, listed);
        testsupport::DataFolder folder;
        QVERIFY(reporttest::copyTemplate(QStringLiteral("fizetetlen.lrf")));
        MemoryDataSet invoices(headerFields);
        invoices.appendRow(header(invoiceNumber(1), QStringLiteral("Mindig Fizet Kft."), QStringLiteral("2024.01.02"), 100, QStringLiteral("Készpénz")));
        invoices.appendRow(header(invoiceNumber(2), QStringLiteral("Kérdéses Vevő"), QStringLiteral("2024.01.03"), 250, method, paid));
        invoices.appendRow(header(invoiceNumber(3), QStringLiteral("Soha Nem Fizet Bt."), QStringLiteral("2024.01.04"), 1000));
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &invoices);
        report.loadFromFile(QStringLiteral("fizetetlen.lrf"));
        const QString text = reporttest::renderedText(report);

        QVERIFY2(!text.contains(invoiceNumber(1)), qPrintable(text));
        QVERIFY2(text.contains(invoiceNumber(3)), qPrintable(text));
        QCOMPARE(text.contains(invoiceNumber(2)), listed);
        QVERIFY2(text.contains(QStringLiteral("Tartozás összesen: %1").arg(listed ? QStringLiteral("1250.00") : QStringLiteral("1000.00"))),
                 qPrintable(text));
    }

    // One invoice: the header's current row only, its own lines through the
    // linked data set, the print parameters, a condition on an object, the
    // formats and the total of the lines.
    void invoiceWithLines_data()
    {
        // The reversal text is passed as SOR7; the empty text of the ordinary invoice must print
        // no reversal sentence.
        QTest::addColumn<QString>("reversal");
        QTest::newRow("ordinary invoice") << "";
        QTest::newRow("reversal invoice") << "Ez a 2024-00001 számla stornója";
    }

    void invoiceWithLines()
    {
        QFETCH(QString, reversal);
        testsupport::DataFolder folder;
        QVERIFY(reporttest::copyTemplate(QStringLiteral("szamla.lrf")));
        MemoryDataSet headers(headerFields);
        headers.appendRow(header(invoiceNumber(1), QStringLiteral("Első Vevő"), QStringLiteral("2024.01.02"), 500));
        headers.appendRow(header(invoiceNumber(2), QStringLiteral("Őrült Űrhajó Bt."), QStringLiteral("2024.01.03"), 1234,
                                 QStringLiteral("Átutalás"), QDate(2013, 1, 5)));
        headers.appendRow(header(invoiceNumber(3), QStringLiteral("Harmadik Vevő"), QStringLiteral("2024.01.04"), 9));
        // Only the current header row is printed: the second invoice, 2024-00002.
        headers.moveToRow(1);
        MemoryDataSet lines({QStringLiteral("KOD"), QStringLiteral("NEV"), QStringLiteral("KESZLET"), QStringLiteral("MEGYSEG"),
                             QStringLiteral("EGYSEGAR"), QStringLiteral("AFA")});
        lines.appendRow({invoiceNumber(1), QStringLiteral("Idegen tétel"), 1, QStringLiteral("db"), 500, 27});
        lines.appendRow({invoiceNumber(2), QStringLiteral("Fűrészáru"), 2, QStringLiteral("m3"), 500, 27});
        lines.appendRow({invoiceNumber(3), QStringLiteral("Másik idegen"), 1, QStringLiteral("db"), 9, 27});
        lines.appendRow({invoiceNumber(2), QStringLiteral("Könyv"), 1, QStringLiteral("db"), 234, 0});
        // Links the lines to the header through KOD, so only the lines with 2024-00002 are
        // expected: Fűrészáru, 2 × 500 = 1000.00, and Könyv, 234.00. Their net sum is 1234.00.
        lines.setMasterLink(&headers, QStringLiteral("KOD"), QStringLiteral("KOD"));
        MemoryDataSet parameters({QStringLiteral("SOR1"), QStringLiteral("SOR2"), QStringLiteral("SOR5"), QStringLiteral("SOR7")});
        // SOR1 starts with a space; the check below looks only for "Eredeti példány." and so does
        // not depend on that space.
        parameters.appendRow({QStringLiteral(" Eredeti példány."), QStringLiteral("Késedelmes fizetés esetén kamatot számolunk fel."),
                              QStringLiteral("Számla"), reversal});
        MemoryDataSet issuer({QStringLiteral("NEV")});
        issuer.appendRow({QStringLiteral("Példa Ödön Kft.")});

        Report report;
        report.addDataSet(QStringLiteral("fej"), &headers);
        report.addDataSet(QStringLiteral("TETEL"), &lines); // any letter case
        report.addDataSet(QStringLiteral("nyomtatas"), &parameters);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
        report.loadFromFile(QStringLiteral("szamla.lrf"));
        const QString text = reporttest::renderedText(report);

        // "TAM" is expected after Könyv's 234.00, the one line whose AFA is 0, while Fűrészáru
        // shows "27%".
        QVERIFY2(appearInOrder(text, {QStringLiteral("Számla"), QStringLiteral("Eladó: Példa Ödön Kft."),
                                      QStringLiteral("Eredeti példány."), QStringLiteral("Számlaszám: 2024-00002"),
                                      QStringLiteral("Vevő: Őrült Űrhajó Bt., 1234 Győr"),
                                      QStringLiteral("Teljesítve: 2013.01.05"), QStringLiteral("Fűrészáru"),
                                      QStringLiteral("2 m3"), QStringLiteral("500.00"), QStringLiteral("27%"),
                                      QStringLiteral("1000.00"), QStringLiteral("Könyv"), QStringLiteral("234.00"),
                                      QStringLiteral("TAM"), QStringLiteral("Nettó összesen: 1234.00"),
                                      QStringLiteral("Késedelmes fizetés esetén")}),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Idegen tétel")));
        QVERIFY(!text.contains(QStringLiteral("Másik idegen")));
        QVERIFY(!text.contains(QStringLiteral("Első Vevő")));
        QVERIFY(!text.contains(QStringLiteral("Harmadik Vevő")));
        QCOMPARE(text.contains(QStringLiteral("stornója")), !reversal.isEmpty());
        if (!reversal.isEmpty())
            QVERIFY(text.contains(reversal));
        // Rendering must leave the header data set on the row it was moved to.
        QCOMPARE(headers.currentRow(), 1);
    }

    // Several detail bands follow each master row in file order, each under
    // its header, which prints only above rows and goes to a new page with
    // its first row; a SUM adds up the rows of the detail whose data it reads.
    void severalDetailBands_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<double>>("summary"); // the second detail's rows
        QTest::addColumn<int>("headerPage");        // 0-based; -1: no header
        QTest::newRow("both details") << 2 << QList<double>{10, 20.5} << 0;
        QTest::newRow("no summary rows") << 2 << QList<double>{} << -1;
        // The master row takes 10 mm and 26 item lines take 10 mm each: 270 mm in all. The summary
        // header is then expected on the second page, together with its first row.
        QTest::newRow("header kept with its first row") << 26 << QList<double>{7} << 1;
    }

    void severalDetailBands()
    {
        QFETCH(int, lines);
        QFETCH(QList<double>, summary);
        QFETCH(int, headerPage);
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("reszletek.lrf"), R"(<report>
  <page margin-top="10" margin-bottom="10"/>
  <band type="masterData" dataset="fej" rows="current" height="10">
    <text x="0" y="0" width="100" height="6">Számla: [fej.KOD]</text>
  </band>
  <band type="detailData" dataset="tetel" height="10">
    <text x="0" y="0" width="100" height="6">Tétel [tetel.NEV]</text>
  </band>
  <band type="detailHeader" dataset="osszesito" height="5">
    <text x="0" y="0" width="100" height="5">Összesítő fejléc</text>
  </band>
  <band type="detailData" dataset="osszesito" height="5">
    <text x="0" y="0" width="100" height="5" format="0.00">Összesítő sor [osszesito.ERTEK]</text>
  </band>
  <band type="summary" height="6">
    <text x="0" y="0" width="100" height="6" format="0.00">Vége: [SUM(osszesito.ERTEK)] / [SUM(1)]</text>
  </band>
</report>)");
        MemoryDataSet headers({QStringLiteral("KOD")});
        headers.appendRow({invoiceNumber(1)});
        MemoryDataSet items({QStringLiteral("KOD"), QStringLiteral("NEV")});
        for (int i = 1; i <= lines; ++i)
            items.appendRow({invoiceNumber(1), QStringLiteral("T%1").arg(i)});
        items.setMasterLink(&headers, QStringLiteral("KOD"), QStringLiteral("KOD"));
        // This data set has no master link, so all of its rows follow the single master row.
        MemoryDataSet totals({QStringLiteral("ERTEK")});
        double sum = 0;
        for (const double value : summary) {
            totals.appendRow({value});
            sum += value;
        }
        Report report;
        report.addDataSet(QStringLiteral("fej"), &headers);
        report.addDataSet(QStringLiteral("tetel"), &items);
        report.addDataSet(QStringLiteral("osszesito"), &totals);
        report.loadFromFile(QStringLiteral("reszletek.lrf"));
        const QString text = reporttest::renderedText(report);
        const QStringList pages = reporttest::pdfPages(text);

        QStringList order{QStringLiteral("Számla: 2024-00001"), QStringLiteral("Tétel T%1").arg(lines)};
        if (headerPage >= 0)
            order << QStringLiteral("Összesítő fejléc");
        for (const double value : summary)
            order << QStringLiteral("Összesítő sor %1").arg(value, 0, 'f', 2);
        // SUM(1) reads no detail's data and is expected to be 1, once for the one master row. In
        // "both details", 10 + 20.5 gives "Vége: 30.50 / 1".
        order << QStringLiteral("Vége: %1 / 1").arg(sum, 0, 'f', 2);
        QVERIFY2(appearInOrder(text, order), qPrintable(text));
        // The summary header prints once when the summary has rows and not at all when it has
        // none.
        QCOMPARE(text.count(QStringLiteral("Összesítő fejléc")), headerPage >= 0 ? 1 : 0);
        if (headerPage >= 0) {
            // QStringList::value gives an empty string for a page that does not exist, so a
            // missing page fails the check instead of crashing.
            QVERIFY2(pages.value(headerPage).contains(QStringLiteral("Összesítő fejléc")), qPrintable(text));
            QVERIFY2(pages.value(headerPage).contains(QStringLiteral("Összesítő sor")), qPrintable(text));
        }
    }

    // A text that may grow prints whole in as many lines as it needs, each
    // within its box: the row grows with the longer text, its frame with it,
    // and the next row begins below the last line.
    void growingTextPrintsWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("grows");
        QTest::newRow("short") << "Kis Bt." << false;
        QTest::newRow("words")
            << "Árvíztűrő Tükörfúrógép Őrült Űrhajó Kft. és Társa, Ödön Úr Szolgálatában Álló Éjjeli Őrség" << true;
        // A run of 45 letters cannot fit the 40 mm box, so the text must be broken inside the word
        // without losing a letter.
        QTest::newRow("a word wider than the box") << QString(45, QChar(u'Ő')) + QStringLiteral("VÉGE") << true;
        QTest::newRow("widest letters") << QString(50, QLatin1Char('W')) << true;
        // Holds a CRLF, an empty line, a tab and trailing newlines, so the line breaks in the data
        // drive the lines as well as the width does.
        QTest::newRow("line breaks")
            << "Első sor\r\n\nHarmadik sor, amely jóval hosszabb a dobozánál\tés tabulátort is tart\n\n" << true;
    }

    void growingTextPrintsWhole()
    {
        QFETCH(QString, name);
        QFETCH(bool, grows);
        testsupport::DataFolder folder;
        // With the 20 mm left margin, the two growing boxes span 42–82 mm and 83–123 mm on the
        // page: the column limits used below.
        reporttest::writeFile(QStringLiteral("sorok.lrf"), growingRows);
        MemoryDataSet rows({QStringLiteral("KOD"), QStringLiteral("NEV")});
        rows.appendRow({QStringLiteral("S1"), name});
        rows.appendRow({QStringLiteral("S2"), QStringLiteral("Második")});
        Report report;
        report.addDataSet(QStringLiteral("sorok"), &rows);
        report.loadFromFile(QStringLiteral("sorok.lrf"));
        reporttest::renderedText(report);
        const QList<reporttest::PdfWord> words = reporttest::pdfWords(QStringLiteral("out.pdf"));

        const QString fault = reporttest::printFault(*report.preparedReport(), QStringLiteral("out.pdf"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Every letter in its column, in order, in both alignments.
        const QString expected = reporttest::withoutBlanks(name) + QStringLiteral("Második");
        // Compares the name and "Második" with their blanks removed, so only the letters and their
        // order matter, not where the lines break.
        QCOMPARE(reporttest::wordsIn(words, 0, 42, 82, 0, 297), expected);
        QCOMPARE(reporttest::wordsIn(words, 0, 83, 123, 0, 297), expected);
        // The right-aligned lines end at the right of their box.
        QMap<int, double> lineEnds; // by the top of the line
        // Keeps the right edge of the rightmost word of each line in the right-aligned column,
        // keyed by the line's top rounded to a point.
        for (const reporttest::PdfWord &word : words) {
            if (word.box.center().x() > 83 * pointsPerMm && word.box.center().x() < 123 * pointsPerMm)
                lineEnds[qRound(word.box.top())] = std::max(lineEnds.value(qRound(word.box.top())), word.box.right());
        }
        // Each right-aligned line must end within 1.5 points of 122.5 mm, half a millimetre inside
        // the box's 123 mm edge.
        for (const double end : std::as_const(lineEnds))
            QVERIFY2(std::abs(end - 122.5 * pointsPerMm) < 1.5, qPrintable(QString::number(end / pointsPerMm)));
        // The next row begins below the first's last line, or right after
        // the band's height when nothing grew.
        const reporttest::PdfWord first = wordOf(words, QStringLiteral("S1"));
        const reporttest::PdfWord second = wordOf(words, QStringLiteral("S2"));
        // The lowest bottom of any word that starts more than a point above S2. S2 must start
        // below it, so no grown line overlaps the next row.
        double lowest = 0;
        for (const reporttest::PdfWord &word : words) {
            if (word.box.top() < second.box.top() - 1)
                lowest = std::max(lowest, word.box.bottom());
        }
        QVERIFY(second.box.top() >= lowest);
        // 6 mm is the band height, about 17.01 points. A grown row must be more than a point
        // taller; an unchanged row must be 6 mm within 0.1 point.
        if (grows)
            QVERIFY(second.box.top() - first.box.top() > 6 * pointsPerMm + 1);
        else
            QVERIFY(std::abs(second.box.top() - first.box.top() - 6 * pointsPerMm) < 0.1);
        // The frame grew with the row: it ends where the second row begins.
        const auto *frame = std::get_if<report::RectItem>(&report.preparedReport()->pages.front().items.front());
        QVERIFY(frame);
        QCOMPARE(frame->rect.top(), 10.0);
        QVERIFY(std::abs(frame->rect.bottom() - (10 + (second.box.top() - first.box.top()) / pointsPerMm)) < 0.05);
    }

    // What stands below a growing text moves down by as much as it grew,
    // what stands beside it stays; lines and frames that reach below it
    // stretch. Texts side by side grow the band by the most either needs,
    // texts one below the other by their sum.
    void growingTextMovesWhatStandsBelow()
    {
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("nyul.lrf"), R"(<report>
  <page margin-left="10" margin-top="10"/>
  <band type="title" height="30">
    <rect x="0" y="0" width="100" height="20"/>
    <text x="1" y="1" width="48" height="5" grow="true">[elso]</text>
    <text x="50" y="1" width="40" height="5" grow="true">[mellette]</text>
    <text x="91" y="1" width="8" height="5">áll</text>
    <line x1="49.5" y1="0" x2="49.5" y2="20"/>
    <text x="1" y="6" width="48" height="5">alatta</text>
    <text x="2" y="11" width="47" height="5" grow="true">[masodik]</text>
    <line x1="0" y1="25" x2="100" y2="25"/>
  </band>
  <band type="summary" height="5">
    <text x="0" y="0" width="50" height="5">utána</text>
  </band>
</report>)");
        // Builds "Első1 Első2 … Első40": separate words, so each growing text can wrap between
        // them.
        const auto numbered = [](const QString &stem, int count) {
            QStringList list;
            for (int i = 1; i <= count; ++i)
                list << stem + QString::number(i);
            return list.join(QLatin1Char(' '));
        };
        Report report;
        // 40 words in the 48 mm box and 8 in the 40 mm box beside it, so both grow and the first
        // is expected to grow more.
        report.setVariable(QStringLiteral("elso"), numbered(QStringLiteral("Első"), 40));
        report.setVariable(QStringLiteral("mellette"), numbered(QStringLiteral("Mellette"), 8));
        report.setVariable(QStringLiteral("masodik"), numbered(QStringLiteral("Második"), 20));
        report.loadFromFile(QStringLiteral("nyul.lrf"));
        report.prepareReport();
        // Works on the prepared pages directly, in millimetres, rather than on a PDF read back.
        QCOMPARE(report.preparedReport()->pages.size(), std::size_t(1));

        // The lines of each growing text, by the left of its box; the rest by text.
        struct Grown
        {
            double top = 1e9;
            double bottom = 0;
            QStringList lines;
        };
        // Each line of a growing text comes out as an item of its own with the same left edge, so
        // the lines are gathered by that edge in millimetres.
        QMap<double, Grown> grown;
        QMap<QString, QRectF> texts;
        QList<report::LineItem> lines;
        QList<QRectF> frames;
        for (const report::PageItem &item : report.preparedReport()->pages.front().items) {
            if (const auto *text = std::get_if<report::TextItem>(&item)) {
                if (QStringList{"áll", "alatta", "utána"}.contains(text->text)) {
                    texts.insert(text->text, text->rect);
                    continue;
                }
                Grown &entry = grown[text->rect.left()];
                // Each further line must start at or below the previous line's bottom: the lines
                // of one text run downwards and never overlap.
                QVERIFY2(text->rect.top() >= entry.bottom - 1e-9 || entry.lines.isEmpty(), qPrintable(text->text));
                entry.top = std::min(entry.top, text->rect.top());
                entry.bottom = std::max(entry.bottom, text->rect.bottom());
                entry.lines << text->text;
            } else if (const auto *line = std::get_if<report::LineItem>(&item)) {
                lines << *line;
            } else if (const auto *rect = std::get_if<report::RectItem>(&item)) {
                frames << rect->rect;
            }
        }
        // The margin of 10 mm plus the box x values 1, 2 and 50 give the left edges 11, 12 and 60.
        QCOMPARE(grown.keys(), (QList<double>{11, 12, 60}));
        QCOMPARE(grown.value(11).lines.join(QLatin1Char(' ')), numbered(QStringLiteral("Első"), 40));
        QCOMPARE(grown.value(60).lines.join(QLatin1Char(' ')), numbered(QStringLiteral("Mellette"), 8));
        QCOMPARE(grown.value(12).lines.join(QLatin1Char(' ')), numbered(QStringLiteral("Második"), 20));

        const auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        // Both side-by-side boxes end at 10 + 1 + 5 = 16 mm before growing, so the difference is
        // how far each grew.
        const double first = grown.value(11).bottom - 16; // how far each grew
        const double beside = grown.value(60).bottom - 16;
        QVERIFY2(first > beside && beside > 0, qPrintable(QStringLiteral("%1 %2").arg(first).arg(beside)));
        QVERIFY(same(grown.value(11).top, 11));
        QVERIFY(same(grown.value(60).top, 11));
        QVERIFY(same(texts.value(QStringLiteral("áll")).top(), 11));
        // "alatta" stood at 10 + 6 = 16 mm and must move down by the taller growth of the two
        // texts beside each other, not by their sum.
        QVERIFY(same(texts.value(QStringLiteral("alatta")).top(), 16 + first));
        // The second growing text stood at 10 + 11 = 21 mm and moves by the same amount.
        QVERIFY(same(grown.value(12).top, 21 + first));
        // Its own growth is its height beyond the 5 mm box.
        const double second = grown.value(12).bottom - grown.value(12).top - 5;
        QVERIFY(second > 0);
        // The band grows by the larger side-by-side growth plus the growth below it. For example,
        // 10 and 4 mm give 14 mm, so the frame ends at 44 and "utána" starts at 54.
        const double both = first + second;
        QCOMPARE(frames.size(), 1);
        // The frame reaches from 10 to 30 mm on the page and stretches by the whole growth because
        // it reaches below both texts.
        QVERIFY(same(frames.front().top(), 10) && same(frames.front().bottom(), 30 + both));
        QCOMPARE(lines.size(), 2);
        // The vertical line spans the frame's height and stretches the same way.
        QVERIFY(same(lines[0].from.y(), 10) && same(lines[0].to.y(), 30 + both));
        // The horizontal line at y 25 stands below every growing text, so it moves as a whole to
        // 35 mm plus the growth.
        QVERIFY(same(lines[1].from.y(), 35 + both) && same(lines[1].to.y(), 35 + both));
        // The summary follows the 30 mm title band that starts at 10 mm, moved by the same growth.
        QVERIFY(same(texts.value(QStringLiteral("utána")).top(), 40 + both));
    }

    // A band whose text grows beyond an empty page begins where it stands
    // and runs on over the pages, each under its page header and above its
    // page footer, broken between two lines: every word in order, none cut.
    void growingBandRunsOverPages()
    {
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("hosszu.lrf"), R"(<report>
  <page margin-top="10" margin-bottom="10"/>
  <band type="pageHeader" height="10">
    <text x="0" y="0" width="100" height="6">Fejléc [PAGE]</text>
    <line x1="0" y1="8" x2="190" y2="8"/>
  </band>
  <band type="title" height="100">
    <text x="0" y="0" width="100" height="6">Cím</text>
  </band>
  <band type="summary" height="30">
    <text x="0" y="0" width="100" height="6">Összesen: 1234</text>
    <rect x="0" y="7" width="190" height="10"/>
    <text x="1" y="7.5" width="188" height="9" grow="true" font-size="9">[megjegyzes]</text>
    <text x="0" y="20" width="100" height="6">Aláírás</text>
  </band>
  <band type="pageFooter" height="8">
    <text x="0" y="1" width="100" height="6">[PAGE]. oldal / [TOTALPAGES]</text>
  </band>
</report>)");
        QStringList tokens;
        QString remark;
        // 1500 numbered tokens such as "Ű0001szó". Every 37th token ends a line and every 100th
        // ends a paragraph with an empty line, so the text breaks at explicit line ends as well as
        // by width.
        for (int i = 1; i <= 1500; ++i) {
            tokens << QStringLiteral("Ű%1szó").arg(i, 4, 10, QLatin1Char('0'));
            remark += tokens.last() + (i % 100 == 0  ? QStringLiteral("\n\n")
                                       : i % 37 == 0 ? QStringLiteral("\n")
                                                     : QStringLiteral(" "));
        }
        Report report;
        report.setVariable(QStringLiteral("megjegyzes"), remark);
        report.loadFromFile(QStringLiteral("hosszu.lrf"));
        const QString text = reporttest::renderedText(report);
        const QStringList pages = reporttest::pdfPages(text);

        QVERIFY2(pages.size() >= 3, qPrintable(text));
        // The title, the total and every token in sequence, then "Aláírás", which stands below the
        // growing text in the same band.
        QVERIFY2(appearInOrder(text, QStringList{QStringLiteral("Cím"), QStringLiteral("Összesen: 1234")} + tokens
                                         + QStringList{QStringLiteral("Aláírás")}),
                 qPrintable(text));
        // It begins on the first page, under the total.
        QVERIFY2(pages.front().contains(tokens.front()), qPrintable(pages.front()));
        for (int page = 0; page < pages.size(); ++page) {
            QVERIFY2(pages.at(page).contains(QStringLiteral("Fejléc %1").arg(page + 1)), qPrintable(pages.at(page)));
            QVERIFY2(pages.at(page).contains(QStringLiteral("%1. oldal / %2").arg(page + 1).arg(pages.size())),
                     qPrintable(pages.at(page)));
        }
        // Between the page header and the page footer on every page.
        for (const reporttest::PdfWord &word : reporttest::pdfWords(QStringLiteral("out.pdf"))) {
            if (word.text.startsWith(QChar(u'Ű'))) {
                // Content starts at 20 mm, under the 10 mm page header below the 10 mm top margin.
                // It must end by 279 mm, where the 8 mm footer starts above the 10 mm bottom
                // margin of an A4 page.
                QVERIFY2(word.box.top() >= 20 * pointsPerMm - 0.1 && word.box.bottom() <= 279 * pointsPerMm + 0.1,
                         qPrintable(QStringLiteral("%1 on page %2").arg(word.text).arg(word.page + 1)));
            }
        }
        const QString fault = reporttest::printFault(*report.preparedReport(), QStringLiteral("out.pdf"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Groups by month with a total per group, in the data's order: a month
    // that comes back later opens a group of its own.
    void groupsWithTotals()
    {
        testsupport::DataFolder folder;
        QVERIFY(reporttest::copyTemplate(QStringLiteral("csoportos.lrf")));
        MemoryDataSet invoices(headerFields);
        // Months run January, January, February, January: the returning January must open a third
        // group. The group totals are 10 + 20 = 30, 5 and 7, and the year total is 42.
        invoices.appendRow(header(invoiceNumber(1), {}, QStringLiteral("2024.01.05"), 10));
        invoices.appendRow(header(invoiceNumber(2), {}, QStringLiteral("2024.01.20"), 20));
        invoices.appendRow(header(invoiceNumber(3), {}, QStringLiteral("2024.02.01"), 5));
        invoices.appendRow(header(invoiceNumber(4), {}, QStringLiteral("2024.01.31"), 7));
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &invoices);
        report.loadFromFile(QStringLiteral("csoportos.lrf"));
        const QString text = reporttest::renderedText(report);
        QVERIFY2(appearInOrder(text, {QStringLiteral("Hónap: 2024.01"), invoiceNumber(1), invoiceNumber(2),
                                      QStringLiteral("2024.01 összesen: 30"), QStringLiteral("Hónap: 2024.02"),
                                      invoiceNumber(3), QStringLiteral("2024.02 összesen: 5"),
                                      QStringLiteral("Hónap: 2024.01"), invoiceNumber(4),
                                      QStringLiteral("2024.01 összesen: 7"), QStringLiteral("Év összesen: 42")}),
                 qPrintable(text));
    }

    // The PDF carries its fonts, so that every Hungarian letter prints on
    // any machine, on A4 paper turned as the template asks.
    void fontsAndPaper_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("portrait") << "lista.lrf" << "595 x 842";
        QTest::newRow("landscape") << "csoportos.lrf" << "842 x 595";
    }

    void fontsAndPaper()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, pageSize);
        // The list's own text() is not used because it always loads lista.lrf; the template of the
        // row is loaded into its report instead.
        IssuedList list;
        list.invoices.appendRow(header(invoiceNumber(1), QStringLiteral("Őrült Űrhajó Bt."), QStringLiteral("2024.01.02"), 1));
        QVERIFY(reporttest::copyTemplate(templateName));
        list.report.loadFromFile(templateName);
        reporttest::renderedText(list.report);
        const QString fonts = reporttest::popplerOutput(QStringLiteral("pdffonts"), QStringLiteral("out.pdf"));
        const QString size = reporttest::pdfPageSize(QStringLiteral("out.pdf"));
        // popplerOutput and pdfPageSize give null strings when their tool cannot run, which skips
        // the test instead of failing it.
        if (fonts.isNull() || size.isNull())
            QSKIP("pdffonts or pdfinfo is not installed (Debian package poppler-utils)");
        // The first two lines of the pdffonts output are its column heading and its rule, so only
        // the font rows are kept.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
        for (const QString &row : rows) {
            QVERIFY2(row.startsWith(QLatin1String("DejaVuSans")), qPrintable(fonts));
            QVERIFY2(row.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(4) == QLatin1String("yes"), qPrintable(fonts)); // emb
        }
        QCOMPARE(size, pageSize);
    }

    // Variables: an unset one prints nothing, a set one its value.
    void variables()
    {
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("valtozo.lrf"), R"(<report>
  <band type="title" height="20">
    <text x="0" y="0" width="100" height="6">Előtte[soka]utána</text>
    <text x="0" y="8" width="100" height="6">Cím: [cim], [FORMAT(osszeg, '%.2f')]</text>
  </band>
</report>)");
        Report report;
        report.addVariable(QStringLiteral("soka"));
        // The name is set in capitals while the template reads [cim], so the expected "Győri út"
        // requires the variable names to match regardless of letter case.
        report.setVariable(QStringLiteral("CIM"), QStringLiteral("Győri út"));
        report.setVariable(QStringLiteral("osszeg"), 12.345);
        report.loadFromFile(QStringLiteral("valtozo.lrf"));
        const QString text = reporttest::renderedText(report);
        // The variable that was added but never set prints as nothing between the texts around it.
        QVERIFY2(text.contains(QStringLiteral("Előtteutána")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Cím: Győri út, 12.35")), qPrintable(text));
        // addVariable makes the name known without giving it a value.
        QVERIFY(report.variableNames().contains(QStringLiteral("soka")));
        QVERIFY(!report.variable(QStringLiteral("soka")).isValid());
    }

    // A mistake in a template that only the data can reveal is reported
    // before any page is laid out, naming the file and the line.
    void prepareErrors_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("detail");

        QTest::newRow("unknown data set of a band")
            << R"(<band type="masterData" dataset="nincs" height="5"/>)" << "ismeretlen adathalmaz: „nincs”";
        QTest::newRow("unknown data set in a text")
            << R"(<band type="title" height="5"><text x="0" y="0" width="9" height="5">[nincs.KOD]</text></band>)"
            << "ismeretlen adathalmaz: „nincs”";
        // The band's condition is never true, yet the unknown field must still be reported: the
        // template is checked against the data before any band is laid out.
        QTest::newRow("unknown field in a band that never prints")
            << R"(<band type="title" height="5" condition="1 = 2"><text x="0" y="0" width="9" height="5">[szamlak.NINCS]</text></band>)"
            << "a(z) „szamlak” adathalmaznak nincs „NINCS” mezője";
        QTest::newRow("failing expression")
            << R"(<band type="masterData" dataset="szamlak" height="5"><text x="0" y="0" width="9" height="5">[szamlak.AVNEV1 * 2]</text></band>)"
            << "nem szám";
        // A 5 mm wide box at font size 200 with 40000 line breaks is expected to be refused by the
        // 10000-page limit named in the message.
        QTest::newRow("a text that would fill more than the pages a report may have")
            << R"(<band type="title" height="5"><text x="0" y="0" width="5" height="5" grow="true" font-size="200">A)"
                   + QString(40000, QLatin1Char('\n')) + QStringLiteral("B</text></band>")
            << "a szöveg több mint 10000 oldalt töltene meg";
        // A 1 mm wide page header that must grow for 200 letters is expected to be reported as
        // leaving no room for the 10 mm title band.
        QTest::newRow("a page header that grows over the room of a band")
            << R"(<band type="pageHeader" height="5"><text x="0" y="0" width="1" height="5" grow="true">)"
                   + QString(200, QChar(u'Ő')) + QStringLiteral(R"(</text></band><band type="title" height="10"/>)")
            << "a megnőtt oldalfej";
        QTest::newRow("text as a condition")
            << R"(<band type="masterData" dataset="szamlak" height="5" condition="szamlak.AVNEV1"/>)"
            << "nem logikai érték";
    }

    void prepareErrors()
    {
        QFETCH(QString, band);
        QFETCH(QString, detail);
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("hibas.lrf"), "<report>\n\n" + band.toUtf8() + "\n</report>\n");
        MemoryDataSet invoices(headerFields);
        invoices.appendRow(header(invoiceNumber(1), QStringLiteral("Vevő"), QStringLiteral("2024.01.02"), 1));
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &invoices);
        report.loadFromFile(QStringLiteral("hibas.lrf"));
        try {
            report.prepareReport();
            QFAIL("no error");
        } catch (const ReportError &error) {
            QVERIFY2(error.message().contains(detail), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("„hibas.lrf” jelentéssablon, 3. sor")), qPrintable(error.message()));
        }
        // A failed preparation leaves no prepared report behind.
        QVERIFY(!report.preparedReport());
    }

    // With no template loaded, preparing, exporting and printing must each throw a ReportError.
    void nothingPrepared()
    {
        Report report;
        QVERIFY_THROWS_EXCEPTION(ReportError, report.prepareReport());
        QVERIFY_THROWS_EXCEPTION(ReportError, report.exportPdf(QStringLiteral("x.pdf")));
        QVERIFY_THROWS_EXCEPTION(ReportError, report.printPreparedReport());
    }
};

QTEST_MAIN(ReportPdfTest)
#include "tst_reportpdf.moc"
