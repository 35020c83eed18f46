// The read-only view of the earlier program's tables in .\forras, read
// against the reference dumper's reading of the sample tables.

#include "data/TableDefinitions.h"
#include "data/Uforras.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestForras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nothingOpensUntilAsked();
    void readsLikeTheReference_data();
    void readsLikeTheReference();
    void neverWrites();
    void townsWithoutKodTag();
};

namespace {

// Copies the sample tables as the forras subfolder of `folder`, writable,
// so that only the view itself keeps them unchanged.
bool copySamples(const testsupport::DataFolder &folder)
{
    // Fixtures are read from the test's fixture folder and copied into the data folder under
    // forras, where the view looks for its tables.
    const QDir samples(testsupport::fixturePath(QStringLiteral("forras")));
    const QString target = folder.file(QStringLiteral("forras"));
    // mkpath also creates missing parents. Any failure returns false, which the callers check with
    // QVERIFY.
    if (!QDir().mkpath(target))
        return false;
    for (const QString &name : samples.entryList(QDir::Files)) {
        const QString copy = target + QLatin1Char('/') + name;
        if (!QFile::copy(samples.filePath(name), copy))
            return false;
        // Owner read and write is set on each copy. A file left unchanged then shows that the view
        // did not write, not that the file system refused the write.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

QJsonObject sampleDump(const QString &file)
{
    // completeBaseName turns "varosok.dbf" into "varosok", so the dump read is
    // forras/varosok.json.
    const QString json = testsupport::fixturePath(QStringLiteral("forras/") + QFileInfo(file).completeBaseName()
                                                  + QStringLiteral(".json"));
    return QJsonDocument::fromJson(testsupport::readFile(json)).object();
}

// The dumper writes a byte that is not part of valid UTF-8 as the
// character of the same number.
QByteArray dumpedBytes(const QJsonValue &value, bool non_utf8)
{
    const QString text = value.toString();
    // Through toLatin1, each character of a field listed as non_utf8 becomes one byte again, so
    // the character U+00E9 compares with the stored byte 0xE9.
    return non_utf8 ? text.toLatin1() : text.toUtf8();
}

// Compares the current record of `table` with a dumped record, field
// object by field object.
void compareRecord(const dbase::Table &table, const QJsonObject &record)
{
    const QJsonObject values = record.value(QLatin1String("values")).toObject();
    QStringList non_utf8;
    // non_utf8 names the fields of this record whose text the dumper wrote byte by byte.
    for (const auto &name : record.value(QLatin1String("non_utf8")).toArray())
        non_utf8 << name.toString();

    using Kind = dbase::Field::Kind;
    for (const dbase::Field *field : table.fields()) {
        const QString name = field->fieldName();
        const QByteArray where = (table.objectName() + QLatin1Char('.') + name + QLatin1String(" of record ")
                                  + QString::number(record.value(QLatin1String("recno")).toInt()))
                                     .toUtf8();
        // Each field object must have a value in the dump. A missing recno gives an empty record,
        // which fails here.
        QVERIFY2(values.contains(name), where.constData());
        const QJsonValue value = values.value(name);
        // Every field object must be bound to a stored column before its value is compared.
        QVERIFY2(field->isBound(), where.constData());
        // A JSON null must match a null field, and no kind-specific comparison follows.
        if (value.isNull()) {
            QVERIFY2(field->isNull(), where.constData());
            continue;
        }
        switch (field->kind()) {
        case Kind::Text:
        case Kind::Memo:
            QVERIFY2(field->asBytes() == dumpedBytes(value, non_utf8.contains(name)), where.constData());
            break;
        case Kind::SmallInt:
        case Kind::Integer:
        case Kind::LargeInt:
            // Integer kinds are compared as 64-bit values parsed from the dumped text.
            QVERIFY2(field->asLargeInt() == value.toString().toLongLong(), where.constData());
            break;
        case Kind::Float:
        case Kind::Currency:
            // Floats and currency are compared with a tolerance of 1e-9, so text-to-double
            // rounding does not cause a failure.
            QVERIFY2(qAbs(field->asFloat() - value.toString().toDouble()) < 1e-9, where.constData());
            break;
        case Kind::Logical:
            // Only the dumped text "T" counts as true; any other text must read as false.
            QVERIFY2(field->asBoolean() == (value.toString() == QLatin1String("T")), where.constData());
            break;
        case Kind::Date:
            QVERIFY2(field->asDate() == QDate::fromString(value.toString(), Qt::ISODate), where.constData());
            break;
        }
    }
}

} // namespace

void TestForras::initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
}

void TestForras::nothingOpensUntilAsked()
{
    // A data folder without forras: the view is made without an error, and
    // only opening a component fails, with the table error.
    testsupport::DataFolder folder;
    Tfforras view;
    // Each of the five components must fail to open with DbaseError and stay inactive afterwards.
    for (dbase::Table *component : {view.fsystem, view.fvevok, view.fcikktorzs, view.fvarosok, view.fnaptar}) {
        QVERIFY(!component->isActive());
        QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, component->open());
        QVERIFY(!component->isActive());
    }
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("forras"))));
    // The data folder must still be completely empty, so a failed open creates neither the forras
    // folder nor any file.
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestForras::readsLikeTheReference_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("order"); // a tag the records come in, or empty: stored order

    QTest::newRow("settings") << "fsystem" << "";
    QTest::newRow("customers") << "fvevok" << "";
    QTest::newRow("products") << "fcikktorzs" << "";
    // Towns and name days are walked in KOD tag order. The other three components use stored
    // order.
    QTest::newRow("towns") << "fvarosok" << "KOD";
    QTest::newRow("name days") << "fnaptar" << "KOD";
}

