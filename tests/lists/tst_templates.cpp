// The program's list templates rendered to PDF from a data folder after the
// first start and read back: the invoice lists through the invoice-list data
// module with the settings record, the product and VTSZ lists over the
// registers' tables in their current order.
#include "data/SettingsForReport.h"
#include "data/TableDefinitions.h"
#include "data/Unyomtatasok.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/format/Formats.h"
#include "platform/report/Report.h"
#include "tests/lists/ListTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using listtest::Invoice;

namespace {

// Pads the serial to five digits with leading zeros, so 7 gives "2024-00007" and 150 gives
// "2024-00150". These are the invoice numbers that listtest::invoiceNumbers reads back from the
// rendered text.
QString invoiceNumber(int serial)
{
    return QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0'));
}

// The line of the text that holds `needle`, or an empty text.
QString lineWith(const QString &text, const QString &needle)
{
    // Only the first matching line is returned. A needle that also appears on an earlier line,
    // such as a heading word, would hide the row that was meant.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.contains(needle))
            return line;
    }
    return {};
}

// Whether the parts stand in the text in this order.
bool inOrder(const QString &text, const QStringList &parts)
{
    // Each search starts just past the end of the previous match, so parts cannot overlap and a
    // repeated part must occur that many times. {"0,00","0,00","0,00"} needs three separate
    // amounts. An empty list of parts is always in order.
    qsizetype from = 0;
    for (const QString &part : parts) {
        from = text.indexOf(part, from);
        if (from < 0)
            return false;
        from += part.size();
    }
    return true;
}

// The page header every page of an invoice list begins with.
void checkInvoiceListHeader(const QString &page, const QString &title)
{
    // The issuer block, then the title, then the column headings from left to right, all found one
    // after another in the page text. A failure marks the test failed and returns from this helper
    // only, so the caller goes on with its own checks.
    QVERIFY2(inOrder(page, {listtest::issuerName, QStringLiteral("Készült: ") + format::dateToStr(QDate::currentDate()),
                            listtest::issuerPostcode + QLatin1Char(' ') + listtest::issuerTown + QStringLiteral(", ")
                                + listtest::issuerAddress,
                            QStringLiteral("Adószám: ") + listtest::issuerTaxNumber, title, QStringLiteral("Számlaszám"),
                            QStringLiteral("Kelt"), QStringLiteral("Határidő"), QStringLiteral("Vevő"),
                            QStringLiteral("Fiz. mód"), QStringLiteral("Nettó"), QStringLiteral("ÁFA"),
                            QStringLiteral("Bruttó"), QStringLiteral("Fizetve")}),
             qPrintable(page));
}

// The issuer's second line at the top of every list.
QString issuerAddressLine()
{
    // The same text as the third part of the invoice header check above, for the product and VTSZ
    // lists.
    return listtest::issuerPostcode + QLatin1Char(' ') + listtest::issuerTown + QStringLiteral(", ") + listtest::issuerAddress;
}

// An invoice list as the list commands make it: the module with the
// template loaded and the settings record bound.
struct InvoiceList
{
    // The settings record is bound to the report before the template is loaded. The template is
    // first copied into the data folder and then loaded by its bare name. A failed copy records a
    // failure, but the constructor still goes on to the load.
    explicit InvoiceList(const QString &templateName)
    {
        settings.bindTo(*module.frreport);
        if (!listtest::copyTemplate(templateName))
            QTest::qFail("the template is missing from reports/", __FILE__, __LINE__);
        module.frreport->loadFromFile(templateName);
    }
    // Each call renders the report again and returns the text read back from the PDF.
    QString text() { return listtest::render(*module.frreport); }

    // Declared before settings, so the module exists when the constructor binds the settings to
    // its report, and it is destroyed after them.
    Tnyomtatasok module;
    listtest::Settings settings;
};

// A text of exactly `bytes` bytes that begins with `prefix`: the rest in the
// widest letter, or in words of accented capitals.
QString filled(const QString &prefix, int bytes, bool widest)
{
    // Appends letters until the UTF-8 size reaches `bytes`. When a two-byte accented letter would
    // overshoot, a one-byte W is added instead, so the result lands exactly on `bytes`. Example:
    // prefix "Ú", 20 bytes, accented: "Ú ŰRHAJÓ ÖRÖM " is 19 bytes, and the next letter Á would
    // make 21, so W ends it at 20. A prefix already that long is returned unchanged.
    static const QString words = QStringLiteral(" ŰRHAJÓ ÖRÖM ÁRVÍZ TŰRŐ");
    QString text = prefix;
    for (int i = 0; text.toUtf8().size() < bytes; ++i) {
        const QChar next = widest ? QChar(u'W') : words.at(i % words.size());
        if ((text + next).toUtf8().size() > bytes)
            text += QLatin1Char('W');
        else
            text += next;
    }
    return text;
}

