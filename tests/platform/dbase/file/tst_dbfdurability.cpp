// What survives a failing disk, a kill and a power loss: writes that fail
// half way and the posts after them, the files as a power loss leaves them at
// every point of a run of posts, a kill at every step of creating a table, a
// file system that cannot lock, and the syncs a post and a batch cost.

#include "TableBuilder.h"

#include "platform/dbase/Table.h"
#include "platform/dbase/file/BinaryFile.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbase;
using namespace dbase::testing;
using detail::IoEvent;

namespace {

// Every change the engine makes to the disk, while it lives.
class Recorder
{
public:
    // Copying is deleted because the observer lambda captures `this`. Destruction sets an empty
    // observer.
    Recorder()
    {
        detail::setIoObserver([this](const IoEvent &event) { events.append(event); });
    }
    ~Recorder() { detail::setIoObserver({}); }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Counts Sync events whose path equals `path` exactly, from event index `from` on.
    int syncsOf(const QString &path, int from = 0) const
    {
        int syncs = 0;
        for (qsizetype i = from; i < events.size(); ++i)
            syncs += events[i].kind == IoEvent::Kind::Sync && events[i].path == path;
        return syncs;
    }

    QList<IoEvent> events;
};

// Maps full path to contents for the regular files directly in `folder`.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        files.insert(dir.filePath(name), testsupport::readFile(dir.filePath(name)));
    return files;
}

// Empties `to` and writes each file there, with `from` in its path replaced by `to`. A failed
// QVERIFY here only returns from this helper.
void restore(const QMap<QString, QByteArray> &files, const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QString(it.key()).replace(from, to));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(*it), it->size());
    }
}

// Replays one event on in-memory copies. A write past the end pads the gap with zeros: 4 bytes at
// offset 10 into an 8-byte file leave zeros at bytes 8 and 9. A truncate resizes to `offset`, and
// a Sync changes nothing.
void apply(QMap<QString, QByteArray> &files, const IoEvent &event)
{
    QByteArray &bytes = files[event.path];
    switch (event.kind) {
    case IoEvent::Kind::Write:
        if (bytes.size() < event.offset + event.data.size())
            bytes.resize(event.offset + event.data.size(), '\0');
        bytes.replace(event.offset, event.data.size(), event.data);
        break;
    case IoEvent::Kind::Truncate: bytes.resize(event.offset, '\0'); break;
    default: break;
    }
}

QByteArray record(const DbfFile &file, int i)
{
    return sampleRecord(file, i);
}

} // namespace

