// The take-over of the earlier program's tables from the subfolder forras,
// run through the "Konverzió" menu on a program started in a fresh data
// folder, against the sample tables of the shared fixtures (code page 1250
// text, the half-to-even rounding cases) and the dumps made of them.

#include "AppTestSupport.h"
#include "CommandTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/dbase/file/DbfFile.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

#include <cmath>

using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;
using commandtest::OpenTable;

// The metatype lets QList<QStringList> serve as a QTest data column in
// valueThatCannotBeStoredChangesNothing.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

void trigger(const QString &name)
{
    // Only menu actions are looked up here, by object name.
    fomenu->findChild<QAction *>(name)->trigger();
}

// The fixture tables (with their memo and index files) as the subfolder forras.
void copyEarlierTables()
{
    // The folder forras is relative to the current directory; every dbf, dbt and mdx file of the
    // fixture folder is copied into it.
    const QDir fixtures(testsupport::fixturePath(QStringLiteral("forras")));
    QDir().mkdir(QStringLiteral("forras"));
    for (const QString &name : fixtures.entryList({"*.dbf", "*.dbt", "*.mdx"}, QDir::Files)) {
        const QString copy = QStringLiteral("forras/") + name;
        QVERIFY(QFile::copy(fixtures.filePath(name), copy));
        // Each copy gets owner read and write permission, which the tests that damage or replace
        // files in forras need.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// One source record of a fixture's dump: the stored bytes of each field
// (the dump writes a byte that is no UTF-8 as the character of that code),
// or nothing for a blank field.
struct SourceRecord
{
    QMap<QString, std::optional<QByteArray>> values;
};

QList<SourceRecord> sourceRecords(const QString &table, bool inKodOrder)
{
    // A missing dump gives an empty list, which takesOverEveryRecord rejects before converting.
    QFile file(testsupport::fixturePath(QStringLiteral("forras/%1.json").arg(table)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();
    QMap<int, SourceRecord> byRecno;
    QList<int> order;
    // Records are keyed by recno and kept in the dump's order; a field listed in non_utf8 is
    // turned back into bytes with toLatin1, any other with toUtf8.
    for (const QJsonValue &value : dump.value(QLatin1String("records")).toArray()) {
        const QJsonObject record = value.toObject();
        QStringList nonUtf8;
        for (const QJsonValue &name : record.value(QLatin1String("non_utf8")).toArray())
            nonUtf8.append(name.toString());
        SourceRecord source;
        const QJsonObject values = record.value(QLatin1String("values")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            // A JSON null stands for a blank field and is kept as std::nullopt, distinct from an
            // empty byte array.
            if (it->isNull())
                source.values.insert(it.key(), std::nullopt);
            else
                source.values.insert(it.key(), nonUtf8.contains(it.key()) ? it->toString().toLatin1()
                                                                           : it->toString().toUtf8());
        }
        const int recno = record.value(QLatin1String("recno")).toInt();
        byRecno.insert(recno, source);
        order.append(recno);
    }
    // With inKodOrder, the dump's recno list for the tag KOD replaces the file order; the Naptár
    // and Települések rows of takesOverEveryRecord expect their targets in that order.
    if (inKodOrder) {
        order.clear();
        const QJsonArray kod = dump.value(QLatin1String("tag_orders")).toObject().value(QLatin1String("KOD")).toArray();
        for (const QJsonValue &recno : kod)
            order.append(recno.toInt());
    }
    QList<SourceRecord> records;
    // A recno missing from the records gives an empty SourceRecord, whose fields compareRecord
    // then expects to be null.
    for (const int recno : order)
        records.append(byRecno.value(recno));
    return records;
}

QString cp1250(const QByteArray &bytes)
{
    // Each call uses a new decoder, so no state carries over from one text to the next.
    QStringDecoder decoder("windows-1250");
    return decoder.decode(bytes);
}

double halfToEven(double value)
{
    // nearbyint rounds in the current mode, to nearest with ties to even by default: 2.5 gives 2,
    // 3.5 gives 4, -2.5 gives -2 and 99.5 gives 100.
    return std::nearbyint(value); // the default rounding mode: ties to even
}

// Compares the record under `target`'s cursor with `source` field by field:
// "NAME:kind" per copied field, kind one of text, number, rounded,
// integer, logical, memo.
void compareRecord(const SourceRecord &source, dbase::Table &target, const QStringList &copies, int row)
{
    for (const QString &copy : copies) {
        // "KESZLET:rounded" splits into the name KESZLET and the kind rounded.
        const QString name = copy.section(QLatin1Char(':'), 0, 0);
        const QString kind = copy.section(QLatin1Char(':'), 1, 1);
        // A field absent from the dump reads as std::nullopt, the same as a blank field, so the
        // target field must then be null.
        const std::optional<QByteArray> value = source.values.value(name);
        const dbase::Field *field = target.fieldByName(name);
        const QByteArray where = QStringLiteral("row %1, %2").arg(row).arg(name).toUtf8();
        if (!value) {
            QVERIFY2(field->isNull(), where.constData());
            continue;
        }
        // Texts and memos are compared after decoding the source bytes from code page 1250;
        // numbers exactly against the source text read as a double; rounded ones against that
        // value rounded half to even; integers as 64-bit values; a logical is true only for the
        // byte T.
        if (kind == QLatin1String("text") || kind == QLatin1String("memo"))
            QVERIFY2(field->asString() == cp1250(*value), where.constData());
        else if (kind == QLatin1String("number"))
            QVERIFY2(field->asFloat() == value->toDouble(), where.constData());
        else if (kind == QLatin1String("rounded"))
            QVERIFY2(field->asFloat() == halfToEven(value->toDouble()), where.constData());
        else if (kind == QLatin1String("integer"))
            QVERIFY2(field->asLargeInt() == value->toLongLong(), where.constData());
        else if (kind == QLatin1String("logical"))
            QVERIFY2(field->asBoolean() == (*value == "T"), where.constData());
        else
            QFAIL(qPrintable(QStringLiteral("unknown copy kind %1").arg(kind)));
    }
}

// Every record of a table file, all fields as their stored bytes.
QList<QByteArrayList> snapshot(const data::TableDefinition &definition)
{
    // Each row's fields are read as raw bytes inside withRow, so two snapshots are equal only when
    // every stored byte is.
    OpenTable table(definition);
    QList<QByteArrayList> records;
    for (int row = 0; row < table->rowCount(); ++row) {
        QByteArrayList values;
        table->withRow(row, [&] {
            for (const dbase::Field *field : table->fields())
                values.append(field->asBytes());
        });
        records.append(values);
    }
    return records;
}

// What the progress line shows each time it is painted.
class PaintWatch : public QObject
{
public:
    // The filter is installed on the label alone and removed again in the destructor.
    explicit PaintWatch(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    ~PaintWatch() override { m_label->removeEventFilter(this); }
    QStringList texts;
    QSet<QSize> windowSizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // On each paint the label's text and its window's size are recorded; returning false lets
        // the paint go on unchanged.
        if (event->type() == QEvent::Paint) {
            texts.append(m_label->text());
            windowSizes.insert(m_label->window()->size());
        }
        return false;
    }

private:
    QLabel *m_label;
};

// The text as the earlier program stored it.
QByteArray toCp1250(const QString &text)
{
    // Text fields are filled with setAsBytes in replaceSource, so their bytes are made here in
    // code page 1250, as the earlier program stored them.
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

// Replaces the earlier program's table `file` by one of its layout, with
// the number field `widened` made wider, holding `rows` (texts as they
// read, numbers as written) of the fields `fields`.
void replaceSource(const QString &file, const QByteArray &widened, int width, const QStringList &fields,
                   const QList<QStringList> &rows)
{
    const QString path = QStringLiteral("forras/") + file;
    dbase::FieldDefs layout;
    {
        const auto stored = dbase::DbfFile::open(path);
        // The layout is copied from the existing file inside its own block, so that handle is out
        // of scope before the files are removed; only the field named widened gets width instead
        // of its own.
        for (const dbase::FieldDescriptor &column : stored->fields())
            layout.append({column.name, column.type, column.name == widened ? width : column.width, column.decimals});
    }
    // The table's memo and index files are removed as well, so the new file stands alone.
    for (const char *extension : {".dbf", ".dbt", ".mdx"})
        QFile::remove(QStringLiteral("forras/") + QFileInfo(file).completeBaseName() + QLatin1String(extension));
    // A fresh file of the copied layout is created, then opened from .\\forras to be filled row by
    // row.
    dbase::DbfFile::create(path, layout, {});
    OpenTable source(file, QStringLiteral(".\\forras"));
    for (const QStringList &row : rows) {
        source->append();
        // fields and each row's texts are matched by position; text fields get their code page
        // 1250 bytes and every other kind is set from its text.
        for (int i = 0; i < fields.size(); ++i) {
            dbase::Field *field = source->fieldByName(fields.at(i));
            if (field->kind() == dbase::Field::Kind::Text)
                field->setAsBytes(toCp1250(row.at(i)));
            else
                field->setAsString(row.at(i));
        }
        source->post();
    }
}

// The bytes of a table's files.
QMap<QString, QByteArray> tableFiles(const QString &dbf)
{
    QMap<QString, QByteArray> files;
    // Only the files of the three extensions that exist are read; the names are relative, so the
    // table's files in the current directory are taken.
    for (const char *extension : {".dbf", ".dbt", ".mdx"}) {
        const QString name = QFileInfo(dbf).completeBaseName() + QLatin1String(extension);
        if (QFileInfo::exists(name))
            files.insert(name, testsupport::readFile(name));
    }
    return files;
}

// Menu action names of the four conversions that fill an ordinary table, each with its target;
// MenuItem28 fills the settings table and is handled apart in each test.
const QMap<QString, data::TableDefinition> targets{
    {QStringLiteral("MenuItem29"), data::tables::dataModuleUgyfelek()},
    {QStringLiteral("MenuItem30"), data::tables::productRegister()},
    {QStringLiteral("MenuItem31"), data::tables::dataModuleNaptar()},
    {QStringLiteral("MenuItem32"), data::tables::dataModuleVarosok()},
};

} // namespace

class TestConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { commandtest::initTestCase(); }
    void init();
    void cleanup() { m_program.reset(); }

    void takesOverEveryRecord_data();
    void takesOverEveryRecord();
    void texts_data();
    void texts();
    void rounding_data();
    void rounding();
    void settings();
    void emptySource_data();
    void emptySource();
    void missingSource_data();
    void missingSource();
    void longTownName();
    void earlierFilesAreNeverChanged_data();
    void earlierFilesAreNeverChanged();
    void memoWithoutEndMarkStaysItsOwn();
    void shortenedTextsAreNamed_data();
    void shortenedTextsAreNamed();
    void valueThatCannotBeStoredChangesNothing_data();
    void valueThatCannotBeStoredChangesNothing();
    void interruptedConversionSaysWhatIsLeft();
    void valueNeedingFewerDecimalsIsKept();

private:
    std::unique_ptr<commandtest::StartedProgram> m_program;
};

void TestConversion::init()
{
    MEROVALD_REQUIRE_FIXTURES();
    // copyEarlierTables is passed as the setup of the started program.
    m_program = std::make_unique<commandtest::StartedProgram>(copyEarlierTables);
    // Starting shows no message, so later counts see only those of the command.
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestConversion::takesOverEveryRecord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("inKodOrder");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("blank"); // target fields that stay empty
    // The customer table takes 17 fields from the source; SZURO and FKOD stay empty.
    QTest::newRow("Ügyfelek") << "MenuItem29" << "ugyfelek" << false
                              << QStringList{"KOD:text", "NEV1:text", "NEV2:text", "IRSZAM:text", "TAVOLSAG:integer",
                                             "VAROS:text", "CIM:text", "BANK:text", "TELEFON:text", "TELEFAX:text",
                                             "MAIL:text", "WEB:text", "INFORMACIO:memo", "FIZMOD:text",
                                             "ATUT_HAT:number", "KEDVEZMENY:number", "ADOSZAM:text"}
                              << QStringList{"SZURO", "FKOD"};
    QTest::newRow("Számlatétel szótár")
        << "MenuItem30" << "cikktorzs" << false
        << QStringList{"KOD:text",      "NEV:text",       "INFORMACIO:memo", "AFA:text",        "KESZLET:rounded",
                       "BESZAR:number", "ELADAR:rounded", "ITJSZTJ:text",    "MEGYSEG:text",    "OKESZLET:rounded",
                       "SZAM:integer",  "ERTEK:number",   "OERTEK:number",   "EGYSEGAR:number", "MAXBESZAR:number",
                       "UTBESZAR:number"}
        << QStringList{"SZURO", "FKOD", "BIZOMANYOS", "VONALKOD"};
    // The Naptár and Települések rows compare in KOD order and copy only KOD and NEV.
    QTest::newRow("Naptár") << "MenuItem31" << "naptar1" << true << QStringList{"KOD:text", "NEV:text"}
                            << QStringList{"SZURO", "FKOD", "INFORMACIO"};
    QTest::newRow("Települések") << "MenuItem32" << "varosok" << true << QStringList{"KOD:text", "NEV:text"}
                                 << QStringList{"SZURO", "FKOD", "INFORMACIO"};
}

void TestConversion::takesOverEveryRecord()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    QFETCH(bool, inKodOrder);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, blank);
    // Each row's target comes from the targets map by its menu name.
    const data::TableDefinition target = targets.value(command);
    const QList<SourceRecord> expected = sourceRecords(source, inKodOrder);
    QVERIFY(!expected.isEmpty());
    // What the target held before goes.
    OpenTable(target).add({QStringLiteral("KOD")}, {{"X0001"}, {"X0002"}});

    QList<QByteArrayList> firstRun;
    const QSize windowSize = fomenu->size();
    // The conversion runs twice; the second run must give the very same bytes as the first, so a
    // second run replaces the records instead of adding to them.
    for (int run = 0; run < 2; ++run) {
        // A new PaintWatch for each run, on the main window's progress label uzenet.
        const PaintWatch progress(fomenu->uzenet);
        commandtest::answerNextBoxes();
        trigger(command);
        // The only message is "Elkészült", shown as an information box.
        QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);

        OpenTable converted(target);
        // The target holds exactly the source's records, so the two records written before the
        // first run are gone.
        QCOMPARE(converted->rowCount(), expected.size());
        QStringList codes;
        for (int row = 0; row < expected.size(); ++row) {
            converted->moveToRow(row);
            compareRecord(expected.at(row), *converted, copies, row);
            for (const QString &name : blank)
                QVERIFY2(converted->fieldByName(name)->isNull(), qPrintable(name));
            // Each source KOD is read as Latin-1 text for the expected progress texts: one paint
            // per record showing its code, then one with the empty text.
            codes.append(QString::fromLatin1(*expected.at(row).values.value(QStringLiteral("KOD"))));
        }
        // The code of each record showed while it was copied, and the line
        // is gone again.
        QCOMPARE(progress.texts, codes + QStringList{QString()});
        // It shows inside the main window as it is; the window does not grow for it.
        QCOMPARE(progress.windowSizes, QSet<QSize>{windowSize});
        QVERIFY(!fomenu->uzenet->isVisible());
        QCOMPARE(fomenu->uzenet->text(), QString());

        if (run == 0)
            firstRun = snapshot(target);
        else
            QCOMPARE(snapshot(target), firstRun);
    }
    // After both runs neither the target tables of adat nor the source tables of fforras are left
    // open.
    QVERIFY(!adat->tugyfelek->isActive() && !adat->tcikktorzs->isActive() && !adat->tnaptar->isActive()
            && !adat->tvarosok->isActive());
    QVERIFY(!fforras->fvevok->isActive() && !fforras->fcikktorzs->isActive() && !fforras->fnaptar->isActive()
            && !fforras->fvarosok->isActive());
}

