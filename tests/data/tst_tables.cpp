// Every table component definition creates its file with the stored layout
// and tags the program relies on, and the rules every table follows: tags
// by a name the file lacks, unbound field objects, texts cut to the field
// object's width.

#include "DataTestSupport.h"

#include "data/Layouts.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using data::TableDefinition;
namespace tables = data::tables;

// Registering the type lets a TableDefinition be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(data::TableDefinition)

class TestTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createdFile_data();
    void createdFile();
    void normalModeNeverCreates_data();
    void normalModeNeverCreates();
    void existingFileKeepsItsTags();
    void tagNameTheFileLacks();
    void fewerTagsListedThanTheFileHas();
    void unboundFieldObject();
    void textCutToFieldObjectWidth_data();
    void textCutToFieldObjectWidth();
    void layoutFieldObjects();
};

void TestTables::initTestCase()
{
    // Set once for the whole run, before any slot opens a file.
    dbase::DbfFile::setSyncWrites(false);
}

namespace {

// Tags are written as space-separated TAG=expression pairs, the form datatest::storedTags returns.
// This list is shared by the three invoice header tables. KOD and CKOD both key on KOD.
const QString headerTagList = QStringLiteral("KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CSZLSZAM=SZLSZAM CAVKOD=AVKOD");
// This list is shared by mktet, mktet_deviza, mktetwork and mktetwork_deviza. The domestic entry
// window's definition of mktetwork lists only its first two tags.
const QString lineTagList = QStringLiteral(
    "KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CAVKOD=AVKOD CCVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM");
// It differs from lineTagList in its tag names CVONALKOD and VAVKOD, and in their places.
const QString kbtetTagList = QStringLiteral(
    "KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM VAVKOD=AVKOD");
// The NEV tag keys on UPPER(NEV). Both the town register and the calendar would create a file with
// these tags.
const QString upperNameTagList = QStringLiteral("NEV=UPPER(NEV) KOD=KOD CKOD=KOD CNEV=NEV");

bool hasMemo(const dbase::FieldDefs &fields)
{
    // A memo field in the definition predicts that a memo file is created beside the dbf;
    // createdFile checks that.
    return std::any_of(fields.cbegin(), fields.cend(),
                       [](const dbase::FieldDef &f) { return f.type == dbase::FieldType::Memo; });
}

} // namespace