void TestForras::readsLikeTheReference()
{
    QFETCH(QString, component);
    QFETCH(QString, order);
    MEROVALD_REQUIRE_FIXTURES();

    testsupport::DataFolder folder;
    QVERIFY(copySamples(folder));
    Tfforras view;
    // The component is found by its objectName, the text given in the data row.
    auto *table = view.findChild<dbase::Table *>(component);
    QVERIFY(table);
    table->open();

    const QJsonObject dumped = sampleDump(table->tableName());
    QMap<int, QJsonObject> byRecno;
    QList<int> expected;
    for (const auto &record : dumped.value(QLatin1String("records")).toArray()) {
        const int recno = record.toObject().value(QLatin1String("recno")).toInt();
        byRecno.insert(recno, record.toObject());
        expected << recno;
    }
    if (!order.isEmpty()) {
        expected.clear();
        // For an ordered row, the dump's tag_orders list for that tag replaces the stored-order
        // record numbers.
        for (const auto &recno : dumped.value(QLatin1String("tag_orders")).toObject().value(order).toArray())
            expected << recno.toInt();
    }
    // An empty list would let the walk pass without comparing anything.
    QVERIFY(!expected.isEmpty());

    QList<int> walked;
    for (table->first(); !table->eof(); table->next()) {
        walked << table->recNo();
        compareRecord(*table, byRecno.value(table->recNo()));
        // The walk stops at the first failing record, so one mismatch does not repeat through
        // every later record.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(walked, expected);
    table->close();
}

void TestForras::neverWrites()
{
    MEROVALD_REQUIRE_FIXTURES();
    testsupport::DataFolder folder;
    QVERIFY(copySamples(folder));
    const QString towns = folder.file(QStringLiteral("forras/varosok.dbf"));
    const QByteArray before = testsupport::readFile(towns);

    Tfforras view;
    view.fvarosok->open();
    // The view must refuse both appending and editing with DbaseError. The byte comparison below
    // then shows that the refusal wrote nothing.
    QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, view.fvarosok->append());
    QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, view.fvarosok->edit());
    view.fvarosok->close();
    QCOMPARE(testsupport::readFile(towns), before);
}

void TestForras::townsWithoutKodTag()
{
    // A town file whose index lacks KOD comes in stored order, without an error.
    testsupport::DataFolder folder;
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("forras"))));
    const QString path = folder.file(QStringLiteral("forras/varosok.dbf"));
    // The file is created with KOD and NEV columns, and its only tag is on NEV.
    dbase::DbfFile::create(path,
                           {{"KOD", dbase::FieldType::Character, 4, 0}, {"NEV", dbase::FieldType::Character, 25, 0}},
                           {{"NEV", "UPPER(NEV)", false, false}});
    {
        dbase::Table writer;
        writer.setTableName(QStringLiteral("varosok.dbf"));
        // The relative ".\\forras" path makes the writer open the same file the view opens next.
        writer.setFilePath(QStringLiteral(".\\forras"));
        writer.setOpenMode(dbase::OpenMode::Normal);
        writer.open();
        // The codes are appended out of KOD order, so KOD order would start with "1011". Stored
        // order gives 9021, 1011, 7621, which is what the view must return.
        for (const char *code : {"9021", "1011", "7621"}) {
            writer.append();
            writer.fieldByName(QStringLiteral("KOD"))->setAsString(QString::fromLatin1(code));
            writer.post();
        }
        writer.close();
    }

    Tfforras view;
    view.fvarosok->open();
    QStringList codes;
    for (view.fvarosok->first(); !view.fvarosok->eof(); view.fvarosok->next())
        codes << view.fvarosokKOD->asString();
    QCOMPARE(codes, QStringList({"9021", "1011", "7621"}));
    // The view's SKOD field object has no column in this file and stays unbound, and the open
    // still succeeds.
    QVERIFY(!view.fvarosokSKOD->isBound());
    view.fvarosok->close();
}

QTEST_GUILESS_MAIN(TestForras)
#include "tst_forras.moc"
