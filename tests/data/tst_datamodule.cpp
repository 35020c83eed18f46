// The data module: its components, and the first start that creates every
// missing table file and writes the default colours.

#include "DataTestSupport.h"

#include "data/Colours.h"
#include "data/Layouts.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using data::TableDefinition;
namespace tables = data::tables;

// Registering TableDefinition as a metatype lets it be a QTest data column, so each
// fileMissingAfterFirstStart row can carry the definition its file is reopened through, or an
// empty one when nothing reopens it.
Q_DECLARE_METATYPE(data::TableDefinition)

class TestDataModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void componentsCoverTheirLayouts();
    void firstStartInEmptyFolder();
    void productsThroughNarrowerFieldObjects();
    void secondStartChangesNothing();
    void folderWithoutMarker();
    void fileMissingAfterFirstStart_data();
    void fileMissingAfterFirstStart();
    void failingOpenEndsTheHandler_data();
    void failingOpenEndsTheHandler();

private:
    // The start-up order up to the data module in a folder: the main
    // window's tables, the product register, then the module's creation.
    static std::unique_ptr<Tadat> startUp();
};

namespace {

// These are the texts expected in SZIN01 to SZIN09 of the one record a first start writes to
// szinek.dbf. defaultColoursAsStored in tst_helpers checks that defaultColours format to exactly
// these texts, so the two lists must change together.
const QStringList defaultTexts{"$00815E3D", "$0094683E", "clSilver", "clWhite", "clBlack",
                               "$00CFCFCF", "clWhite",   "clBlack",  "clBlue"};

// Copies the nine colour settings into one array, so a single QCOMPARE can check them against
// defaultColours, or against the zero array that settings::reset leaves.
std::array<ColourValue, 9> colourSettings()
{
    std::array<ColourValue, 9> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = *settings::szinek[i];
    return colours;
}

// A file with its layout and the tags its first-start creator gives it.
struct Expected
{
    const char *file;
    const dbase::FieldDefs &fields;
    // Tags are given in the form storedTags returns. An empty text means the file must have no
    // index file at all, as firstStartInEmptyFolder checks with indexPathFor.
    const char *tags;
};

// Twenty files, several sharing a layout: the _deviza and kbtet line files reuse the mktet and
// mktetwork layouts, and only mszkifej_deviza.dbf has its own header layout.
QList<Expected> firstStartFiles()
{
    namespace l = data::layout;
    // The three header files (mszkifej, mszkifej_deviza, kulbefej) share one tag set. The kbtet
    // pair differs from the other line files only in the CVONALKOD and VAVKOD tag names.
    const char *header = "KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CSZLSZAM=SZLSZAM CAVKOD=AVKOD";
    const char *lines = "KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CAVKOD=AVKOD CCVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM";
    const char *kbtet = "KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM VAVKOD=AVKOD";
    return {
        {"System.DBF", l::system(), ""},
        {"system1.dbf", l::system1(), ""},
        {"cikktorzs.dbf", l::cikktorzs(), "KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CVONALKOD=VONALKOD"},
        {"ugyfelek.dbf", l::ugyfelek(), "CKOD=KOD CNEV=NEV1 KOD=KOD NEV1=NEV1"},
        {"varosok.dbf", l::varosok(), "NEV=NEV KOD=KOD CKOD=KOD CNEV=NEV"},
        {"itjsztj.dbf", l::itjsztj(), "CKOD=KOD CNEV=NEV"},
        {"naptar1.dbf", l::naptar(), ""},
        {"mszkifej.dbf", l::mszkifej(), header},
        {"mktet.dbf", l::mktet(), lines},
        {"mktetwork.dbf", l::mktetwork(), lines},
        {"mszkifej_deviza.dbf", l::mszkifejDeviza(), header},
        {"mktet_deviza.dbf", l::mktet(), lines},
        {"mktetwork_deviza.dbf", l::mktetwork(), lines},
        {"forg100.dbf", l::forg100(), "IDOKOD=IDOKOD VEVOKOD=VEVOKOD"},
        {"ptabla.dbf", l::ptabla(), ""},
        {"szinek.dbf", l::szinek(), ""},
        {"hang.dbf", l::hang(), ""},
        {"kulbefej.dbf", l::kulbefej(), header},
        {"kbtet.dbf", l::mktet(), kbtet},
        {"kbtetwork.dbf", l::mktetwork(), kbtet},
    };
}

// Builds each field name with arg(n, 2, 10, '0'), so n = 7 gives "SZIN07" and n = 25 gives
// "SZIN25". storedText cuts trailing blanks, so a blank field reads back as an empty string.
QStringList szinekRecord(const QString &path, quint32 recno)
{
    QStringList texts;
    for (int n = 1; n <= 25; ++n)
        texts << QString::fromUtf8(datatest::storedText(path, recno, qPrintable(QStringLiteral("SZIN%1").arg(n, 2, 10, QLatin1Char('0')))));
    return texts;
}

QStringList expectedSzinekRecord()
{
    // The nine default texts plus sixteen empty ones make 9 + 16 = 25, one for each field
    // szinekRecord reads.
    return defaultTexts + QStringList(16, QString());
}

} // namespace