void TestTables::createdFile_data()
{
    // tags is empty when the table has no tags. lastField is written as name, type letter, width
    // and decimals.
    QTest::addColumn<TableDefinition>("definition");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("lastField");

    // Settings tables.
    QTest::newRow("System.DBF") << tables::settings() << 78 << "" << "TELEPHELYK2 C 3 0";
    QTest::newRow("system1") << tables::system1() << 32 << "" << "SZAM9 N 18 8";
    QTest::newRow("ptabla") << tables::ptabla() << 36 << "" << "MEMO9 M 10 0";
    QTest::newRow("szinek, main window") << tables::szinek() << 25 << "" << "SZIN25 C 12 0";
    // This names the same file and layout as the main window's szinek, so both must create an
    // identical file.
    QTest::newRow("szinek, data module") << tables::dataModuleSzinek() << 25 << "" << "SZIN25 C 12 0";
    QTest::newRow("hang") << tables::hang() << 4 << "" << "HANGERO N 9 0";
    // Registers, calendar, stock card.
    QTest::newRow("cikktorzs") << tables::productRegister() << 20
                               << "KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CVONALKOD=VONALKOD" << "VONALKOD C 13 0";
    // The data module and the customer register make the same ugyfelek file, with the same tags in
    // a different order.
    QTest::newRow("ugyfelek, data module") << tables::dataModuleUgyfelek() << 19
                                           << "CKOD=KOD CNEV=NEV1 KOD=KOD NEV1=NEV1" << "ADOSZAM C 20 0";
    QTest::newRow("ugyfelek, customer register") << tables::customerRegister() << 19
                                                 << "KOD=KOD NEV1=NEV1 CKOD=KOD CNEV=NEV1" << "ADOSZAM C 20 0";
    QTest::newRow("varosok, data module") << tables::dataModuleVarosok() << 5 << "NEV=NEV KOD=KOD CKOD=KOD CNEV=NEV"
                                          << "INFORMACIO M 10 0";
    QTest::newRow("varosok, town register") << tables::townRegister() << 5 << upperNameTagList << "INFORMACIO M 10 0";
    QTest::newRow("itjsztj") << tables::dataModuleItjsztj() << 5 << "CKOD=KOD CNEV=NEV" << "INFORMACIO M 10 0";
    // The data module creates naptar1 without tags, while the calendar would create it with
    // upperNameTagList; tagNameTheFileLacks relies on the first case.
    QTest::newRow("naptar1, data module") << tables::dataModuleNaptar() << 5 << "" << "INFORMACIO M 10 0";
    QTest::newRow("naptar1, calendar") << tables::calendar() << 5 << upperNameTagList << "INFORMACIO M 10 0";
    QTest::newRow("forg100") << tables::stockCard() << 13 << "IDOKOD=IDOKOD VEVOKOD=VEVOKOD" << "EGYENLEGFT N 18 8";
    // Invoices.
    QTest::newRow("mszkifej") << tables::invoiceHeaders(false) << 38 << headerTagList << "ALAP27 N 9 0";
    // The foreign variant stores 43 fields instead of 38, and its ALAP27 is N 18 8 rather than N 9
    // 0.
    QTest::newRow("mszkifej_deviza") << tables::invoiceHeaders(true) << 43 << headerTagList << "ALAP27 N 18 8";
    QTest::newRow("kulbefej") << tables::kulbefej() << 40 << headerTagList << "ALAP27 N 18 8";
    QTest::newRow("mktet") << tables::invoiceLines(false) << 31 << lineTagList << "VONALKOD C 20 0";
    QTest::newRow("mktet_deviza") << tables::invoiceLines(true) << 31 << lineTagList << "VONALKOD C 20 0";
    QTest::newRow("mktetwork") << tables::invoiceWork(false) << 30 << lineTagList << "VONALKOD C 20 0";
    QTest::newRow("mktetwork_deviza") << tables::invoiceWork(true) << 30 << lineTagList << "VONALKOD C 20 0";
    // The same mktetwork file, created with only two of the seven tags the data module gives it.
    QTest::newRow("mktetwork, domestic entry window") << tables::domesticEntryWork() << 30
                                                      << "KOD=KOD CIKKSZAM=CIKKSZAM" << "VONALKOD C 20 0";
    QTest::newRow("kbtet") << tables::kbtet() << 31 << kbtetTagList << "VONALKOD C 20 0";
    QTest::newRow("kbtetwork") << tables::kbtetwork() << 30 << kbtetTagList << "VONALKOD C 20 0";
}

void TestTables::createdFile()
{
    QFETCH(TableDefinition, definition);
    QFETCH(int, fieldCount);
    QFETCH(QString, tags);
    QFETCH(QString, lastField);

    testsupport::DataFolder folder;
    dbase::Table table;
    // In an empty folder, setUpTable followed by open() creates the file.
    data::setUpTable(table, definition);
    table.open();
    QVERIFY(table.isEmpty());
    table.close();

    // tableName is a file name, resolved inside the test's data folder.
    const QString path = folder.file(definition.tableName);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QStringList fields = datatest::storedFields(path);
    // The stored columns must match the definition's fields one for one, in order.
    QCOMPARE(fields, datatest::layoutFields(definition.fields));
    QCOMPARE(fields.size(), fieldCount);
    // Checking the last column also catches a layout cut short or a changed width on its final
    // field.
    QCOMPARE(fields.last(), lastField);
    QCOMPARE(datatest::storedTags(path), tags);
    // A file without tags has no index file; one without memo fields no memo file.
    QCOMPARE(QFileInfo::exists(dbase::DbfFile::indexPathFor(path)), !tags.isEmpty());
    // The memo file is expected exactly when hasMemo finds a memo field.
    QCOMPARE(QFileInfo::exists(dbase::DbfFile::memoPathFor(path)), hasMemo(definition.fields));

    // Checks from here on compare the file against datatest::dump's JSON.
    MEROVALD_REQUIRE_DBFDUMP();
    const QJsonObject dumped = datatest::dump(path);
    QCOMPARE(datatest::dumpedFields(dumped), fields);
    QCOMPARE(datatest::dumpedTags(dumped), tags);
    QCOMPARE(dumped.value(QLatin1String("record_count")).toInt(), 0);
}

