// Tables written by this engine must read back identically through the
// other dBase implementation's reader (dbfdump), tag orders included.

#include "DumpJson.h"
#include "TableBuilder.h"

#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace dbase;
using namespace dbase::testing;

class TestDbfdumpCompat : public QObject
{
    Q_OBJECT

    void compareWithDbfdump(const QString &path)
    {
        const QJsonObject theirs = QJsonDocument::fromJson(testsupport::runDbfdump(path)).object();
        QVERIFY(!theirs.isEmpty());
        const QString difference = compareDumps(theirs, engineDump(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    void initTestCase() { DbfFile::setSyncWrites(false); }

    void writesWhatTheOtherReaderReads_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("records");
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
            for (int i = 1; i <= records; ++i) {
                QList<MemoChange> memos;
                if (!sampleMemo(i).isEmpty())
                    memos.append({memo, sampleMemo(i)});
                QCOMPARE(file->append(sampleRecord(*file, i), memos), quint32(i));
            }
            for (quint32 recno = 17; recno <= quint32(records); recno += 17)
                file->setDeleted(recno, true);
            // Key-changing edits: each moves behind its new equals.
            for (int i = 5; i <= records; i += 9) {
                QByteArray image = file->readRecord(quint32(i));
                const auto &f = file->fields();
                codec::setText(image, f[0], sampleRecord(*file, i + 7).mid(f[0].offset, f[0].width));
                codec::setText(image, f[1], sampleNames()[i % 16]);
                codec::setInteger(image, f[2], i % 13);
                file->update(quint32(i), image, {{memo, i % 2 ? QByteArray() : QByteArray("új " + QByteArray::number(i))}});
            }
            file->setDeleted(34, false);
            QVERIFY(file->indexRebuildReason().isEmpty());
        }
        compareWithDbfdump(path);
        // Reopened, the index is trusted as written.
        QVERIFY(DbfFile::open(path)->indexRebuildReason().isEmpty());

        {
            const auto file = DbfFile::open(path);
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
        const int perPage = (1024 - 8) / 36;
        const qint64 fullTree = (records / perPage + records / perPage / (perPage - 1) + 4) * 1024;
        QVERIFY2(QFileInfo(DbfFile::indexPathFor(path)).size() < 2048 + 2048 + fullTree * 11 / 10,
                 qPrintable(QString::number(QFileInfo(DbfFile::indexPathFor(path)).size())));
        compareWithDbfdump(path);
    }

    void longFieldNameReadsBackWithSuffix()
    {
        MEROVALD_REQUIRE_DBFDUMP();
        testsupport::DataFolder folder;
        const QString path = folder.file("System.DBF");
        DbfFile::create(path,
                        {{"TELEPHELYK", FieldType::Character, 4, 0},
                         {"SZ_SZOVEG", FieldType::Memo, 10, 0},
                         {"TELEPHELYK2", FieldType::Character, 3, 0}},
                        {});
        QVERIFY(QFile::exists(folder.file("System.dbt")));
        QVERIFY(!QFile::exists(folder.file("System.mdx")));
        {
            const auto file = DbfFile::open(path);
            QCOMPARE(file->fields()[2].name, QByteArray("TELEPHELYK2"));
            QByteArray image = file->blankRecord();
            codec::setText(image, file->fields()[0], "T001");
            codec::setText(image, file->fields()[2], "ABC");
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
