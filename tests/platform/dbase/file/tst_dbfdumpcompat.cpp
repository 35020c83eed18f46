// Tables written by this engine must read back identically through the
// other dBase implementation's reader (dbfdump), tag orders included.

#include "DumpJson.h"
#include "TableBuilder.h"

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QtEndian>
#include <QTest>

#include <functional>

using namespace dbase;
using namespace dbase::testing;

namespace {

// The keys tag `tag` of an index file holds, by record number, read from its
// leaves as they lie in the file.
QMap<quint32, QByteArray> storedKeys(const QByteArray &index, int tag)
{
    // Little-endian readers at byte offsets into the raw index bytes. Every offset read must lie
    // inside `index`.
    const auto u16 = [&](qint64 at) { return qFromLittleEndian<quint16>(index.constData() + at); };
    const auto u32 = [&](qint64 at) { return qFromLittleEndian<quint32>(index.constData() + at); };
    // Each tag has a 32-byte entry in a table starting at 0x220. Its first u32 is the page, in
    // 512-byte units, of the tag's header; tag 1 reads at 0x240.
    const qint64 header = qint64(u32(0x220 + 32 * tag)) * 512;
    // The key length is read at header+0x0C and the entry length at header+0x12.
    const int keyLength = u16(header + 0x0C);
    const int entryLength = u16(header + 0x12);
    QMap<quint32, QByteArray> keys;
    // A page starts with its entry count, and its entries begin 8 bytes in. A page counts as a
    // leaf when the u32 right after its last entry is zero. A branch holds count+1 child page
    // numbers, one more than its keys, and the walk descends into each of them.
    const std::function<void(quint32)> walk = [&](quint32 page) {
        const qint64 at = qint64(page) * 512;
        const int count = int(u32(at));
        const bool leaf = u32(at + 8 + qint64(count) * entryLength) == 0;
        for (int slot = 0; slot < count + (leaf ? 0 : 1); ++slot) {
            const qint64 entry = at + 8 + qint64(slot) * entryLength;
            // In a leaf entry, the first u32 is the record number and the key follows it. A record
            // listed twice would overwrite its earlier key, so the caller's size check would catch
            // it.
            if (leaf)
                keys.insert(u32(entry), index.mid(entry + 4, keyLength));
            else
                walk(u32(entry));
        }
    };
    // The first u32 of the tag header is the root page.
    walk(u32(header));
    return keys;
}

} // namespace

// Each test writes a table with this engine, lets the external dbfdump reader dump it as JSON, and
// compares that dump with engineDump of the same path.
class TestDbfdumpCompat : public QObject
{
    Q_OBJECT

