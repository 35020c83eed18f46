// Figures of the table component against the file engine below it and
// against the other dBase implementation, measured in one run on the
// product-register workload of tdbfbench: 20 fields, five character tags,
// a memo on every tenth record.
//
// Usage: bench_table [--tdbfbench PATH] [--sizes 1000,10000,100000,300000]
//                    [--seeks N] [--runs N]
//
// With tdbfbench (built by ../shared/tools/tdbf-bench/build.sh; also taken
// from $MEROVALD_TDBFBENCH) the records, the new names and the seek prefixes
// are the ones `tdbfbench --emit` writes, and tdbfbench itself runs the same
// work in the same run, so its figures stand beside ours with the ratio.
// Without it, a workload of the same shape is made here and the TDbf column
// stays empty. Timings are the best of --runs repeats where a step can be
// repeated; the machine is shared and noisy.

#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

using namespace dbase;

namespace {

// --- the workload ----------------------------------------------------------

const FieldDefs kFields = {
    {"KOD", FieldType::Character, 5, 0},       {"NEV", FieldType::Character, 50, 0},
    {"SZURO", FieldType::Logical, 1, 0},       {"FKOD", FieldType::Numeric, 9, 0},
    {"INFORMACIO", FieldType::Memo, 10, 0},    {"AFA", FieldType::Numeric, 9, 0},
    {"KESZLET", FieldType::Numeric, 18, 8},    {"BESZAR", FieldType::Numeric, 18, 8},
    {"ELADAR", FieldType::Numeric, 18, 8},     {"ITJSZTJ", FieldType::Character, 20, 0},
    {"MEGYSEG", FieldType::Character, 20, 0},  {"OKESZLET", FieldType::Numeric, 18, 8},
    {"SZAM", FieldType::Numeric, 18, 8},       {"ERTEK", FieldType::Numeric, 18, 8},
    {"OERTEK", FieldType::Numeric, 18, 8},     {"EGYSEGAR", FieldType::Numeric, 18, 8},
    {"MAXBESZAR", FieldType::Numeric, 18, 8},  {"UTBESZAR", FieldType::Numeric, 18, 8},
    {"BIZOMANYOS", FieldType::Logical, 1, 0},  {"VONALKOD", FieldType::Character, 13, 0},
};

// Five tags: KOD and CKOD are both given KOD, NEV and CNEV are both given NEV, and CVONALKOD is
// given VONALKOD. An edit of NEV therefore touches the keys of two tags. runComponent picks tags
// by name, in upper case for its timed steps and in lower case when the register's first key is
// timed.
const TagDefs kTags = {
    {"KOD", "KOD", false, false},   {"NEV", "NEV", false, false},   {"CKOD", "KOD", false, false},
    {"CNEV", "NEV", false, false},  {"CVONALKOD", "VONALKOD", false, false},
};

// One record as the workload gives it: every field as text, numbers parsed.
struct Row
{
    // Holds the values in kFields order. setFields and imageOf index it by field position up to
    // kFields.size(), so every row must carry all 20 values.
    QStringList text;         // 20 values as written by --emit
    // parsedRow sizes this to kFields.size() before filling it, so every index is valid. Only
    // Numeric fields get a parsed value.
    std::vector<double> number; // the numeric fields' values, by field index (0 elsewhere)
};

// The new name and price for one record. Both the component and the file engine apply it as a
// key-changing edit, because NEV carries two tags.
struct Update
{
    QString name;
    double price = 0;
};

struct Workload
{
    // One row per record, in the order they are appended. Record number r is records[r - 1].
    std::vector<Row> records;
    std::vector<Update> updates; // by record, in record order
    // Texts looked up in NEV by locate and by a bare seek. The first-key step also uses their
    // first character.
    QStringList prefixes;
    // Only tells the printout whether the workload came from tdbfbench.
    bool fromTdbf = false;
};

Row parsedRow(const QStringList &values)
{
    Row row;
    row.text = values;
    row.number.assign(size_t(kFields.size()), 0.0);
    for (qsizetype i = 0; i < kFields.size() && i < values.size(); ++i)
        if (kFields[i].type == FieldType::Numeric)
            row.number[size_t(i)] = values[i].toDouble();
    return row;
}

// Returns no rows if the file cannot be opened. Otherwise each line after the first becomes one
// row, split on tabs.
QList<QStringList> readTsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    // The title line is read and thrown away, so the first row is the first data line.
    file.readLine(); // the titles
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Only a line that ends with a newline is chopped, so a last line with no newline is kept
        // whole.
        if (line.endsWith('\n'))
            line.chop(1);
        rows.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
    }
    return rows;
}

// Runs tdbfbench --emit with the record count, the folder and the seek count. It then reads
// records.tsv, updates.tsv and prefixes.tsv from that folder. In the second and third files,
// column 0 is skipped and the values are taken from columns 1 and 2.
std::optional<Workload> emittedWorkload(const QString &tdbfbench, int records, int seeks, const QString &dir)
{
    QProcess emitter;
    emitter.start(tdbfbench, {QStringLiteral("--emit"), QString::number(records), dir, QStringLiteral("--seeks"),
                           QString::number(seeks)});
    // waitForFinished is false if the program fails to start or runs past 600000 ms. Either that
    // or a nonzero exit falls back to a workload made here.
    if (!emitter.waitForFinished(600000) || emitter.exitCode() != 0)
        return std::nullopt;
    Workload work;
    work.fromTdbf = true;
    for (const QStringList &values : readTsv(dir + QStringLiteral("/records.tsv")))
        work.records.push_back(parsedRow(values));
    for (const QStringList &values : readTsv(dir + QStringLiteral("/updates.tsv")))
        work.updates.push_back({values.value(1), values.value(2).toDouble()});
    for (const QStringList &values : readTsv(dir + QStringLiteral("/prefixes.tsv")))
        work.prefixes.append(values.value(1));
    // Both records and updates must number exactly as many as asked, because the edit runs index
    // updates by record. The prefix count is not checked.
    if (int(work.records.size()) != records || int(work.updates.size()) != records)
        return std::nullopt;
    return work;
}

