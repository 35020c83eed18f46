// Tables written by other dBase software: this engine must read exactly
// what their own reader reads (the JSON dumps beside the fixtures).

#include "DumpJson.h"

#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

using namespace dbase;

namespace {

// Copies a fixture table with its companions into `folder`; fixtures are
// never opened in place (opening for writing may rebuild an index).
QString copyTable(const QString &relative, const QString &folder)
{
    const QString source = testsupport::fixturePath(relative + QStringLiteral(".dbf"));
    const QFileInfo info(source);
    const QStringList names = info.dir().entryList({info.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : names) {
        const QString target = folder + QLatin1Char('/') + name;
        QFile::copy(info.dir().filePath(name), target);
        // The shared folder may be read-only; the copies are ours.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return folder + QLatin1Char('/') + info.fileName();
}

} // namespace

class TestDbfFixtures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DbfFile::setSyncWrites(false); }

    void readsLikeTheOtherReader_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("writable");
        QTest::newRow("level 4, memo, three tags") << "dbase/idx4" << true;
        QTest::newRow("level 3, dBase III memo") << "dbase/memo3" << false;
        QTest::newRow("level 4, no memo, no index") << "dbase/plain4" << true;
        QTest::newRow("earlier settings, level 3") << "forras/system" << false;
        QTest::newRow("earlier customers, level 3, descending N tag") << "forras/ugyfelek" << false;
        QTest::newRow("earlier products, F field, descending tag") << "forras/cikktorzs" << true;
        QTest::newRow("earlier towns") << "forras/varosok" << true;
        QTest::newRow("earlier calendar, level 3") << "forras/naptar1" << false;
    }

    void readsLikeTheOtherReader()
    {
        MEROVALD_REQUIRE_FIXTURES();
        QFETCH(QString, table);
        QFETCH(bool, writable);
        testsupport::DataFolder folder;
        const QString path = copyTable(table, folder.path());
        const QJsonObject expected
            = QJsonDocument::fromJson(testsupport::readFile(testsupport::fixturePath(table + QStringLiteral(".json"))))
                  .object();
        QVERIFY(!expected.isEmpty());
        const QJsonObject actual = testing::engineDump(path);
        const QString difference = testing::compareDumps(expected, actual);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const auto file = DbfFile::open(path);
        QCOMPARE(file->isWritable(), writable);
        QCOMPARE(file->level(), expected.value("table_level").toInt());
        QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(file->indexRebuildReason()));
    }

    // A read-only source table whose index cannot be trusted is still
    // walked in its tags' order, built for the session.
    void readOnlyTableWithStaleIndexGetsOrdersInMemory()
    {
        MEROVALD_REQUIRE_FIXTURES();
        testsupport::DataFolder folder;
        const QString path = copyTable(QStringLiteral("forras/naptar1"), folder.path());
        {
            QFile dbf(path);
            QVERIFY(dbf.open(QIODevice::ReadWrite));
            dbf.seek(0x0E);
            dbf.write("\x01", 1); // an interrupted write
        }
        const QJsonObject expected = QJsonDocument::fromJson(
                                         testsupport::readFile(testsupport::fixturePath("forras/naptar1.json")))
                                         .object();
        const QString difference = testing::compareDumps(expected, testing::engineDump(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const auto file = DbfFile::open(path);
        QVERIFY(!file->indexRebuildReason().isEmpty());
        QVERIFY(!file->isWritable());
    }
};

QTEST_GUILESS_MAIN(TestDbfFixtures)
#include "tst_dbffixtures.moc"