    void compareWithDbfdump(const QString &path)
    {
        // Unparsable output yields an empty object, which fails the check below before any
        // comparison.
        const QJsonObject theirs = QJsonDocument::fromJson(testsupport::runDbfdump(path)).object();
        QVERIFY(!theirs.isEmpty());
        const QString difference = compareDumps(theirs, engineDump(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    // Runs once before all tests in this class and leaves syncing off for all of them.
    void initTestCase() { DbfFile::setSyncWrites(false); }

    void writesWhatTheOtherReaderReads_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("records");
        // The first column is the language byte passed to create, and the row names tell which
        // ordering each byte selects. 3000 records give the tags trees of more than one level.
        QTest::newRow("Western European order, multi-level trees") << 0x58 << 3000;
        QTest::newRow("byte order") << 0x57 << 700;
    }

    void writesWhatTheOtherReaderReads()
    {
        MEROVALD_REQUIRE_DBFDUMP();
        QFETCH(int, language);
        QFETCH(int, records);
        testsupport::DataFolder folder;
        const QString path = folder.file("tabla.dbf");
        DbfFile::create(path, sampleFields(), sampleTags(), quint8(language));
        {
            const auto file = DbfFile::open(path);
            QVERIFY(file->isWritable());
            const int memo = file->fieldIndex("MEGJ");
            // append must return the next record number, 1 through `records` in order.
            for (int i = 1; i <= records; ++i) {
                QList<MemoChange> memos;
                if (!sampleMemo(i).isEmpty())
                    memos.append({memo, sampleMemo(i)});
                QCOMPARE(file->append(sampleRecord(*file, i), memos), quint32(i));
            }
            // Deletes records 17, 34, 51 and so on. Record 34 is undeleted again further down.
            for (quint32 recno = 17; recno <= quint32(records); recno += 17)
                file->setDeleted(recno, true);
            // Key-changing edits: each moves behind its new equals.
            for (int i = 5; i <= records; i += 9) {
                QByteArray image = file->readRecord(quint32(i));
                const auto &f = file->fields();
                // Copies the raw KOD bytes of another sample record out of its image by field
                // offset and width.
                codec::setText(image, f[0], sampleRecord(*file, i + 7).mid(f[0].offset, f[0].width));
                codec::setText(image, f[1], sampleNames()[i % 16]);
                codec::setInteger(image, f[2], i % 13);
                file->update(quint32(i), image, {{memo, i % 2 ? QByteArray() : QByteArray("új " + QByteArray::number(i))}});
            }
            file->setDeleted(34, false);
            // After appends, deletions and key changes, the index needs no rebuild.
            QVERIFY(file->indexRebuildReason().isEmpty());
        }
        compareWithDbfdump(path);
        // Reopened, the index is trusted as written.
        QVERIFY(DbfFile::open(path)->indexRebuildReason().isEmpty());

        {
            const auto file = DbfFile::open(path);
            // The scope closes the file before dbfdump reads it. After zap, both readers must see
            // an empty table.
            file->zap();
            QCOMPARE(file->recordCount(), 0u);
        }
        compareWithDbfdump(path);
        {
            const auto file = DbfFile::open(path);
            for (int i = 1; i <= 80; ++i)
                file->append(sampleRecord(*file, i), {{file->fieldIndex("MEGJ"), sampleMemo(i)}});
        }
        compareWithDbfdump(path);
    }

    // Appends in key order split at the right edge: the pages they leave
    // behind stay full, and the three-level tree still reads back alike.
    void appendsInKeyOrderPackPagesFull()
    {
        MEROVALD_REQUIRE_DBFDUMP();
        testsupport::DataFolder folder;
        const QString path = folder.file("sorban.dbf");
        DbfFile::create(path, {{"KOD", FieldType::Character, 30, 0}}, {{"KOD", "KOD", false, false}});
        constexpr int records = 6000;
        {
            const auto file = DbfFile::open(path);
            for (int i = 0; i < records; ++i) {
                QByteArray image = file->blankRecord();
                codec::setText(image, file->fields()[0], QByteArray::number(i).rightJustified(8, '0'));
                file->append(image);
            }
        }
        // A 1024-byte page holds (1024-8)/36 = 28 entries of 36 bytes. For 6000 records that is
        // 214 leaves, 214/27 = 7 branch pages and 4 spare pages, so 225 pages or 230400 bytes. The
        // limit is 4096 + 253440 = 257536 bytes; pages left half full by splits would exceed it.
        const int perPage = (1024 - 8) / 36;
        const qint64 fullTree = (records / perPage + records / perPage / (perPage - 1) + 4) * 1024;
        QVERIFY2(QFileInfo(DbfFile::indexPathFor(path)).size() < 2048 + 2048 + fullTree * 11 / 10,
                 qPrintable(QString::number(QFileInfo(DbfFile::indexPathFor(path)).size())));
        compareWithDbfdump(path);
    }

    // Tables the other implementation wrote: the key this engine computes for
    // each of their records is byte for byte the key their index holds
    // (numbers not exact in binary, blank dates), so the open that reads
    // every page finds nothing to rebuild.
    void keysAreTheOtherImplementations_data()
    {
        QTest::addColumn<QByteArrayList>("values");
        QTest::newRow("values not exact in binary")
            << QByteArrayList{"0.7",   "5.3",  "1.15",    "99999.99", "-0.7",  "-1.15", "0.1",   "0.3",
                              "2.675", "8.06", "9.38",    "34.8",     "1234.56", "857.106", "10.05", "49.92",
                              "8.19",  "8.03", "1000.01", "-50128.45"};
        QTest::newRow("money") << QByteArrayList{"33206057232.67", "1234567.891", "9407255.39", "145026.1",
                                                 "-91227.93",      "582.2",       "4869848.51", "3422623986.88",
                                                 "0.62494814"};
        // (Not beside a zero in the same tag: the other implementation puts
        // zero after them, which this engine does not copy.)
        QTest::newRow("small fractions") << QByteArrayList{"0.00000001", "0.00049", "0.123456789", "0.5625"};
        QTest::newRow("whole numbers and zero")
            << QByteArrayList{"0", "1", "-12", "5000000001", "2147483648", "42", "9007199254740"};
        QTest::newRow("blank values") << QByteArrayList{"", "7", "", "-7"};
    }

    void keysAreTheOtherImplementations()
    {
        MEROVALD_REQUIRE_DBFBUILD();
        QFETCH(QByteArrayList, values);
        testsupport::DataFolder folder;
        // The script defines V as N(18,8), W as N(10,2), D as a date and K as C(6), plus four tags
        // with W descending. Record values follow in hex.
        QByteArray script = "T " + folder.path().toUtf8() + " kulcs.dbf 4 0\n"
                            "F V N 18 8\nF W N 10 2\nF D D 8 0\nF K C 6 0\n"
                            "X V ASC V\nX W DESC W\nX DS ASC DTOS(D)\nX KD ASC K+DTOS(D)\nC\n";
        for (int i = 0; i < values.size(); ++i) {
            // K cycles through K0, K1 and K2. A blank value leaves both V and W unset, and only
            // records with i%3 == 1 get a date, so the rest have blank dates.
            script += "A K=" + QByteArray("K" + QByteArray::number(i % 3)).toHex();
            if (!values[i].isEmpty())
                script += " V=" + values[i].toHex() + " W=" + values[i].toHex();
            if (i % 3 == 1)
                script += " D=" + QByteArray("2024-02-29").toHex();
            script += '\n';
        }
        script += "Z 2020-01-01\n";
        QVERIFY(testsupport::runDbfbuild(script));
        const QString path = folder.file("kulcs.dbf");
        // The index bytes are read before this engine opens the table, so they are exactly what
        // the other implementation wrote.
        const QByteArray index = testsupport::readFile(DbfFile::indexPathFor(path));
        {
            const auto file = DbfFile::open(path, false, {}, true);
            QCOMPARE(file->tagCount(), 4);
            for (int t = 0; t < file->tagCount(); ++t) {
                const QMap<quint32, QByteArray> theirs = storedKeys(index, t);
                // Every record appears in every tag.
                QCOMPARE(theirs.size(), values.size());
                for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
                    QCOMPARE(file->keyFor(t, file->readRecord(it.key())).toHex(), it->toHex());
            }
        }
        // A plain open must read every page (indexFullyChecked) and find no reason to rebuild.
        const auto file = DbfFile::open(path);
        QVERIFY(file->indexFullyChecked());
        QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(file->indexRebuildReason()));
    }

    // A number wider than its field is stored as the other implementation
    // stores it: its decimals cut from the right.
    void numbersAreStoredAsTheOtherImplementationStoresThem_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArrayList>("values");
        QTest::newRow("N(18,8)") << 18 << 8
                                 << QByteArrayList{"33206057232.67", "99999999.996", "12345678901.1234567",
                                                   "0.123456789012345678", "-1234567.891", "98765432109.9876543"};
        QTest::newRow("N(10,2)") << 10 << 2
                                 << QByteArrayList{"12345678.125", "-1234567.891", "123456789.987", "99999999.996",
                                                   "999999999.5", "0.005", "1234567890"};
        QTest::newRow("N(6,3)") << 6 << 3 << QByteArrayList{"12.3456", "-1.2345", "99.9999", "0.00049", "123456"};
    }