void TestConversion::texts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("field");
    // The expected values are UTF-8 bytes, compared with the target field's stored bytes.
    QTest::addColumn<QByteArray>("stored");
    // Every text arrives as UTF-8: names of towns and days...
    QTest::newRow("town") << "MenuItem32" << "9021" << "NEV" << QByteArray("Gy\xc5\x91r");
    QTest::newRow("town in capitals") << "MenuItem32" << "8184" << "NEV"
                                      << QByteArray("BALATONF\xc5\xb0Z\x46\xc5\x90");
    QTest::newRow("day") << "MenuItem31" << "04.12" << "NEV" << QByteArray("Gyula, \xc5\xb0rhaj\xc3\xb3z\xc3\xa1s napja");
    QTest::newRow("day in capitals") << "MenuItem31" << "09.23" << "NEV"
                                     << QByteArray("\xc5\x90SZI NAP\xc3\x89JEGYENL\xc5\x90S\xc3\x89G");
    // ...and the customers' and products' texts and memos too.
    QTest::newRow("customer name") << "MenuItem29" << "00003" << "NEV1" << QStringLiteral("Szűcs Ödön e.v.").toUtf8();
    QTest::newRow("customer street") << "MenuItem29" << "00001" << "CIM" << QStringLiteral("Szent István út 10.").toUtf8();
    QTest::newRow("customer memo") << "MenuItem29" << "00001" << "INFORMACIO"
                                   << QStringLiteral("Törzsvevő.\r\nSzállítás csütörtökön.").toUtf8();
    QTest::newRow("plain customer name") << "MenuItem29" << "00002" << "NEV1" << QByteArray("ABC Trading Ltd.");
    QTest::newRow("product name") << "MenuItem30" << "00003" << "NEV" << QStringLiteral("Fűrészlap 300 mm").toUtf8();
    QTest::newRow("product name in capitals") << "MenuItem30" << "00009" << "NEV"
                                              << QStringLiteral("ŰRTARTALOM-MÉRŐ").toUtf8();
}