void TestDataModule::initTestCase()
{
    // Set once, before any test creates a file. Every test in this file writes through DbfFile.
    dbase::DbfFile::setSyncWrites(false);
}

void TestDataModule::init()
{
    // The settings are process-wide. Without a reset, colours written by one test's start would
    // break another test's check that no colours were written.
    settings::reset();
}

std::unique_ptr<Tadat> TestDataModule::startUp()
{
    const datatest::MainWindowStandIn fomenu;
    // The product register is opened and closed before the module exists, in auto-create mode.
    // That is how cikktorzs.dbf comes to exist before the module's creation runs.
    datatest::openAndClose(tables::productRegister());
    auto module = std::make_unique<Tadat>();
    // adat is pointed at the new module before DataModuleCreate runs, so anything that reaches the
    // module through that global during creation sees this instance.
    adat = module.get();
    module->DataModuleCreate();
    return module;
}

void TestDataModule::componentsCoverTheirLayouts()
{
    // Every component lists a field object for each stored column, in
    // stored order, named after it; tcikktorzs reads four of them through
    // other types.
    const Tadat module;
    const auto components = module.findChildren<dbase::Table *>();
    // There are nineteen components against the twenty files of firstStartFiles, so the components
    // do not map one to one onto the files a first start makes.
    QCOMPARE(components.size(), 19);
    for (const dbase::Table *component : components) {
        QStringList listed;
        for (const dbase::Field *f : component->fields())
            listed << f->fieldName();
        QStringList stored;
        for (const auto &def : component->storedDefs())
            stored << QString::fromLatin1(def.name);
        // The component's objectName goes into the failure message, so a mismatch names the table
        // whose field objects differ from its stored columns.
        QVERIFY2(listed == stored, qPrintable(component->objectName()));
        QVERIFY(component->objectName().startsWith(QLatin1Char('t')));
    }
    using Kind = dbase::Field::Kind;
    // These sizes are what productsThroughNarrowerFieldObjects relies on: 12 cuts ITJSZTJ and 5
    // cuts MEGYSEG when a longer text is written.
    QCOMPARE(module.tcikktorzsAFA->kind(), Kind::Text);
    QCOMPARE(module.tcikktorzsAFA->size(), 2);
    QCOMPARE(module.tcikktorzsITJSZTJ->size(), 12);
    QCOMPARE(module.tcikktorzsMEGYSEG->size(), 5);
    QCOMPARE(module.tcikktorzsSZAM->kind(), Kind::Integer);
    QCOMPARE(module.tcikktorzsELADAR->kind(), Kind::Float);
    // The same column is an Integer field object in tmszkifej but a Float in tmszkifej_deviza.
    QCOMPARE(module.tmszkifejALAP27->kind(), Kind::Integer);
    QCOMPARE(module.tmszkifej_devizaALAP27->kind(), Kind::Float);
    QCOMPARE(module.tszinekSZIN01->size(), 12);
    QCOMPARE(module.tvarosok->openMode(), dbase::OpenMode::Temporary);
    QCOMPARE(module.tnaptar->indexDefs().size(), 0);
    QCOMPARE(module.thang->indexDefs().size(), 0);
}