    void numbersAreStoredAsTheOtherImplementationStoresThem()
    {
        MEROVALD_REQUIRE_DBFBUILD();
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QByteArrayList, values);
        testsupport::DataFolder folder;
        // A table with a single numeric field of the row's width and decimals.
        QByteArray script = "T " + folder.path().toUtf8() + " szam.dbf 4 0\nF V N " + QByteArray::number(width) + ' '
                            + QByteArray::number(decimals) + "\nC\n";
        for (const QByteArray &value : values)
            script += "A V=" + value.toHex() + '\n';
        script += "Z 2020-01-01\n";
        QVERIFY(testsupport::runDbfbuild(script));
        const auto file = DbfFile::open(folder.file("szam.dbf"));
        const FieldDescriptor &field = file->fields()[0];
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray theirs = file->readRecord(quint32(i + 1)).mid(field.offset, field.width);
            QByteArray ours = file->blankRecord();
            // The engine formats the parsed double and must produce the same field bytes. For
            // example, "12345678.125" has 12 characters against a width of 10.
            codec::setNumber(ours, field, values[i].toDouble());
            QCOMPARE(ours.mid(field.offset, field.width), theirs);
        }
    }

    void longFieldNameReadsBackWithSuffix()
    {
        MEROVALD_REQUIRE_DBFDUMP();
        testsupport::DataFolder folder;
        const QString path = folder.file("System.DBF");
        // TELEPHELYK2 has 11 characters, so its first ten match TELEPHELYK.
        DbfFile::create(path,
                        {{"TELEPHELYK", FieldType::Character, 4, 0},
                         {"SZ_SZOVEG", FieldType::Memo, 10, 0},
                         {"TELEPHELYK2", FieldType::Character, 3, 0}},
                        {});
        // The memo file gets a lowercase extension beside the uppercase .DBF, and with no tags no
        // .mdx is made.
        QVERIFY(QFile::exists(folder.file("System.dbt")));
        QVERIFY(!QFile::exists(folder.file("System.mdx")));
        {
            const auto file = DbfFile::open(path);
            QCOMPARE(file->fields()[2].name, QByteArray("TELEPHELYK2"));
            QByteArray image = file->blankRecord();
            codec::setText(image, file->fields()[0], "T001");
            codec::setText(image, file->fields()[2], "ABC");
            // Memo change for field index 1, SZ_SZOVEG.
            file->append(image, {{1, "Köszönjük a vásárlást!\r\nÜdvözlettel"}});
        }
        const QJsonObject theirs
            = QJsonDocument::fromJson(testsupport::runDbfdump(path, {QStringLiteral("--exact-names")})).object();
        QCOMPARE(theirs.value("fields").toArray().at(2).toObject().value("name").toString(), QStringLiteral("TELEPHELYK2"));
        QCOMPARE(theirs.value("memo_file").toString(), QStringLiteral("System.dbt"));
        const QString difference = compareDumps(theirs, engineDump(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_GUILESS_MAIN(TestDbfdumpCompat)
#include "tst_dbfdumpcompat.moc"