void TestConversion::texts()
{
    QFETCH(QString, command);
    QFETCH(QString, kod);
    QFETCH(QString, field);
    QFETCH(QByteArray, stored);
    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    OpenTable converted(targets.value(command));
    QVERIFY(converted->locate(QStringLiteral("KOD"), kod, {}));
    // asBytes gives the stored bytes, so this checks the encoding in the file and not only the
    // decoded text.
    QCOMPARE(converted->fieldByName(field)->asBytes(), stored);
}

void TestConversion::rounding_data()
{
    QTest::addColumn<QString>("kod");
    QTest::addColumn<double>("keszlet");
    QTest::addColumn<double>("eladar");
    QTest::addColumn<double>("okeszlet");
    QTest::addColumn<double>("beszar");
    // Each row gives a product code with the expected KESZLET, ELADAR, OKESZLET and BESZAR; the
    // row names list source values that round half to even, such as 2.5 to 2, 99.5 to 100, 3.5 to
    // 4, 2499.5 to 2500, 0.5 to 0 and -2.5 to -2.
    QTest::newRow("2.5, 99.5") << "00010" << 2.0 << 100.0 << 0.0 << 3.14;
    QTest::newRow("3.5, 2499.5, 0.5") << "00003" << 4.0 << 2500.0 << 0.0 << 1200.0;
    QTest::newRow("-2.5") << "00001" << -2.0 << 6990.0 << 1.0 << 4500.0;
    QTest::newRow("120.25, 100.5, 1.5") << "00007" << 120.0 << 100.0 << 2.0 << 85.5;
    QTest::newRow("0.5, 0.5") << "00002" << 0.0 << 0.0 << 2.0 << 350.0;
    QTest::newRow("2.5 kept before") << "00005" << 14.0 << 1499.0 << 2.0 << 999.99;
    QTest::newRow("blank stock") << "00004" << 0.0 << 5000.0 << 3.0 << 0.0;
    QTest::newRow("3.5 kept before") << "00009" << 7.0 << 3200.0 << 4.0 << 2100.0;
    QTest::newRow("1.5, 62000.5") << "00006" << 2.0 << 62000.0 << 4.0 << 45000.0;
    QTest::newRow("4.5, 4.5") << "00008" << 1000.0 << 4.0 << 4.0 << 2.2;
}

