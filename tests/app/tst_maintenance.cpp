// The maintenance commands of the "Special" menu, run through their menu
// items on a program started in a fresh data folder: deleting every invoice
// after the confirmation, and moving the products from 25% VAT to 27%.

#include "CommandTestSupport.h"

#include "AppTestSupport.h"

#include "app/Ufomenu.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "data/Unullakitolt.h"
#include "platform/dbase/file/DbaseError.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QTest>

using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;
using commandtest::OpenTable;

namespace {

// Runs the invoice deletion (MenuItem18) and the VAT change (MenuItem24) through their menu
// actions on a freshly started program whose settings year is 2013, then checks the tables, files
// and message boxes they leave behind. Each test gets its own StartedProgram from init, and
// cleanup drops it, so invoices from addInvoices or products from vatChange never carry into the
// next test. Deletion is checked three ways: answered Yes, answered No, and answered Yes while
// another open table blocks it. The VAT command is run twice, to show that a second run changes
// nothing. confirmation is the exact text the first box must show.
const QString confirmation = QStringLiteral(
    " Valóban törli a bizonylatokat ?\nHa ezt a pontot futtatja, véglegesen törlődnek a bizonylatai.\n \n"
    "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL dolgozott.");

// These are the header fields the deletion fills in its one placeholder row, and every other
// header field must come out null; addInvoices also uses them, with DATUM and SZAMLFT appended.
const QStringList headerFields{QStringLiteral("KOD"), QStringLiteral("AVKOD"), QStringLiteral("AVNEV1")};
// addInvoices and vatChange both give invoice lines these fields; AFA is the line's own rate,
// which the VAT command must leave unchanged.
const QStringList lineFields{QStringLiteral("KOD"), QStringLiteral("CIKKSZAM"), QStringLiteral("KESZLET"),
                             QStringLiteral("AFA")};

// The name must exist among fomenu's children, because findChild returns null otherwise and that
// pointer is used at once.
void trigger(const char *name)
{
    fomenu->findChild<QAction *>(QLatin1String(name))->trigger();
}

// A few invoices of both kinds, with their lines.
void addInvoices()
{
    // The same three headers and lines go into both the domestic (false) and the foreign (true)
    // tables. One of them is a 2011 invoice, and one line has a negative quantity.
    for (const bool foreign : {false, true}) {
        OpenTable headers(data::tables::invoiceHeaders(foreign));
        headers.add(headerFields + QStringList{QStringLiteral("DATUM"), QStringLiteral("SZAMLFT")},
                    {{"2012-00007", "00001", "Első Kft.", "2012.03.01", "1000"},
                     {"2011-00012", "00002", "Második Bt.", "2011.12.30", "2500"},
                     {"2012-00008", "00001", "Első Kft.", "2012.03.02", "300"}});
        OpenTable lines(data::tables::invoiceLines(foreign));
        lines.add(lineFields, {{"2012-00007", "00001", "2", "27"},
                               {"2011-00012", "00002", "1", "25"},
                               {"2012-00008", "00001", "-2", "27"}});
    }
}

// The invoice number the next new invoice of a header table gets: the
// greatest number's serial (characters 6 to 10) plus one, after the year.
QString nextInvoiceNumber(bool foreign, const QString &year)
{
    // The second argument orders the table by kod, so last() reaches the greatest invoice number
    // rather than the last stored record.
    OpenTable headers(data::tables::invoiceHeaders(foreign), QStringLiteral("kod"));
    headers->last();
    // For the placeholder "2013-00001", mid(5, 5) gives "00001", so the serial is 1, and the
    // result is "2013" + "-" + nullakitolt(2, 5), which the test expects to be "2013-00002".
    const int serial = headers->fieldByName(QStringLiteral("KOD"))->asString().mid(5, 5).toInt();
    return year + QLatin1Char('-') + nullakitolt(serial + 1, 5);
}

// The files no invoice deletion may touch.
const QStringList untouchedFiles{QStringLiteral("mktetwork.dbf"), QStringLiteral("mktetwork_deviza.dbf"),
                                 QStringLiteral("forg100.dbf"),   QStringLiteral("kulbefej.dbf"),
                                 QStringLiteral("kbtet.dbf"),     QStringLiteral("kbtetwork.dbf"),
                                 QStringLiteral("ptabla.dbf"),    QStringLiteral("cikktorzs.dbf"),
                                 QStringLiteral("ugyfelek.dbf"),  QStringLiteral("System.DBF")};

// Each file name maps to its bytes, so two snapshots compare equal only when every listed file is
// unchanged byte for byte.
QMap<QString, QByteArray> contentsOf(const QStringList &files)
{
    QMap<QString, QByteArray> contents;
    for (const QString &file : files)
        contents.insert(file, testsupport::readFile(file));
    return contents;
}

} // namespace