// The amounts of a line, in the test's locale, as numbers.
QList<double> amountsOf(const QString &line)
{
    // Matches an optional minus, one to three digits, groups of a space and three digits, then a
    // comma and two decimals. "1 270 000,00" becomes 1270000.0 and "-635,00" becomes -635.0. Dates
    // such as "2024.03.20" and invoice numbers have no decimal comma, so they don't match.
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*,\\d\\d"));
    QList<double> amounts;
    for (const QRegularExpressionMatch &match : amount.globalMatch(line))
        amounts << match.captured().remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return amounts;
}

// A list's columns whose texts are checked, in mm from the sheet's left.
struct Column
{
    // Both edges are in millimetres. The tests give them as 15 plus an offset, the same 15 mm left
    // edge used for the issuer box.
    double left;
    double right;
};

} // namespace

// Each test runs in a fresh data folder set up by the first start. Invoice lists go through
// InvoiceList, and the product and VTSZ lists through their own table and report.
class TemplatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        listtest::prepareProcess();
        REPORTTEST_REQUIRE_PDFTOTEXT();
    }

    // Runs before every test and every data row, so each starts from the files the first start
    // leaves. The header table that missingHeaderTable removes is among them, as the QVERIFY on
    // its removal requires.
    void init()
    {
        m_folder = std::make_unique<testsupport::DataFolder>();
        listtest::firstStart();
    }
    void cleanup() { m_folder.reset(); }

    // Every header in stored order, each on one line with its columns, the
    // issuer and the totals.
    void issuedList()
    {
        // Stored out of number order (3, 1, 2) to show that the list keeps stored order rather
        // than sorting. The third invoice has negative amounts and no payment date.
        listtest::writeInvoices({
            {invoiceNumber(3), QStringLiteral("Árvíztűrő Tükörfúrógép Kft."), QStringLiteral("Átutalás"), 1000000, 270000,
             1270000, QDate(2024, 3, 20), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.09")},
            {invoiceNumber(1), QStringLiteral("ŐRÜLT ŰRHAJÓ Bt."), QStringLiteral("Készpénz"), 1234.5, 333.32, 1567.82,
             QDate(2024, 1, 15), QStringLiteral("2024.01.15"), QStringLiteral("2024.01.15")},
            {invoiceNumber(2), QStringLiteral("Őszi Űrlap Zrt."), QStringLiteral("Átutalás"), -500, -135, -635, QDate(),
             QStringLiteral("2024.02.10"), QStringLiteral("2024.02.18")},
        });
        InvoiceList list(QStringLiteral("szamlak.lrf"));
        const QString text = list.text();

        QCOMPARE(reporttest::pdfPages(text).size(), 1);
        checkInvoiceListHeader(text, QStringLiteral("Kiállított számlák"));
        // Stored order, not number order.
        QCOMPARE(listtest::invoiceNumbers(text), (QStringList{invoiceNumber(3), invoiceNumber(1), invoiceNumber(2)}));

        const QString first = lineWith(text, invoiceNumber(3));
        // The two date texts after the number come out under Kelt and Határidő, and the payment
        // date QDate(2024,3,20) comes last as "2024.03.20". Amounts use a space for thousands and
        // a comma for decimals.
        QVERIFY2(inOrder(first, {invoiceNumber(3), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.09"),
                                 QStringLiteral("Árvíztűrő Tükörfúrógép Kft."), QStringLiteral("Átutalás"),
                                 QStringLiteral("1 000 000,00"), QStringLiteral("270 000,00"),
                                 QStringLiteral("1 270 000,00"), QStringLiteral("2024.03.20")}),
                 qPrintable(first));
        const QString second = lineWith(text, invoiceNumber(1));
        QVERIFY2(inOrder(second, {QStringLiteral("ŐRÜLT ŰRHAJÓ Bt."), QStringLiteral("Készpénz"),
                                  QStringLiteral("1 234,50"), QStringLiteral("333,32"), QStringLiteral("1 567,82"),
                                  QStringLiteral("2024.01.15")}),
                 qPrintable(second));
        // Not paid yet: the payment date column stays empty.
        const QString third = lineWith(text, invoiceNumber(2));
        // -635,00 is the gross amount. Nothing may follow it, because the payment date of an
        // unpaid invoice prints empty.
        QVERIFY2(third.trimmed().endsWith(QStringLiteral("-635,00")), qPrintable(third));

        const QString totals = lineWith(text, QStringLiteral("Összesen:"));
        // Sums over all three rows including the negative one. Net 1000000 + 1234.5 - 500 =
        // 1000734.5, VAT 270000 + 333.32 - 135 = 270198.32, gross 1270000 + 1567.82 - 635 =
        // 1270932.82.
        QVERIFY2(inOrder(totals, {QStringLiteral("Összesen: 3 db számla"), listtest::amount(1000734.5),
                                  listtest::amount(270198.32), listtest::amount(1270932.82)}),
                 qPrintable(totals));
        QVERIFY2(text.contains(QStringLiteral("1. oldal / 1")), qPrintable(text));
    }

    // The unpaid list chooses its invoices: paid is a payment date in the
    // years 2000 to 2999 or a payment method beginning with a capital K.
    void unpaidChoice_data()
    {
        // Only invoice 2 takes its payment method and date from a row. The others fix one
        // always-paid and one never-paid invoice.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QDate>("paid");
        QTest::addColumn<bool>("listed");

        QTest::newRow("transfer, no payment date") << "Átutalás" << QDate() << true;
        // A K at the start excludes the invoice even without a date, and even with a date outside
        // the range, as in the next row.
        QTest::newRow("cash") << "Készpénz" << QDate() << false;
        QTest::newRow("cash with a date of 1999") << "Készpénz" << QDate(1999, 5, 1) << false;
        // The K test is case-sensitive: a lower-case k does not count as cash.
        QTest::newRow("lower-case kp is no cash") << "kp" << QDate() << true;
        QTest::newRow("no payment method") << "" << QDate() << true;
        // 1999 and 3000 lie just outside the years 2000 to 2999, so those invoices stay listed.
        // The first and last days inside the range exclude them.
        QTest::newRow("paid in 1999") << "Átutalás" << QDate(1999, 12, 31) << true;
        QTest::newRow("paid on the first day of 2000") << "Átutalás" << QDate(2000, 1, 1) << false;
        QTest::newRow("paid in 2024") << "Bankkártya" << QDate(2024, 6, 20) << false;
        QTest::newRow("paid on the last day of 2999") << "Átutalás" << QDate(2999, 12, 31) << false;
        QTest::newRow("paid in 3000") << "Átutalás" << QDate(3000, 1, 1) << true;
        QTest::newRow("a wrongly typed payment date") << "Átutalás" << QDate(1900, 1, 1) << true;
    }

    void unpaidChoice()
    {
        QFETCH(QString, method);
        QFETCH(QDate, paid);
        QFETCH(bool, listed);

        // Invoice 1 is paid twice over (K method and a 2024 date), and invoice 3 is never paid.
        // Only invoice 2 decides between the two expected results.
        listtest::writeInvoices({
            {invoiceNumber(1), QStringLiteral("Mindig Fizető Kft."), QStringLiteral("Készpénz"), 100, 27, 127,
             QDate(2024, 1, 2)},
            {invoiceNumber(2), QStringLiteral("Kérdéses Űrlap Bt."), method, 2000, 540, 2540, paid},
            {invoiceNumber(3), QStringLiteral("Soha Nem Fizető Őrs"), QStringLiteral("Átutalás"), 10000, 2700, 12700, QDate()},
        });
        InvoiceList list(QStringLiteral("szamlak_fizetetlen.lrf"));
        const QString text = list.text();

        checkInvoiceListHeader(text, QStringLiteral("Kifizetetlen számlák"));
        // Invoice 1 must never appear, whatever the row.
        const QStringList expected = listed ? QStringList{invoiceNumber(2), invoiceNumber(3)} : QStringList{invoiceNumber(3)};
        QCOMPARE(listtest::invoiceNumbers(text), expected);
        QCOMPARE(text.contains(QStringLiteral("Kérdéses Űrlap Bt.")), listed);
        const QString totals = lineWith(text, QStringLiteral("Kifizetetlen összesen:"));
        // Listed: 2000 + 10000 = 12000 net, 540 + 2700 = 3240 VAT, 2540 + 12700 = 15240 gross. Not
        // listed: only invoice 3's 10000, 2700 and 12700.
        const QStringList sums = listed ? QStringList{QStringLiteral("2 db számla"), QStringLiteral("12 000,00"),
                                                      QStringLiteral("3 240,00"), QStringLiteral("15 240,00")}
                                        : QStringList{QStringLiteral("1 db számla"), QStringLiteral("10 000,00"),
                                                      QStringLiteral("2 700,00"), QStringLiteral("12 700,00")};
        QVERIFY2(inOrder(totals, sums), qPrintable(totals));
    }

    // 150 invoices run over several pages: every page repeats the issuer,
    // the title and the column headings and carries its number of the
    // total; the rows run on in stored order without loss or repetition.
    void longList_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("unpaidOnly");
        QTest::newRow("issued") << "szamlak.lrf" << "Kiállított számlák" << false;
        QTest::newRow("unpaid") << "szamlak_fizetetlen.lrf" << "Kifizetetlen számlák" << true;
    }

    void longList()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, title);
        QFETCH(bool, unpaidOnly);

        QList<Invoice> invoices;
        QStringList expected;
        double net = 0;
        // Serials 1 to 150. Every third one is cash with a date, so the unpaid list keeps 100 of
        // them. The unpaid net is 1000 × (11325 - 3825) = 7 500 000. The issued list keeps all
        // 150, for a net of 11 325 000.
        for (int serial = 1; serial <= 150; ++serial) {
            // Every third invoice is paid in cash.
            const bool cash = serial % 3 == 0;
            invoices.append({invoiceNumber(serial), QStringLiteral("Vevő Űrhajó %1").arg(serial),
                             cash ? QStringLiteral("Készpénz") : QStringLiteral("Átutalás"), serial * 1000.0,
                             serial * 270.0, serial * 1270.0, cash ? QDate(2024, 3, 4) : QDate()});
            if (!unpaidOnly || !cash) {
                expected << invoiceNumber(serial);
                net += serial * 1000.0;
            }
        }
        listtest::writeInvoices(invoices);
        InvoiceList list(templateName);
        const QStringList pages = reporttest::pdfPages(list.text());

        // The pages are joined with a separator in the message, so a failure shows where each page
        // ends.
        QVERIFY2(pages.size() >= 2, qPrintable(pages.join(QStringLiteral("\n=====\n"))));
        QStringList printed;
        for (int page = 0; page < pages.size(); ++page) {
            checkInvoiceListHeader(pages.at(page), title);
            // Every page carries "n. oldal / total", with the total counted from the pages read
            // back.
            QVERIFY2(pages.at(page).contains(QStringLiteral("%1. oldal / %2").arg(page + 1).arg(pages.size())),
                     qPrintable(pages.at(page)));
            printed += listtest::invoiceNumbers(pages.at(page));
            // The "db számla" totals appear on the last page only.
            QCOMPARE(pages.at(page).contains(QStringLiteral("db számla")), page == pages.size() - 1);
        }
        // The numbers of all pages joined must equal the expected ones. A row lost or printed
        // twice at a page break changes the list.
        QCOMPARE(printed, expected);
        const QString totals = lineWith(pages.last(), QStringLiteral("db számla"));
        // VAT and gross follow from the net because each row's VAT is 0.27 and gross 1.27 times
        // its net.
        QVERIFY2(inOrder(totals, {QStringLiteral("%1 db számla").arg(expected.size()), listtest::amount(net),
                                  listtest::amount(net * 0.27), listtest::amount(net * 1.27)}),
                 qPrintable(totals));
    }

    // No invoice at all: the list shows its headings, zero totals and no row.
    void emptyList_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::newRow("issued") << "szamlak.lrf";
        QTest::newRow("unpaid") << "szamlak_fizetetlen.lrf";
    }

    void emptyList()
    {
        QFETCH(QString, templateName);
        // No invoices are written here, so the list is built over the invoice table the first
        // start leaves. The empty check below requires that table to hold no rows.
        InvoiceList list(templateName);
        const QString text = list.text();
        QCOMPARE(reporttest::pdfPages(text).size(), 1);
        QVERIFY(listtest::invoiceNumbers(text).isEmpty());
        const QString totals = lineWith(text, QStringLiteral("db számla"));
        // Three separate "0,00" texts must follow the count, one for each of net, VAT and gross.
        QVERIFY2(inOrder(totals, {QStringLiteral("0 db számla"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                                  QStringLiteral("0,00")}),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1. oldal / 1")), qPrintable(text));
    }

    // Without the header table, preparing fails with the table's own error
    // and the module creates no file.
    void missingHeaderTable()
    {
        QVERIFY(QFile::remove(QStringLiteral("mszkifej.dbf")));
        // The template loads without the header table. Only preparing opens it.
        InvoiceList list(QStringLiteral("szamlak.lrf"));
        QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, list.module.frreport->prepareReport());
        // The failed prepare must not leave a new, empty header table behind.
        QVERIFY(!QFile::exists(QStringLiteral("mszkifej.dbf")));
    }

    // The product list follows the register's current order and prints the
    // gross price the register computes (none for a product without a rate).
    // (Names begin with unaccented letters: where accented capitals sort is
    // the file's collation, tested with the table engine.)
    void productList_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("order");
        // An empty tag keeps the order the rows were written in. By name, Alma, Bérleti díj,
        // Csavar Őrlő and Tűzőgép Űrlap give 00002, 00004, 00003, 00001.
        QTest::newRow("record order") << "" << QStringList{"00003", "00001", "00002", "00004"};
        QTest::newRow("code order") << "ckod" << QStringList{"00001", "00002", "00003", "00004"};
        QTest::newRow("name order") << "cnev" << QStringList{"00002", "00004", "00003", "00001"};
    }

    void productList()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, order);

        // Fields in order: code, name, unit, VAT rate as text, and net price. 00004 has no rate.
        listtest::writeProducts({
            {QStringLiteral("00003"), QStringLiteral("Csavar Őrlő"), QStringLiteral("db"), QStringLiteral("27"), 1000},
            {QStringLiteral("00001"), QStringLiteral("Tűzőgép Űrlap"), QStringLiteral("csom"), QStringLiteral("5"), 12345.6},
            {QStringLiteral("00002"), QStringLiteral("Alma"), QStringLiteral("kg"), QStringLiteral("18"), 250},
            {QStringLiteral("00004"), QStringLiteral("Bérleti díj"), QStringLiteral("hó"), QString(), 50000},
        });
        dbase::Table table1;
        data::setUpTable(table1, data::tables::productRegister());
        dbase::Field *afa = table1.addField(QStringLiteral("AFA"), dbase::Field::Kind::Text, 2);
        dbase::Field *eladar = table1.addField(QStringLiteral("ELADAR"), dbase::Field::Kind::Currency);
        table1.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 5);
        table1.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 50);
        table1.addField(QStringLiteral("MEGYSEG"), dbase::Field::Kind::Text, 5);
        dbase::Field *brutto = table1.addCalculatedField(QStringLiteral("brutto_egysegar"), dbase::Field::Kind::Currency);
        // The gross price is net / 100 × (rate + 100). 12345.6 at rate 5 gives 12962.88, and 1000
        // at 27 gives 1270. With an empty rate the field is left unset. The lambda captures the
        // field pointers by reference, which stay valid while table1 lives in this scope.
        table1.onCalcFields = [&](dbase::Table &) {
            if (!afa->asString().isEmpty())
                brutto->setAsFloat(eladar->asFloat() / 100 * (afa->asString().toInt() + 100));
        };
        table1.open();
        // The index is chosen after opening. The data row's tag decides which order the report
        // walks.
        table1.setIndexName(tag);

        report::TableDataSet frDBDataSet1(&table1);
        report::Report frreport;
        frreport.addDataSet(QStringLiteral("table1"), &frDBDataSet1);
        frreport.addVariable(QStringLiteral("soka"));
        // The settings object is bound to this report before the template loads. The issuer lines
        // checked below come from it.
        const data::SettingsForReport issuer(frreport);
        QVERIFY(listtest::copyTemplate(QStringLiteral("raklistakod.lrf")));
        frreport.loadFromFile(QStringLiteral("raklistakod.lrf"));
        const QString text = listtest::render(frreport);

        QVERIFY2(inOrder(text, {listtest::issuerName, issuerAddressLine(), QStringLiteral("Számlatétel szótár"), QStringLiteral("Kód"), QStringLiteral("Megnevezés"),
                                QStringLiteral("M.e."), QStringLiteral("ÁFA %"), QStringLiteral("Nettó ár"),
                                QStringLiteral("Bruttó ár")}),
                 qPrintable(text));
        QStringList printed;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // A row line starts with its five-digit code once trimmed. Any other line whose first
            // five characters equal a code would count as well.
            const QString code = line.trimmed().left(5);
            if (order.contains(code))
                printed << code;
        }
        QCOMPARE(printed, order);
        QVERIFY2(inOrder(lineWith(text, QStringLiteral("00001")),
                         {QStringLiteral("Tűzőgép Űrlap"), QStringLiteral("csom"), QStringLiteral("5"),
                          QStringLiteral("12 345,60"), QStringLiteral("12 962,88")}),
                 qPrintable(text));
        QVERIFY2(inOrder(lineWith(text, QStringLiteral("00003")),
                         {QStringLiteral("Csavar Őrlő"), QStringLiteral("db"), QStringLiteral("27"),
                          QStringLiteral("1 000,00"), QStringLiteral("1 270,00")}),
                 qPrintable(text));
        // Without a VAT rate the register computes no gross price.
        QVERIFY2(lineWith(text, QStringLiteral("00004")).trimmed().endsWith(QStringLiteral("50 000,00")), qPrintable(text));
        // The item count precedes the page footer on the single page.
        QVERIFY2(inOrder(text, {QStringLiteral("Összesen: 4 tétel"), QStringLiteral("1. oldal / 1")}), qPrintable(text));
        // The report leaves the register on its row.
        QCOMPARE(table1.recNo(), 1);
    }

    void vtszList_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("order");
        // By name, Bútorok, Lovak and Számítógépek give 9403, 0101, 8471.
        QTest::newRow("record order") << "" << QStringList{"8471", "0101", "9403"};
        QTest::newRow("code order") << "ckod" << QStringList{"0101", "8471", "9403"};
        QTest::newRow("name order") << "cnev" << QStringList{"9403", "0101", "8471"};
    }

    void vtszList()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, order);

        const QList<QPair<QString, QString>> codes{{QStringLiteral("8471"), QStringLiteral("Számítógépek, Űrtechnika")},
                                                   {QStringLiteral("0101"), QStringLiteral("Lovak, élő")},
                                                   {QStringLiteral("9403"), QStringLiteral("Bútorok, őrzött")}};
        listtest::writeVtsz(codes);
        dbase::Table table1;
        data::setUpTable(table1, data::tables::vtszRegister());
        table1.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 16);
        table1.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 40);
        table1.open();
        table1.setIndexName(tag);

        report::TableDataSet frDBDataSet1(&table1);
        report::Report frReport1;
        frReport1.addDataSet(QStringLiteral("table1"), &frDBDataSet1);
        const data::SettingsForReport issuer(frReport1);
        QVERIFY(listtest::copyTemplate(QStringLiteral("vtszlista.lrf")));
        frReport1.loadFromFile(QStringLiteral("vtszlista.lrf"));
        const QString text = listtest::render(frReport1);

        QVERIFY2(inOrder(text, {listtest::issuerName, issuerAddressLine(), QStringLiteral("VTSZ számok"), QStringLiteral("VTSZ szám"), QStringLiteral("Megnevezés")}),
                 qPrintable(text));
        QStringList printed;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString code = line.trimmed().left(4);
            // Only lines with a space count, so a line holding nothing but the four characters is
            // not taken as a row.
            if (order.contains(code) && line.contains(QLatin1Char(' ')))
                printed << code;
        }
        QCOMPARE(printed, order);
        for (const auto &[kod, nev] : codes)
            QVERIFY2(inOrder(lineWith(text, nev), {kod, nev}), qPrintable(text));
        QVERIFY2(inOrder(text, {QStringLiteral("Összesen: 3 tétel"), QStringLiteral("1. oldal / 1")}), qPrintable(text));
    }

    // Every text of a list at the longest its field holds, in the widest
    // letters and in words of accented capitals, over several pages: the
    // issuer's name and address whole at the top of every page, each row's
    // texts whole and in order in their columns with the row grown to hold
    // them, the totals of the printed rows, and nothing cut, outside its box
    // or printed over another text.
    void longTextsPrintWhole_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("widest");
        // Four templates times two fillings give eight data rows.
        for (const char *name : {"szamlak.lrf", "szamlak_fizetetlen.lrf", "raklistakod.lrf", "vtszlista.lrf"}) {
            QTest::addRow("%s, widest letters", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s, accented capitals", name) << QString::fromLatin1(name) << false;
        }
    }

    void longTextsPrintWhole()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, widest);
        // Issuer texts at 50, 6, 20, 40 and 13 bytes, written into the settings record so that
        // every list's page header uses them.
        const QString issuer = filled(QStringLiteral("Ő"), 50, widest);
        const QString postcode = filled(QString(), 6, widest);
        const QString town = filled(QStringLiteral("Ú"), 20, widest);
        const QString address = filled(QStringLiteral("É"), 40, widest);
        const QString taxNumber = filled(QString(), 13, widest);
        listtest::changeIssuer(issuer, postcode, town, address, taxNumber);
        const int rows = 60;
        // Both invoice templates begin with "szamlak". The product and VTSZ templates don't.
        const bool invoiceList = templateName.startsWith(QLatin1String("szamlak"));
        const bool unpaidOnly = templateName == QLatin1String("szamlak_fizetetlen.lrf");

        QStringList expectedRows;                // the first text of each printed row
        QList<QPair<Column, QStringList>> texts; // the texts of the checked columns, in row order
        double net = 0;
        QString text;
        std::unique_ptr<report::PreparedReport> prepared;
        if (invoiceList) {
            QList<Invoice> invoices;
            QStringList names;
            for (int serial = 1; serial <= rows; ++serial) {
                const bool cash = serial % 3 == 0;
                // The "Ű" plus three digits prefix is five bytes and makes each name unique and
                // traceable to its serial. The rest fills it to 50 bytes.
                const QString name = filled(QStringLiteral("Ű%1").arg(serial, 3, 10, QLatin1Char('0')), 50, widest);
                // Cash keeps "Készpénz" so the unpaid rule drops it. Every other method is a
                // 20-byte text starting with Á, not K, and with no date, so it stays unpaid.
                const QString method = cash ? QStringLiteral("Készpénz") : filled(QStringLiteral("Á"), 20, widest);
                invoices.append({invoiceNumber(serial), name, method, serial * 1000.0, serial * 270.0, serial * 1270.0,
                                 cash ? QDate(2024, 3, 4) : QDate()});
                if (!unpaidOnly || !cash) {
                    expectedRows << invoiceNumber(serial);
                    names << invoices.last().vevo;
                    net += serial * 1000.0;
                }
            }
            listtest::writeInvoices(invoices);
            // The customer column, 66 to 103 mm from the sheet's left edge.
            texts.append({Column{15 + 51, 15 + 88}, names});
            InvoiceList list(templateName);
            text = list.text();
            // The prepared report is copied while `list` is still alive. The module and its report
            // are destroyed when this branch ends, and printFault needs the pages afterwards.
            prepared = std::make_unique<report::PreparedReport>(*list.module.frreport->preparedReport());
        } else if (templateName == QLatin1String("raklistakod.lrf")) {
            QStringList names;
            QStringList units;
            {
                // The rows are written through this table, which is destroyed at the block's end
                // before table1 opens the register for the report.
                dbase::Table table;
                data::setUpTable(table, data::tables::productRegister());
                table.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 5);
                table.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 50);
                table.addField(QStringLiteral("MEGYSEG"), dbase::Field::Kind::Text, 20);
                table.open();
                for (int serial = 1; serial <= rows; ++serial) {
                    table.append();
                    // The five-digit code is the first text of each product row.
                    expectedRows << QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
                    names << filled(QStringLiteral("Ű%1").arg(serial, 3, 10, QLatin1Char('0')), 50, widest);
                    // The unit gets a three-digit serial prefix and is filled to 20 bytes, the
                    // MEGYSEG width used here.
                    units << filled(QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0')), 20, widest);
                    table.fieldByName(QStringLiteral("KOD"))->setAsString(expectedRows.last());
                    table.fieldByName(QStringLiteral("NEV"))->setAsString(names.last());
                    table.fieldByName(QStringLiteral("MEGYSEG"))->setAsString(units.last());
                    table.post();
                }
            }
            // Name and unit columns in millimetres. Only these two are compared word by word.
            texts.append({Column{15 + 17, 15 + 102}, names});
            texts.append({Column{15 + 103, 15 + 117}, units});
            dbase::Table table1;
            data::setUpTable(table1, data::tables::productRegister());
            table1.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 5);
            table1.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 50);
            table1.addField(QStringLiteral("MEGYSEG"), dbase::Field::Kind::Text, 20);
            table1.addField(QStringLiteral("AFA"), dbase::Field::Kind::Text, 2);
            table1.addField(QStringLiteral("ELADAR"), dbase::Field::Kind::Currency);
            table1.addCalculatedField(QStringLiteral("brutto_egysegar"), dbase::Field::Kind::Currency);
            table1.open();
            report::TableDataSet frDBDataSet1(&table1);
            report::Report frreport;
            frreport.addDataSet(QStringLiteral("table1"), &frDBDataSet1);
            frreport.addVariable(QStringLiteral("soka"));
            const data::SettingsForReport settings(frreport);
            QVERIFY(listtest::copyTemplate(templateName));
            frreport.loadFromFile(templateName);
            text = listtest::render(frreport);
            prepared = std::make_unique<report::PreparedReport>(*frreport.preparedReport());
        } else {
            QList<QPair<QString, QString>> codes;
            QStringList kods;
            QStringList names;
            for (int serial = 1; serial <= rows; ++serial) {
                // Codes are 15 bytes with a three-digit serial prefix, in a KOD field 16 wide.
                // Names are 40 bytes, the NEV width.
                kods << filled(QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0')), 15, widest);
                names << filled(QStringLiteral("Ű%1").arg(serial, 3, 10, QLatin1Char('0')), 40, widest);
                codes.append({kods.last(), names.last()});
            }
            listtest::writeVtsz(codes);
            expectedRows = kods;
            // The code column spans 15 to 55 mm and the name column 57 to 198 mm.
            texts.append({Column{15, 15 + 40}, kods});
            texts.append({Column{15 + 42, 15 + 183}, names});
            dbase::Table table1;
            data::setUpTable(table1, data::tables::vtszRegister());
            table1.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 16);
            table1.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 40);
            table1.open();
            report::TableDataSet frDBDataSet1(&table1);
            report::Report frReport1;
            frReport1.addDataSet(QStringLiteral("table1"), &frDBDataSet1);
            const data::SettingsForReport settings(frReport1);
            QVERIFY(listtest::copyTemplate(templateName));
            frReport1.loadFromFile(templateName);
            text = listtest::render(frReport1);
            prepared = std::make_unique<report::PreparedReport>(*frReport1.preparedReport());
        }
        const QStringList pages = reporttest::pdfPages(text);
        // The words come with their page and box, read from out.pdf after the render above.
        const QList<reporttest::PdfWord> words = reporttest::pdfWords(QStringLiteral("out.pdf"));
        QVERIFY2(pages.size() >= 2, qPrintable(text));

        // printFault inspects the prepared pages against the PDF. Any text it returns fails the
        // row and is shown as the message.
        const QString fault = reporttest::printFault(*prepared, QStringLiteral("out.pdf"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The issuer at the top of every page, above the title; the rows'
        // texts in their columns, between the column headings and the
        // summary or the page footer.
        const double footerTop = 297 - 10 - (invoiceList ? 11 : 7);
        const QStringList templates{"szamlak.lrf", "szamlak_fizetetlen.lrf", "raklistakod.lrf", "vtszlista.lrf"};
        const QStringList titles{"Kiállított", "Kifizetetlen", "Számlatétel", "VTSZ"};
        // The first word of each list's title. Every template in the data rows is in this list, so
        // indexOf is never -1.
        const QString title = titles.at(templates.indexOf(templateName));
        QList<QString> columnTexts(texts.size());
        for (int page = 0; page < pages.size(); ++page) {
            // The defaults are the page bottom, so a page with no title word lets the issuer box
            // reach down to the bottom.
            double titleTop = 297;
            double headingBottom = 297;
            double rowsBottom = footerTop;
            for (const reporttest::PdfWord &word : words) {
                // PDF points to millimetres: 72 pt is 25.4 mm.
                const double top = word.box.top() * 25.4 / 72;
                if (word.page != page)
                    continue;
                if (word.text == title)
                    titleTop = std::min(titleTop, top);
                // "Vevő" heads the invoice lists and "Megnevezés" the others. The highest bottom
                // of either word is where the rows begin.
                if (word.text == QStringLiteral("Megnevezés") || word.text == QStringLiteral("Vevő"))
                    headingBottom = std::min(headingBottom, word.box.bottom() * 25.4 / 72);
                // Case-insensitive, so it matches both "Összesen:" and the second word of
                // "Kifizetetlen összesen:". On the last page this moves the lower bound of the
                // rows up to the totals line.
                if (word.text.compare(QStringLiteral("összesen:"), Qt::CaseInsensitive) == 0)
                    rowsBottom = std::min(rowsBottom, top);
            }
            const QString issuerLines =
                issuer + postcode + town + QLatin1Char(',') + address + QStringLiteral("Adószám:") + taxNumber;
            // The issuer box runs from 15 to 135 mm across and from 10 mm down to the title.
            // Blanks are dropped on both sides, so only where the words break differs, not the
            // text itself.
            QCOMPARE(reporttest::wordsIn(words, page, 15, 135, 10, titleTop), reporttest::withoutBlanks(issuerLines));
            for (qsizetype column = 0; column < texts.size(); ++column) {
                // Each column's words are appended page after page, so a row split over a page
                // break still joins up.
                columnTexts[column] += reporttest::wordsIn(words, page, texts.at(column).first.left,
                                                           texts.at(column).first.right, headingBottom, rowsBottom);
            }
        }
        for (qsizetype column = 0; column < texts.size(); ++column)
            QCOMPARE(columnTexts.at(column), reporttest::withoutBlanks(texts.at(column).second.join(QString())));

        // The totals are those of the printed rows.
        if (invoiceList) {
            QCOMPARE(listtest::invoiceNumbers(text), expectedRows);
            // Summed in whole cents with qRound64, so adding 60 printed amounts does not drift the
            // way double sums can.
            QList<qint64> cents{0, 0, 0}; // of the rows read back
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                if (listtest::invoiceNumbers(line).isEmpty())
                    continue;
                const QList<double> amounts = amountsOf(line);
                // Each invoice row must show exactly net, VAT and gross on one text line. A
                // wrapped row or a name read as an amount changes the count.
                QCOMPARE(amounts.size(), 3);
                for (int i = 0; i < 3; ++i)
                    cents[i] += qRound64(amounts.at(i) * 100);
            }
            // Issued: serials 1 to 60 give a net of 1 830 000. Unpaid: the multiples of three sum
            // to 630, leaving 1 200 000. VAT cents are net × 27 and gross cents net × 127, which
            // for unpaid is 32 400 000 and 152 400 000.
            QCOMPARE(cents, (QList<qint64>{qRound64(net * 100), qRound64(net * 27), qRound64(net * 127)}));
            const QString totals = lineWith(pages.last(), QStringLiteral("db számla"));
            QVERIFY2(inOrder(totals, {QStringLiteral("%1 db számla").arg(expectedRows.size()), listtest::amount(net),
                                      listtest::amount(net * 0.27), listtest::amount(net * 1.27)}),
                     qPrintable(totals));
        } else {
            // Product and VTSZ lists have no filter, so the count is all 60 rows.
            QVERIFY2(pages.last().contains(QStringLiteral("Összesen: %1 tétel").arg(rows)), qPrintable(pages.last()));
        }
    }

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
};

QTEST_MAIN(TemplatesTest)
#include "tst_templates.moc"