void TestDataModule::firstStartInEmptyFolder()
{
    testsupport::DataFolder folder;
    const auto module = startUp();

    for (const Expected &expected : firstStartFiles()) {
        const QString path = folder.file(QString::fromLatin1(expected.file));
        QVERIFY2(QFileInfo::exists(path), expected.file);
        QCOMPARE(datatest::storedFields(path), datatest::layoutFields(expected.fields));
        QCOMPARE(datatest::storedTags(path), QString::fromLatin1(expected.tags));
        // The index file must exist exactly when tags are expected. For System.DBF, for example,
        // no index file may be present.
        QCOMPARE(QFileInfo::exists(dbase::DbfFile::indexPathFor(path)), qstrlen(expected.tags) > 0);
    }
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("System.dbt"))));
    // After creation, every component must be closed again. The module opens tables only for the
    // time it needs them.
    for (const dbase::Table *component : module->findChildren<dbase::Table *>())
        QVERIFY2(!component->isActive(), qPrintable(component->objectName()));

    const QString szinek = folder.file(QStringLiteral("szinek.dbf"));
    QCOMPARE(datatest::recordCount(szinek), 1u);
    QCOMPARE(szinekRecord(szinek, 1), expectedSzinekRecord());
    // A first start writes the defaults into szinek.dbf and also into the live colour settings.
    QCOMPARE(colourSettings(), defaultColours);

    // Everything after this line also reads the files through the reference dumper, so the
    // engine's own readings above are already checked before this point.
    MEROVALD_REQUIRE_DBFDUMP();
    for (const Expected &expected : firstStartFiles()) {
        const QString path = folder.file(QString::fromLatin1(expected.file));
        const QJsonObject dumped = datatest::dump(path);
        // The dumper's fields are compared with the engine's reading of the same file rather than
        // with the layout, so both readers have to agree.
        QCOMPARE(datatest::dumpedFields(dumped), datatest::storedFields(path));
        QCOMPARE(datatest::dumpedTags(dumped), QString::fromLatin1(expected.tags));
    }
    const auto records = datatest::dump(szinek).value(QLatin1String("records")).toArray();
    QCOMPARE(records.size(), 1);
    const auto values = records.at(0).toObject().value(QLatin1String("values")).toObject();
    for (int n = 1; n <= 25; ++n) {
        const QJsonValue value = values.value(QStringLiteral("SZIN%1").arg(n, 2, 10, QLatin1Char('0')));
        // A JSON null counts as an empty text. This matches the sixteen empty entries of
        // expectedSzinekRecord whether the dumper writes null or "".
        QCOMPARE(value.isNull() ? QString() : value.toString(), expectedSzinekRecord().at(n - 1));
    }
}