// init builds a separate program for each test and cleanup destroys it, so the data folder and the
// record of shown boxes always start fresh.
class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { commandtest::initTestCase(); }
    void init();
    void cleanup() { m_program.reset(); }

    void deleteInvoices_data();
    void deleteInvoices();
    void deletionAnsweredNo();
    void deletionStopsWhereTheExclusiveOpenFails();
    void vatChange_data();
    void vatChange();

private:
    std::unique_ptr<commandtest::StartedProgram> m_program;
};

void TestMaintenance::init()
{
    // The lambda writes the settings before the program starts and sets AKTEV to 2013. That year
    // is why the placeholder header and the next invoice number both begin with 2013.
    m_program = std::make_unique<commandtest::StartedProgram>(
        [] { apptest::writeSettings({{{QStringLiteral("AKTEV"), QStringLiteral("2013")}}}); });
    // Startup must show no box, so every box counted later comes from the command under test.
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestMaintenance::deleteInvoices_data()
{
    // The test runs once with invoices present and once on the empty tables of a fresh start, and
    // the deletion must end in the same state both times.
    QTest::addColumn<bool>("withInvoices");
    QTest::newRow("invoices of both kinds") << true;
    QTest::newRow("tables already empty") << false;
}

void TestMaintenance::deleteInvoices()
{
    QFETCH(bool, withInvoices);
    if (withInvoices)
        addInvoices();
    // The snapshot is taken after the invoices are added, so only changes the command itself makes
    // can fail the comparison.
    const auto before = contentsOf(untouchedFiles);

    // The one Yes answers the confirmation, and the information box that reports the end follows
    // it, making two boxes in all.
    commandtest::answerNextBoxes({Answer::Yes});
    trigger("MenuItem18");
    QCOMPARE(ui::MessageBox::shown().size(), 2);
    QCOMPARE(ui::MessageBox::shown().at(0).kind, Kind::Confirmation);
    QCOMPARE(ui::MessageBox::shown().at(0).text, confirmation);
    QCOMPARE(ui::MessageBox::shown().at(1).kind, Kind::Information);
    QCOMPARE(ui::MessageBox::shown().at(1).text, QStringLiteral("A törlés befejeződött."));

    for (const bool foreign : {false, true}) {
        OpenTable headers(data::tables::invoiceHeaders(foreign));
        // The placeholder of the settings' year, and nothing else in it.
        QCOMPARE(headers.rows(headerFields),
                 (QList<QStringList>{{"2013-00001", "0000", "Módosítani kell."}}));
        // Every field outside headerFields, such as DATUM and SZAMLFT, must be null in the
        // placeholder; when one is not, its name is printed.
        for (const dbase::Field *field : headers->fields()) {
            if (!headerFields.contains(field->fieldName()))
                QVERIFY2(field->isNull(), qPrintable(field->fieldName()));
        }
        OpenTable lines(data::tables::invoiceLines(foreign));
        QVERIFY(lines->isEmpty());
        // The placeholder's serial 00001 must be the highest left, so numbering starts again at
        // 00002 in the settings year.
        QCOMPARE(nextInvoiceNumber(foreign, QStringLiteral("2013")), QStringLiteral("2013-00002"));
    }
    // None of these files may differ from the earlier snapshot, whether the tables held invoices
    // or were already empty.
    QCOMPARE(contentsOf(untouchedFiles), before);

    // The header components open shared again for everyone else.
    OpenTable other(data::tables::invoiceHeaders(false));
    adat->tmszkifej->open();
    QVERIFY(adat->tmszkifej->isActive());
    adat->tmszkifej->close();
    // The other three components must also be closed after the command, not left active.
    QVERIFY(!adat->tmktet->isActive() && !adat->tmszkifej_deviza->isActive() && !adat->tmktet_deviza->isActive());
}

void TestMaintenance::deletionAnsweredNo()
{
    addInvoices();
    // The snapshot covers the whole data folder, so after a No not a single file may change.
    const auto before = datatest::folderContents(m_program->folder().path());
    commandtest::answerNextBoxes({Answer::No});
    trigger("MenuItem18");
    // Only the confirmation appears; no completion box follows a No.
    QCOMPARE(commandtest::messages(), QStringList{confirmation});
    QCOMPARE(datatest::folderContents(m_program->folder().path()), before);
}

void TestMaintenance::deletionStopsWhereTheExclusiveOpenFails()
{
    addInvoices();
    const auto before = datatest::folderContents(m_program->folder().path());
    {
        // Another window holds the domestic invoices open (a list's preview).
        OpenTable holder(data::tables::invoiceHeaders(false));
        // holder keeps the domestic headers open through this block, so the command's exclusive
        // open fails. The second box is an error report, and the unchanged folder shows that
        // nothing was deleted before the failure, not even in the foreign tables.
        commandtest::answerNextBoxes({Answer::Yes});
        trigger("MenuItem18");
        QCOMPARE(ui::MessageBox::shown().size(), 2);
        QCOMPARE(ui::MessageBox::shown().at(1).kind, Kind::ErrorReport);
        QCOMPARE(datatest::folderContents(m_program->folder().path()), before);
    }
    // Nothing is left open or exclusive behind the failed command.
    QVERIFY(!adat->tmszkifej->isActive());
    // Once holder is gone, a new shared open alongside tmszkifej's own open shows that no
    // exclusive hold survived the error.
    OpenTable other(data::tables::invoiceHeaders(false));
    adat->tmszkifej->open();
    QVERIFY(adat->tmszkifej->isActive());
    adat->tmszkifej->close();
}

void TestMaintenance::vatChange_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Only the 25 rates become 27; the 27, 5, 0, 18 and empty rates stay as they are.
    QTest::newRow("mixed rates") << QStringList{"25", "27", "5", "25", "0", "", "18"}
                                 << QStringList{"27", "27", "5", "27", "0", "", "18"};
    QTest::newRow("no product at 25") << QStringList{"27", "5"} << QStringList{"27", "5"};
    // An empty product register still produces the completion message.
    QTest::newRow("empty product table") << QStringList{} << QStringList{};
}