void TestTables::normalModeNeverCreates_data()
{
    QTest::addColumn<TableDefinition>("definition");
    // These definitions only open existing files.
    QTest::newRow("VTSZ register") << tables::vtszRegister();
    QTest::newRow("invoice lists") << tables::invoiceListHeaders();
}

void TestTables::normalModeNeverCreates()
{
    QFETCH(TableDefinition, definition);
    testsupport::DataFolder folder;
    dbase::Table table;
    data::setUpTable(table, definition);
    // open() throws because the file is missing, and leaves the table inactive.
    QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, table.open());
    QVERIFY(!table.isActive());
    // Failing to open also creates nothing.
    QVERIFY(!QFileInfo::exists(folder.file(definition.tableName)));
}

void TestTables::existingFileKeepsItsTags()
{
    // The first creator decides the tags: the town register opening a file
    // that the data module made neither adds its UPPER(NEV) tag nor drops one.
    testsupport::DataFolder folder;
    // The data module's definition creates varosok.dbf with its own four tags.
    datatest::openAndClose(tables::dataModuleVarosok());
    const QString path = folder.file(QStringLiteral("varosok.dbf"));
    // The raw index bytes are kept so that any rewrite of the index file would show as a
    // difference.
    const auto before = testsupport::readFile(dbase::DbfFile::indexPathFor(path));

    dbase::Table register1;
    data::setUpTable(register1, tables::townRegister());
    register1.open();
    // "kod" is one of the file's tags, so the town register selects it.
    QCOMPARE(register1.indexName().toLower(), QStringLiteral("kod"));
    register1.close();
    QCOMPARE(datatest::storedTags(path), QStringLiteral("NEV=NEV KOD=KOD CKOD=KOD CNEV=NEV"));
    // The index file is byte for byte unchanged.
    QCOMPARE(testsupport::readFile(dbase::DbfFile::indexPathFor(path)), before);
}

void TestTables::tagNameTheFileLacks()
{
    // naptar1.dbf as the data module makes it has no tags; the calendar
    // selects "kod" at open and still lists the days in record order.
    testsupport::DataFolder folder;
    {
        // The block destroys this table before the calendar opens the same file.
        dbase::Table module;
        data::setUpTable(module, tables::dataModuleNaptar());
        module.open();
        // The days are appended out of date order, so a walk in key order would differ from record
        // order.
        for (const char *day : {"03.15", "01.01", "02.14"}) {
            module.append();
            module.fieldByName(QStringLiteral("KOD"))->setAsString(QString::fromLatin1(day));
            module.post();
        }
        module.close();
    }

    dbase::Table calendar;
    data::setUpTable(calendar, tables::calendar());
    // The calendar selects "kod" at open, but the file has no such tag. The walk below therefore
    // follows record order.
    calendar.open();
    QStringList order;
    for (calendar.first(); !calendar.eof(); calendar.next())
        order << calendar.fieldByName(QStringLiteral("KOD"))->asString();
    QCOMPARE(order, QStringList({"03.15", "01.01", "02.14"}));

    // Another missing name keeps the current record where it is.
    calendar.first();
    calendar.next();
    // Record numbers start at 1, so first() followed by next() lands on record 2.
    QCOMPARE(calendar.recNo(), 2);
    // "cnev" is missing as well, so the selection leaves the current record alone.
    calendar.setIndexName(QStringLiteral("cnev"));
    QCOMPARE(calendar.recNo(), 2);
    calendar.next();
    // Still in record order, the next record is 3, which holds 02.14.
    QCOMPARE(calendar.fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("02.14"));
    calendar.close();
    // Selecting missing tags does not create an index file.
    QVERIFY(!QFileInfo::exists(dbase::DbfFile::indexPathFor(folder.file(QStringLiteral("naptar1.dbf")))));
}