class TestDbfDurability : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so each test that needs syncing switches it on itself.
    void init() { DbfFile::setSyncWrites(false); }

    // --- a write that fails half way ------------------------------------------------

    // The disk fills up during a post ("Folytatás"), space comes back and the
    // work goes on: every later post is in every tag, at once and after the
    // next open, also when the program is killed before it closes the table.
    void postsAfterAFailedWriteAreInEveryTag_data()
    {
        QTest::addColumn<QString>("grows");
        QTest::newRow("the index grows past the limit") << "index";
        QTest::newRow("the table grows past the limit") << "table";
        QTest::newRow("the memo file grows past the limit") << "memo";
    }

    void postsAfterAFailedWriteAreInEveryTag()
    {
        QFETCH(QString, grows);
        testsupport::DataFolder folder;
        const QString path = folder.file("tele.dbf");
        FieldDefs fields = sampleFields();
        TagDefs tags = sampleTags();
        // A 250-byte field and only two tags make the table file, not the index, the largest.
        if (grows == "table") {
            fields.append({"HOSSZU", FieldType::Character, 250, 0});
            tags = {{"KOD", "KOD", false, false}, {"DARAB", "DARAB", false, false}};
        }
        DbfFile::create(path, fields, tags);
        const auto file = DbfFile::open(path);
        const int megj = file->fieldIndex("MEGJ");
        // In the memo row, each memo is 3000 bytes, so the memo file grows fastest.
        const auto memoFor = [&](int i) { return grows == "memo" ? QByteArray(3000, char('a' + i % 26)) : QByteArray(); };
        for (int i = 1; i <= 300; ++i)
            file->append(record(*file, i), {{megj, memoFor(i)}});
        const QString grown = grows == "index" ? DbfFile::indexPathFor(path)
                            : grows == "memo"  ? DbfFile::memoPathFor(path)
                                               : path;
        // The chosen file must be the largest so that the size limit hits it first.
        for (const QString &other : {path, DbfFile::indexPathFor(path), DbfFile::memoPathFor(path)})
            QVERIFY(QFileInfo(grown).size() >= QFileInfo(other).size()); // the first to reach the limit
        QByteArray failedImage;
        {
            // The limit is 100 bytes past the grown file's size and holds only inside this scope.
            // Appends go on until one throws the size error.
            const testsupport::FileSizeLimit limit(rlim_t(QFileInfo(grown).size() + 100));
            for (int i = 301; i < 2000 && failedImage.isEmpty(); ++i) {
                try {
                    file->append(record(*file, i), {{megj, memoFor(i)}});
                } catch (const DbaseError &error) {
                    QVERIFY2(error.message().contains(QStringLiteral("legnagyobb méretet")), qPrintable(error.message()));
                    failedImage = record(*file, i);
                }
            }
        }
        QVERIFY2(!failedImage.isEmpty(), "no write failed");
        // Byte 0x0E of the table header is still 1 after the failure.
        QCOMPARE(testsupport::readFile(path).at(0x0E), '\x01'); // still marked as being written
        const quint32 stored = file->recordCount();
        for (quint32 r = 1; r <= stored; ++r)
            QVERIFY(file->readRecord(r) != failedImage); // a failed post is not stored
        // Records 5000..5019 with sampleMemo(0..19). sampleMemo(0) and sampleMemo(10) are the long
        // ones.
        for (int i = 0; i < 20; ++i)
            file->append(record(*file, 5000 + i), {{megj, sampleMemo(i)}});
        QByteArray changed = file->readRecord(3);
        codec::setText(changed, file->fields()[0], "A0003");
        // A key-changing edit after the failure must also reach every tag.
        file->update(3, changed);
        QCOMPARE(file->recordCount(), stored + 20);
        for (int t = 0; t < file->tagCount(); ++t)
            QVERIFY2(tagMismatch(file, t).isEmpty(), qPrintable(tagMismatch(file, t)));

        // Killed now: the files as they are.
        const QMap<QString, QByteArray> killed = snapshot(folder.path());
        restore(killed, folder.path(), folder.file("kill"));
        {
            const auto copy = DbfFile::open(folder.file("kill/tele.dbf"));
            QVERIFY(copy->indexFullyChecked());
            QCOMPARE(copy->recordCount(), stored + 20);
            for (int t = 0; t < copy->tagCount(); ++t)
                QVERIFY2(tagMismatch(copy, t).isEmpty(), qPrintable(tagMismatch(copy, t)));
            // The 11th record appended after the failure is i=10, and its memo is 610 bytes.
            QCOMPARE(copy->readMemo(copy->readRecord(stored + 11), megj), sampleMemo(10));
        }
    }

    // --- power loss ---------------------------------------------------------------------

    // A run of posts (appends with memos, key-changing edits, a deletion, a
    // batch) with a power loss at every point of it: what reached the device
    // is the files up to each file's last sync, and of the writes after it
    // none, all, or those of some files only. Every post that returned is
    // there, with its memo, and every tag matches the records.
    void powerLossLosesNothingThatReturned_data()
    {
        QTest::addColumn<QString>("unsynced"); // which writes after each file's last sync arrive
        QTest::newRow("none") << "none";
        QTest::newRow("all (a kill)") << "all";
        QTest::newRow("the table's only") << "table";
        QTest::newRow("the index's and the memo's only") << "companions";
        QTest::newRow("the table's header only") << "header";
    }

    void powerLossLosesNothingThatReturned()
    {
        QFETCH(QString, unsynced);
        // With syncing on, the recorder sees Sync events, which the replay needs.
        DbfFile::setSyncWrites(true);
        QTemporaryDir dir;
        const QString folder = dir.filePath("adat");
        QDir().mkpath(folder);
        const QString path = folder + "/aram.dbf";
        DbfFile::create(path, sampleFields(), sampleTags());
        {
            const auto file = DbfFile::open(path);
            for (int i = 1; i <= 30; ++i)
                file->append(record(*file, i), {{file->fieldIndex("MEGJ"), sampleMemo(i)}});
        }
        // Taken after the setup table is closed and before recording starts, so each replay begins
        // from it.
        const QMap<QString, QByteArray> start = snapshot(folder);

        // Each post: where its events begin and where it returned, and the
        // records it leaves (record number -> image and memo).
        struct Post
        {
            // Indices into recorder.events: the post's events are [begin, end).
            qsizetype begin = 0;
            qsizetype end = 0;
            QMap<quint32, std::pair<QByteArray, QByteArray>> records;
        };
        QList<Post> posts;
        Recorder recorder;
        {
            const auto file = DbfFile::open(path);
            const int megj = file->fieldIndex("MEGJ");
            QMap<quint32, std::pair<QByteArray, QByteArray>> now;
            for (quint32 r = 1; r <= file->recordCount(); ++r)
                now.insert(r, {file->readRecord(r), file->readMemo(file->readRecord(r), megj)});
            // Post 0 ends at event 0, so before any event at least it counts as returned.
            posts.append(Post{0, 0, now}); // the table as it was
            // `now` accumulates, so each post's map holds every record after that post, not only
            // the changed ones.
            const auto run = [&](const std::function<void()> &work) {
                Post post;
                post.begin = recorder.events.size();
                work();
                for (quint32 r = 1; r <= file->recordCount(); ++r)
                    now.insert(r, {file->readRecord(r), file->readMemo(file->readRecord(r), megj)});
                post.end = recorder.events.size();
                post.records = now;
                posts.append(post);
            };
            run([&] { file->append(record(*file, 31), {{megj, "Új memó, első"}}); });
            run([&] { file->append(record(*file, 32)); });
            run([&] {
                QByteArray image = file->readRecord(5);
                codec::setText(image, file->fields()[0], "A0005");
                codec::setText(image, file->fields()[1], "Áthelyezett");
                file->update(5, image, {{megj, "Átírt memó"}});
            });
            run([&] { file->setDeleted(7, true); });
            run([&] {
                // The batch counts as one post, from beginBatch to endBatch.
                DbfFile::beginBatch();
                file->append(record(*file, 33), {{megj, sampleMemo(30)}});
                file->append(record(*file, 34));
                QByteArray image = file->readRecord(10);
                codec::setText(image, file->fields()[0], "Z0010");
                file->update(10, image);
                DbfFile::endBatch();
            });
            run([&] { file->append(record(*file, 35), {{megj, "Utolsó"}}); });
        }
        DbfFile::setSyncWrites(false);
        const QList<IoEvent> events = recorder.events;

        const QString replay = dir.filePath("visszaallitott");
        // Every cut from 0 (no event reached the device) to all events.
        for (qsizetype cut = 0; cut <= events.size(); ++cut) {
            // The last sync of each file before the cut.
            QMap<QString, qsizetype> lastSync;
            for (qsizetype i = 0; i < cut; ++i)
                if (events[i].kind == IoEvent::Kind::Sync)
                    lastSync[events[i].path] = i;
            QMap<QString, QByteArray> files = start;
            for (qsizetype i = 0; i < cut; ++i) {
                const IoEvent &event = events[i];
                // A write before its file's last sync is on the device. Later writes arrive only
                // as the row says: none, all, the table's, the index's and memo's, or table writes
                // below byte 32.
                const bool synced = lastSync.value(event.path, -1) > i;
                const bool table = event.path == path;
                const bool arrives = synced || unsynced == "all" || (unsynced == "table" && table)
                    || (unsynced == "companions" && !table)
                    || (unsynced == "header" && table && event.kind == IoEvent::Kind::Write && event.offset < 32);
                if (arrives)
                    apply(files, event);
            }
            restore(files, folder, replay);
            const QString where = QStringLiteral("power loss at event %1 of %2").arg(cut).arg(events.size());
            try {
                const auto file = DbfFile::open(replay + "/aram.dbf");
                for (int t = 0; t < file->tagCount(); ++t)
                    QVERIFY2(tagMismatch(file, t).isEmpty(), qPrintable(where + ": " + tagMismatch(file, t)));
                // The newest post that returned, and whether one was under way.
                qsizetype returned = 0;
                for (qsizetype p = 0; p < posts.size(); ++p)
                    if (posts[p].end <= cut)
                        returned = p;
                // The next post is under way if any of its events precede the cut.
                const bool underWay = returned + 1 < posts.size() && posts[returned + 1].begin < cut;
                const auto &expected = posts[returned].records;
                const auto &next = underWay ? posts[returned + 1].records : expected;
                // The record count must lie between what the returned post left and what the post
                // under way would leave.
                QVERIFY2(file->recordCount() >= quint32(expected.size()), qPrintable(where));
                QVERIFY2(file->recordCount() <= quint32(next.size()), qPrintable(where));
                const int megj = file->fieldIndex("MEGJ");
                for (quint32 r = 1; r <= file->recordCount(); ++r) {
                    const QByteArray image = file->readRecord(r);
                    if (r > quint32(expected.size())) {
                        // Appended by the post under way: not reported, so
                        // only its record must be whole (inside a batch its
                        // memo may not have arrived).
                        QVERIFY2(image == next.value(r).first, qPrintable(where + QStringLiteral(": record %1").arg(r)));
                        continue;
                    }
                    const std::pair<QByteArray, QByteArray> found{image, file->readMemo(image, megj)};
                    // For each older record, either the returned state or the state of the post
                    // under way is accepted, image and memo together.
                    QVERIFY2(found == expected.value(r) || found == next.value(r),
                             qPrintable(where + QStringLiteral(": record %1").arg(r)));
                }
            } catch (const DbaseError &error) {
                QFAIL(qPrintable(where + ": " + error.message()));
            }
        }
    }

    // --- a kill while a table is created ------------------------------------------------

    // Killed at every step of creating a table: afterwards the table either
    // does not exist (and the next start creates it) or is complete.
    void tableAppearsCompleteOrNotAtAll()
    {
        DbfFile::setSyncWrites(true);
        int steps = 0;
        {
            // A first create in a scratch folder counts its events, giving the number of kill
            // points.
            QTemporaryDir dir;
            Recorder recorder;
            DbfFile::create(dir.filePath("System.DBF"), sampleFields(), sampleTags());
            steps = int(recorder.events.size());
        }
        QVERIFY(steps > 6);
        for (int kill = 0; kill <= steps; ++kill) {
            QTemporaryDir dir;
            const QString path = dir.filePath("System.DBF");
            // One child per kill point. The child exits with 9 as the kill-th event is reported,
            // and kill == steps lets create finish.
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int seen = 0;
                detail::setIoObserver([&](const IoEvent &) {
                    if (seen++ == kill)
                        _exit(9);
                });
                try {
                    DbfFile::create(path, sampleFields(), sampleTags());
                } catch (...) {
                    _exit(1);
                }
                _exit(0);
            }
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            // Exit code 1 means create threw without being killed, which fails the test.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) != 1);
            const QString where = QStringLiteral("killed at step %1 of %2").arg(kill).arg(steps);
            // Only when no table file exists does a restart create one. A table file that exists
            // must be complete.
            if (!QFile::exists(path))
                DbfFile::create(path, sampleFields(), sampleTags()); // the next start
            try {
                const auto file = DbfFile::open(path);
                QVERIFY2(file->fields().size() == sampleFields().size(), qPrintable(where));
                QVERIFY2(file->tagCount() == int(sampleTags().size()), qPrintable(where));
                QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(where + ": " + file->indexRebuildReason()));
                QVERIFY2(file->hasMemoFile(), qPrintable(where));
            } catch (const DbaseError &error) {
                QFAIL(qPrintable(where + ": " + error.message()));
            }
            // No leftover files: exactly the table, the memo file and the index.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                     (QStringList{"System.DBF", "System.dbt", "System.mdx"}));
        }
        DbfFile::setSyncWrites(false);
    }

    // --- a file system without locks ------------------------------------------------------

    void fileSystemWithoutLocksSaysSo()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("zar.dbf");
        DbfFile::create(path, sampleFields(), sampleTags());
        // The child reports open's outcome to the parent through this pipe.
        int pipeEnds[2];
        QCOMPARE(pipe(pipeEnds), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // The filter loads the syscall number and makes flock return ENOLCK while every other call
        // passes. PR_SET_NO_NEW_PRIVS must be set before an unprivileged process can install it,
        // and exit code 2 means installing failed.
        if (child == 0) {
            // Every flock() fails as on a network share without a lock service.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
                _exit(2);
            // Stays "opened" if open does not throw, so the comparison below shows that case.
            QByteArray message = "opened";
            try {
                DbfFile::open(path);
            } catch (const DbaseError &error) {
                message = error.message().toUtf8();
            }
            if (write(pipeEnds[1], message.constData(), size_t(message.size())) < 0)
                _exit(3);
            _exit(0);
        }
        // The parent closes its write end so that read sees end of file once the child exits.
        close(pipeEnds[1]);
        QByteArray message;
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, n);
        close(pipeEnds[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(QString::fromUtf8(message),
                 QStringLiteral("zar.dbf: a fájlrendszer nem támogatja a fájlzárolást, ezért a tábla nem nyitható meg"));
    }

    // --- what a post and a batch cost in syncs ----------------------------------------------

    void eachPostSyncsEachFileItChangesOnce_data()
    {
        QTest::addColumn<QString>("post");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("memo");
        // Columns: the expected sync counts of the table, the index and the memo file.
        QTest::newRow("append") << "append" << 1 << 1 << 0;
        QTest::newRow("append with a memo") << "appendMemo" << 1 << 1 << 1;
        QTest::newRow("key-changing edit") << "edit" << 1 << 1 << 0;
        QTest::newRow("edit of a memo only") << "memo" << 1 << 0 << 1;
        QTest::newRow("delete") << "delete" << 1 << 0 << 0;
    }

    void eachPostSyncsEachFileItChangesOnce()
    {
        QFETCH(QString, post);
        QFETCH(int, table);
        QFETCH(int, index);
        QFETCH(int, memo);
        testsupport::DataFolder folder;
        const QString path = folder.file("szinkron.dbf");
        DbfFile::create(path, sampleFields(), sampleTags());
        DbfFile::setSyncWrites(true);
        const auto file = DbfFile::open(path);
        const int megj = file->fieldIndex("MEGJ");
        // This first append, which marks the table, happens before the recorder exists, so its
        // syncs are not counted.
        file->append(record(*file, 1)); // the session's first change marks the table
        Recorder recorder;
        if (post == "append") {
            file->append(record(*file, 2));
        } else if (post == "appendMemo") {
            file->append(record(*file, 2), {{megj, "memó"}});
        } else if (post == "edit") {
            QByteArray image = file->readRecord(1);
            codec::setText(image, file->fields()[0], "ZZZ");
            file->update(1, image);
        } else if (post == "memo") {
            // The same image with a new memo: no key changes, so the index is not synced.
            file->update(1, file->readRecord(1), {{megj, "új memó"}});
        } else {
            file->setDeleted(1, true);
        }
        QCOMPARE(recorder.syncsOf(path), table);
        QCOMPARE(recorder.syncsOf(DbfFile::indexPathFor(path)), index);
        QCOMPARE(recorder.syncsOf(DbfFile::memoPathFor(path)), memo);
    }

    // A batch through the table component: nothing is synced post by post
    // (after the flag of the first change), each file once at the end.
    void batchSyncsOnceAtItsEnd()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("koteg.dbf");
        DbfFile::create(path, sampleFields(), sampleTags());
        DbfFile::setSyncWrites(true);
        Table table;
        table.setTableName(QStringLiteral("koteg.dbf"));
        table.setFilePath(folder.path());
        table.setOpenMode(OpenMode::Normal);
        table.open();
        Recorder recorder;
        qsizetype beforeEnd = 0;
        {
            // The batch ends when this object is destroyed at the close of the scope.
            const Table::Batch batch;
            for (int i = 1; i <= 40; ++i) {
                table.append();
                table.fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("K%1").arg(i));
                table.fieldByName(QStringLiteral("MEGJ"))->setAsString(QStringLiteral("memó %1").arg(i));
                table.post();
            }
            beforeEnd = recorder.events.size();
            // The one table sync comes from the flag set before the first change.
            QCOMPARE(recorder.syncsOf(path), 1); // the flag, before the first change
            QCOMPARE(recorder.syncsOf(DbfFile::indexPathFor(path)), 0);
            QCOMPARE(recorder.syncsOf(DbfFile::memoPathFor(path)), 0);
        }
        // Counted only from the events after the loop, which are those of the batch end.
        QCOMPARE(recorder.syncsOf(path, int(beforeEnd)), 1);
        QCOMPARE(recorder.syncsOf(DbfFile::indexPathFor(path), int(beforeEnd)), 1);
        QCOMPARE(recorder.syncsOf(DbfFile::memoPathFor(path), int(beforeEnd)), 1);
        QCOMPARE(table.file()->recordCount(), 40u);
        for (int t = 0; t < table.file()->tagCount(); ++t)
            QVERIFY2(tagMismatch(table.file(), t).isEmpty(), qPrintable(tagMismatch(table.file(), t)));
    }
};

QTEST_GUILESS_MAIN(TestDbfDurability)
#include "tst_dbfdurability.moc"
