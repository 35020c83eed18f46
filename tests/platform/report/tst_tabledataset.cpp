// The report engine over real tables: the table's order, its cursor put
// back, detail rows through the master link, the values of field objects,
// and the table's own error when its file is missing.
#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QTest>

#include <memory>

using dbase::Field;
using dbase::FieldType;
using dbase::Table;
using report::Report;
using report::TableDataSet;

namespace {

// Nine header columns. SZAMLFT is a Float with 8 decimals and TELJESITVE is a Date, so fieldValues
// can read a number and a date back. MEGJEGYZES is a Memo, so long text is covered as well.
const dbase::FieldDefs headerFields = {
    {"KOD", FieldType::Character, 10, 0},   {"AVNEV1", FieldType::Character, 50, 0},
    {"AVIRSZAM", FieldType::Character, 6, 0}, {"AVVAROS", FieldType::Character, 30, 0},
    {"DATUM", FieldType::Character, 12, 0}, {"SZAMLFT", FieldType::Float, 18, 8},
    {"FIZMOD", FieldType::Character, 20, 0}, {"TELJESITVE", FieldType::Date, 8, 0},
    {"MEGJEGYZES", FieldType::Memo, 10, 0},
};

// Line rows carry their header's code in KOD, the field that invoiceLinesFollowTheHeader links to
// the header table.
const dbase::FieldDefs lineFields = {
    {"KOD", FieldType::Character, 10, 0},      {"NEV", FieldType::Character, 50, 0},
    {"KESZLET", FieldType::Float, 18, 8},      {"MEGYSEG", FieldType::Character, 20, 0},
    {"EGYSEGAR", FieldType::Float, 18, 8},     {"AFA", FieldType::Numeric, 9, 0},
};

// A single index tag named KOD over the KOD field. walksTheTableInItsOrder and the master link
// select it as "kod" in lower case.
const dbase::TagDefs kodTag = {{"KOD", "KOD", false, false}};

std::unique_ptr<Table> makeTable(const QString &name, const dbase::FieldDefs &fields)
{
    auto table = std::make_unique<Table>();
    table->setTableName(name);
    // AutoCreate lets open() succeed in a fresh, empty folder. missingTableFile switches back to
    // Normal to get the table's own error instead.
    table->setOpenMode(dbase::OpenMode::AutoCreate);
    table->setStoredDefs(fields);
    table->setIndexDefs(kodTag);
    // The path is set just before each open, not here, so the table file is looked up relative to
    // the working folder at the moment it opens.
    table->beforeOpen = [](Table &t) { t.setFilePath(QStringLiteral(".\\")); };
    return table;
}

void set(Table &table, const char *field, const QVariant &value)
{
    // Throws nothing of its own. It expects the field to exist, because the pointer from
    // fieldByName is used without a check.
    table.fieldByName(QLatin1String(field))->setValue(value);
}

void addHeader(Table &table, const QString &kod, const QString &name, double net, const QDate &paid = QDate())
{
    // append() then post() writes one complete row. Fields left unset stay blank.
    table.append();
    set(table, "KOD", kod);
    set(table, "AVNEV1", name);
    set(table, "AVIRSZAM", QStringLiteral("9021"));
    set(table, "AVVAROS", QStringLiteral("Győr"));
    set(table, "DATUM", QStringLiteral("2024.01.02"));
    set(table, "SZAMLFT", net);
    set(table, "FIZMOD", QStringLiteral("Átutalás"));
    // The default QDate() is invalid, so TELJESITVE stays blank unless a paid date is passed.
    // invoiceLinesFollowTheHeader depends on this to print one date only.
    if (paid.isValid())
        set(table, "TELJESITVE", paid);
    table.post();
}

void addLine(Table &table, const QString &kod, const QString &name, double quantity, double price, int rate)
{
    table.append();
    set(table, "KOD", kod);
    set(table, "NEV", name);
    set(table, "KESZLET", quantity);
    set(table, "MEGYSEG", QStringLiteral("db"));
    set(table, "EGYSEGAR", price);
    set(table, "AFA", rate);
    // Each line row is posted at once, so a master link set later still sees every row.
    table.post();
}

QString render(Report &report, const QString &templateName)
{
    // The template is copied into the current data folder first, because loadFromFile resolves the
    // name against that folder.
    reporttest::copyTemplate(templateName);
    report.loadFromFile(templateName);
    return reporttest::renderedText(report);
}

} // namespace

class TableDataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed C locale keeps the decimal point, so texts such as "600.00" and "1234.00" match
        // on any machine.
        QLocale::setDefault(QLocale::c());
        REPORTTEST_REQUIRE_PDFTOTEXT();
    }

    // The report opens the closed table when it is prepared and lists the
    // rows in the table's current order: stored order without a tag.
    void walksTheTableInItsOrder_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("order");
        // Stored order is append order: 00003, 00001, 00002.
        QTest::newRow("stored order") << "" << QStringList{"2024-00003", "2024-00001", "2024-00002"};
        QTest::newRow("tag kod") << "kod" << QStringList{"2024-00001", "2024-00002", "2024-00003"};
    }

    void walksTheTableInItsOrder()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, order);
        testsupport::DataFolder folder;
        auto headers = makeTable(QStringLiteral("fej.dbf"), headerFields);
        headers->open();
        addHeader(*headers, QStringLiteral("2024-00003"), QStringLiteral("Árvíztűrő Kft."), 300);
        addHeader(*headers, QStringLiteral("2024-00001"), QStringLiteral("Őrült Űrhajó Bt."), 100);
        addHeader(*headers, QStringLiteral("2024-00002"), QStringLiteral("Tükörfúró Zrt."), 200);
        // The table is closed before the report sees it, so the report's own open is what is being
        // tested.
        headers->close();
        // The tag is chosen while the table is closed. An empty name leaves it in stored order.
        headers->setIndexName(tag);

        TableDataSet frDBDataSet1(headers.get());
        report::MemoryDataSet issuer({QStringLiteral("NEV")});
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &frDBDataSet1);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
        const QString text = render(report, QStringLiteral("lista.lrf"));

        // The report leaves the table open after rendering rather than closing it again.
        QVERIFY(headers->isActive());
        qsizetype from = 0;
        // Each code is searched from where the previous one was found, so the rows must appear in
        // exactly this order. For stored order, 00001 is only looked for after the position of
        // 00003.
        for (const QString &kod : order) {
            const qsizetype at = text.indexOf(kod, from);
            QVERIFY2(at >= 0, qPrintable(text));
            from = at;
        }
        // The accented name must survive the trip through the PDF to the extracted text.
        QVERIFY2(text.contains(QStringLiteral("Őrült Űrhajó Bt.")), qPrintable(text));
        // 600.00 matches 300 + 100 + 200, the SZAMLFT of all three rows, so it needs every row to
        // have been read.
        QVERIFY2(text.contains(QStringLiteral("600.00")), qPrintable(text));
    }

    // The invoice prints the current header only, with its own lines through
    // the master link, and leaves both tables where they were.
    void invoiceLinesFollowTheHeader()
    {
        testsupport::DataFolder folder;
        auto headers = makeTable(QStringLiteral("fej.dbf"), headerFields);
        auto lines = makeTable(QStringLiteral("tetel.dbf"), lineFields);
        headers->open();
        lines->open();
        addHeader(*headers, QStringLiteral("2024-00001"), QStringLiteral("Első Vevő"), 10);
        // Only this header gets a paid date. The 2013.01.05 checked below can therefore come from
        // no other row.
        addHeader(*headers, QStringLiteral("2024-00002"), QStringLiteral("Második Vevő"), 1234, QDate(2013, 1, 5));
        addLine(*lines, QStringLiteral("2024-00002"), QStringLiteral("Fűrészáru"), 2, 500, 27);
        // A line of the other header. It must be filtered out by the link (checked by the "Idegen
        // tétel" assertion and rowCount 2 below).
        addLine(*lines, QStringLiteral("2024-00001"), QStringLiteral("Idegen tétel"), 1, 10, 27);
        addLine(*lines, QStringLiteral("2024-00002"), QStringLiteral("Könyv"), 1, 234, 0);
        // Links lines.KOD to the current header's KOD through the kod tag. It is set after the
        // rows exist, so the filter applies to rows already posted.
        lines->setMasterLink(headers.get(), QStringLiteral("KOD"), QStringLiteral("kod"));
        // Puts the header table on its second row, the one the invoice must print.
        QVERIFY(headers->locate(QStringLiteral("KOD"), QStringLiteral("2024-00002"), {}));
        // Remembered so the test can confirm the report put the cursor back afterwards.
        const int headerRow = headers->currentRow();

        TableDataSet frDBDataSet1(headers.get());
        TableDataSet frDBDataSet2(lines.get());
        report::MemoryDataSet parameters({QStringLiteral("SOR1"), QStringLiteral("SOR2"), QStringLiteral("SOR5"), QStringLiteral("SOR7")});
        parameters.appendRow({QStringLiteral(" Eredeti példány."), QString(), QStringLiteral("Számla"), QString()});
        report::MemoryDataSet issuer({QStringLiteral("NEV")});
        Report report;
        report.addDataSet(QStringLiteral("fej"), &frDBDataSet1);
        report.addDataSet(QStringLiteral("tetel"), &frDBDataSet2);
        report.addDataSet(QStringLiteral("nyomtatas"), &parameters);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
        const QString text = render(report, QStringLiteral("szamla.lrf"));

        QVERIFY2(text.contains(QStringLiteral("Számlaszám: 2024-00002")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Teljesítve: 2013.01.05")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Fűrészáru")) && text.contains(QStringLiteral("Könyv")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("TAM")) && text.contains(QStringLiteral("27%")), qPrintable(text));
        // 1234.00 equals both the header's SZAMLFT and the line total 2 × 500 + 1 × 234.
        QVERIFY2(text.contains(QStringLiteral("Nettó összesen: 1234.00")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Idegen tétel")));
        QVERIFY(!text.contains(QStringLiteral("Első Vevő")));
        QCOMPARE(headers->currentRow(), headerRow);
        QCOMPARE(headers->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("2024-00002"));
        // Two of the three line rows carry 2024-00002, so after the report the filter still shows
        // just those two.
        QCOMPARE(lines->rowCount(), 2);
    }

    // What templates read from field objects.
    void fieldValues()
    {
        testsupport::DataFolder folder;
        auto headers = makeTable(QStringLiteral("fej.dbf"), headerFields);
        for (const dbase::FieldDef &def : headerFields) {
            const QString name = QString::fromLatin1(def.name);
            // Declares a field object for every stored column. Date, Float and Memo keep their
            // kind, and every other type, here Character, becomes Text.
            headers->addField(name, def.type == FieldType::Date ? Field::Kind::Date
                                    : def.type == FieldType::Float ? Field::Kind::Float
                                    : def.type == FieldType::Memo ? Field::Kind::Memo : Field::Kind::Text,
                              def.width);
        }
        // A field that the file lacks still exists for the data set: hasField is true, but its
        // value is empty.
        headers->addField(QStringLiteral("ALAP27"), Field::Kind::Integer); // the file lacks it
        Field *gross = headers->addCalculatedField(QStringLiteral("brutto"), Field::Kind::Currency);
        // Fills brutto only when FIZMOD is Készpénz. For other rows the calculated field stays
        // empty, as the row 0 checks show.
        headers->onCalcFields = [gross](Table &t) {
            if (t.fieldByName(QStringLiteral("FIZMOD"))->asString() == QStringLiteral("Készpénz"))
                gross->setAsFloat(t.fieldByName(QStringLiteral("SZAMLFT"))->asFloat() * 1.27);
        };
        TableDataSet data(headers.get());
        data.open();
        // Before any row exists there is no current row, -1, and fields read as empty.
        QCOMPARE(data.currentRow(), -1);
        QVERIFY(data.value(QStringLiteral("KOD")).isEmpty());

        headers->append();
        set(*headers, "KOD", QStringLiteral("2024-00001"));
        set(*headers, "AVNEV1", QStringLiteral("Őrült Űrhajó Bt."));
        set(*headers, "FIZMOD", QStringLiteral("Átutalás"));
        set(*headers, "MEGJEGYZES", QStringLiteral("Hosszú megjegyzés ő ű"));
        headers->post();
        headers->append();
        set(*headers, "KOD", QStringLiteral("2024-00002"));
        set(*headers, "FIZMOD", QStringLiteral("Készpénz"));
        set(*headers, "SZAMLFT", 100.0);
        set(*headers, "TELJESITVE", QDate(2024, 3, 1));
        headers->post();
        // After the second post the table sits on that row, whose FIZMOD triggers the calculation,
        // so brutto already holds a number.
        QVERIFY(data.value(QStringLiteral("brutto")).isNumber());

        data.moveToRow(0);
        QCOMPARE(data.currentRow(), 0);
        // The field name is matched in lower case as well.
        QCOMPARE(data.value(QStringLiteral("avnev1")).text(), QStringLiteral("Őrült Űrhajó Bt."));
        QCOMPARE(data.value(QStringLiteral("MEGJEGYZES")).text(), QStringLiteral("Hosszú megjegyzés ő ű"));
        QVERIFY(data.value(QStringLiteral("SZAMLFT")).isNumber()); // blank number reads as 0
        QCOMPARE(data.value(QStringLiteral("SZAMLFT")).number(), 0.0);
        // A date never set reads as empty, unlike the blank number above, which reads as 0.
        QVERIFY(data.value(QStringLiteral("TELJESITVE")).isEmpty());
        QVERIFY(data.value(QStringLiteral("ALAP27")).isEmpty());
        QVERIFY(data.value(QStringLiteral("brutto")).isEmpty());
        QVERIFY(data.hasField(QStringLiteral("ALAP27")));
        QVERIFY(!data.hasField(QStringLiteral("NINCS")));

        data.moveToRow(1);
        QCOMPARE(data.value(QStringLiteral("TELJESITVE")).date(), QDate(2024, 3, 1));
        QCOMPARE(data.value(QStringLiteral("SZAMLFT")).number(), 100.0);
        // 100 × 1.27 = 127, computed by onCalcFields once the table moves to row 1.
        QCOMPARE(data.value(QStringLiteral("brutto")).number(), 127.0);
    }

    // The table component's own error reaches the caller unchanged.
    void missingTableFile()
    {
        testsupport::DataFolder folder;
        auto headers = makeTable(QStringLiteral("mszkifej.dbf"), headerFields);
        // Normal mode with no file in the fresh folder makes the open fail. No open happens until
        // the report is prepared.
        headers->setOpenMode(dbase::OpenMode::Normal);
        TableDataSet frDBDataSet1(headers.get());
        report::MemoryDataSet issuer({QStringLiteral("NEV")});
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &frDBDataSet1);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
        QVERIFY(reporttest::copyTemplate(QStringLiteral("lista.lrf")));
        report.loadFromFile(QStringLiteral("lista.lrf"));
        // The exception type thrown is the table's DbaseError, not a report error.
        QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, report.prepareReport());
        // A failed preparation leaves no half-built result behind.
        QVERIFY(!report.preparedReport());
    }
};

QTEST_MAIN(TableDataSetTest)
#include "tst_tabledataset.moc"