void TestConversion::rounding()
{
    QFETCH(QString, kod);
    QFETCH(double, keszlet);
    QFETCH(double, eladar);
    QFETCH(double, okeszlet);
    QFETCH(double, beszar);
    commandtest::answerNextBoxes();
    // Only the products conversion runs here; its message is not checked.
    trigger(QStringLiteral("MenuItem30"));
    OpenTable products(data::tables::productRegister());
    QVERIFY(products->locate(QStringLiteral("KOD"), kod, {}));
    QCOMPARE(products->fieldByName(QStringLiteral("KESZLET"))->asFloat(), keszlet);
    QCOMPARE(products->fieldByName(QStringLiteral("ELADAR"))->asFloat(), eladar);
    QCOMPARE(products->fieldByName(QStringLiteral("OKESZLET"))->asFloat(), okeszlet);
    // The purchase price keeps its decimals.
    QCOMPARE(products->fieldByName(QStringLiteral("BESZAR"))->asFloat(), beszar);
}

void TestConversion::settings()
{
    // Two records before: one afterwards, the earlier program's.
    const QString before = settings::tulajdonos;
    {
        // A second settings record is added before the conversion; afterwards exactly one is left.
        OpenTable extra(data::tables::settings());
        extra.add({QStringLiteral("TULAJDONOS")}, {{"Második rekord"}});
    }
    commandtest::answerNextBoxes();
    trigger(QStringLiteral("MenuItem28"));
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    // After the command the main window's table1 is open again and fforras's fsystem is closed.
    QVERIFY(fomenu->table1->isActive());
    QVERIFY(!fforras->fsystem->isActive());
    // The running program keeps its settings values until the next start.
    QCOMPARE(settings::tulajdonos, before);

    OpenTable stored(data::tables::settings());
    QCOMPARE(stored->rowCount(), 1);
    const QList<SourceRecord> source = sourceRecords(QStringLiteral("system"), false);
    QCOMPARE(source.size(), 1);
    // The fields taken over are compared with the dump's single record: texts and memos through
    // code page 1250, the logical fields by T and PELDANYSZ as an integer.
    compareRecord(source.first(), *stored,
                  {"AKTEV:text", "AKTHO:text", "TULAJDONOS:text", "ADOSZAM:text", "CIM:text", "BANK:text",
                   "VAROS:text", "IRSZAM:text", "BDENEV:text", "BDEUTVONAL:text", "ALAIRAS:text",
                   "KELLJELSZO:logical", "KELLKESES:logical", "SZ_SZOVEG:memo", "K_SZOVEG:memo", "JELSZO:text",
                   "KELLSZOVEG:logical", "TULAJDON1:text", "LEPORELLO:logical", "PELDANYSZ:integer"},
                  0);
    // Two values are also checked directly, as decoded text and as an integer.
    QCOMPARE(stored->fieldByName(QStringLiteral("TULAJDONOS"))->asString(),
             QStringLiteral("Régi Számlázó Kereskedelmi Bt."));
    QCOMPARE(stored->fieldByName(QStringLiteral("PELDANYSZ"))->asInteger(), 3);
    QVERIFY(stored->fieldByName(QStringLiteral("KELLJELSZO"))->asBoolean());
    // Not taken over, though the earlier record has them; and what only this
    // program keeps stays empty.
    for (const char *name : {"SZAMLASZAM", "KELLLOGO", "KELLSOUND", "EUADOSZAM", "TELEFON", "EUBANK", "IBAN_CODE",
                             "SWIFTKOD", "LOGIKA2", "SZOVEG1", "BF_SZAM"})
        QVERIFY2(stored->fieldByName(QLatin1String(name))->isNull(), name);
}