void TestTables::fewerTagsListedThanTheFileHas()
{
    // The data module makes mktetwork.dbf with seven tags; the domestic entry
    // window lists two, and its rows still reach all seven.
    testsupport::DataFolder folder;
    // The data module's definition creates mktetwork.dbf with all seven tags of lineTagList.
    datatest::openAndClose(tables::invoiceWork(false));
    dbase::Table entry;
    data::setUpTable(entry, tables::domesticEntryWork());
    entry.open();
    // The records hold KOD 00002/00001/00003, CIKKSZAM 00003/00001/00002 and VONALKOD 599/100/200.
    // Sorted, these give record orders 2,1,3; 2,3,1; and 2,3,1.
    const QList<QStringList> rows{{"2012-00002", "Zsák", "00003", "599"},
                                  {"2012-00001", "alma", "00001", "100"},
                                  {"2012-00003", "Árvíztűrő", "00002", "200"}};
    for (const QStringList &row : rows) {
        entry.append();
        entry.fieldByName(QStringLiteral("KOD"))->setAsString(row.at(0));
        entry.fieldByName(QStringLiteral("NEV"))->setAsString(row.at(1));
        entry.fieldByName(QStringLiteral("CIKKSZAM"))->setAsString(row.at(2));
        entry.fieldByName(QStringLiteral("VONALKOD"))->setAsString(row.at(3));
        entry.post();
    }
    // A tag of the file that the component does not list is still there.
    entry.setIndexName(QStringLiteral("ccvonalkod"));
    QStringList codes;
    for (entry.first(); !entry.eof(); entry.next())
        codes << entry.fieldByName(QStringLiteral("VONALKOD"))->asString();
    // The ccvonalkod tag is keyed on VONALKOD: 100, 200, 599 are records 2, 3 and 1.
    QCOMPARE(codes, QStringList({"100", "200", "599"}));
    entry.close();

    const QString path = folder.file(QStringLiteral("mktetwork.dbf"));
    // Writing through a component that lists two tags still leaves all seven in the file.
    QCOMPARE(datatest::storedTags(path), QStringLiteral("KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CAVKOD=AVKOD "
                                                        "CCVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM"));
    MEROVALD_REQUIRE_DBFDUMP();
    // tag_orders maps each tag name to the record numbers in that tag's key order.
    const auto orders = datatest::dump(path).value(QLatin1String("tag_orders")).toObject();
    const auto order = [&orders](const char *tag) {
        QList<int> recnos;
        for (const auto &recno : orders.value(QLatin1String(tag)).toArray())
            recnos << recno.toInt();
        return recnos;
    };
    QCOMPARE(order("KOD"), QList<int>({2, 1, 3}));
    QCOMPARE(order("CKOD"), QList<int>({2, 1, 3}));
    QCOMPARE(order("CIKKSZAM"), QList<int>({2, 3, 1}));
    QCOMPARE(order("CCIKKSZAM"), QList<int>({2, 3, 1}));
    QCOMPARE(order("CCVONALKOD"), QList<int>({2, 3, 1}));
    // Names in the table's collation: lower case first, accented A among the A's.
    QCOMPARE(order("CNEV"), QList<int>({2, 3, 1}));
    // AVKOD is never set, so only the number of entries is checked.
    QCOMPARE(order("CAVKOD").size(), 3);
}

void TestTables::unboundFieldObject()
{
    // The customer register lists ID, which no stored table has.
    testsupport::DataFolder folder;
    dbase::Table table;
    data::setUpTable(table, tables::customerRegister());
    // Field objects are declared before open. KOD names a stored column; ID does not.
    dbase::Field *const kod = table.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 5);
    dbase::Field *const id = table.addField(QStringLiteral("ID"), dbase::Field::Kind::Integer);
    table.open();
    QVERIFY(kod->isBound());
    QVERIFY(!id->isBound());

    table.append();
    kod->setAsString(QStringLiteral("00001"));
    // A value written to an unbound field object is dropped, so the object stays null.
    id->setAsInteger(42);
    QVERIFY(id->isNull());
    table.post();
    table.first();
    QVERIFY(id->isNull());
    // A null unbound field object reads as an empty string.
    QCOMPARE(id->asString(), QString());
    table.close();

    const QString path = folder.file(QStringLiteral("ugyfelek.dbf"));
    // The unbound ID adds no column to the created file.
    QCOMPARE(datatest::storedFields(path), datatest::layoutFields(data::layout::ugyfelek()));
    QCOMPARE(datatest::recordCount(path), 1u);
    // storedText reads the raw bytes of record 1's KOD column.
    QCOMPARE(datatest::storedText(path, 1, "KOD"), QByteArray("00001"));
}