// The same shape without tdbfbench: names of syllables, five-digit codes,
// prices, a memo on every tenth record.
Workload madeWorkload(int records, int seeks)
{
    // A fixed seed makes every call draw the same sequence. Because records are drawn before
    // prefixes, the first 1000 records of a larger workload are the same as those of a 1000-record
    // one.
    QRandomGenerator random(20240102);
    static const QStringList syllables = {"ba", "cse", "dó", "fü", "gya", "ha", "ki", "lő", "ma", "nyú",
                                          "pe", "ré", "sza", "tö", "vá", "zsi", "a", "é", "o", "ű"};
    // Starts with a capitalised syllable and adds syllables, about one in four after a space. The
    // loop condition draws a fresh bound from 10 to 39 on each check, so it stops at the first
    // check where the length is at least that draw.
    const auto name = [&] {
        QString text = syllables.at(random.bounded(syllables.size()));
        // Capitalises the first letter, accented ones included, so "é" becomes "É".
        text[0] = text[0].toUpper();
        while (text.size() < 10 + random.bounded(30))
            text += (random.bounded(4) == 0 ? QStringLiteral(" ") : QString()) + syllables.at(random.bounded(syllables.size()));
        return text;
    };
    // bounded(100000000) gives 0 to 99999999, which is divided into 0.00 to 999999.99 and written
    // with 8 decimals to suit the 18,8 fields. For example, 12345678 gives "123456.78000000".
    const auto money = [&] { return QString::number(random.bounded(100000000) / 100.0, 'f', 8); };
    Workload work;
    for (int i = 0; i < records; ++i) {
        // Values follow kFields order. KOD is a random five-digit zero-padded code, so codes can
        // repeat. SZURO is T for about one record in ten and FKOD is 1 to 999. The memo is filled
        // only on records 10, 20, 30 and so on, since the test is on i + 1. AFA is 27.
        QStringList values = {QStringLiteral("%1").arg(random.bounded(100000), 5, 10, QLatin1Char('0')),
                              name(),
                              random.bounded(10) == 0 ? QStringLiteral("T") : QStringLiteral("F"),
                              QString::number(1 + random.bounded(999)),
                              (i + 1) % 10 == 0 ? QStringLiteral("Megjegyzés %1: ").arg(i + 1) + name().repeated(5) : QString(),
                              QString::number(27)};
        // Fields 6 to 8: KESZLET, BESZAR and ELADAR.
        for (int f = 6; f < 9; ++f)
            values << money();
        // ITJSZTJ is left empty and MEGYSEG is "db".
        values << QString() << QStringLiteral("db");
        // Fields 11 to 17: the seven numeric fields from OKESZLET to UTBESZAR.
        for (int f = 11; f < 18; ++f)
            values << money();
        // BIZOMANYOS is F. VONALKOD is "599" followed by a number below 999999999 padded to 10
        // digits, which gives 13 characters, the field's width.
        values << QStringLiteral("F") << QStringLiteral("599%1").arg(random.bounded(999999999), 10, 10, QLatin1Char('0'));
        work.records.push_back(parsedRow(values));
        // Each record gets its own update, so updates[i] belongs to record i + 1.
        work.updates.push_back({name(), random.bounded(100000000) / 100.0});
    }
    for (int i = 0; i < seeks; ++i)
        work.prefixes.append(work.records[size_t(random.bounded(records))].text.at(1).left(4 + random.bounded(7)).trimmed());
    return work;
}

// --- filling a record --------------------------------------------------------

void setFields(Table &table, const Row &row)
{
    // Relies on the table having been defined from kFields, as component() does, so that position
    // i in fields() is kFields[i].
    const QList<Field *> fields = table.fields();
    for (qsizetype i = 0; i < kFields.size(); ++i) {
        Field *field = fields[i];
        const QString &value = row.text[i];
        switch (kFields[i].type) {
        // Only "T" gives true; any other text gives false.
        case FieldType::Logical: field->setAsBoolean(value == QLatin1String("T")); break;
        case FieldType::Numeric:
            // Fields with no decimals are set as integers, through a qint32 truncation of the
            // parsed value.
            if (kFields[i].decimals == 0)
                field->setAsInteger(qint32(row.number[size_t(i)]));
            else
                field->setAsFloat(row.number[size_t(i)]);
            break;
        // Covers Character and Memo. Empty texts are skipped, so the field keeps the blank value
        // the append gave it.
        default:
            if (!value.isEmpty())
                field->setAsString(value);
            break;
        }
    }
}

// The record image and memo the file engine is given for the same record.
QByteArray imageOf(const DbfFile &file, const Row &row, QList<MemoChange> &memos)
{
    // Starts from the file's blank image. memos is cleared because runEngine reuses one list for
    // every record.
    QByteArray image = file.blankRecord();
    memos.clear();
    for (qsizetype i = 0; i < kFields.size(); ++i) {
        // Takes the descriptor from the file rather than kFields, so the codec writes at the
        // offsets and widths the file really uses.
        const FieldDescriptor &field = file.fields()[i];
        const QString &value = row.text[i];
        switch (field.type) {
        case FieldType::Logical: codec::setLogical(image, field, value == QLatin1String("T")); break;
        case FieldType::Numeric:
            if (field.decimals == 0)
                codec::setInteger(image, field, qint64(row.number[size_t(i)]));
            else
                codec::setNumber(image, field, row.number[size_t(i)]);
            break;
        case FieldType::Memo:
            // A memo is not placed in the image. It goes to the engine as its field index and
            // UTF-8 bytes, and an empty memo adds nothing.
            if (!value.isEmpty())
                memos.append({int(i), value.toUtf8()});
            break;
        // Character fields are always written, empty texts included, unlike in setFields.
        default: codec::setText(image, field, value.toUtf8()); break;
        }
    }
    return image;
}