void TestConversion::emptySource_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::newRow("Rendszeradatok") << "MenuItem28" << "system.dbf";
    QTest::newRow("Ügyfelek") << "MenuItem29" << "ugyfelek.dbf";
    QTest::newRow("Számlatétel szótár") << "MenuItem30" << "cikktorzs.dbf";
    QTest::newRow("Naptár") << "MenuItem31" << "naptar1.dbf";
    QTest::newRow("Települések") << "MenuItem32" << "varosok.dbf";
}

void TestConversion::emptySource()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    // The same layout with no record (the engine writes no dBase III file,
    // so the empty source is a dBase IV one).
    const QString path = QStringLiteral("forras/") + source;
    // The layout is copied from the file in its own block, then all three files are removed and an
    // empty file of that layout is created.
    dbase::FieldDefs layout;
    {
        const auto stored = dbase::DbfFile::open(path);
        for (const dbase::FieldDescriptor &column : stored->fields())
            layout.append({column.name, column.type, column.width, column.decimals});
    }
    for (const char *extension : {".dbf", ".dbt", ".mdx"})
        QFile::remove(QStringLiteral("forras/") + QFileInfo(source).completeBaseName() + QLatin1String(extension));
    dbase::DbfFile::create(path, layout, {});
    // MenuItem28 is the only command here whose target is the settings table; each target first
    // gets one record, AKTEV or KOD set to "2010", so the conversion has something to clear.
    const bool settingsTable = command == QLatin1String("MenuItem28");
    const data::TableDefinition target = settingsTable ? data::tables::settings() : targets.value(command);
    OpenTable(target).add({settingsTable ? QStringLiteral("AKTEV") : QStringLiteral("KOD")}, {{"2010"}});

    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    OpenTable converted(target);
    if (!settingsTable) {
        // An ordinary target ends up with no record.
        QVERIFY(converted->isEmpty());
        return;
    }
    // The settings table still gets its one record, with nothing in it.
    QCOMPARE(converted->rowCount(), 1);
    // Every field of the single settings record is null, AKTEV's "2010" included.
    for (const dbase::Field *field : converted->fields())
        QVERIFY2(field->isNull(), qPrintable(field->fieldName()));
}

void TestConversion::missingSource_data()
{
    emptySource_data();
}

void TestConversion::missingSource()
{
    QFETCH(QString, command);
    // With forras removed, the command shows one error report naming forras, writes nothing into
    // the data folder, leaves the progress label hidden and table1 open.
    QVERIFY(QDir(QStringLiteral("forras")).removeRecursively());
    const auto before = datatest::folderContents(m_program->folder().path());

    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::shown().first().kind, Kind::ErrorReport);
    QVERIFY2(ui::MessageBox::lastText().contains(QStringLiteral("forras")), qPrintable(ui::MessageBox::lastText()));
    QCOMPARE(datatest::folderContents(m_program->folder().path()), before);
    QVERIFY(!fomenu->uzenet->isVisible());
    QVERIFY(fomenu->table1->isActive());
}