void TestDataModule::productsThroughNarrowerFieldObjects()
{
    // The barcode lookup and the conversions handle products through
    // tcikktorzs: the VAT rate as two digits of text over a stored integer,
    // the VTSZ code and the unit cut to what the windows use.
    testsupport::DataFolder folder;
    const auto module = startUp();
    module->tcikktorzs->open();
    // A new record is appended to the freshly created, empty cikktorzs.dbf, so it becomes record
    // 1, which the storedText reads below address.
    module->tcikktorzs->append();
    module->tcikktorzsKOD->setAsString(QStringLiteral("00001"));
    module->tcikktorzsAFA->setAsString(QStringLiteral("27"));
    module->tcikktorzsITJSZTJ->setAsString(QStringLiteral("8471.30.00.99.1234"));
    module->tcikktorzsMEGYSEG->setAsString(QStringLiteral("darabos"));
    module->tcikktorzsSZAM->setAsInteger(-7);
    module->tcikktorzsELADAR->setAsFloat(1499.5);
    module->tcikktorzs->post();
    module->tcikktorzs->close();

    const QString path = folder.file(QStringLiteral("cikktorzs.dbf"));
    // The stored integer column holds the text "27" with padding, hence the trim. The
    // two-character Text field object reads it back unchanged.
    QCOMPARE(datatest::storedText(path, 1, "AFA").trimmed(), QByteArray("27"));
    // The 18-character VTSZ text is cut to the field object's 12, "8471.30.00.9". Likewise
    // "darabos" is cut to 5 as "darab".
    QCOMPARE(datatest::storedText(path, 1, "ITJSZTJ"), QByteArray("8471.30.00.9"));
    QCOMPARE(datatest::storedText(path, 1, "MEGYSEG"), QByteArray("darab"));
    // The stored text "-7.00000000" shows that SZAM is kept with eight decimals, although its
    // field object is an Integer.
    QCOMPARE(datatest::storedText(path, 1, "SZAM").trimmed(), QByteArray("-7.00000000"));

    module->tcikktorzs->open();
    QCOMPARE(module->tcikktorzsAFA->asString(), QStringLiteral("27"));
    // The same stored value also reads as the integer 27 through the Text field object.
    QCOMPARE(module->tcikktorzsAFA->asInteger(), 27);
    QCOMPARE(module->tcikktorzsSZAM->asInteger(), -7);
    QCOMPARE(module->tcikktorzsELADAR->asFloat(), 1499.5);
    module->tcikktorzs->close();
}

void TestDataModule::secondStartChangesNothing()
{
    testsupport::DataFolder folder;
    // The returned module is discarded at once, so it is destroyed before the folder snapshot is
    // taken.
    startUp();
    const auto before = datatest::folderContents(folder.path());
    // The reset makes the colour check below see only what the second start wrote.
    settings::reset();

    startUp();
    // The bytes of every file are compared, so the second start may neither create a file nor
    // rewrite one, not even a header.
    QCOMPARE(datatest::folderContents(folder.path()), before);
    // The module left the colours to the main window this time.
    QCOMPARE(colourSettings(), (std::array<ColourValue, 9>{}));
}

void TestDataModule::folderWithoutMarker()
{
    testsupport::DataFolder folder;
    startUp();
    // Removing system1.dbf and its memo takes away the marker of a completed first start.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("system1.dbf"))));
    QVERIFY(QFile::remove(folder.file(QStringLiteral("system1.dbt"))));
    {
        // Other colours, in two records, and a product: only the colours go.
        dbase::Table szinek;
        data::setUpTable(szinek, tables::szinek());
        szinek.open();
        // The existing first record is changed to clRed, and a second record with clLime is
        // appended. szinek.dbf then differs from the first start's content in both its values and
        // its count.
        szinek.first();
        szinek.edit();
        szinek.fieldByName(QStringLiteral("SZIN01"))->setAsString(QStringLiteral("clRed"));
        szinek.post();
        szinek.append();
        szinek.fieldByName(QStringLiteral("SZIN01"))->setAsString(QStringLiteral("clLime"));
        szinek.post();
        szinek.close();
        dbase::Table products;
        data::setUpTable(products, tables::productRegister());
        products.open();
        products.append();
        products.fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("00001"));
        products.post();
        products.close();
    }
    auto before = datatest::folderContents(folder.path());
    // szinek.dbf is dropped from the snapshot because it is expected to change. Every other file
    // must stay byte for byte the same.
    before.remove(QStringLiteral("szinek.dbf"));
    // Non-default colours are set, so the comparison with defaultColours below proves the module
    // overwrote them.
    settings::setColours({1, 2, 3, 4, 5, 6, 7, 8, 9});

    Tadat module;
    module.DataModuleCreate();

    auto after = datatest::folderContents(folder.path());
    const QString szinek = folder.file(QStringLiteral("szinek.dbf"));
    after.remove(QStringLiteral("szinek.dbf"));
    QVERIFY(after.contains(QStringLiteral("system1.dbf")));
    // system1.dbf must be made again. It and its memo are removed before comparing because the
    // snapshot was taken after they were deleted.
    after.remove(QStringLiteral("system1.dbf"));
    after.remove(QStringLiteral("system1.dbt"));
    QCOMPARE(after, before);
    // The two edited records are replaced by one record with the defaults.
    QCOMPARE(datatest::recordCount(szinek), 1u);
    QCOMPARE(szinekRecord(szinek, 1), expectedSzinekRecord());
    QCOMPARE(colourSettings(), defaultColours);
    // The product appended above survives, so the marker-less start keeps cikktorzs.dbf.
    QCOMPARE(datatest::recordCount(folder.file(QStringLiteral("cikktorzs.dbf"))), 1u);
}

