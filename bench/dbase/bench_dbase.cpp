// Figures of the dBase file engine, measured in one run: append cost as a
// table grows, open against rebuild, prefix seek against a scan, and the
// memory an open table holds against the size of its files.

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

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

} // namespace

int main()
{
    DbfFile::setSyncWrites(false);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.dbf");
    Table table(path);
    std::printf("dBase file engine, five character tags, data sync off\n\n");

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

    // 2. Open with a valid index against a full rebuild.
    double openMs = 0;
    {
        constexpr int runs = 20;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i) {
            const auto file = DbfFile::open(path);
            if (!file->indexRebuildReason().isEmpty())
                std::printf("  unexpected rebuild: %s\n", qPrintable(file->indexRebuildReason()));
        }
        openMs = double(timer.nsecsElapsed()) / 1e6 / runs;
    }
    double rebuildMs = 0;
    {
        QFile dbf(path);
        dbf.open(QIODevice::ReadWrite);
        dbf.seek(0x0E);
        dbf.write("\x01", 1); // as if a write had been interrupted
        dbf.close();
        QElapsedTimer timer;
        timer.start();
        const auto file = DbfFile::open(path);
        rebuildMs = double(timer.nsecsElapsed()) / 1e6;
        if (file->indexRebuildReason().isEmpty())
            std::printf("  the index was not rebuilt!\n");
    }
    std::printf("\nOpen of a %u-record table:\n", 101000u);
    line("open with a valid index", openMs, "ms");
    line("open with a full index rebuild", rebuildMs, "ms");
    verdict("ratio open / rebuild", openMs / rebuildMs, 0.1, false);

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
    return 0;
}