void TestConversion::longTownName()
{
    // 25 letters of two UTF-8 bytes each: the 40 bytes of the target hold 20.
    {
        // The source is edited in place: its first record's NEV gets 25 copies of one byte.
        OpenTable towns(QStringLiteral("varosok.dbf"), QStringLiteral(".\\forras"));
        towns->first();
        towns->edit();
        towns->fieldByName(QStringLiteral("NEV"))->setAsBytes(QByteArray(25, '\xf5'));
        towns->post();
    }
    commandtest::answerNextBoxes();
    trigger(QStringLiteral("MenuItem32"));
    OpenTable converted(data::tables::dataModuleVarosok());
    QVERIFY(converted->locate(QStringLiteral("KOD"), QStringLiteral("9021"), {}));
    QCOMPARE(converted->fieldByName(QStringLiteral("NEV"))->asString(), QString(20, QChar(0x0151)));
}

// The md5 of every file of the folder forras.
QMap<QString, QByteArray> earlierFileDigests()
{
    // Digests by file name over every file of forras, as hex MD5.
    QMap<QString, QByteArray> digests;
    const QDir dir(QStringLiteral("forras"));
    for (const QString &name : dir.entryList(QDir::Files))
        digests.insert(name, QCryptographicHash::hash(testsupport::readFile(dir.filePath(name)),
                                                      QCryptographicHash::Md5).toHex());
    return digests;
}

void TestConversion::earlierFilesAreNeverChanged_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("state");
    QTest::newRow("Rendszeradatok") << "MenuItem28" << "system" << "as delivered";
    QTest::newRow("Ügyfelek") << "MenuItem29" << "ugyfelek" << "as delivered";
    QTest::newRow("Számlatétel szótár") << "MenuItem30" << "cikktorzs" << "as delivered";
    QTest::newRow("Naptár") << "MenuItem31" << "naptar1" << "as delivered";
    QTest::newRow("Települések") << "MenuItem32" << "varosok" << "as delivered";
    QTest::newRow("Számlatétel szótár, stale index") << "MenuItem30" << "cikktorzs" << "stale index";
    QTest::newRow("Számlatétel szótár, transaction byte set") << "MenuItem30" << "cikktorzs" << "transaction byte";
    QTest::newRow("Települések, stale index") << "MenuItem32" << "varosok" << "stale index";
    QTest::newRow("Települések, transaction byte set") << "MenuItem32" << "varosok" << "transaction byte";
    QTest::newRow("Naptár, transaction byte set") << "MenuItem31" << "naptar1" << "transaction byte";
}

// The earlier program's tables are only read: not one byte of any file in
// forras changes, also when their index is stale or a write of theirs was
// interrupted.
void TestConversion::earlierFilesAreNeverChanged()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    QFETCH(QString, state);
    const QString path = QStringLiteral("forras/%1.dbf").arg(source);
    QFile dbf(path);
    QVERIFY(dbf.open(QIODevice::ReadWrite));
    // The damage is done with plain file writes before the digests are taken, so only the
    // command's own writes could make them differ.
    if (state == QLatin1String("transaction byte")) {
        // Offset 0x0E of the dBase header is the byte the row names the transaction byte; writing
        // 1 sets it.
        dbf.seek(0x0E);
        dbf.write("\x01", 1);
    } else if (state == QLatin1String("stale index")) {
        // The first record's code changed behind the index.
        const QByteArray header = dbf.read(12);
        // Bytes 8 and 9 of the header hold its length, low byte first: header[8] = 0x41 and
        // header[9] = 0x01 give 0x41 | 0x100 = 321.
        const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
        // The +1 skips the first record's deletion flag, so the write lands on the first byte of
        // its first field.
        dbf.seek(headerLength + 1);
        dbf.write("0", 1);
    }
    dbf.close();
    const QMap<QString, QByteArray> before = earlierFileDigests();
    // The digests are taken of all 14 files in forras.
    QCOMPARE(before.size(), 14);

    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    QCOMPARE(earlierFileDigests(), before);
}

