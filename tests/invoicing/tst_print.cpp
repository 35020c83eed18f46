// Printing and preview of an invoice: the print-parameter record, the copy
// labels, the count and the lock, the template's page read back from a real
// print job through a private print queue, and the road of one invoice from
// the main window's command to the printed page.
#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "invoicing/InvoicePrint.h"
#include "platform/format/Formats.h"
#include "platform/report/MemoryDataSet.h"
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

#include <QPrinterInfo>
#include <QTest>

using reporttest::PrivateCups;

// The CUPS library keeps the option tables of every printer it has read a
// PPD for until the process ends; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_ppdCacheCreateWithPPD\n";
}

namespace {

// The print-parameter record as the last print or preview left it.
QStringList printParameters()
{
    dbase::Table ptabla;
    data::setUpTable(ptabla, data::tables::ptabla());
    ptabla.open();
    QStringList lines;
    if (ptabla.recordCount() != 1)
        return {QStringLiteral("%1 records").arg(ptabla.recordCount())};
    ptabla.first();
    for (int i = 1; i <= 9; ++i)
        lines.append(ptabla.fieldByName(QStringLiteral("SOR%1").arg(i))->asString());
    return lines;
}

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
            {QStringLiteral("AFA_ERTEK"), 299},
            {QStringLiteral("MINDOSSZES"), 1499.0},
            {QStringLiteral("ALAP27"), 1000},
            {QStringLiteral("ALAP5"), 200}};
}

const QList<invoicetest::Line> invoiceLines{
    {QStringLiteral("00001"), QStringLiteral("Őszibarack"), 10, 100, 27, QStringLiteral("kg")},
    {QStringLiteral("00002"), QStringLiteral("Ürmös bor"), 2, 100, 5, QStringLiteral("üveg")},
};

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

    PrivateCups m_cups;
    std::unique_ptr<invoicetest::StartedRegister> m_started;

    void print(invoicing::InvoiceRegisterForm &invoices)
    {
        m_cups.clearOutput();
        invoices.BitBtn3Click();
        QVERIFY2(ui::MessageBox::shown().isEmpty(), qPrintable(ui::MessageBox::lastText()));
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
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
        auto registerShown = testsupport::whenModal([&](QWidget &window) {
            QCOMPARE(&window, static_cast<QWidget *>(instance));
            QCOMPARE(window.windowTitle(), caption);
            auto entryShown = testsupport::whenModal([&](QWidget &entryWindow) {
                auto &entry = static_cast<invoicing::InvoiceEntryForm &>(entryWindow);
                auto picker = testsupport::whenModal([](QWidget &customers) {
                    testsupport::clickButton(&customers, QStringLiteral("button2"));
                });
                testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
                writeInvoice(entry);
                testsupport::clickButton(&entry, QStringLiteral("BitBtn1"));
            });
            testsupport::clickButton(&window, QStringLiteral("BitBtn2"));
            QVERIFY(entryShown.handled());
            m_cups.clearOutput();
            testsupport::clickButton(&window, QStringLiteral("BitBtn3"));
            QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
            if (afterPrint)
                afterPrint(window);
            testsupport::clickButton(&window, QStringLiteral("BitBtn1"));
        });
        command->click();
        QVERIFY(registerShown.handled());
        QVERIFY(!instance);
    }