void TestDataModule::fileMissingAfterFirstStart_data()
{
    QTest::addColumn<QString>("file");
    // Rows with an empty TableDefinition have no creator. For them, "created" says whether the
    // second start itself makes the file again.
    QTest::addColumn<bool>("created");     // by the creator below, or by the start itself
    QTest::addColumn<TableDefinition>("creator");
    QTest::addColumn<QString>("tags");

    QTest::newRow("customers: customer register") << "ugyfelek.dbf" << true << tables::customerRegister()
                                                  << "KOD=KOD NEV1=NEV1 CKOD=KOD CNEV=NEV1";
    // The town register's tags differ from the first start's in both order and expression:
    // "NEV=UPPER(NEV)" here against "NEV=NEV" there.
    QTest::newRow("towns: town register") << "varosok.dbf" << true << tables::townRegister()
                                          << "NEV=UPPER(NEV) KOD=KOD CKOD=KOD CNEV=NEV";
    QTest::newRow("VTSZ codes: nothing, the register fails")
        << "itjsztj.dbf" << false << tables::vtszRegister() << "";
    // The calendar gives naptar1.dbf four tags, though the first start makes it with none.
    QTest::newRow("name days: calendar, four tags") << "naptar1.dbf" << true << tables::calendar()
                                                    << "NEV=UPPER(NEV) KOD=KOD CKOD=KOD CNEV=NEV";
    QTest::newRow("stock card") << "forg100.dbf" << true << tables::stockCard() << "IDOKOD=IDOKOD VEVOKOD=VEVOKOD";
    // withIndex sets the index to "kod" for the header registers before they open the file.
    QTest::newRow("headers: invoice register")
        << "mszkifej.dbf" << true << tables::withIndex(tables::invoiceHeaders(false), QStringLiteral("kod"))
        << "KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CSZLSZAM=SZLSZAM CAVKOD=AVKOD";
    QTest::newRow("foreign headers: foreign-currency register")
        << "mszkifej_deviza.dbf" << true << tables::withIndex(tables::invoiceHeaders(true), QStringLiteral("kod"))
        << "KOD=KOD NEV=NEV CKOD=KOD CNEV=NEV CSZLSZAM=SZLSZAM CAVKOD=AVKOD";
    // The stock card and the deletion of all invoices open the module's tmktet.
    QTest::newRow("lines: the data module's component") << "mktet.dbf" << true << tables::invoiceLines(false)
        << "KOD=KOD CIKKSZAM=CIKKSZAM CKOD=KOD CNEV=NEV CAVKOD=AVKOD CCVONALKOD=VONALKOD CCIKKSZAM=CIKKSZAM";
    QTest::newRow("work rows: domestic entry window") << "mktetwork.dbf" << true << tables::domesticEntryWork()
                                                      << "KOD=KOD CIKKSZAM=CIKKSZAM";
    QTest::newRow("print parameters: first print") << "ptabla.dbf" << true << tables::ptabla() << "";
    QTest::newRow("colours: main window at start, left empty") << "szinek.dbf" << true << TableDefinition{} << "";
    QTest::newRow("sound signals: nothing") << "hang.dbf" << false << TableDefinition{} << "";
    QTest::newRow("kulbefej: nothing") << "kulbefej.dbf" << false << TableDefinition{} << "";
}

