// Figures of the dBase file engine, measured in one run: append cost as a
// table grows, open (as left by a clean close, and with every page checked)
// against a rebuild, prefix seek against a scan, the memory an open table
// holds against the size of its files, and what the syncs of a post cost.
// Usage: bench_dbase [FOLDER] (the folder decides what a sync costs; a
// temporary one under the current folder by default).

#include "platform/dbase/file/BinaryFile.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

using namespace dbase;

namespace {

const QByteArrayList &words()
{
    static const QByteArrayList list = {"alma", "Árvíztűrő", "körte", "Őrült", "szilva", "Ügyfél", "barack", "zab",
                                        "Étel", "cseresznye", "dió", "mogyoró", "Öntöző", "űrhajó", "Bankkártya", "ecet"};
    return list;
}

class Table
{
public:
    explicit Table(const QString &path) : m_path(path)
    {
        DbfFile::create(path,
                        {{"KOD", FieldType::Character, 10, 0},
                         {"NEV", FieldType::Character, 40, 0},
                         {"VAROS", FieldType::Character, 20, 0},
                         {"CIM", FieldType::Character, 40, 0},
                         {"ADOSZAM", FieldType::Character, 13, 0},
                         {"OSSZEG", FieldType::Numeric, 18, 8},
                         {"MEGJ", FieldType::Memo, 10, 0}},
                        {{"KOD", "KOD", false, false},
                         {"NEV", "UPPER(NEV)", false, false},
                         {"VAROS", "VAROS", false, false},
                         {"CIM", "UPPER(CIM)", false, false},
                         {"ADOSZAM", "ADOSZAM", false, false}});
    }

    QByteArray record(const DbfFile &file, quint32 i)
    {
        QByteArray image = file.blankRecord();
        const auto &f = file.fields();
        const auto word = [&] { return words()[m_random.bounded(words().size())]; };
        codec::setText(image, f[0], QByteArray::number(i).rightJustified(10, '0'));
        codec::setText(image, f[1], QByteArray(word() + ' ' + word() + ' ' + QByteArray::number(m_random.bounded(1000))));
        codec::setText(image, f[2], word());
        codec::setText(image, f[3], QByteArray(word() + " utca " + QByteArray::number(m_random.bounded(200))));
        codec::setText(image, f[4], QByteArray::number(m_random.bounded(99999999)).rightJustified(8, '0'));
        codec::setNumber(image, f[5], m_random.bounded(1000000) / 100.0);
        return image;
    }

    // Appends until the table has `count` records.
    void fillTo(const std::shared_ptr<DbfFile> &file, quint32 count)
    {
        while (file->recordCount() < count)
            file->append(record(*file, file->recordCount() + 1));
    }

    // Microseconds per append, over `n` appends.
    double appendCost(const std::shared_ptr<DbfFile> &file, int n)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            file->append(record(*file, file->recordCount() + 1), {{6, i % 10 == 0 ? "megjegyzés" : QByteArray()}});
        return double(timer.nsecsElapsed()) / 1000.0 / n;
    }

    qint64 filesSize() const
    {
        return QFileInfo(m_path).size() + QFileInfo(DbfFile::memoPathFor(m_path)).size()
            + QFileInfo(DbfFile::indexPathFor(m_path)).size();
    }

private:
    QString m_path;
    QRandomGenerator m_random{20240102};
};

void line(const char *what, double figure, const char *unit)
{
    std::printf("  %-58s %12.3f %s\n", what, figure, unit);
}

void verdict(const char *what, double ratio, double target, bool atMost)
{
    const bool met = atMost ? ratio <= target : ratio < target;
    std::printf("  %-58s %12.6f   target %s %g: %s\n", what, ratio, atMost ? "<=" : "<", target, met ? "MET" : "NOT MET");
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Writes the same byte again: the data is unchanged, the modification time
// is not, as after a write by another program.
void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.seek(100);
    const QByteArray byte = file.read(1);
    file.seek(100);
    file.write(byte);
}