// Each call gives a new, unopened Table on cikk.dbf with kFields and kTags. An empty tag means
// record order. The path is set in beforeOpen, so every open of this table goes to folder, and
// several tables can be open on the same files, as in the edit step.
std::unique_ptr<Table> component(const QString &folder, const QString &tag = QString())
{
    auto table = std::make_unique<Table>();
    table->setTableName(QStringLiteral("cikk.dbf"));
    table->setStoredDefs(kFields);
    table->setIndexDefs(kTags);
    table->setIndexName(tag);
    table->beforeOpen = [folder](Table &t) { t.setFilePath(folder); };
    return table;
}

// --- measuring ---------------------------------------------------------------

double secondsOf(const std::function<void()> &work)
{
    // Only the time spent inside work is counted. nsecsElapsed is turned into seconds.
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The first run always happens, so a runs value below 2 gives one measure. The minimum is kept
// because noise on a shared machine only ever adds time.
double bestOf(int runs, const std::function<double()> &run)
{
    double best = run();
    for (int i = 1; i < runs; ++i)
        best = std::min(best, run());
    return best;
}

qint64 heapInUse()
{
    // glibc's mallinfo2: uordblks is the number of bytes in allocated chunks. Taking it before and
    // after a step gives what that step keeps on the heap.
    return qint64(mallinfo2().uordblks);
}

qint64 filesSize(const QString &dbf)
{
    // Sums the .dbf, its memo file and its index file. A missing file adds 0, as QFileInfo reports
    // size 0 for it.
    return QFileInfo(dbf).size() + QFileInfo(DbfFile::memoPathFor(dbf)).size() + QFileInfo(DbfFile::indexPathFor(dbf)).size();
}

// One read() of the whole table file, warm: what the disk side costs.
double rawRead(const QString &path)
{
    // The buffer is allocated before any timing, so only open, read and close are measured.
    const qint64 size = QFileInfo(path).size();
    QByteArray buffer(size, Qt::Uninitialized);
    // Always the best of three, whatever --runs is. Repeating the read keeps the file in the page
    // cache, so the figure is a warm read.
    return bestOf(3, [&] {
        return secondsOf([&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            qint64 done = 0;
            while (done < size) {
                const ssize_t got = ::read(fd, buffer.data() + done, size_t(size - done));
                // Stops at end of file or on an error; a failed open also ends up here, because
                // read fails on fd -1.
                if (got <= 0)
                    break;
                done += got;
            }
            ::close(fd);
        });
    });
}

// One size's results for the component, in the units its comments give. heap and files are in
// bytes and are turned into KiB only when printed.
struct Figures
{
    // per record, microseconds
    double appendOff = 0, appendOn = 0, editFirst = 0, editLast = 0, editShownFirst = 0, editShownLast = 0;
    double deleteFirst = 0, deleteLast = 0, cancelFirst = 0, cancelLast = 0;
    double locateActive = 0, locateOther = 0, seek = 0; // per call, microseconds
    double openMs = 0, openShownMs = 0, checkedMs = 0, rebuildMs = 0, firstKeyMs = 0; // milliseconds
    double walkS = 0, readTypedS = 0, readS = 0, readTagS = 0, rawS = 0; // seconds
    qint64 heap = 0, files = 0;
};

// The subset the file engine is measured on, per record in microseconds, except readS, which is in
// seconds.
struct EngineFigures
{
    double appendOff = 0, appendOn = 0, editFirst = 0, editLast = 0, deleteFirst = 0, deleteLast = 0;
    double readS = 0;
};

// --- our side ------------------------------------------------------------------

void runComponent(const Workload &work, const QString &folder, int runs, Figures &out)
{
    const int n = int(work.records.size());
    // One tenth of the records, capped to 1 to 100. For example, 1000 records give 100, 500 give
    // 50 and 5 give 1. syncBatch is the same with a cap of 200.
    const int batch = std::max(1, std::min(100, n / 10));
    const int syncBatch = std::max(1, std::min(200, n / 10));
    const QString path = folder + QStringLiteral("/cikk.dbf");
    const QString dosFolder = QDir::toNativeSeparators(folder);

    // Appending every record, the last ones with data sync on.
    {
        auto table = component(dosFolder);
        table->open();
        double off = 0;
        // Each append, including setFields, is timed on its own. With 1000 records, syncBatch is
        // 100, so 900 appends run with sync off and the last 100 with it on.
        for (int i = 0; i < n - syncBatch; ++i) {
            const Row &row = work.records[size_t(i)];
            off += secondsOf([&] {
                table->append();
                setFields(*table, row);
                table->post();
            });
        }
        // The max keeps the divisor at 1 when every record falls in the synced batch, as with a
        // single record.
        out.appendOff = off / std::max(1, n - syncBatch) * 1e6;
        // setSyncWrites is static, so it acts on every DbfFile. It is switched back off at once so
        // that the later steps run unsynced.
        DbfFile::setSyncWrites(true);
        double on = 0;
        for (int i = n - syncBatch; i < n; ++i) {
            const Row &row = work.records[size_t(i)];
            on += secondsOf([&] {
                table->append();
                setFields(*table, row);
                table->post();
            });
        }
        DbfFile::setSyncWrites(false);
        out.appendOn = on / syncBatch * 1e6;
    }

    // Key-changing edits (NEV and the price, as tdbfbench's update) of a run
    // of records from the first and from the last tenth on, in record order;
    // then the same with the name order built, as under a grid that shows it.
    const auto editRun = [&](Table &table, quint32 from, int offset) {
        // Goes by bookmark to record number from. The loop then walks on with next(), which is
        // record order here because the table has no tag.
        table.gotoBookmark(from);
        Field *nev = table.fieldByName(QStringLiteral("NEV"));
        Field *eladar = table.fieldByName(QStringLiteral("ELADAR"));
        const quint32 firstRecno = from;
        return secondsOf([&] {
                   for (int i = 0; i < batch; ++i) {
                       // Picks the update of the record plus an offset, clamped to the last
                       // update. For example, with batch 100 and offset 100, the first edit from
                       // record 1 takes updates[100].
                       const Update &change = work.updates[size_t(std::min(n - 1, int(firstRecno) - 1 + i + offset))];
                       table.edit();
                       nev->setAsString(change.name);
                       eladar->setAsFloat(change.price);
                       table.post();
                       table.next();
                   }
               })
            / batch * 1e6;
    };
    // Record number of the first record in the last tenth. For example, 1000 records give 901.
    const quint32 lastTenth = quint32(n - n / 10 + 1);
    {
        auto table = component(dosFolder);
        table->open();
        // Each repeat gives the records other names, so every edit moves a key.
        int repeat = 0;
        // repeat is shared by every call and raised before each run, so successive runs, including
        // the ones after shown is opened, take offsets further on and set other names.
        const auto edits = [&](quint32 from) {
            return bestOf(runs, [&] { return editRun(*table, from, batch * ++repeat); });
        };
        out.editFirst = edits(1);
        out.editLast = edits(lastTenth);
        // A second table on the same files with the name order. The edits still go through the
        // first table; only this one has its order built.
        auto shown = component(dosFolder, QStringLiteral("NEV"));
        shown->open();
        shown->rowCount(); // the grid's question builds the order
        out.editShownFirst = edits(1);
        out.editShownLast = edits(lastTenth);
        // After the edits, the name order must still count every record.
        if (shown->rowCount() != n)
            std::printf("  the name order lost records: %d of %d\n", shown->rowCount(), n);

        // Edit and cancel.
        const auto cancelRun = [&](quint32 from) {
            table->gotoBookmark(from);
            Field *nev = table->fieldByName(QStringLiteral("NEV"));
            return secondsOf([&] {
                       for (int i = 0; i < batch; ++i) {
                           table->edit();
                           nev->setAsString(QStringLiteral("Elvetett"));
                           table->cancel();
                           table->next();
                       }
                   })
                / batch * 1e6;
        };
        out.cancelFirst = bestOf(runs, [&] { return cancelRun(1); });
        out.cancelLast = bestOf(runs, [&] { return cancelRun(lastTenth); });
    }

    // Locate on NEV with the KOD tag active, against the NEV tag active and
    // against a bare prefix seek in the NEV tag.
    {
        // The same options are given to every locate here and in the first-key step, so the two
        // can be compared.
        const LocateOptions options{true, true};
        auto table = component(dosFolder, QStringLiteral("KOD"));
        table->open();
        int found = 0;
        // found adds up over all three measures and is checked only against zero, which shows that
        // some prefix matched at all.
        out.locateOther = bestOf(runs, [&] {
                              return secondsOf([&] {
                                  for (const QString &prefix : work.prefixes)
                                      found += table->locate(QStringLiteral("NEV"), prefix, options) ? 1 : 0;
                              });
                          })
            / work.prefixes.size() * 1e6;
        // Switches the already open table to the NEV order, so the second measure runs the same
        // locates with the searched field's own tag active.
        table->setIndexName(QStringLiteral("NEV"));
        out.locateActive = bestOf(runs, [&] {
                               return secondsOf([&] {
                                   for (const QString &prefix : work.prefixes)
                                       found += table->locate(QStringLiteral("NEV"), prefix, options) ? 1 : 0;
                               });
                           })
            / work.prefixes.size() * 1e6;
        // Works on the engine under the table with the NEV tag directly. The prefixes are turned
        // into UTF-8 keys before the timing, so only the seeks are measured.
        TagCursor cursor(table->file(), table->file()->tagIndex("NEV"));
        QByteArrayList keys;
        for (const QString &prefix : work.prefixes)
            keys.append(prefix.toUtf8());
        out.seek = bestOf(runs, [&] {
                       return secondsOf([&] {
                           for (const QByteArray &key : std::as_const(keys))
                               found += cursor.seek(key) ? 1 : 0;
                       });
                   })
            / keys.size() * 1e6;
        if (found == 0)
            std::printf("  no prefix was found\n");
    }

    // Opening: the component alone, and as a register opens it (its grid
    // asks for the row count at once); then the first key typed in it, as
    // the register's search runs it: the code tag, the name tag, back to the
    // code order, and the grid's row count and current row.
    {
        // The Table is built outside the timed lambda, so only open() counts.
        out.openMs = bestOf(runs, [&] {
            auto table = component(dosFolder);
            return secondsOf([&] { table->open(); }) * 1e3;
        });
        // Starts both at 1e9 ms, so the first run's measure replaces it.
        out.openShownMs = 1e9;
        out.firstKeyMs = 1e9;
        for (int run = 0; run < runs; ++run) {
            // table stands for the grid in record order. finder is a second table on the same
            // files that does the search.
            auto table = component(dosFolder);
            out.openShownMs = std::min(out.openShownMs, secondsOf([&] {
                                           table->open();
                                           table->rowCount();
                                           table->currentRow();
                                       }) * 1e3);
            auto finder = component(dosFolder);
            // The first character of a prefix, taking a different prefix on each run.
            const QString key = work.prefixes.value(run % work.prefixes.size()).left(1);
            const LocateOptions options{true, true};
            out.firstKeyMs = std::min(out.firstKeyMs, secondsOf([&] {
                                          finder->open();
                                          finder->setIndexName(QStringLiteral("kod"));
                                          // The code tag is tried first; the name tag is searched
                                          // only if no code starts with the key. A hit's bookmark
                                          // then moves the grid's table, which is afterwards put
                                          // in code order.
                                          bool hit = finder->locate(QStringLiteral("KOD"), key, options);
                                          if (!hit) {
                                              finder->setIndexName(QStringLiteral("nev"));
                                              hit = finder->locate(QStringLiteral("NEV"), key, options);
                                          }
                                          if (hit)
                                              table->gotoBookmark(finder->bookmark());
                                          table->currentRow();
                                          table->setIndexName(QStringLiteral("kod"));
                                          table->rowCount();
                                          table->currentRow();
                                      }) * 1e3);
        }
    }

    // Reading every record: the walk alone, every field in its own type
    // (text, number, logical, memo), and every field as text (as tdbfbench
    // reads them); in record order, and as text in name order.
    {
        enum class Reading { Walk, Typed, Text };
        // Opens a new table on each call, outside the timing. The totals are checked afterwards,
        // so every value read is used.
        const auto readAll = [&](const QString &tag, Reading reading) {
            auto table = component(dosFolder, tag);
            table->open();
            const QList<Field *> fields = table->fields();
            Field *eladar = table->fieldByName(QStringLiteral("ELADAR"));
            qint64 characters = 0;
            double sum = 0;
            int records = 0;
            const double seconds = secondsOf([&] {
                for (table->first(); !table->eof(); table->next()) {
                    ++records;
                    if (reading == Reading::Walk)
                        continue;
                    for (const Field *field : fields) {
                        if (reading == Reading::Text) {
                            characters += field->asString().size();
                            continue;
                        }
                        // Numbers are read as floats or integers, logicals as booleans and dates
                        // by their day. Everything else, memos included, is read as a string.
                        switch (field->kind()) {
                        case Field::Kind::Float:
                        case Field::Kind::Currency: sum += field->asFloat(); break;
                        case Field::Kind::SmallInt:
                        case Field::Kind::Integer:
                        case Field::Kind::LargeInt: characters += field->asLargeInt(); break;
                        case Field::Kind::Logical: characters += field->asBoolean(); break;
                        case Field::Kind::Date: characters += field->asDate().day(); break;
                        default: characters += field->asString().size(); break;
                        }
                    }
                    // This runs after every field in both Typed and Text mode, so sum depends on
                    // the prices there too. It is nonzero unless every ELADAR is 0.
                    sum += eladar->asFloat();
                }
            });
            // Warns if the walk missed records, or if a reading mode gathered nothing.
            if (records != n || (reading != Reading::Walk && (sum <= 0 || characters == 0)))
                std::printf("  read %d records of %d\n", records, n);
            return seconds;
        };
        out.walkS = bestOf(runs, [&] { return readAll(QString(), Reading::Walk); });
        out.readTypedS = bestOf(runs, [&] { return readAll(QString(), Reading::Typed); });
        out.readS = bestOf(runs, [&] { return readAll(QString(), Reading::Text); });
        // Name order is measured once, not as the best of runs.
        out.readTagS = readAll(QStringLiteral("NEV"), Reading::Text);
        out.rawS = rawRead(path);
    }

    // Memory held by an open table whose orders a grid has asked for.
    {
        // The difference counts everything the table keeps: the object itself, its open file and
        // the orders built by the row counts below.
        const qint64 before = heapInUse();
        auto table = component(dosFolder);
        table->open();
        table->rowCount();
        for (const char *tag : {"KOD", "NEV"}) {
            table->setIndexName(QLatin1String(tag));
            table->rowCount();
            table->currentRow();
        }
        out.heap = heapInUse() - before;
        // The files as the earlier steps left them, after every append and edit.
        out.files = filesSize(path);
    }

    // Deleting runs of records from the first and from the last tenth on.
    {
        auto table = component(dosFolder);
        table->open();
        table->rowCount();
        // One tenth split over the runs and capped to 1 to 100, so the runs fit inside a tenth.
        // For example, 1000 records and 3 runs give 33. Runs from 901 then end at record 999.
        const int deletes = std::max(1, std::min(100, n / 10 / runs));
        int repeat = 0;
        const auto deleteRun = [&](quint32 from) {
            // Each run starts deletes records further on, so no run goes back to records an
            // earlier run deleted.
            table->gotoBookmark(from + quint32(deletes * repeat++));
            return secondsOf([&] {
                       for (int i = 0; i < deletes; ++i)
                           table->deleteRecord();
                   })
                / deletes * 1e6;
        };
        out.deleteFirst = bestOf(runs, [&] { return deleteRun(1); });
        // Reset so that the last-tenth runs start again at lastTenth.
        repeat = 0;
        out.deleteLast = bestOf(runs, [&] { return deleteRun(lastTenth); });
    }

    // Open after an interrupted write (every page of the index checked),
    // and open with the index file lost (every tag built again).
    {
        QFile dbf(path);
        // Writes one header byte with QFile, outside any Table, and then times a fresh open. If
        // the file cannot be opened or seeked, the open is timed on the unchanged file.
        if (dbf.open(QIODevice::ReadWrite) && dbf.seek(0x0E))
            dbf.write("\x01", 1);
        dbf.close();
        auto checked = component(dosFolder);
        out.checkedMs = secondsOf([&] { checked->open(); }) * 1e3;
    }
    {
        // Without its index file, the open must build every tag again. An empty rebuild reason
        // means it did not, and this is reported.
        QFile::remove(DbfFile::indexPathFor(path));
        auto table = component(dosFolder);
        out.rebuildMs = secondsOf([&] { table->open(); }) * 1e3;
        if (table->file()->indexRebuildReason().isEmpty())
            std::printf("  the index was not rebuilt\n");
    }
}

// The same workload goes through DbfFile with no Table, in a folder of its own. Records arrive as
// images from imageOf, and edits and deletes address records by number.
void runEngine(const Workload &work, const QString &folder, int runs, EngineFigures &out)
{
    const int n = int(work.records.size());
    const int batch = std::max(1, std::min(100, n / 10));
    const int syncBatch = std::max(1, std::min(200, n / 10));
    const QString path = folder + QStringLiteral("/cikk.dbf");
    DbfFile::create(path, kFields, kTags);
    const auto file = DbfFile::open(path);
    QList<MemoChange> memos;
    double off = 0;
    double on = 0;
    for (int i = 0; i < n; ++i) {
        // Sync is switched on at the same record as in runComponent, so the two synced figures
        // cover the same records.
        if (i == n - syncBatch)
            DbfFile::setSyncWrites(true);
        const QByteArray image = imageOf(*file, work.records[size_t(i)], memos);
        (i < n - syncBatch ? off : on) += secondsOf([&] { file->append(image, memos); });
    }
    DbfFile::setSyncWrites(false);
    out.appendOff = off / std::max(1, n - syncBatch) * 1e6;
    out.appendOn = on / syncBatch * 1e6;

    const int nev = file->fieldIndex("NEV");
    const int eladar = file->fieldIndex("ELADAR");
    int repeat = 0;
    // Reading the record and coding the new name and price happen outside the timing, so only
    // update() is counted. The offset batch * repeat plays the same part as in runComponent.
    const auto editRun = [&](quint32 from) {
        ++repeat;
        double seconds = 0;
        for (int i = 0; i < batch; ++i) {
            const quint32 recno = from + quint32(i);
            QByteArray image = file->readRecord(recno);
            const Update &change = work.updates[size_t(std::min(n - 1, int(recno) - 1 + batch * repeat))];
            codec::setText(image, file->fields()[nev], change.name.toUtf8());
            codec::setNumber(image, file->fields()[eladar], change.price);
            seconds += secondsOf([&] { file->update(recno, image); });
        }
        return seconds / batch * 1e6;
    };
    const quint32 lastTenth = quint32(n - n / 10 + 1);
    out.editFirst = bestOf(runs, [&] { return editRun(1); });
    out.editLast = bestOf(runs, [&] { return editRun(lastTenth); });

    // The file engine alone reading every record and decoding every field.
    out.readS = secondsOf([&] {
        qint64 bytes = 0;
        // Decodes every field of every record in number order. Memos are read from the memo file.
        for (quint32 recno = 1; recno <= file->recordCount(); ++recno) {
            const QByteArray image = file->readRecord(recno);
            for (qsizetype f = 0; f < file->fields().size(); ++f) {
                const FieldDescriptor &field = file->fields()[f];
                switch (field.type) {
                case FieldType::Memo: bytes += file->readMemo(image, int(f)).size(); break;
                // A numeric field counts 1 when it parses, so numbers add to the total without
                // being turned into text.
                case FieldType::Numeric: bytes += codec::number(image, field).has_value(); break;
                // Logical and Character fields are decoded as UTF-8 text here.
                default: bytes += QString::fromUtf8(codec::text(image, field)).size(); break;
                }
            }
        }
        if (bytes == 0)
            std::printf("  nothing read\n");
    });

    // The same count and stepping as the component's deletes. setDeleted marks a record by number
    // with no cursor.
    const int deletes = std::max(1, std::min(100, n / 10 / runs));
    repeat = 0;
    const auto deleteRun = [&](quint32 from) {
        const quint32 first = from + quint32(deletes * repeat++);
        return secondsOf([&] {
                   for (int i = 0; i < deletes; ++i)
                       file->setDeleted(first + quint32(i), true);
               })
            / deletes * 1e6;
    };
    out.deleteFirst = bestOf(runs, [&] { return deleteRun(1); });
    repeat = 0;
    out.deleteLast = bestOf(runs, [&] { return deleteRun(lastTenth); });
}

// --- TDbf's side -----------------------------------------------------------------

std::optional<QJsonObject> runTdbf(const QString &tdbfbench, int records, int seeks, const QString &dir)
{
    QProcess run;
    // --scans 0 and --probes 0 are passed with the size, folder and seek count, which are the same
    // as ours.
    run.start(tdbfbench, {QStringLiteral("--n"), QString::number(records), QStringLiteral("--dir"), dir,
                          QStringLiteral("--seeks"), QString::number(seeks), QStringLiteral("--scans"),
                          QStringLiteral("0"), QStringLiteral("--probes"), QStringLiteral("0")});
    // Waits up to an hour. The exit code is not read; only output that parses as one JSON object
    // is used.
    if (!run.waitForFinished(3600000))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(run.readAllStandardOutput());
    if (!json.isObject())
        return std::nullopt;
    return json.object();
}

// --- printing ---------------------------------------------------------------------

QString number(double value, int decimals)
{
    // NaN marks a missing figure and prints as a dash. The C locale keeps a dot as the decimal
    // sign whatever the system locale is.
    if (std::isnan(value))
        return QStringLiteral("—");
    return QLocale::c().toString(value, 'f', decimals);
}

void row(const char *what, double ours, double engine, double tdbf, const char *unit, int decimals = 1)
{
    // A ratio is left blank when the other figure is missing or not above zero, so nothing is
    // divided by zero. For example, ours 12 and engine 8 give "1.50".
    const QString ratio = std::isnan(tdbf) || tdbf <= 0 ? QStringLiteral("") : number(ours / tdbf, 2);
    const QString toEngine = std::isnan(engine) || engine <= 0 ? QStringLiteral("") : number(ours / engine, 2);
    std::printf("  %-52s %12s %12s %12s %-3s %9s %9s\n", what, qPrintable(number(ours, decimals)),
                qPrintable(number(engine, decimals)), qPrintable(number(tdbf, decimals)), unit, qPrintable(toEngine),
                qPrintable(ratio));
}

// Marks a figure that has no counterpart. number prints it as a dash and row leaves the ratio next
// to it blank.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Collects one line per target to print at the end. Whether a target is met is decided by the
// caller and passed in.
struct Verdicts
{
    QStringList lines;
    void add(const QString &what, double value, double target, bool met)
    {
        lines.append(QStringLiteral("  %1: %2 (target %3): %4")
                         .arg(what, number(value, 3), number(target, 3), met ? QStringLiteral("met") : QStringLiteral("NOT met")));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString tdbfbench = qEnvironmentVariable("MEROVALD_TDBFBENCH");
    QList<int> sizes = {1000, 10000, 100000, 300000};
    int seeks = 2000;
    int runs = 3;
    const QStringList args = app.arguments();
    // Options are read in name and value pairs. An unknown name is skipped with its value, and a
    // name with no value at the end is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--tdbfbench")) {
            tdbfbench = args[i + 1];
        } else if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &size : args[i + 1].split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (args[i] == QLatin1String("--seeks")) {
            seeks = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--runs")) {
            // At least one run, so bestOf always measures.
            runs = std::max(1, args[i + 1].toInt());
        }
    }
    // A path that is not executable is dropped, and the run goes on with a workload made here.
    if (!tdbfbench.isEmpty() && !QFileInfo(tdbfbench).isExecutable()) {
        std::fprintf(stderr, "tdbfbench not found: %s\n", qPrintable(tdbfbench));
        tdbfbench.clear();
    }
    // Every step runs unsynced except the last appends, which runComponent and runEngine switch on
    // themselves.
    DbfFile::setSyncWrites(false);
    std::printf("Table component, file engine and TDbf on the product-register workload%s\n",
                tdbfbench.isEmpty() ? " (made here: no tdbfbench given)" : " (tdbfbench --emit)");
    std::printf("per-record and per-call times in microseconds; ratios: ours / engine, ours / TDbf\n");

    std::map<int, Figures> ours;
    std::map<int, QJsonObject> theirs;
    for (const int n : sizes) {
        // A new temporary folder for each size, removed when the iteration ends, so each size
        // starts from no files.
        QTemporaryDir dir;
        std::optional<Workload> emitted =
            tdbfbench.isEmpty() ? std::nullopt : emittedWorkload(tdbfbench, n, seeks, dir.filePath(QStringLiteral("work")));
        if (!tdbfbench.isEmpty() && !emitted)
            std::fprintf(stderr, "tdbfbench --emit failed; the workload is made here\n");
        // Falls back to a made workload when tdbfbench is not given or its --emit failed.
        const Workload work = emitted ? *std::move(emitted) : madeWorkload(n, seeks);

        QDir().mkpath(dir.filePath(QStringLiteral("component")));
        QDir().mkpath(dir.filePath(QStringLiteral("engine")));
        Figures f;
        runComponent(work, dir.filePath(QStringLiteral("component")), runs, f);
        EngineFigures e;
        runEngine(work, dir.filePath(QStringLiteral("engine")), runs, e);
        QJsonObject t;
        if (!tdbfbench.isEmpty()) {
            // tdbfbench runs after ours, in a folder of its own, with the same size and seek
            // count.
            if (const auto json = runTdbf(tdbfbench, n, seeks, dir.filePath(QStringLiteral("tdbf"))))
                t = *json;
            else
                std::fprintf(stderr, "tdbfbench failed at %d records\n", n);
        }
        ours[n] = f;
        theirs[n] = t;
        // A key missing from tdbfbench's output gives NaN, which prints as a dash. scale turns
        // seconds into milliseconds.
        const auto tdbf = [&t](const char *key, double scale = 1) {
            return t.contains(QLatin1String(key)) ? t.value(QLatin1String(key)).toDouble() * scale : none;
        };

        std::printf("\n%d records%s\n", n, work.fromTdbf ? "" : " (workload made here)");
        std::printf("  %-52s %12s %12s %12s %-3s %9s %9s\n", "", "component", "file engine", "TDbf", "", "/engine", "/TDbf");
        row("append, sync off", f.appendOff, e.appendOff, tdbf("append_per_rec_us"), "us");
        // The same TDbf append figure stands beside both of our append rows.
        row("append, sync on (TDbf never syncs)", f.appendOn, e.appendOn, tdbf("append_per_rec_us"), "us");
        row("key-changing edit, first tenth", f.editFirst, e.editFirst, tdbf("update_per_rec_us"), "us");
        row("key-changing edit, last tenth", f.editLast, e.editLast, tdbf("update_per_rec_us"), "us");
        row("  the same, name order built (a grid shows it), first", f.editShownFirst, e.editFirst, tdbf("update_per_rec_us"), "us");
        row("  the same, name order built, last tenth", f.editShownLast, e.editLast, tdbf("update_per_rec_us"), "us");
        row("edit and cancel, first tenth", f.cancelFirst, none, none, "us", 2);
        row("edit and cancel, last tenth", f.cancelLast, none, none, "us", 2);
        row("delete, first tenth", f.deleteFirst, e.deleteFirst, none, "us");
        row("delete, last tenth", f.deleteLast, e.deleteLast, none, "us");
        // The middle column here is our bare seek, not a file engine figure, so the /engine ratio
        // shows what a locate costs over a seek.
        row("locate NEV, KOD tag active", f.locateOther, f.seek, tdbf("locate_kodactive_us"), "us");
        row("locate NEV, NEV tag active", f.locateActive, f.seek, tdbf("seek_locate_us"), "us");
        row("prefix seek in the NEV tag (engine; TDbf SearchKey)", f.seek, none, tdbf("seek_searchkey_us"), "us");
        row("first key after opening the register", f.firstKeyMs, none, none, "ms", 3);
        row("open", f.openMs, none, tdbf("open_s", 1e3), "ms", 3);
        row("open as a register (row count asked at once)", f.openShownMs, none, tdbf("open_s", 1e3), "ms", 3);
        row("open after an interrupted write (whole index checked)", f.checkedMs, none, none, "ms", 1);
        row("open with the index file lost (every tag built)", f.rebuildMs, none, none, "ms", 1);
        row("every record, no field read, record order", f.walkS * 1e3, none, tdbf("read_phys_walk_s", 1e3), "ms");
        row("every field in its own type, record order", f.readTypedS * 1e3, none, none, "ms");
        row("every field as text, record order", f.readS * 1e3, e.readS * 1e3, tdbf("read_phys_fields_s", 1e3), "ms");
        row("every field as text, name order", f.readTagS * 1e3, none, tdbf("read_nev_fields_s", 1e3), "ms");
        row("one raw read of the .dbf", f.rawS * 1e3, none, tdbf("ref_read_warm_s", 1e3), "ms", 2);
        // Bytes are turned into KiB to stand beside tdbfbench's peak resident size, which that
        // program reports in KiB.
        row("heap held by the open table (TDbf: peak RSS)", f.heap / 1024.0, none, tdbf("vmhwm_kb"), "KiB", 0);
        // If any of the three sizes is missing, the NaN makes the whole sum a dash.
        row("size of its .dbf, .dbt and .mdx", f.files / 1024.0, none,
            (tdbf("dbf_bytes") + tdbf("mdx_bytes") + tdbf("dbt_bytes")) / 1024.0, "KiB", 0);
        std::fflush(stdout);
    }

    Verdicts verdicts;
    // The targets are judged only when 100000 is among the sizes.
    if (ours.count(100000)) {
        const Figures &f = ours[100000];
        const QJsonObject &t = theirs[100000];
        if (t.contains(QLatin1String("update_per_rec_us"))) {
            // The slower of the two edit runs is taken against TDbf's update, with a target of
            // half its time.
            const double edit = std::max(f.editFirst, f.editLast) / t.value(QLatin1String("update_per_rec_us")).toDouble();
            verdicts.add(QStringLiteral("100 000: edit / TDbf's"), edit, 0.5, edit <= 0.5);
            const double append = f.appendOff / t.value(QLatin1String("append_per_rec_us")).toDouble();
            verdicts.add(QStringLiteral("100 000: append / TDbf's"), append, 0.5, append <= 0.5);
        }
        verdicts.add(QStringLiteral("100 000: locate, other tag active / seek"), f.locateOther / f.seek, 2, f.locateOther <= 2 * f.seek);
        verdicts.add(QStringLiteral("100 000: locate, other tag active / locate, its tag active"), f.locateOther / f.locateActive,
                     2, f.locateOther <= 2 * f.locateActive);
        verdicts.add(QStringLiteral("100 000: first key, ms"), f.firstKeyMs, 10, f.firstKeyMs < 10);
        verdicts.add(QStringLiteral("100 000: every record walked / raw read"), f.walkS / f.rawS, 5, f.walkS <= 5 * f.rawS);
        verdicts.add(QStringLiteral("100 000: every field in its type / raw read"), f.readTypedS / f.rawS, 5, f.readTypedS <= 5 * f.rawS);
        verdicts.add(QStringLiteral("100 000: every field as text / raw read"), f.readS / f.rawS, 5, f.readS <= 5 * f.rawS);
        // heap must stay under a tenth of the files' size, by integer division. For example, 50000
        // KiB of files allow up to 4999 KiB of heap.
        verdicts.add(QStringLiteral("100 000: heap / files"), double(f.heap) / double(f.files), 0.1, f.heap < f.files / 10);
    }
    // The growth targets need both the smallest and the largest default size. They hold when a
    // per-record cost at 300 times the records is at most 1.5 times the cost at 1000.
    if (ours.count(1000) && ours.count(300000)) {
        const Figures &a = ours[1000];
        const Figures &b = ours[300000];
        const auto grow = [&](const char *what, double small, double large) {
            verdicts.add(QStringLiteral("300 000 / 1 000: %1").arg(QLatin1String(what)), large / small, 1.5, large <= 1.5 * small);
        };
        grow("append", a.appendOff, b.appendOff);
        grow("edit, first tenth", a.editFirst, b.editFirst);
        grow("edit, last tenth", a.editLast, b.editLast);
        grow("edit, name order built, last tenth", a.editShownLast, b.editShownLast);
        grow("delete, last tenth", a.deleteLast, b.deleteLast);
        grow("locate, other tag active", a.locateOther, b.locateOther);
    }
    // Printed even when no target could be judged, in which case only the title appears.
    std::printf("\nTargets\n%s\n", qPrintable(verdicts.lines.join(QLatin1Char('\n'))));
    return 0;
}