void TestDataModule::fileMissingAfterFirstStart()
{
    QFETCH(QString, file);
    QFETCH(bool, created);
    QFETCH(TableDefinition, creator);
    QFETCH(QString, tags);

    testsupport::DataFolder folder;
    startUp();
    const QString path = folder.file(file);
    // The index and memo companions go too, so nothing stale is left beside the missing table.
    // QFile::remove only returns false for a companion that does not exist.
    for (const QString &companion : {path, dbase::DbfFile::indexPathFor(path), dbase::DbfFile::memoPathFor(path)})
        QFile::remove(companion);
    settings::reset();

    // The data module no longer creates anything; the main window makes
    // szinek.dbf again and leaves it empty.
    startUp();
    // An empty tableName marks the rows without a creator.
    if (creator.tableName.isEmpty()) {
        QCOMPARE(QFileInfo::exists(path), created);
        if (created)
            QCOMPARE(datatest::recordCount(path), 0u);
        // Even with szinek.dbf missing, the second start writes no colours.
        QCOMPARE(colourSettings(), (std::array<ColourValue, 9>{}));
        return;
    }
    // The second start did not make the file again; only the creator below may.
    QVERIFY(!QFileInfo::exists(path));
    dbase::Table table;
    data::setUpTable(table, creator);
    if (!created) {
        // Opening through vtszRegister throws and creates nothing, as the next line checks.
        QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, table.open());
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    table.open();
    QVERIFY(table.isEmpty());
    table.close();
    QCOMPARE(datatest::storedTags(path), tags);
    // The recreated file's columns follow the creator's fields, not necessarily the first start's
    // layout.
    QCOMPARE(datatest::storedFields(path), datatest::layoutFields(creator.fields));
}

void TestDataModule::failingOpenEndsTheHandler_data()
{
    // Each row corrupts one file and records which files exist after the failure. Together the
    // rows show the order the creation works in: cikktorzs.dbf comes before ugyfelek.dbf,
    // system1.dbf before szinek.dbf, and mszkifej.dbf is in the last group.
    QTest::addColumn<QString>("broken");          // a file that cannot be opened
    QTest::addColumn<QStringList>("created");     // made before the failure
    QTest::addColumn<QStringList>("missing");     // left missing by it
    QTest::addColumn<bool>("coloursWritten");

    QTest::newRow("customers, before the marker")
        << "ugyfelek.dbf" << QStringList{"cikktorzs.dbf"}
        << QStringList{"naptar1.dbf", "system1.dbf", "szinek.dbf", "hang.dbf", "kbtetwork.dbf"} << false;
    // When szinek.dbf itself is broken, the files up to system1.dbf and ptabla.dbf exist, but the
    // colours are not written.
    QTest::newRow("colours, after the marker")
        << "szinek.dbf" << QStringList{"ugyfelek.dbf", "forg100.dbf", "system1.dbf", "ptabla.dbf"}
        << QStringList{"hang.dbf", "mszkifej.dbf", "mktetwork_deviza.dbf"} << false;
    // A failure after szinek.dbf leaves the colours already written. This is the only row with
    // coloursWritten true.
    QTest::newRow("headers, in the last group")
        << "mszkifej.dbf" << QStringList{"system1.dbf", "szinek.dbf", "hang.dbf"}
        << QStringList{"mktet.dbf", "kulbefej.dbf", "mktetwork_deviza.dbf"} << true;
}

void TestDataModule::failingOpenEndsTheHandler()
{
    QFETCH(QString, broken);
    QFETCH(QStringList, created);
    QFETCH(QStringList, missing);
    QFETCH(bool, coloursWritten);

    testsupport::DataFolder folder;
    {
        // The folder is otherwise empty and no startUp runs, so the module meets the broken file
        // on its own first start.
        QFile file(folder.file(broken));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no table here");
    }
    Tadat module;
    // The failure must leave DataModuleCreate as a DbaseError, ending the handler there.
    QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, module.DataModuleCreate());
    for (const QString &name : created)
        QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));
    for (const QString &name : missing)
        QVERIFY2(!QFileInfo::exists(folder.file(name)), qPrintable(name));
    QCOMPARE(colourSettings() == defaultColours, coloursWritten);
    // The broken file keeps its 13 bytes, so the failing open did not overwrite it.
    QCOMPARE(testsupport::readFile(folder.file(broken)), QByteArray("no table here"));
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