private Q_SLOTS:
    void initTestCase()
    {
        invoicetest::initTestCase();
        if (!PrivateCups::installed())
            QSKIP("cupsd is not installed (Debian packages cups, cups-client, cups-filters): no print queue to test with");
        REPORTTEST_REQUIRE_PDFTOTEXT();
        QString error;
        QVERIFY2(m_cups.prepare(&error), qPrintable(error));
        QVERIFY2(m_cups.start(&error), qPrintable(error));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), PrivateCups::printerName());
    }

    void init()
    {
        m_started = std::make_unique<invoicetest::StartedRegister>();
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla.lrf")));
    }

    void cleanup() { m_started.reset(); }

    void printParameterRecord_data()
    {
        QTest::addColumn<bool>("singleSheets");
        QTest::addColumn<int>("copies");
        QTest::addColumn<double>("counter");
        QTest::addColumn<QString>("storno");
        QTest::addColumn<QString>("sor1");
        QTest::addColumn<QString>("sor6");
        QTest::addColumn<QString>("sor7");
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
        settings::kszoveg = QString(200, QChar(0x0151)); // ő: two bytes each
        settings::szovegkell = false;
        settings::szszoveg = QStringLiteral("Köszönjük");
        fomenu->tptabla->open();
        invoicing::writePrintParameters(*fomenu->tptabla, {QStringLiteral("Számla"), counter, storno});
        fomenu->tptabla->close();
        const QStringList lines = printParameters();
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
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00003")), invoiceLines);
        print(*eladasok);
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 1.0);
        QCOMPARE(eladasok->table1LEZARVA->asString(), QStringLiteral("L"));
        QVERIFY(!fomenu->table1->isActive());
        QVERIFY(!fomenu->tptabla->isActive());

        const QString text = reporttest::pdfText(m_cups.outputFile());
        for (const QString &expected :
             {QStringLiteral("Számla"), QStringLiteral("Számlaszám: 2012-00003"), QStringLiteral("Eredeti példány."),
              QStringLiteral("Demó KFT"), QStringLiteral("Bemutató"), QStringLiteral("12345678-1-11"),
              QStringLiteral("HU12345678"), QStringLiteral("12345678-12345678-12345678"), QStringLiteral("Tűzkő Bolt Kft."),
              QStringLiteral("9021 Győr"), QStringLiteral("Árpád út 5."), QStringLiteral("87654321-2-08"),
              QStringLiteral("2012.06.20"), QStringLiteral("2012.06.19"), QStringLiteral("2012.06.28"),
              QStringLiteral("Átutalás"), QStringLiteral("Őszibarack"), QStringLiteral("Ürmös bor"), QStringLiteral("üveg"),
              QStringLiteral("27%"), QStringLiteral(" 5%"), QStringLiteral("1,000.00"), QStringLiteral("1,270.00"),
              QStringLiteral("1,200.00"), QStringLiteral("299.00"), QStringLiteral("1,499.00 Ft"),
              QStringLiteral("A késedelmi kamat"), QStringLiteral("Készült 2 példányban."), QStringLiteral("Kiállította"),
              QStringLiteral("1. oldal / 1")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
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
        const int jobs = m_cups.completedJobs();
        m_cups.clearOutput();
        eladasok->show();
        QVERIFY(QTest::qWaitForWindowActive(eladasok));
        QWidget *button = eladasok->BitBtn3;
        QTest::mouseDClick(eladasok->windowHandle(), Qt::LeftButton, {},
                           button->mapTo(eladasok, button->rect().center()));
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        QVERIFY(ui::MessageBox::shown().isEmpty());
        QCOMPARE(m_cups.completedJobs(), jobs + 1);
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00003"), QStringLiteral("POTL_FT")).toDouble(), 1.0);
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
            shown = registertest::preparedTexts(window);
            window.close();
        });
        eladasok->BitBtn6Click();
        QVERIFY(preview.handled());
        QVERIFY2(shown.contains(QStringLiteral("Nyomtatási kép")), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(shown.contains(QStringLiteral(" Eredeti példány.")));
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 0.0);
        QVERIFY(eladasok->table1LEZARVA->asString().isEmpty());
        QVERIFY(!fomenu->table1->isActive());
        print(*eladasok);
        QCOMPARE(printParameters().at(0), QStringLiteral(" Eredeti példány."));
        QCOMPARE(printParameters().at(4), QStringLiteral("Számla"));
    }

    // A template that cannot be read ends the print before the count.
    void missingTemplateCountsNothing()
    {
        invoicetest::addInvoice(invoice(QStringLiteral("2012-00005")), invoiceLines);
        QFile::remove(QStringLiteral("szamla.lrf"));
        invoicetest::answerBoxes(2);
        ui::runGuarded([] { eladasok->BitBtn3Click(); }); // as the button's handler runs

        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
        QCOMPARE(eladasok->table1POTL_FT->asFloat(), 0.0);
        QVERIFY(eladasok->table1LEZARVA->asString().isEmpty());
        QVERIFY(!fomenu->table1->isActive());
    }

    // The bilingual template of foreign-currency invoices reads the foreign
    // header's fields and the amounts in forints; the domestic data sets'
    // names are its names too.
    void foreignTemplateRenders()
    {
        QVERIFY(invoicetest::copyTemplate(QStringLiteral("szamla_en.lrf")));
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
        lines.setMasterLink(&header, QStringLiteral("KOD"), QStringLiteral("KOD"));
        report::MemoryDataSet ptabla({"SOR1", "SOR2", "SOR4", "SOR5", "SOR6", "SOR7"});
        ptabla.appendRow({" Eredeti példány.", "", "", "Számla/Invoice", "Készült 2 példányban.", ""});
        fomenu->table1->open();
        report::TableDataSet system(fomenu->table1);
        report::Report report;
        report.addDataSet(QStringLiteral("table1"), &header);
        report.addDataSet(QStringLiteral("table2"), &lines);
        report.addDataSet(QStringLiteral("System"), &system);
        report.addDataSet(QStringLiteral("ptabla"), &ptabla);
        report.loadFromFile(QStringLiteral("szamla_en.lrf"));
        const QString text = reporttest::renderedText(report);
        fomenu->table1->close();
        for (const QString &expected :
             {QStringLiteral("Számla/Invoice"), QStringLiteral("Invoice No.: 2012-00002"), QStringLiteral("Demó KFT"),
              QStringLiteral("HU12345678"), QStringLiteral("XX-12345678-12345678"), QStringLiteral("Wiener Hof GmbH"),
              QStringLiteral("ATU12345678"), QStringLiteral("EUR 300"), QStringLiteral("Tokaji aszú"),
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
        eladasok_deviza->BitBtn6Click();
        QVERIFY(preview.handled());
        QVERIFY2(shown.contains(QStringLiteral("Nyomtatási kép")), qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(eladasok_deviza->table1POTL_FT->asFloat(), 0.0);

        print(*eladasok_deviza);
        QCOMPARE(printParameters().at(4), QStringLiteral("Számla/Invoice"));
        QCOMPARE(eladasok_deviza->table1POTL_FT->asFloat(), 1.0);
        QCOMPARE(eladasok_deviza->table1LEZARVA->asString(), QStringLiteral("L"));
        const QString text = reporttest::pdfText(m_cups.outputFile());
        for (const QString &expected :
             {QStringLiteral("Számla/Invoice"), QStringLiteral("Invoice No.: 2012-00002"),
              QStringLiteral("Eredeti példány."), QStringLiteral("AT61 1904 3002 3457 3201"), QStringLiteral("EUR 300"),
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

        travel(fomenu->BitBtn6, eladasok_deviza, QStringLiteral("Devizás számlák növekvő sorrendben"),
               [](invoicing::InvoiceEntryForm &entryForm) {
            auto &entry = static_cast<Tszamlaimp1_deviza &>(entryForm);
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            invoicetest::retype(entry.ed_arfolyam, QStringLiteral("300"));
            testsupport::pressEnter();
            invoicetest::retype(entry.ed_devizakod->lineEdit(), QStringLiteral("EUR"));
            testsupport::pressEnter(); // on to the bank account
            testsupport::pressEnter(); // on to the lines
            testsupport::typeText(QStringLiteral("00001"));
            testsupport::pressEnter();
            testsupport::typeText(QStringLiteral("27")); // the rate the line waits for
            testsupport::pressEnter();
            const QRect quantity = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(0, invoicing::column::quantity));
            QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, quantity.center());
            testsupport::typeText(QStringLiteral("4"));
            testsupport::pressEnter();
            testsupport::pressEnter(); // the price the product gave
        });

        const auto stored = [](const char *field) {
            return invoicetest::storedHeader(QStringLiteral("2012-00001"), QLatin1String(field),
                                             invoicetest::Invoices::Foreign);
        };
        QCOMPARE(stored("AVNEV1").toString(), QStringLiteral("Wiener Hof GmbH"));
        QCOMPARE(stored("FIZMOD").toString(), QStringLiteral("Átutalás"));
        QCOMPARE(stored("FIZ_HAT").toString(), format::dateToStr(QDate::currentDate().addDays(30)));
        QCOMPARE(stored("NYELV").toString(), QStringLiteral("Angol"));
        QCOMPARE(stored("DEVIZAKOD").toString(), QStringLiteral("EUR"));
        QCOMPARE(stored("ARFOLYAM").toDouble(), 300.0);
        QCOMPARE(stored("BANK").toString(), settings::eubank);
        QCOMPARE(stored("SZAMLFT").toDouble(), 100.0);
        QCOMPARE(stored("AFA_ERTEK").toDouble(), 27.0);
        QCOMPARE(stored("POTL_FT").toDouble(), 1.0);
        QCOMPARE(stored("LEZARVA").toString(), QStringLiteral("L"));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("NEV"), invoicetest::Invoices::Foreign),
                 QStringList{"Tokaji aszú"});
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

        const auto enterLine = [](invoicing::InvoiceEntryForm &entry, const QString &code, const QString &quantity) {
            // Back from the customer register, the window takes the keys once it is active again.
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            entry.DBGrid1->setFocus();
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
            entry.ed_vonalkod->setFocus();
            testsupport::typeText(entry.ed_vonalkod, QStringLiteral("9789630000001"));
            invoicetest::answerBoxes(1);
            testsupport::pressEnter(entry.ed_vonalkod);
            QVERIFY2(ui::MessageBox::shown().isEmpty(),
                     qPrintable(ui::MessageBox::lastText() + QStringLiteral(" / ") + entry.ed_vonalkod->text()));
            ui::MessageBox::clear();
        }, [](QWidget &window) {
            invoicetest::answerBoxes(1);
            testsupport::clickButton(&window, QStringLiteral("BitBtn4"));
            QCOMPARE(invoicetest::shownTexts(), QStringList{"A számla lezárva, nem módosítható."});
        });

        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("NEV")), (QStringList{"Csavar", "Anyacsavar", "Könyv"}));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVNEV1")).toString(), QStringLiteral("Kovács Éva"));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("SZAMLFT")).toDouble(), 2060.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AFA_ERTEK")).toDouble(), 116.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("POTL_FT")).toDouble(), 1.0);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("LEZARVA")).toString(), QStringLiteral("L"));
        QVERIFY(invoicetest::storedHeader(kod, QStringLiteral("TELJESITVE")).toDate().isValid());
        const QString text = reporttest::pdfText(m_cups.outputFile());
        for (const QString &expected : {QStringLiteral("Kovács Éva"), QStringLiteral("Csavar"), QStringLiteral("Könyv"),
                                        QStringLiteral("2,176.00 Ft"), QStringLiteral("Eredeti példány.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