// Milliseconds of the fastest of `runs` opens, each after `prepare`.
template<typename Prepare>
double openMs(const QString &path, int runs, Prepare prepare, bool expectRebuild, bool expectFull)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        const auto file = DbfFile::open(path);
        best = qMin(best, double(timer.nsecsElapsed()) / 1e6);
        if (file->indexRebuildReason().isEmpty() == expectRebuild)
            std::printf("  unexpected: rebuilt '%s'\n", qPrintable(file->indexRebuildReason()));
        if (file->indexFullyChecked() != expectFull)
            std::printf("  unexpected: full check %d\n", int(file->indexFullyChecked()));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    DbfFile::setSyncWrites(false);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                               : QStringLiteral("bench-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("cannot make a folder for the tables\n");
        return 1;
    }
    const QString path = dir.filePath("bench.dbf");
    Table table(path);
    std::printf("dBase file engine, five character tags, data sync off unless said\n\n");

    // 1. Append cost as the table grows.
    double cost1k = 0, cost10k = 0, cost100k = 0;
    {
        const auto file = DbfFile::open(path);
        table.fillTo(file, 1000);
        cost1k = table.appendCost(file, 1000);
        table.fillTo(file, 10000);
        cost10k = table.appendCost(file, 1000);
        table.fillTo(file, 100000);
        cost100k = table.appendCost(file, 1000);
        table.fillTo(file, 100000); // already past it; keeps the count stated below
    }
    std::printf("Append, per record:\n");
    line("at 1 000 records", cost1k, "us");
    line("at 10 000 records", cost10k, "us");
    line("at 100 000 records", cost100k, "us");
    verdict("ratio 100 000 / 1 000", cost100k / cost1k, 3, true);

    // 2. Open as a clean close left the table (a sample of each tag), open
    // of files that something else may have touched (every page of every
    // tag and every record's keys), and open with a full rebuild.
    const QString mdx = DbfFile::indexPathFor(path);
    const double cleanMs = openMs(path, 20, [] {}, false, false);
    const double checkMs = openMs(path, 5, [&] { touch(mdx); }, false, true);
    const double rebuildMs = openMs(path, 3, [&] {
        QFile index(mdx);
        index.open(QIODevice::ReadWrite);
        index.seek(0x800);
        index.write(QByteArray("\x00\x00\x01\x00", 4)); // a tag root outside the file
    }, true, false);
    std::printf("\nOpen of a %u-record table (minimum of several):\n", 101000u);
    line("open as left by a clean close (sampled check)", cleanMs, "ms");
    line("open with every page of every tag checked", checkMs, "ms");
    line("open with a full index rebuild", rebuildMs, "ms");
    verdict("ratio clean open / rebuild", cleanMs / rebuildMs, 0.1, false);
    verdict("ratio full check / rebuild", checkMs / rebuildMs, 1, false);

    // 3. Prefix seek against a linear scan.
    double seekUs = 0, scanUs = 0;
    {
        const auto file = DbfFile::open(path);
        const int nev = file->tagIndex("NEV");
        TagCursor cursor(file, nev);
        QRandomGenerator random(7);
        const auto prefix = [&] {
            const QByteArray word = words()[random.bounded(words().size())];
            QByteArray upper = word;
            for (char &c : upper)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 32);
            return upper.left(1 + random.bounded(4));
        };
        constexpr int seeks = 2000;
        QElapsedTimer timer;
        timer.start();
        quint64 found = 0;
        for (int i = 0; i < seeks; ++i)
            found += cursor.seek(prefix()) ? cursor.recno() : 0;
        seekUs = double(timer.nsecsElapsed()) / 1000.0 / seeks;

        // Without the tag: every record's key is looked at to find the
        // lowest one that the prefix does not exceed.
        constexpr int scans = 3;
        timer.restart();
        for (int i = 0; i < scans; ++i) {
            const QByteArray wanted = prefix();
            QByteArray best;
            quint32 bestRecno = 0;
            for (quint32 r = 1; r <= file->recordCount(); ++r) {
                const QByteArray key = file->keyFor(nev, file->readRecord(r));
                if (file->compareKeys(nev, key, wanted) >= 0 && (bestRecno == 0 || file->compareKeys(nev, key, best) < 0)) {
                    best = key;
                    bestRecno = r;
                }
            }
            found += bestRecno;
        }
        scanUs = double(timer.nsecsElapsed()) / 1000.0 / scans;
        if (found == 0)
            std::printf("  nothing found\n");
    }
    std::printf("\nType-ahead search at 100 000 records (tag NEV):\n");
    line("prefix seek", seekUs, "us");
    line("linear scan for the same record", scanUs, "us");
    verdict("ratio seek / scan", seekUs / scanUs, 0.01, false);

    // 4. Memory held by an open table against the size of its files.
    qint64 held = 0;
    {
        const size_t before = heapInUse();
        const auto file = DbfFile::open(path);
        for (int t = 0; t < file->tagCount(); ++t) {
            TagCursor cursor(file, t);
            int steps = 0;
            for (bool more = cursor.first(); more && steps < 20000; more = cursor.next())
                ++steps;
        }
        held = qint64(heapInUse()) - qint64(before);
    }
    const qint64 files = table.filesSize();
    std::printf("\nMemory of an open 100 000-record table (after walking every tag):\n");
    line("heap held by the open table", double(held) / 1024.0, "KiB");
    line("size of its .dbf, .dbt and .mdx", double(files) / 1024.0, "KiB");
    verdict("ratio held / files", double(held) / double(files), 1, true);

    // 5. What durability costs: a post with data sync on and off, a batch,
    // and one sync by itself in the same folder.
    double offUs = 0, onUs = 0, batchUs = 0, syncUs = 0;
    int tableSyncs = 0, indexSyncs = 0, memoSyncs = 0;
    constexpr int posts = 300;
    {
        const auto file = DbfFile::open(path);
        offUs = table.appendCost(file, posts);
        DbfFile::setSyncWrites(true);
        file->append(table.record(*file, file->recordCount() + 1)); // the session's first change marks the table
        {
            detail::setIoObserver([&](const detail::IoEvent &event) {
                if (event.kind != detail::IoEvent::Kind::Sync)
                    return;
                tableSyncs += event.path == path;
                indexSyncs += event.path == mdx;
                memoSyncs += event.path == DbfFile::memoPathFor(path);
            });
            onUs = table.appendCost(file, posts);
            detail::setIoObserver({});
        }
        QElapsedTimer timer;
        timer.start();
        DbfFile::beginBatch();
        for (int i = 0; i < posts; ++i)
            file->append(table.record(*file, file->recordCount() + 1), {{6, i % 10 == 0 ? "megjegyzés" : QByteArray()}});
        DbfFile::endBatch();
        batchUs = double(timer.nsecsElapsed()) / 1000.0 / posts;
        DbfFile::setSyncWrites(false);

        const int fd = ::open(QFile::encodeName(dir.filePath("sync.bin")).constData(), O_RDWR | O_CREAT, 0644);
        const QByteArray block(1024, 'x');
        timer.restart();
        constexpr int syncs = 200;
        for (int i = 0; i < syncs; ++i) {
            if (::pwrite(fd, block.constData(), size_t(block.size()), off_t(i % 8) * block.size()) < 0 || ::fdatasync(fd) != 0)
                std::printf("  sync failed\n");
        }
        syncUs = double(timer.nsecsElapsed()) / 1000.0 / syncs;
        ::close(fd);
    }
    std::printf("\nA post (append, one record in ten with a memo) at 100 000 records:\n");
    line("data sync off", offUs, "us");
    line("data sync on", onUs, "us");
    line("data sync on, in a batch of 300 (one sync per file at its end)", batchUs, "us");
    line("one 1 KiB write and fdatasync in the same folder", syncUs, "us");
    line("syncs per post, table file", double(tableSyncs) / posts, "");
    line("syncs per post, index file", double(indexSyncs) / posts, "");
    line("syncs per post, memo file (one post in ten has a memo)", double(memoSyncs) / posts, "");
    line("cost of the syncs of a post (on - off)", onUs - offUs, "us");
    verdict("syncs per post per changed file", double(tableSyncs + indexSyncs) / posts / 2, 1, true);
    return 0;
}
