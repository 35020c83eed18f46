// Tables written by other dBase software: this engine must read exactly
// what their own reader reads (the JSON dumps beside the fixtures).

#include "DumpJson.h"

#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QtEndian>
#include <QTest>

using namespace dbase;

namespace {

// Copies a fixture table with its companions into `folder`; fixtures are
// never opened in place (opening for writing may rebuild an index).
QString copyTable(const QString &relative, const QString &folder)
{
    // Builds the fixture's .dbf path, then matches every file with the same base name (for
    // "system.dbf" the pattern "system.*"), so memo and index companions travel with the table.
    const QString source = testsupport::fixturePath(relative + QStringLiteral(".dbf"));
    const QFileInfo info(source);
    const QStringList names = info.dir().entryList({info.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : names) {
        const QString target = folder + QLatin1Char('/') + name;
        QFile::copy(info.dir().filePath(name), target);
        // The shared folder may be read-only; the copies are ours.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Returns the path of the copied .dbf, not of any companion.
    return folder + QLatin1Char('/') + info.fileName();
}

// Overwrites bytes in place at a byte offset without changing the file length; a failed open, seek
// or short write fails the running test.
void patch(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestDbfFixtures : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test function, so this setting holds for every test in the class.
    void initTestCase() { DbfFile::setSyncWrites(false); }

    // Each row names a fixture without extension and whether opening it with default arguments
    // must give a writable table.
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
        // An unreadable or missing JSON dump parses to an empty object, which would otherwise make
        // the comparison below pass trivially.
        QVERIFY(!expected.isEmpty());
        const QJsonObject actual = testing::engineDump(path);
        const QString difference = testing::compareDumps(expected, actual);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Opened again after the dump so writability, level and index state are checked on the
        // same copy the dump read.
        const auto file = DbfFile::open(path);
        QCOMPARE(file->isWritable(), writable);
        // The table level must match the level the other reader recorded under "table_level".
        QCOMPARE(file->level(), expected.value("table_level").toInt());
        // An intact fixture must open without any reason to rebuild its index.
        QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(file->indexRebuildReason()));
    }

    // The earlier program's tables are only read: opened for reading, a set
    // interrupted-write flag or an index that cannot be trusted leads to
    // orders built in memory, and not one byte of any file changes.
    void readOnlyTablesAreNeverChanged_data()
    {
        // "damage" selects one of three byte patches applied to the copy before anything opens it.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("damage");
        QTest::newRow("towns, flag set") << "forras/varosok" << "flag";
        QTest::newRow("towns, stale index") << "forras/varosok" << "stale";
        QTest::newRow("products, flag set") << "forras/cikktorzs" << "flag";
        QTest::newRow("products, stale index") << "forras/cikktorzs" << "stale";
        QTest::newRow("calendar, stale index") << "forras/naptar1" << "stale";
        QTest::newRow("products, count lower than the records") << "forras/cikktorzs" << "count";
    }

    void readOnlyTablesAreNeverChanged()
    {
        MEROVALD_REQUIRE_FIXTURES();
        QFETCH(QString, table);
        QFETCH(QString, damage);
        testsupport::DataFolder folder;
        const QString path = copyTable(table, folder.path());
        const QString mdx = DbfFile::indexPathFor(path);
        if (damage == "flag") {
            // The "flag" case sets the single byte at offset 0x0E to 1.
            patch(path, 0x0E, "\x01");
        } else if (damage == "stale") {
            // The first tag's root names a record the table does not have.
            const QByteArray index = testsupport::readFile(mdx);
            // Reads a little-endian block number at 0x220; blocks are 512 bytes, so a value of 2
            // points to byte 1024.
            const quint32 header = qFromLittleEndian<quint32>(index.constData() + 0x220);
            const quint32 root = qFromLittleEndian<quint32>(index.constData() + header * 512);
            // Eight bytes into the root block get a record number the table lacks; a root of 5
            // puts the patch at 5 * 512 + 8 = 2568.
            patch(mdx, qint64(root) * 512 + 8, QByteArray("\xE7\x03\x00\x00", 4));
        } else if (damage == "count") {
            // Overwrites the four bytes at offset 4 with a count lower than the records actually
            // stored, as the row name says.
            patch(path, 4, QByteArray("\x02\x00\x00\x00", 4));
        }
        const QDir dir(folder.path());
        // Snapshot of every file after damage and before any engine access; the comparison below
        // proves reading changed nothing.
        QMap<QString, QByteArray> before;
        for (const QString &name : dir.entryList(QDir::Files))
            before.insert(name, testsupport::readFile(dir.filePath(name)));

        const QJsonObject expected = QJsonDocument::fromJson(
                                         testsupport::readFile(testsupport::fixturePath(table + QStringLiteral(".json"))))
                                         .object();
        // The dump of a damaged copy must still equal the undamaged fixture's JSON, so the read
        // results do not depend on the damage.
        const QString difference = testing::compareDumps(expected, testing::engineDump(path, true));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        {
            // Scoped so the table is closed before the files are compared again.
            const auto file = DbfFile::open(path, false, {}, true);
            QVERIFY(!file->isWritable());
            // Either the index was fully checked or a rebuild reason is given.
            QVERIFY(file->indexFullyChecked() || !file->indexRebuildReason().isEmpty());
            // A rebuild reason appears only for the stale index; the flag and count cases leave it
            // empty.
            QCOMPARE(file->indexRebuildReason().isEmpty(), damage != "stale");
        }
        for (const QString &name : dir.entryList(QDir::Files))
            QVERIFY2(testsupport::readFile(dir.filePath(name)) == before.value(name), qPrintable(name + " changed"));
        // Comparing the name lists catches a file that opening created or removed.
        QCOMPARE(dir.entryList(QDir::Files), before.keys());
    }

    // A dBase III memo without its end mark (a damaged file) ends where the
    // next memo begins: it never takes in the memos of other records.
    void memoWithoutEndMarkStopsAtTheNextMemo()
    {
        MEROVALD_REQUIRE_FIXTURES();
        testsupport::DataFolder folder;
        const QString path = copyTable(QStringLiteral("forras/system"), folder.path());
        QByteArrayList intact;
        {
            // Record 1's two memos are read from the undamaged copy first, and the table closes
            // before the memo file is rewritten.
            const auto table = DbfFile::open(path, false, {}, true);
            for (const char *name : {"SZ_SZOVEG", "K_SZOVEG"})
                intact.append(table->readMemo(table->readRecord(1), table->fieldIndex(name)));
        }
        QVERIFY(!intact[0].isEmpty() && !intact[1].isEmpty());
        const QString dbt = DbfFile::memoPathFor(path);
        QByteArray damaged = testsupport::readFile(dbt);
        QVERIFY(damaged.contains("\x1A\x1A"));
        // Each end mark becomes two spaces of the same length, so no memo's offset in the file
        // moves.
        damaged.replace("\x1A\x1A", "  ");
        QFile file(dbt);
        // Truncate makes the file hold exactly the damaged bytes.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        const auto table = DbfFile::open(path, false, {}, true);
        const QByteArray record = table->readRecord(1);
        const QByteArray first = table->readMemo(record, table->fieldIndex("SZ_SZOVEG"));
        const QByteArray second = table->readMemo(record, table->fieldIndex("K_SZOVEG"));
        // Without its end mark, the first memo must still begin with its intact text and must not
        // run on into the second memo.
        QVERIFY2(first.startsWith(intact[0]), first.constData());
        QVERIFY2(!first.contains(intact[1]), first.constData());
        QVERIFY2(second.startsWith(intact[1]), second.constData());
        // The first memo stays within 512 bytes, and the second cannot be longer than the whole
        // memo file.
        QVERIFY(first.size() <= 512 && second.size() <= damaged.size());
    }
};

// Generates main with a non-GUI application object, enough for these file-only tests.
QTEST_GUILESS_MAIN(TestDbfFixtures)
#include "tst_dbffixtures.moc"