void TestTables::textCutToFieldObjectWidth_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width"); // of the field object; 0: as the layout
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");

    // FIZMOD is 20 wide in the file; the customer register's field object is 10.
    QTest::newRow("Bankkártya in ten bytes") << "FIZMOD" << 10 << "Bankkártya" << QByteArray("Bankkárty");
    // Bankkártya is 11 bytes in UTF-8, because á takes two. Width 11 holds all of it, and width 10
    // drops the final a.
    QTest::newRow("Bankkártya in eleven bytes") << "FIZMOD" << 11 << "Bankkártya" << QByteArray("Bankkártya");
    // Bankk is 5 bytes. The á would take bytes 6 and 7, so the whole letter goes rather than half
    // of it.
    QTest::newRow("no half letter") << "FIZMOD" << 6 << "Bankkártya" << QByteArray("Bankk");
    // Ő takes two bytes, so in one byte nothing is kept.
    QTest::newRow("two-byte letter alone") << "IRSZAM" << 1 << "Ő" << QByteArray();
    // Width 0 uses the layout's IRSZAM, which keeps 6 bytes: 1234567 becomes 123456.
    QTest::newRow("stored width") << "IRSZAM" << 0 << "1234567" << QByteArray("123456");
    // Győrrr is 7 bytes with ő counted as two, so the last r is dropped to fit 6.
    QTest::newRow("stored width, accented end") << "IRSZAM" << 0 << "Győrrr" << QByteArray("Győrr");
}

void TestTables::textCutToFieldObjectWidth()
{
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    testsupport::DataFolder folder;
    dbase::Table table;
    data::setUpTable(table, tables::customerRegister());
    // A positive width declares a text field object of that width; otherwise the field object
    // takes the column's layout definition.
    dbase::Field *const object = width > 0 ? table.addField(field, dbase::Field::Kind::Text, width)
                                           : data::addLayoutField(table, field.toLatin1());
    table.open();
    table.append();
    object->setAsString(text);
    table.post();
    // After post, the field object already reads back the cut text, not what was typed.
    QCOMPARE(object->asString(), QString::fromUtf8(stored));
    table.close();

    const QString path = folder.file(QStringLiteral("ugyfelek.dbf"));
    QCOMPARE(datatest::storedText(path, 1, field.toLatin1().constData()), stored);
    MEROVALD_REQUIRE_DBFDUMP();
    const auto record = datatest::dump(path).value(QLatin1String("records")).toArray().at(0).toObject();
    const QJsonValue dumped = record.value(QLatin1String("values")).toObject().value(field);
    // The dump gives null for an empty value, which compares as an empty byte array.
    QCOMPARE(dumped.isNull() ? QByteArray() : dumped.toString().toUtf8(), stored);
    // No non_utf8 key shows that cutting never leaves a partial UTF-8 sequence in the file.
    QVERIFY(!record.contains(QLatin1String("non_utf8")));
}

void TestTables::layoutFieldObjects()
{
    // Field objects for a whole layout take the kinds of the stored columns.
    testsupport::DataFolder folder;
    dbase::Table table;
    data::setUpTable(table, tables::invoiceHeaders(false));
    // This gives one field object per layout column: 38 for the domestic invoice headers, the
    // count createdFile checks.
    const auto fields = data::addLayoutFields(table);
    QCOMPARE(fields.size(), 38);
    using Kind = dbase::Field::Kind;
    // Size is the text width, or 0 for the other kinds. ALAP27, stored as N 9 0, becomes Integer;
    // SZAMLFT becomes Float.
    const QMap<QString, QPair<Kind, int>> expected{
        {"KOD", {Kind::Text, 10}},      {"EGYEDIVEVO", {Kind::Logical, 0}}, {"SZAMLFT", {Kind::Float, 0}},
        {"FKOD", {Kind::Integer, 0}},   {"TELJESITVE", {Kind::Date, 0}},    {"MEGJEGYZES", {Kind::Memo, 0}},
        {"ALAP27", {Kind::Integer, 0}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const dbase::Field *f = table.findField(it.key());
        QVERIFY2(f, qPrintable(it.key()));
        QCOMPARE(f->kind(), it.value().first);
        QCOMPARE(f->size(), it.value().second);
    }
    dbase::Table settings;
    data::setUpTable(settings, tables::settings());
    // PELDANYSZ in the settings layout becomes SmallInt.
    QCOMPARE(data::addLayoutField(settings, "PELDANYSZ")->kind(), Kind::SmallInt);

    // Every field object binds when the file is created and opened.
    table.open();
    // The field objects were added before open, and each must bind to its stored column.
    for (const dbase::Field *f : fields)
        QVERIFY2(f->isBound(), qPrintable(f->fieldName()));
    table.close();
}

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