// A damaged memo file of the earlier program whose memos lost their end
// marks: each converted memo holds its own text, never the next memos.
void TestConversion::memoWithoutEndMarkStaysItsOwn()
{
    QByteArray memos = testsupport::readFile(QStringLiteral("forras/ugyfelek.dbt"));
    // At least four double end marks must be present to be blanked; replacing each with two spaces
    // keeps the file's length and every offset in it.
    QVERIFY(memos.count("\x1A\x1A") >= 4);
    memos.replace("\x1A\x1A", "  ");
    {
        QFile file(QStringLiteral("forras/ugyfelek.dbt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Closing the block closes the file before the conversion reads it.
        file.write(memos);
    }
    commandtest::answerNextBoxes();
    trigger(QStringLiteral("MenuItem29"));
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    QStringList texts;
    // The two expected memos are the non-blank INFORMACIO values of the dump, decoded from code
    // page 1250.
    for (const SourceRecord &record : sourceRecords(QStringLiteral("ugyfelek"), false))
        if (const auto memo = record.values.value(QStringLiteral("INFORMACIO")))
            texts.append(cp1250(*memo));
    QCOMPARE(texts.size(), 2);
    OpenTable converted(targets.value(QStringLiteral("MenuItem29")));
    QStringList found;
    for (int row = 0; row < converted->rowCount(); ++row) {
        converted->moveToRow(row);
        const QString memo = converted->fieldByName(QStringLiteral("INFORMACIO"))->asString();
        if (!memo.isEmpty())
            found.append(memo);
    }
    QCOMPARE(found.size(), 2);
    // Each converted memo is matched to its own text by whether it starts with the first text; it
    // must then start with that text, be at most 512 characters and contain no other memo's text.
    for (const QString &memo : found) {
        const QString own = memo.startsWith(texts[0]) ? texts[0] : texts[1];
        QVERIFY2(memo.startsWith(own), qPrintable(memo));
        QVERIFY2(memo.size() <= 512, qPrintable(memo));
        for (const QString &other : texts)
            QVERIFY2(other == own || !memo.contains(other), qPrintable(memo));
    }
}

void TestConversion::shortenedTextsAreNamed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("kod"); // of the second record; empty: the settings record
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");   // in the earlier program's field
    QTest::addColumn<QString>("stored"); // what the target field can hold of it
    QTest::addColumn<QString>("record"); // as the message names it

    // The password row uses the settings table, so kod is empty and the message names the record
    // without a code.
    QTest::newRow("password") << "MenuItem28" << "system.dbf" << "" << "JELSZO" << "ŐŰőű1234" << "ŐŰőű"
                              << "1. rekord";
    // Cut after the blank before "üllő", which the table does not keep.
    const QString product = QStringLiteral("Ütvefúró-gép, ékes fűrészlap, öntöttvas üllő");
    QTest::newRow("product name") << "MenuItem30" << "cikktorzs.dbf" << "00002" << "NEV" << product
                                  << product.left(39) << "2. rekord (kód: 00002)";
    // 40 of the same letter followed by more text; left(40) keeps just the 40 letters.
    const QString customer = QString(40, QChar(0x00E1)) + QStringLiteral(" és társa");
    QTest::newRow("customer name") << "MenuItem29" << "ugyfelek.dbf" << "00002" << "NEV1" << customer
                                   << customer.left(40) << "2. rekord (kód: 00002)";
    const QString town = QStringLiteral("ÁÉÍÓÖŐÚÜŰáéíóöőúüű-Győr");
    QTest::newRow("town name") << "MenuItem32" << "varosok.dbf" << "0002" << "NEV" << town << town.left(21)
                               << "2. rekord (kód: 0002)";
}

void TestConversion::shortenedTextsAreNamed()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    QFETCH(QString, kod);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, record);
    const bool settingsTable = kod.isEmpty();
    if (settingsTable) {
        // The settings source gets a single record with AKTEV 2011 and the long text.
        replaceSource(source, {}, 0, {QStringLiteral("AKTEV"), field}, {{"2011", text}});
    } else {
        // The first record's code is kod with its last character made '1', so "00002" gives
        // "00001" and "0002" gives "0001"; its short name fits and is not reported.
        QString first = kod;
        first.back() = QLatin1Char('1');
        replaceSource(source, {}, 0, {QStringLiteral("KOD"), field}, {{first, "Rövid név"}, {kod, text}});
    }

    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    const auto message = ui::MessageBox::shown().first();
    QCOMPARE(message.kind, Kind::Information);
    QVERIFY2(message.text.startsWith(QStringLiteral("Elkészült\n")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("1 szöveg")), qPrintable(message.text));
    // The message starts with "Elkészült", counts one shortened text and, in its details, names
    // the record, the field and the full source text.
    QCOMPARE(message.details, QStringLiteral("%1, %2: „%3”").arg(record, field, text));

    OpenTable converted(settingsTable ? data::tables::settings() : targets.value(command));
    if (!settingsTable) {
        QCOMPARE(converted->rowCount(), 2);
        QVERIFY(converted->locate(QStringLiteral("KOD"), kod, {}));
    }
    // The target field keeps the part that fits.
    QCOMPARE(converted->fieldByName(field)->asString(), stored);
}

void TestConversion::valueThatCannotBeStoredChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("widened");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QStringList>("named");

    // A 23-digit value, written into ERTEK widened to 30 so that the source can hold it.
    const QString huge = QStringLiteral("10000000000000000000000");
    // Records 2 and 4 carry the value and its negative, and only they are named in the report.
    QTest::newRow("products") << "MenuItem30" << "cikktorzs.dbf" << QByteArray("ERTEK")
                              << QStringList{"KOD", "NEV", "ERTEK"}
                              << QList<QStringList>{{"00001", "Első", "12"},
                                                    {"00002", "Második", huge},
                                                    {"00003", "Harmadik", "33206057"},
                                                    {"00004", "Negyedik", "-" + huge}}
                              << QStringList{"2. rekord (kód: 00002): ERTEK", "4. rekord (kód: 00004): ERTEK"};
    QTest::newRow("settings") << "MenuItem28" << "system.dbf" << QByteArray("PELDANYSZ")
                              << QStringList{"AKTEV", "TULAJDONOS", "PELDANYSZ"}
                              << QList<QStringList>{{"2011", "Régi Bt.", "100000000000000"}}
                              << QStringList{"1. rekord: PELDANYSZ"};
}

void TestConversion::valueThatCannotBeStoredChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    QFETCH(QByteArray, widened);
    QFETCH(QStringList, fields);
    QFETCH(QList<QStringList>, records);
    QFETCH(QStringList, named);
    // Width 30 for the widened field.
    replaceSource(source, widened, 30, fields, records);
    const bool settingsTable = command == QLatin1String("MenuItem28");
    const data::TableDefinition target = settingsTable ? data::tables::settings() : targets.value(command);
    // The products target gets two records first, so any change to its files would show.
    if (!settingsTable)
        OpenTable(target).add({QStringLiteral("KOD")}, {{"X0001"}, {"X0002"}});
    // The bytes of the target's files before the command.
    const auto before = tableFiles(target.tableName);

    commandtest::answerNextBoxes();
    trigger(command);
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    const auto report = ui::MessageBox::shown().first();
    QCOMPARE(report.kind, Kind::ErrorReport);
    // The report says the target file, in quotes, did not change, and names each refused record
    // with its field.
    QVERIFY2(report.text.contains(QStringLiteral("„%1” nem változott").arg(target.tableName)), qPrintable(report.text));
    for (const QString &record : named)
        QVERIFY2(report.text.contains(record), qPrintable(report.text));
    // Counting ". rekord" ensures that no other record is named.
    QCOMPARE(report.text.count(QStringLiteral(". rekord")), named.size());
    // Not a byte of the target changed.
    QCOMPARE(tableFiles(target.tableName), before);
    QVERIFY(!fomenu->uzenet->isVisible());
    // Both source tables are closed again.
    QVERIFY(!fforras->fcikktorzs->isActive() && !fforras->fsystem->isActive());
}

void TestConversion::interruptedConversionSaysWhatIsLeft()
{
    // A full disk partway: the products table holds some of the earlier
    // program's records, and the message says how many.
    {
        OpenTable products(data::tables::productRegister());
        QList<QStringList> rows;
        // 300 filler records with codes X0000 to X0299 make the table file the largest of the
        // product files, which the check below confirms.
        for (int i = 0; i < 300; ++i)
            rows.append({QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'))});
        products.add({QStringLiteral("KOD")}, rows);
    }
    qint64 largest = 0;
    for (const char *name : {"cikktorzs.dbf", "cikktorzs.dbt", "cikktorzs.mdx"})
        largest = std::max(largest, QFileInfo(QLatin1String(name)).size());
    QVERIFY(QFileInfo(QStringLiteral("cikktorzs.dbf")).size() == largest);

    commandtest::answerNextBoxes();
    {
        // Room for a few more records in the table file, none in the others.
        const testsupport::FileSizeLimit fullDisk(rlim_t(largest + 600));
        // The command runs while the file size limit of the largest size plus 600 bytes holds; the
        // limit ends with the block.
        trigger(QStringLiteral("MenuItem30"));
    }
    // At least one message is shown, and the first must be the error report.
    QVERIFY(!ui::MessageBox::shown().isEmpty());
    const auto report = ui::MessageBox::shown().first();
    QCOMPARE(report.kind, Kind::ErrorReport);
    QVERIFY2(report.text.contains(QStringLiteral("„cikktorzs.dbf” átvétele megszakadt")), qPrintable(report.text));
    // The record count the report gives is captured; it must equal the rows the target holds and
    // be fewer than the source's records.
    const QRegularExpression said(QStringLiteral("csak a korábbi program első (\\d+) rekordja került át"));
    const auto match = said.match(report.text);
    QVERIFY2(match.hasMatch(), qPrintable(report.text));
    OpenTable products(data::tables::productRegister());
    QCOMPARE(products->rowCount(), match.captured(1).toInt());
    QVERIFY(products->rowCount() < sourceRecords(QStringLiteral("cikktorzs"), false).size());
}

// A value of the earlier program that fits the target's width only with
// fewer decimals is stored with as many as fit, not refused: the conversion
// of the products' ERTEK (18 wide, 8 decimals) goes through whole.
void TestConversion::valueNeedingFewerDecimalsIsKept()
{
    // ERTEK widened to 30 holds the three values written with a decimal comma; the first has 11
    // integer digits and two decimals.
    replaceSource(QStringLiteral("cikktorzs.dbf"), "ERTEK", 30, {"KOD", "NEV", "ERTEK"},
                  {{"00001", "Első", "33206057232,67"}, {"00002", "Második", "-3320605723,12"}, {"00003", "Harmadik", "1,5"}});

    commandtest::answerNextBoxes();
    trigger(QStringLiteral("MenuItem30"));
    QCOMPARE(commandtest::messages(), QStringList{QStringLiteral("Elkészült")});
    OpenTable products(data::tables::productRegister());
    QCOMPARE(products.rows({QStringLiteral("KOD"), QStringLiteral("NEV")}),
             (QList<QStringList>{{"00001", "Első"}, {"00002", "Második"}, {"00003", "Harmadik"}}));
    // Compared within 1e-5, since the larger values may keep fewer decimals.
    const QList<double> expected{33206057232.67, -3320605723.12, 1.5};
    int row = 0;
    // Rows are walked in table order from the first, and exactly three must be found.
    for (products->first(); !products->eof(); products->next(), ++row)
        QVERIFY2(qAbs(products->fieldByName(QStringLiteral("ERTEK"))->asFloat() - expected.at(row)) < 1e-5,
                 qPrintable(products->fieldByName(QStringLiteral("ERTEK"))->asString()));
    QCOMPARE(row, 3);
}

QTEST_MAIN(TestConversion)
#include "tst_conversion.moc"