void TestMaintenance::vatChange()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QList<QStringList> products;
    QList<QStringList> expected;
    for (int i = 0; i < before.size(); ++i) {
        // Codes out of order: the command walks the stored order.
        const QString code = nullakitolt(before.size() - i, 5);
        products.append({code, QStringLiteral("Termék %1").arg(i), before.at(i), QStringLiteral("100,5")});
        // Name and price are the same in products and expected; the two differ only in AFA.
        expected.append({code, QStringLiteral("Termék %1").arg(i), after.at(i), QStringLiteral("100,5")});
    }
    const QStringList fields{QStringLiteral("KOD"), QStringLiteral("NEV"), QStringLiteral("AFA"),
                             QStringLiteral("ELADAR")};
    OpenTable(data::tables::productRegister()).add(fields, products);
    // Invoice lines keep their rates.
    OpenTable(data::tables::invoiceLines(false)).add(lineFields, {{"2013-00001", "00001", "1", "25"}});
    // These are the bytes of mktet.dbf before any run, compared again after both runs, so the
    // invoice line at 25 must keep its rate.
    const QByteArray lines = testsupport::readFile(QStringLiteral("mktet.dbf"));

    // By the second run no product is at 25 any more, so cikktorzs.dbf must come out byte for byte
    // as the first run left it.
    for (int run = 0; run < 2; ++run) {
        const QByteArray stored = testsupport::readFile(QStringLiteral("cikktorzs.dbf"));
        // No answers are given, because the only box the command shows is the information message.
        commandtest::answerNextBoxes();
        trigger("MenuItem24");
        QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Az ÁFA konverziója befejeződött.")});
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);
        QCOMPARE(OpenTable(data::tables::productRegister()).rows(fields), expected);
        if (run == 1)
            QCOMPARE(testsupport::readFile(QStringLiteral("cikktorzs.dbf")), stored);
        // After each run the command must have closed the product register it used.
        QVERIFY(!adat->tcikktorzs->isActive());
    }
    QCOMPARE(testsupport::readFile(QStringLiteral("mktet.dbf")), lines);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
