#include "platform/dbase/file/DbfFile.h"

#include "platform/dbase/file/BinaryFile.h"
#include "platform/dbase/file/Collation.h"
#include "platform/dbase/file/IndexFile.h"
#include "platform/dbase/file/KeyExpression.h"
#include "platform/dbase/file/MemoFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

namespace dbase {

using detail::BinaryFile;
using detail::getU16;
using detail::getU32;
using detail::putU16;
using detail::putU32;
using detail::upperAscii;

namespace {

constexpr int kTransactionFlag = 0x0E; // dBase IV: an update was begun and not finished
constexpr int kIndexFlag = 0x1C;
constexpr int kLanguageByte = 0x1D;
constexpr char kEndOfFile = 0x1A;

std::atomic<bool> g_syncWrites{true};
int g_batchDepth = 0; // open batches, process-wide

std::map<QString, std::weak_ptr<DbfFile>> &registry()
{
    static std::map<QString, std::weak_ptr<DbfFile>> files;
    return files;
}

QString withExtension(const QString &path, const QString &extension)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString ext = absolute == absolute.toUpper() ? extension.toUpper() : extension;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + ext;
}

// The companion as named, or a file in the same folder whose name differs
// only in letter case (tables copied from other systems).
QString findCompanion(const QString &expected)
{
    const QFileInfo info(expected);
    if (info.exists())
        return expected;
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return expected;
}

// Names as they read back: a repeated ten-byte name gets 2, 3, ...
void renameRepeated(QList<FieldDescriptor> &fields)
{
    for (int i = 1; i < fields.size(); ++i) {
        const auto taken = [&](const QByteArray &name) {
            for (int j = 0; j < i; ++j)
                if (upperAscii(fields[j].name) == upperAscii(name))
                    return true;
            return false;
        };
        if (!taken(fields[i].name))
            continue;
        for (int n = 2;; ++n) {
            const QByteArray candidate = fields[i].name + QByteArray::number(n);
            if (!taken(candidate)) {
                fields[i].name = candidate;
                break;
            }
        }
    }
}

QString fieldProblem(const QByteArray &name, FieldType type, int width, int decimals)
{
    const QString field = QString::fromLatin1(name);
    if (width <= 0)
        return QStringLiteral("a(z) %1 mező szélessége nulla").arg(field);
    switch (type) {
    case FieldType::Character:
        if (width > 255)
            return QStringLiteral("a(z) %1 mező szélessége 255-nél nagyobb").arg(field);
        break;
    case FieldType::Numeric:
    case FieldType::Float:
        if (width > 32 || (decimals > 0 && decimals >= width))
            return QStringLiteral("a(z) %1 számmező szélessége vagy tizedesei hibásak").arg(field);
        break;
    case FieldType::Logical:
        if (width != 1)
            return QStringLiteral("a(z) %1 logikai mező szélessége hibás").arg(field);
        break;
    case FieldType::Date:
        if (width != 8)
            return QStringLiteral("a(z) %1 dátummező szélessége hibás").arg(field);
        break;
    case FieldType::Memo:
        if (width != 10)
            return QStringLiteral("a(z) %1 memómező szélessége hibás").arg(field);
        break;
    }
    return {};
}

bool knownType(char type)
{
    return type == 'C' || type == 'N' || type == 'F' || type == 'L' || type == 'D' || type == 'M';
}

} // namespace

class DbfFile::Private
{
public:
    QString path;
    QString canonical;
    QString fileName;
    QString indexPath;
    BinaryFile dbf;
    std::unique_ptr<MemoFile> memo;
    std::unique_ptr<IndexFile> index;
    QList<FieldDescriptor> fields;
    const detail::Collation *collation = nullptr;
    int level = 4;
    quint8 version = 0;
    quint8 language = 0;
    bool writable = false;
    bool readOnlyWanted = false; // opened read-only at the caller's request
    bool exclusive = false;
    bool indexFlag = false;
    bool transactionLeft = false; // the interrupted-write flag was set at open
    bool dateStamped = false;
    int headerLength = 0;
    int recordLength = 0;
    quint32 recordCount = 0; // whole records, as every reader reads them
    quint32 headerCount = 0; // as the header said at open
    quint64 generation = 0;
    QString rebuildReason;
    bool fullyChecked = false;

    // Writing. `marked`: the interrupted-write flag is set and synced for
    // this session. `changed`: written since the open. `trusted`: the index
    // was found or made sound, so a clean close may leave its mark.
    bool marked = false;
    bool changed = false;
    bool trusted = false;
    bool markHeld = false; // the clean mark held at open
    struct Pending
    {
        bool memo = false;
        bool dbf = false;
        bool index = false;
    } pending; // written and not yet synced
    // A write that failed half way, and what to put back before the next.
    struct Failed
    {
        enum class Kind { None, Append, Update, Other };
        Kind kind = Kind::None;
        quint32 count = 0; // records before the write
        quint32 recno = 0;
        QByteArray image; // the record before an update
    } failed;

    // Where each memo starts, for memos of the dBase III layout without an end mark.
    std::vector<quint32> memoStarts;
    quint64 memoStartsGeneration = ~quint64(0);

    void openFiles(bool wantWritable, const TagDefs &tagsIfMissing);
    void readHeader();
    void openMemo();
    void repairRecords();
    void openIndex(const TagDefs &tagsIfMissing);
    bool cleanMarkHolds() const;
    QString spotCheck() const;
    QString fullCheck() const;
    void rebuild(const QList<IndexTag> &tags, const QString &reason);
    void fillIndex();
    // Every record in order, read in large blocks.
    void forEachRecord(const std::function<void(quint32 recno, QByteArrayView image)> &visit) const;
    QList<IndexTag> tagsFromDefs(const TagDefs &defs) const;
    void closeCleanly();
    quint32 nextMemoStart(quint32 block);

    void requireWritable() const;
    void checkImage(const QByteArray &image) const;
    void checkRecno(quint32 recno) const;
    QByteArray record(quint32 recno) const;
    void writeMemos(QByteArray &image, const QList<MemoChange> &memos);
    void writeFlag(bool on);
    void writeCount();
    void writeEndMark(qint64 at);
    void setIndexFlag(bool on);

    void beginWrite(Failed::Kind kind, quint32 recno = 0, const QByteArray &before = {});
    void rebuildInPlace();
    void endWrite();
    void writeFailed();
    void recover();
    void syncPending();
    [[noreturn]] void fail(const QString &what) const { throw DbaseError(fileName, what); }
};

namespace {

bool g_batchOpen()
{
    return g_batchDepth > 0;
}

} // namespace

// --- header -----------------------------------------------------------------------

void DbfFile::Private::readHeader()
{
    const qint64 size = dbf.size();
    if (size < 32)
        fail(QStringLiteral("sérült fejléc (a fájl túl rövid)"));
    char h[32];
    dbf.readExact(0, h, 32);
    version = quint8(h[0]);
    if ((version & 0x07) != 0x03)
        fail(QStringLiteral("ismeretlen fájltípus (0x%1), nem dBase III/IV tábla").arg(version, 2, 16, QLatin1Char('0')));
    language = quint8(h[kLanguageByte]);
    level = (version == 0x83 && language == 0) ? 3 : 4;
    headerCount = getU32(h + 4);
    headerLength = getU16(h + 8);
    recordLength = getU16(h + 10);
    transactionLeft = h[kTransactionFlag] != 0;
    indexFlag = h[kIndexFlag] != 0;
    if (headerLength < 32 + 32 + 1)
        fail(QStringLiteral("sérült fejléc (a fejléc hossza hibás)"));
    if (headerLength > size)
        fail(QStringLiteral("sérült fejléc (a fájl rövidebb a fejlécnél)"));
    if (recordLength < 2)
        fail(QStringLiteral("sérült fejléc (a rekordhossz hibás)"));

    QByteArray header(headerLength, '\0');
    dbf.readExact(0, header.data(), headerLength);
    int offset = 1;
    int pos = 32;
    for (;; pos += 32) {
        if (pos >= headerLength)
            fail(QStringLiteral("sérült fejléc (a mezőleírás nincs lezárva)"));
        if (header[pos] == 0x0D)
            break;
        if (pos + 32 > headerLength)
            fail(QStringLiteral("sérült fejléc (a mezőleírás hibás)"));
        const char *desc = header.constData() + pos;
        FieldDescriptor field;
        field.name = QByteArray(desc, int(qstrnlen(desc, 11)));
        const char type = desc[11];
        field.width = quint8(desc[16]);
        field.decimals = quint8(desc[17]);
        if (field.name.isEmpty())
            fail(QStringLiteral("sérült fejléc (névtelen mező)"));
        if (!knownType(type))
            fail(QStringLiteral("sérült fejléc (ismeretlen mezőtípus a(z) %1 mezőben)").arg(QString::fromLatin1(field.name)));
        field.type = FieldType(type);
        const QString problem = fieldProblem(field.name, field.type, field.width, field.decimals);
        if (!problem.isEmpty())
            fail(QStringLiteral("sérült fejléc (%1)").arg(problem));
        field.offset = offset;
        offset += field.width;
        fields.append(field);
    }
    if (fields.isEmpty())
        fail(QStringLiteral("sérült fejléc (nincs egy mező sem)"));
    if (offset != recordLength)
        fail(QStringLiteral("sérült fejléc (a rekordhossz nem egyezik a mezők szélességével)"));
    renameRepeated(fields);

    // Other readers count records by the file size: every whole record is
    // read, also past a count that is too low (an end mark is no record).
    const quint32 whole = quint32(qMin<qint64>((size - headerLength) / recordLength, 0xFFFFFFFF));
    recordCount = headerCount;
    if (headerCount < whole) {
        char first = 0;
        while (recordCount < whole) {
            dbf.readExact(headerLength + qint64(recordCount) * recordLength, &first, 1);
            if (first == kEndOfFile)
                break;
            ++recordCount;
        }
    } else if (headerCount > whole) {
        // An interrupted write may leave the count ahead of its record;
        // anything else that shortened the file is damage.
        if (!transactionLeft)
            fail(QStringLiteral("a fájl csonka: a fejléc szerint %1 rekordja van, de csak %2 van meg")
                     .arg(headerCount)
                     .arg(whole));
        recordCount = whole;
    }
}

void DbfFile::Private::openMemo()
{
    const bool hasMemo = std::any_of(fields.cbegin(), fields.cend(),
                                     [](const FieldDescriptor &f) { return f.type == FieldType::Memo; });
    if (!hasMemo)
        return;
    const QString memoPath = findCompanion(DbfFile::memoPathFor(path));
    if (!QFileInfo::exists(memoPath))
        fail(QStringLiteral("a memófájl (%1) hiányzik").arg(QFileInfo(memoPath).fileName()));
    memo = std::make_unique<MemoFile>(memoPath, QFileInfo(memoPath).fileName(),
                                      level == 3 ? MemoFile::Format::DBase3 : MemoFile::Format::DBase4, writable);
}

// What an interrupted write can leave in the table file: a count that differs
// from the whole records, and part of a record after them.
void DbfFile::Private::repairRecords()
{
    if (!writable)
        return; // read as found; the files stay as they are
    const qint64 end = headerLength + qint64(recordCount) * recordLength;
    const bool countWrong = headerCount != recordCount;
    bool tailWrong = false;
    if (transactionLeft) {
        const qint64 size = dbf.size();
        char last = 0;
        if (size == end + 1)
            dbf.readExact(end, &last, 1);
        tailWrong = size != end + 1 || last != kEndOfFile;
    }
    if (!countWrong && !tailWrong)
        return;
    beginWrite(Failed::Kind::Other);
    if (tailWrong) {
        dbf.truncate(end);
        writeEndMark(end);
    }
    if (countWrong)
        writeCount();
    endWrite();
}

QList<IndexTag> DbfFile::Private::tagsFromDefs(const TagDefs &defs) const
{
    QList<IndexTag> tags;
    for (const TagDef &def : defs) {
        const QByteArray name = upperAscii(def.name);
        if (name.isEmpty() || name.size() > 10)
            fail(QStringLiteral("hibás címkenév: %1").arg(QString::fromLatin1(def.name)));
        for (const IndexTag &other : tags)
            if (other.desc.name == name)
                fail(QStringLiteral("a(z) %1 címke kétszer szerepel").arg(QString::fromLatin1(name)));
        const detail::KeyExpression expression = detail::KeyExpression::parse(def.expression, fields, fileName);
        TagDescriptor desc;
        desc.name = name;
        desc.descending = def.descending;
        desc.unique = def.unique;
        tags.append(IndexFile::makeTag(desc, expression));
    }
    return tags;
}

void DbfFile::Private::openIndex(const TagDefs &tagsIfMissing)
{
    if (!indexFlag)
        return; // dBase ignores an .mdx that the header does not announce
    indexPath = findCompanion(DbfFile::indexPathFor(path));
    const QString indexName = QFileInfo(indexPath).fileName();
    const auto fromDefs = [&](const QString &reason) {
        if (!tagsIfMissing.isEmpty()) {
            rebuild(tagsFromDefs(tagsIfMissing), reason);
            return true;
        }
        return false;
    };
    if (!QFileInfo::exists(indexPath)) {
        if (fromDefs(QStringLiteral("az indexfájl (%1) hiányzott").arg(indexName)))
            return;
        // Nothing to rebuild from: the table goes on without tags.
        rebuildReason = QStringLiteral("az indexfájl (%1) hiányzik, a tábla címkék nélkül nyílt meg").arg(indexName);
        if (writable) {
            beginWrite(Failed::Kind::Other);
            setIndexFlag(false);
            endWrite();
        }
        return;
    }
    try {
        index = IndexFile::open(indexPath, indexName, writable, *collation, fields);
    } catch (const DbaseError &error) {
        if (fromDefs(error.message()))
            return;
        if (writable)
            throw;
        rebuildReason = error.message() + QStringLiteral("; a tábla címkék nélkül nyílt meg");
        return;
    }
    const QList<IndexTag> tags = index->tags();
    const bool complete = std::all_of(tags.cbegin(), tags.cend(), [](const IndexTag &t) { return bool(t.expression); });
    QString reason = index->problem();
    if (reason.isEmpty() && index->languageDriver() != 0 && index->languageDriver() != language)
        reason = QStringLiteral("az index nyelvi kódja eltér a tábláétól");
    if (reason.isEmpty()) {
        // Known good only as this program left it at a clean close.
        markHeld = !transactionLeft && headerCount == recordCount && cleanMarkHolds();
        fullyChecked = !markHeld;
        reason = markHeld ? spotCheck() : fullCheck();
        if (!reason.isEmpty() && transactionLeft)
            reason = QStringLiteral("egy korábbi írás félbeszakadt: ") + reason;
    }
    if (!reason.isEmpty() && !complete && fromDefs(reason))
        return; // the stored definitions are damaged too: the caller's own list is better
    if (!complete)
        writable = false; // a tag that cannot be kept current must not fall behind
    if (!reason.isEmpty()) {
        rebuild(tags, reason);
        return;
    }
    trusted = true;
}

// The mark a clean close leaves: "CLN" 1, the record count, the sizes of the
// table and the index, and the modification time both files were given.
namespace {

QByteArray cleanMark(quint32 count, qint64 dbfSize, qint64 indexSize, qint64 modified)
{
    QByteArray mark(IndexFile::kCleanMarkSize, '\0');
    char *m = mark.data();
    memcpy(m, "CLN\x01", 4);
    putU32(m + 4, count);
    putU32(m + 8, quint32(dbfSize));
    putU32(m + 12, quint32(dbfSize >> 32));
    putU32(m + 16, quint32(indexSize));
    putU32(m + 20, quint32(indexSize >> 32));
    putU32(m + 24, quint32(modified));
    putU32(m + 28, quint32(quint64(modified) >> 32));
    return mark;
}

} // namespace

bool DbfFile::Private::cleanMarkHolds() const
{
    const qint64 modified = dbf.modified();
    return modified == index->modified()
        && index->cleanMark() == cleanMark(recordCount, dbf.size(), index->fileSize(), modified);
}

// The open of a table as this program left it: each tag's ends and three
// records looked up by their keys.
QString DbfFile::Private::spotCheck() const
{
    try {
        QList<quint32> samples;
        if (recordCount > 0)
            samples = {recordCount, 1, (recordCount + 1) / 2};
        for (int t = 0; t < index->tagCount(); ++t) {
            const IndexTag &tag = index->tag(t);
            const QString tagName = QString::fromLatin1(tag.desc.name);
            IndexFile::Path where;
            for (const bool fromEnd : {false, true}) {
                const bool any = fromEnd ? index->last(t, where) : index->first(t, where);
                if (any && (index->recnoAt(t, where) == 0 || index->recnoAt(t, where) > recordCount))
                    return QStringLiteral("a(z) %1 címkében nem létező rekord szerepel").arg(tagName);
                if (!any && recordCount > 0)
                    return QStringLiteral("a(z) %1 címke üres").arg(tagName);
            }
            if (!tag.expression)
                continue;
            for (const quint32 recno : samples) {
                if (!index->find(t, tag.expression->key(record(recno)), recno, where))
                    return QStringLiteral("az index elavult: a(z) %1. rekord hiányzik a(z) %2 címkéből").arg(recno).arg(tagName);
            }
        }
    } catch (const DbaseError &error) {
        return error.message();
    }
    return {};
}

// Every page of every tag, and every record's keys against them: a tag that
// passes holds exactly the keys of the records, in order.
QString DbfFile::Private::fullCheck() const
{
    try {
        const int tagCount = index->tagCount();
        std::vector<IndexFile::Digest> stored;
        if (const QString problem = index->verify(recordCount, stored); !problem.isEmpty())
            return problem;
        std::vector<IndexFile::Digest> computed(static_cast<size_t>(tagCount));
        forEachRecord([&](quint32 recno, QByteArrayView image) {
            for (int t = 0; t < tagCount; ++t)
                if (const auto &expression = index->tag(t).expression)
                    computed[size_t(t)].add(recno, expression->key(image));
        });
        for (int t = 0; t < tagCount; ++t)
            if (index->tag(t).expression && !(stored[size_t(t)] == computed[size_t(t)]))
                return QStringLiteral("az index elavult: a(z) %1 címke kulcsai nem a rekordok kulcsai")
                    .arg(QString::fromLatin1(index->tag(t).desc.name));
    } catch (const DbaseError &error) {
        return error.message();
    }
    return {};
}

void DbfFile::Private::forEachRecord(const std::function<void(quint32, QByteArrayView)> &visit) const
{
    const quint32 perChunk = quint32(qMax(1, (1 << 20) / recordLength));
    for (quint32 first = 1; first <= recordCount; first += perChunk) {
        const quint32 count = qMin(perChunk, recordCount - first + 1);
        QByteArray chunk(qint64(count) * recordLength, '\0');
        dbf.readExact(headerLength + qint64(first - 1) * recordLength, chunk.data(), chunk.size());
        for (quint32 i = 0; i < count; ++i)
            visit(first + i, QByteArrayView(chunk.constData() + qint64(i) * recordLength, recordLength));
    }
}

void DbfFile::Private::fillIndex()
{
    const int tagCount = index->tagCount();
    std::vector<std::vector<IndexFile::Entry>> entries(static_cast<size_t>(tagCount));
    for (auto &list : entries)
        list.reserve(recordCount);
    forEachRecord([&](quint32 recno, QByteArrayView image) {
        for (int t = 0; t < tagCount; ++t)
            entries[size_t(t)].push_back({index->tag(t).expression->key(image), recno});
    });
    for (int t = 0; t < tagCount; ++t) {
        const bool descending = index->tag(t).desc.descending;
        std::stable_sort(entries[size_t(t)].begin(), entries[size_t(t)].end(),
                         [&](const IndexFile::Entry &a, const IndexFile::Entry &b) {
                             const int c = index->compare(t, a.key, b.key);
                             return descending ? c > 0 : c < 0;
                         });
        index->build(t, entries[size_t(t)]);
        entries[size_t(t)] = {};
    }
}

void DbfFile::Private::rebuild(const QList<IndexTag> &tags, const QString &reason)
{
    rebuildReason = reason;
    QList<IndexTag> buildable;
    for (const IndexTag &tag : tags)
        if (tag.expression)
            buildable.append(IndexFile::makeTag(tag.desc, *tag.expression));
    index.reset();
    if (!writable) {
        // The files stay as they are; the orders live for this session only.
        index = IndexFile::inMemory(fileName, buildable, *collation);
        fillIndex();
        return;
    }
    if (indexPath.isEmpty())
        indexPath = DbfFile::indexPathFor(path);
    const bool newFile = !QFileInfo::exists(indexPath);
    beginWrite(Failed::Kind::Other);
    index = IndexFile::create(indexPath, QFileInfo(indexPath).fileName(),
                              QFileInfo(path).completeBaseName().toLocal8Bit(), language, buildable, *collation);
    fillIndex();
    if (!indexFlag)
        setIndexFlag(true);
    pending.index = true;
    endWrite();
    if (newFile && g_syncWrites)
        BinaryFile::syncFolder(QFileInfo(indexPath).absolutePath(), fileName);
    trusted = true;
}

// A dBase III memo without an end mark ends where the next memo begins.
quint32 DbfFile::Private::nextMemoStart(quint32 block)
{
    if (memoStartsGeneration != generation) {
        memoStarts.clear();
        QList<int> memoFields;
        for (int f = 0; f < fields.size(); ++f)
            if (fields[f].type == FieldType::Memo)
                memoFields.append(f);
        forEachRecord([&](quint32, QByteArrayView image) {
            for (const int f : memoFields) {
                bool ok = false;
                const quint32 start = image.sliced(fields[f].offset, fields[f].width).trimmed().toUInt(&ok);
                if (ok && start > 0)
                    memoStarts.push_back(start);
            }
        });
        std::sort(memoStarts.begin(), memoStarts.end());
        memoStartsGeneration = generation;
    }
    const auto next = std::upper_bound(memoStarts.cbegin(), memoStarts.cend(), block);
    return next == memoStarts.cend() ? 0 : *next;
}

// --- writing helpers ------------------------------------------------------------

void DbfFile::Private::requireWritable() const
{
    if (!writable)
        fail(QStringLiteral("a tábla csak olvasható"));
}

void DbfFile::Private::checkImage(const QByteArray &image) const
{
    if (image.size() != recordLength)
        fail(QStringLiteral("a rekord hossza (%1) eltér a tábláétól (%2)").arg(image.size()).arg(recordLength));
}

void DbfFile::Private::checkRecno(quint32 recno) const
{
    if (recno == 0 || recno > recordCount)
        fail(QStringLiteral("nincs %1. rekord").arg(recno));
}

QByteArray DbfFile::Private::record(quint32 recno) const
{
    checkRecno(recno);
    QByteArray image(recordLength, '\0');
    dbf.readExact(headerLength + qint64(recno - 1) * recordLength, image.data(), recordLength);
    return image;
}

void DbfFile::Private::writeMemos(QByteArray &image, const QList<MemoChange> &memos)
{
    for (const MemoChange &change : memos) {
        if (change.field < 0 || change.field >= fields.size() || fields[change.field].type != FieldType::Memo)
            fail(QStringLiteral("a(z) %1. mező nem memómező").arg(change.field + 1));
        const FieldDescriptor &field = fields[change.field];
        QByteArray pointer(field.width, ' ');
        if (!change.text.isEmpty()) {
            if (!memo)
                fail(QStringLiteral("a táblának nincs memófájlja"));
            pointer = QByteArray::number(memo->write(change.text)).rightJustified(field.width, '0');
            pending.memo = true;
        }
        image.replace(field.offset, field.width, pointer);
    }
    // The blocks reach the device before a record points to them. (Inside a
    // batch they wait for its end like the rest; a power loss during a batch
    // may leave its newest records pointing to memos that never arrived.)
    if (pending.memo && !g_batchOpen() && g_syncWrites) {
        memo->sync();
        pending.memo = false;
    }
}

void DbfFile::Private::writeFlag(bool on)
{
    const char flag = on ? 1 : 0;
    dbf.write(kTransactionFlag, QByteArrayView(&flag, 1));
}

void DbfFile::Private::writeCount()
{
    char bytes[7];
    dbf.readExact(1, bytes, 3);
    if (!dateStamped) {
        detail::putHeaderDate(bytes);
        dateStamped = true;
    }
    putU32(bytes + 3, recordCount);
    dbf.write(1, QByteArrayView(bytes, 7));
    headerCount = recordCount;
    pending.dbf = true;
}

void DbfFile::Private::writeEndMark(qint64 at)
{
    dbf.write(at, QByteArrayView(&kEndOfFile, 1));
    pending.dbf = true;
}

void DbfFile::Private::setIndexFlag(bool on)
{
    const char flag = on ? 1 : 0;
    dbf.write(kIndexFlag, QByteArrayView(&flag, 1));
    indexFlag = on;
    pending.dbf = true;
}

// Every change goes between beginWrite and endWrite. The first change of a
// session sets the interrupted-write flag and syncs it before anything else
// is touched, and the flag stays set until the table is closed: whatever a
// kill or a power loss interrupts afterwards, the next open finds the flag.
void DbfFile::Private::beginWrite(Failed::Kind kind, quint32 recno, const QByteArray &before)
{
    requireWritable();
    if (failed.kind != Failed::Kind::None)
        recover();
    if (!marked) {
        writeFlag(true);
        if (g_syncWrites)
            dbf.sync();
        marked = true;
    }
    changed = true;
    failed = {};
    failed.kind = kind; // armed: cleared by endWrite, kept by a failure
    failed.count = recordCount;
    failed.recno = recno;
    failed.image = before;
}

void DbfFile::Private::endWrite()
{
    if (!g_batchOpen())
        syncPending();
    failed = {};
}

void DbfFile::Private::syncPending()
{
    if (g_syncWrites) {
        // The memo before the records that point into it; the index last
        // (the flag covers it).
        if (pending.memo && memo)
            memo->sync();
        pending.memo = false;
        if (pending.dbf)
            dbf.sync();
        pending.dbf = false;
        if (pending.index && index)
            index->sync();
        pending.index = false;
    }
    pending = {};
}

// A write failed half way (a full disk, an I/O error): the table is
// inconsistent until put right. That is tried at once, and again before
// the next write; until then the flag stays set, also across a close.
void DbfFile::Private::writeFailed()
{
    ++generation;
    try {
        recover();
    } catch (const DbaseError &) {
        // tried again before the next write, or by the next open
    }
}

void DbfFile::Private::recover()
{
    const Failed what = failed;
    // The disk is the truth: the whole records there, but not the record
    // of an append that failed (the user was told it was not stored).
    const qint64 size = dbf.size();
    quint32 whole = quint32(qBound<qint64>(0, (size - headerLength) / recordLength, 0xFFFFFFFF));
    if (what.kind == Failed::Kind::Append || what.kind == Failed::Kind::Update)
        whole = qMin(whole, what.count);
    if (what.kind == Failed::Kind::Update && what.recno >= 1 && what.recno <= whole)
        dbf.write(headerLength + qint64(what.recno - 1) * recordLength, what.image);
    recordCount = whole;
    const qint64 end = headerLength + qint64(whole) * recordLength;
    if (size != end + 1) {
        dbf.truncate(end);
        dbf.write(end, QByteArrayView(&kEndOfFile, 1));
    }
    writeCount();
    rebuildInPlace();
    ++generation;
    syncPending();
    failed = {};
}

// The index made again from the records, in the middle of a write.
void DbfFile::Private::rebuildInPlace()
{
    if (!index || index->isInMemory())
        return;
    const QList<IndexTag> tags = index->tags();
    index.reset();
    index = IndexFile::create(indexPath, QFileInfo(indexPath).fileName(),
                              QFileInfo(path).completeBaseName().toLocal8Bit(), language, tags, *collation);
    fillIndex();
    pending.index = true;
    ++generation; // every order read before is gone
}

void DbfFile::Private::closeCleanly()
{
    syncPending(); // closed inside a batch
    if (failed.kind != Failed::Kind::None)
        return; // the flag stays: the next open puts the table right
    if (marked) {
        writeFlag(false);
        marked = false;
        changed = true;
    }
    if (!index || index->isInMemory() || !trusted || (!changed && markHeld))
        return;
    // A moment in the past that a later write by any program cannot give
    // the files again, even where times are kept to two seconds.
    const qint64 moment = (QDateTime::currentSecsSinceEpoch() - 3) * qint64(1000000000);
    index->writeCleanMark(cleanMark(recordCount, dbf.size(), index->fileSize(), moment));
    dbf.setModified(moment);
    index->setModified(moment);
}

void DbfFile::Private::openFiles(bool wantWritable, const TagDefs &tagsIfMissing)
{
    const bool diskWritable = wantWritable && ::access(QFile::encodeName(canonical).constData(), W_OK) == 0;
    dbf = BinaryFile(canonical, fileName, diskWritable ? BinaryFile::Mode::ReadWrite : BinaryFile::Mode::Read);
    dbf.lock(exclusive);
    readHeader();
    collation = detail::Collation::forDriver(language, level);
    writable = diskWritable && level == 4 && collation;
    if (!collation)
        collation = &detail::Collation::byteOrder();
    marked = transactionLeft && writable; // already set on the disk
    openMemo();
    repairRecords();
    openIndex(tagsIfMissing);
}

// --- DbfFile --------------------------------------------------------------------------

DbfFile::DbfFile(std::unique_ptr<Private> p) : d(std::move(p)) {}

DbfFile::~DbfFile()
{
    if (d->writable) {
        try {
            d->closeCleanly();
        } catch (const DbaseError &) {
            // nothing more can be done on the way out; the next open checks
        }
    }
    auto &files = registry();
    const auto it = files.find(d->canonical);
    if (it != files.end() && it->second.expired())
        files.erase(it);
}

void DbfFile::setSyncWrites(bool on)
{
    g_syncWrites = on;
}

void DbfFile::beginBatch()
{
    ++g_batchDepth;
}

void DbfFile::endBatch()
{
    if (g_batchDepth == 0 || --g_batchDepth > 0)
        return;
    std::optional<DbaseError> first;
    for (const auto &[canonical, weak] : registry()) {
        const std::shared_ptr<DbfFile> file = weak.lock();
        if (!file)
            continue;
        try {
            file->d->syncPending();
        } catch (const DbaseError &error) {
            // What was written may not be on the device: the flag stays.
            file->d->failed.kind = Private::Failed::Kind::Other;
            file->d->failed.count = file->d->recordCount;
            if (!first)
                first = error;
        }
    }
    if (first)
        throw *first;
}

QString DbfFile::memoPathFor(const QString &dbfPath)
{
    return withExtension(dbfPath, QStringLiteral(".dbt"));
}

QString DbfFile::indexPathFor(const QString &dbfPath)
{
    return withExtension(dbfPath, QStringLiteral(".mdx"));
}

std::shared_ptr<DbfFile> DbfFile::open(const QString &path, bool exclusive, const TagDefs &tagsIfIndexMissing,
                                       bool readOnly)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists() || info.isDir())
        throw DbaseError(name, QStringLiteral("a fájl nem található"));
    const QString canonical = info.canonicalFilePath();
    auto &files = registry();
    const auto fresh = [&] {
        auto d = std::make_unique<Private>();
        d->path = path;
        d->canonical = canonical;
        d->fileName = name;
        d->exclusive = exclusive;
        d->readOnlyWanted = readOnly;
        d->openFiles(!readOnly, tagsIfIndexMissing);
        return d;
    };
    if (const auto it = files.find(canonical); it != files.end()) {
        if (std::shared_ptr<DbfFile> existing = it->second.lock()) {
            if (existing->d->exclusive)
                throw DbaseError(name, QStringLiteral("a táblát kizárólagosan használják, most nem nyitható meg"));
            if (exclusive)
                throw DbaseError(name, QStringLiteral("a tábla már nyitva van, ezért nem nyitható meg kizárólagosan"));
            if (existing->d->readOnlyWanted && !readOnly) {
                // Opened for reading only so far: open it again for writing,
                // with the repairs a reader must not make.
                std::unique_ptr<Private> writer = fresh();
                writer->generation = existing->d->generation + 1;
                existing->d->dbf.close(); // its lock goes with it
                existing->d = std::move(writer);
            }
            return existing;
        }
        files.erase(it);
    }
    std::shared_ptr<DbfFile> file(new DbfFile(fresh()));
    files[canonical] = file;
    return file;
}

void DbfFile::create(const QString &path, const FieldDefs &fields, const TagDefs &tags, quint8 languageDriver)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.exists())
        throw DbaseError(name, QStringLiteral("a fájl már létezik"));
    if (languageDriver == 0)
        languageDriver = 0x58; // dBase IV tables always name their order
    const detail::Collation *collation = detail::Collation::forDriver(languageDriver, 4);
    if (!collation)
        throw DbaseError(name, QStringLiteral("ismeretlen nyelvi kód: 0x%1").arg(languageDriver, 2, 16, QLatin1Char('0')));
    if (fields.isEmpty())
        throw DbaseError(name, QStringLiteral("a táblának legalább egy mező kell"));

    Private p;
    p.path = path;
    p.fileName = name;
    p.language = languageDriver;
    p.collation = collation;
    int offset = 1;
    bool hasMemo = false;
    for (const FieldDef &def : fields) {
        FieldDescriptor field;
        field.name = def.name.left(10);
        field.type = def.type;
        field.width = def.width;
        field.decimals = def.type == FieldType::Numeric || def.type == FieldType::Float ? def.decimals : 0;
        switch (def.type) {
        case FieldType::Logical: field.width = 1; break;
        case FieldType::Date: field.width = 8; break;
        case FieldType::Memo: field.width = 10; hasMemo = true; break;
        default: break;
        }
        if (field.name.isEmpty() || !knownType(char(def.type)))
            p.fail(QStringLiteral("hibás mezőleírás"));
        const QString problem = fieldProblem(field.name, field.type, field.width, field.decimals);
        if (!problem.isEmpty())
            p.fail(problem);
        field.offset = offset;
        offset += field.width;
        p.fields.append(field);
    }
    if (offset > 0xFFFF)
        p.fail(QStringLiteral("a rekord túl hosszú"));
    QList<FieldDescriptor> stored = p.fields;
    renameRepeated(p.fields);
    const QList<IndexTag> tagList = p.tagsFromDefs(tags);

    // Each file is written and synced under a name of its own, then renamed
    // into place, the table file last: a kill at any point leaves either no
    // table (the next start creates it) or a complete one.
    const auto beside = [](const QString &final) -> QString { return final + QStringLiteral(".tmp"); };
    QList<std::pair<QString, QString>> moves;
    if (!tagList.isEmpty()) {
        const QString mdx = indexPathFor(path);
        auto index = IndexFile::create(beside(mdx), QFileInfo(mdx).fileName(), info.completeBaseName().toLocal8Bit(),
                                       languageDriver, tagList, *collation);
        if (g_syncWrites)
            index->sync();
        moves.append({beside(mdx), mdx});
    }
    if (hasMemo) {
        const QString dbt = memoPathFor(path);
        MemoFile::create(beside(dbt), QFileInfo(dbt).fileName(), g_syncWrites);
        moves.append({beside(dbt), dbt});
    }

    const int headerLength = 32 + 32 * int(stored.size()) + 1;
    QByteArray header(headerLength + 1, '\0');
    char *h = header.data();
    h[0] = char(hasMemo ? 0x8B : 0x03);
    detail::putHeaderDate(h + 1);
    putU16(h + 8, quint16(headerLength));
    putU16(h + 10, quint16(offset));
    h[kIndexFlag] = tagList.isEmpty() ? 0 : 1;
    h[kLanguageByte] = char(languageDriver);
    for (int i = 0; i < stored.size(); ++i) {
        char *desc = h + 32 + 32 * i;
        memcpy(desc, stored[i].name.constData(), size_t(stored[i].name.size()));
        desc[11] = char(stored[i].type);
        desc[16] = char(stored[i].width);
        desc[17] = char(stored[i].decimals);
    }
    h[headerLength - 1] = 0x0D;
    h[headerLength] = kEndOfFile;
    {
        BinaryFile dbf(beside(path), name, BinaryFile::Mode::CreateTruncate);
        dbf.write(0, header);
        if (g_syncWrites)
            dbf.sync();
    }
    moves.append({beside(path), path});
    for (const auto &[from, to] : moves)
        BinaryFile::rename(from, to, name);
    if (g_syncWrites)
        BinaryFile::syncFolder(info.absolutePath(), name);
}

QString DbfFile::path() const { return d->path; }
QString DbfFile::fileName() const { return d->fileName; }
int DbfFile::level() const { return d->level; }
quint8 DbfFile::languageDriver() const { return d->language; }
bool DbfFile::isWritable() const { return d->writable; }
bool DbfFile::hasMemoFile() const { return d->memo != nullptr; }
bool DbfFile::hasIndexFile() const { return d->index != nullptr; }
const QList<FieldDescriptor> &DbfFile::fields() const { return d->fields; }
int DbfFile::recordLength() const { return d->recordLength; }
quint32 DbfFile::recordCount() const { return d->recordCount; }
quint64 DbfFile::generation() const { return d->generation; }
QString DbfFile::indexRebuildReason() const { return d->rebuildReason; }
bool DbfFile::indexFullyChecked() const { return d->fullyChecked; }

int DbfFile::fieldIndex(QByteArrayView name) const
{
    const QByteArray wanted = upperAscii(name);
    for (int i = 0; i < d->fields.size(); ++i)
        if (upperAscii(d->fields[i].name) == wanted)
            return i;
    return -1;
}

QByteArray DbfFile::blankRecord() const
{
    return QByteArray(d->recordLength, ' ');
}

QByteArray DbfFile::readRecord(quint32 recno) const
{
    return d->record(recno);
}

void DbfFile::readRecords(quint32 first, quint32 count, char *target) const
{
    if (count == 0)
        return;
    d->checkRecno(first);
    d->checkRecno(first + count - 1);
    d->dbf.readExact(d->headerLength + qint64(first - 1) * d->recordLength, target, qint64(count) * d->recordLength);
}

QByteArray DbfFile::readMemo(QByteArrayView image, int field) const
{
    if (field < 0 || field >= d->fields.size() || d->fields[field].type != FieldType::Memo)
        d->fail(QStringLiteral("a(z) %1. mező nem memómező").arg(field + 1));
    const FieldDescriptor &f = d->fields[field];
    if (image.size() < f.offset + f.width || !d->memo)
        return {};
    const QByteArray pointer = image.sliced(f.offset, f.width).toByteArray().trimmed();
    if (pointer.isEmpty())
        return {};
    quint32 block = 0;
    for (const char c : pointer) {
        if (c < '0' || c > '9' || block > 0x0FFFFFFF)
            throw DbaseError(d->memo->name(), QStringLiteral("sérült memóhivatkozás: „%1”").arg(QString::fromLatin1(pointer)));
        block = block * 10 + quint32(c - '0');
    }
    if (block == 0)
        return {};
    return d->memo->read(block, [this](quint32 from) { return d->nextMemoStart(from); });
}

// The order of one post's writes, and what each point of interruption leaves:
//  1. (first change of the session) the flag set, and synced;
//  2. memo blocks at the end of the memo file, its next-free pointer, a sync:
//     blocks nothing points to yet;
//  3. the record (with the end mark after a new one) and the header count,
//     in one sync of the table file: after a power loss the header sector
//     and the record sector may arrive apart, which the flag covers (a count
//     past the records, a record past the count, a partial record);
//  4. the index pages, and a sync of the index: a kill or power loss before
//     it leaves the index behind the records, which the flag covers.
// The flag is cleared when the table is closed, after everything is synced.
// Inside a batch the syncs of 2 to 4 wait for the end of the batch.
quint32 DbfFile::append(QByteArray image, const QList<MemoChange> &memos)
{
    d->requireWritable();
    d->checkImage(image);
    d->beginWrite(Private::Failed::Kind::Append);
    try {
        d->writeMemos(image, memos);
        const quint32 recno = d->recordCount + 1;
        image.append(kEndOfFile);
        d->dbf.write(d->headerLength + qint64(recno - 1) * d->recordLength, image);
        image.chop(1);
        d->recordCount = recno;
        ++d->generation;
        d->writeCount();
        if (d->index) {
            for (int t = 0; t < d->index->tagCount(); ++t)
                d->index->insert(t, d->index->tag(t).expression->key(image), recno);
            d->pending.index = true;
        }
        d->endWrite();
        return recno;
    } catch (const DbaseError &) {
        d->writeFailed();
        throw;
    }
}

void DbfFile::update(quint32 recno, QByteArray image, const QList<MemoChange> &memos)
{
    d->requireWritable();
    d->checkImage(image);
    const QByteArray old = d->record(recno);
    d->beginWrite(Private::Failed::Kind::Update, recno, old);
    try {
        d->writeMemos(image, memos);
        d->dbf.write(d->headerLength + qint64(recno - 1) * d->recordLength, image);
        d->pending.dbf = true;
        ++d->generation;
        if (d->index) {
            bool lost = false;
            for (int t = 0; t < d->index->tagCount() && !lost; ++t) {
                const detail::KeyExpression &expression = *d->index->tag(t).expression;
                const QByteArray oldKey = expression.key(old);
                const QByteArray newKey = expression.key(image);
                if (oldKey == newKey)
                    continue; // an unchanged key keeps its place among its equals
                // An entry not where the record's key says means the tag no
                // longer matches the records: made again, never given a
                // second entry for the record.
                lost = !d->index->remove(t, oldKey, recno);
                if (!lost)
                    d->index->insert(t, newKey, recno);
                d->pending.index = true;
            }
            if (lost)
                d->rebuildInPlace();
        }
        d->endWrite();
    } catch (const DbaseError &) {
        d->writeFailed();
        throw;
    }
}

// One byte that no key depends on: no flag needed, one sync.
void DbfFile::setDeleted(quint32 recno, bool deleted)
{
    d->requireWritable();
    d->checkRecno(recno);
    if (d->failed.kind != Private::Failed::Kind::None)
        d->recover();
    const char flag = deleted ? '*' : ' ';
    d->dbf.write(d->headerLength + qint64(recno - 1) * d->recordLength, QByteArrayView(&flag, 1));
    d->changed = true;
    ++d->generation;
    d->pending.dbf = true;
    if (!g_batchOpen())
        d->syncPending();
}

void DbfFile::zap()
{
    d->requireWritable();
    d->beginWrite(Private::Failed::Kind::Other);
    try {
        // The records go first, and reach the device before the memos and
        // the index go: an interrupted zap leaves records with their memos,
        // or none, and the flag has the index made again.
        d->dbf.truncate(d->headerLength);
        d->writeEndMark(d->headerLength);
        d->recordCount = 0;
        ++d->generation;
        if (g_syncWrites && !g_batchOpen())
            d->dbf.sync();
        d->writeCount();
        if (d->memo) {
            d->memo->clear();
            d->pending.memo = true;
        }
        if (d->index) {
            const QList<IndexTag> tags = d->index->tags();
            d->index.reset();
            d->index = IndexFile::create(d->indexPath, QFileInfo(d->indexPath).fileName(),
                                         QFileInfo(d->path).completeBaseName().toLocal8Bit(), d->language, tags,
                                         *d->collation);
            d->pending.index = true;
        }
        d->endWrite();
    } catch (const DbaseError &) {
        d->writeFailed();
        throw;
    }
}

int DbfFile::tagCount() const
{
    return d->index ? d->index->tagCount() : 0;
}

const TagDescriptor &DbfFile::tag(int tag) const
{
    if (tag < 0 || tag >= tagCount())
        d->fail(QStringLiteral("nincs %1. indexcímke").arg(tag + 1));
    return d->index->tag(tag).desc;
}

int DbfFile::tagIndex(QByteArrayView name) const
{
    const QByteArray wanted = upperAscii(name);
    for (int t = 0; t < tagCount(); ++t)
        if (upperAscii(d->index->tag(t).desc.name) == wanted)
            return t;
    return -1;
}

QByteArray DbfFile::keyFor(int tag, QByteArrayView image) const
{
    this->tag(tag); // throws for a tag the file does not have
    const IndexTag &t = d->index->tag(tag);
    if (!t.expression)
        d->fail(QStringLiteral("a(z) %1 címke kulcsa nem számítható").arg(QString::fromLatin1(t.desc.name)));
    return t.expression->key(image);
}

void DbfFile::forEachEntry(int tag, const std::function<bool(quint32, QByteArrayView)> &visit) const
{
    this->tag(tag); // throws for a tag the file does not have
    d->index->walk(tag, visit);
}

int DbfFile::compareKeys(int tag, QByteArrayView a, QByteArrayView b) const
{
    this->tag(tag);
    return d->index->compare(tag, a, b);
}

// --- TagCursor ----------------------------------------------------------------------------

class TagCursor::Private
{
public:
    std::shared_ptr<DbfFile> file;
    int tag = 0;
    IndexFile::Path path;
    bool valid = false;
    QByteArray key;
    quint32 recno = 0;
    quint64 generation = 0;
};

TagCursor::TagCursor(std::shared_ptr<DbfFile> file, int tag) : d(std::make_unique<Private>())
{
    file->tag(tag); // throws for a tag the file does not have
    d->file = std::move(file);
    d->tag = tag;
}

TagCursor::~TagCursor() = default;
TagCursor::TagCursor(TagCursor &&) noexcept = default;
TagCursor &TagCursor::operator=(TagCursor &&) noexcept = default;

namespace {

// Takes the position of `path`, or none.
bool settle(const IndexFile &index, int tag, bool found, IndexFile::Path &path, bool &valid,
            QByteArray &key, quint32 &recno)
{
    valid = found;
    if (found) {
        key = index.keyAt(tag, path);
        recno = index.recnoAt(tag, path);
    } else {
        path.clear();
    }
    return found;
}

} // namespace

bool TagCursor::first()
{
    const IndexFile &index = *d->file->d->index;
    d->generation = d->file->generation();
    return settle(index, d->tag, index.first(d->tag, d->path), d->path, d->valid, d->key, d->recno);
}

bool TagCursor::last()
{
    const IndexFile &index = *d->file->d->index;
    d->generation = d->file->generation();
    return settle(index, d->tag, index.last(d->tag, d->path), d->path, d->valid, d->key, d->recno);
}

bool TagCursor::next()
{
    if (!isValid())
        return false;
    const IndexFile &index = *d->file->d->index;
    if (!index.next(d->tag, d->path))
        return false;
    settle(index, d->tag, true, d->path, d->valid, d->key, d->recno);
    return true;
}

bool TagCursor::prior()
{
    if (!isValid())
        return false;
    const IndexFile &index = *d->file->d->index;
    if (!index.prior(d->tag, d->path))
        return false;
    settle(index, d->tag, true, d->path, d->valid, d->key, d->recno);
    return true;
}

bool TagCursor::seek(QByteArrayView key)
{
    const IndexFile &index = *d->file->d->index;
    d->generation = d->file->generation();
    return settle(index, d->tag, index.lowerBound(d->tag, key, true, d->path), d->path, d->valid, d->key,
                  d->recno);
}

bool TagCursor::seekRecord(quint32 recno)
{
    const IndexFile &index = *d->file->d->index;
    d->generation = d->file->generation();
    if (recno == 0 || recno > d->file->recordCount())
        return settle(index, d->tag, false, d->path, d->valid, d->key, d->recno);
    const IndexTag &tag = index.tag(d->tag);
    if (tag.expression) {
        const QByteArray key = tag.expression->key(d->file->readRecord(recno));
        return settle(index, d->tag, index.find(d->tag, key, recno, d->path), d->path, d->valid, d->key,
                      d->recno);
    }
    // A key this engine cannot compute: look for the record number itself.
    for (bool more = index.first(d->tag, d->path); more; more = index.next(d->tag, d->path))
        if (index.recnoAt(d->tag, d->path) == recno)
            return settle(index, d->tag, true, d->path, d->valid, d->key, d->recno);
    return settle(index, d->tag, false, d->path, d->valid, d->key, d->recno);
}

bool TagCursor::isValid() const
{
    if (!d->valid)
        return false;
    if (d->generation != d->file->generation()) {
        // Written through another holder: find the place again by key and
        // record number, or the nearest place after it.
        d->generation = d->file->generation();
        const IndexFile &index = *d->file->d->index;
        if (index.find(d->tag, d->key, d->recno, d->path))
            return true;
        const bool found = index.lowerBound(d->tag, d->key, false, d->path) || index.last(d->tag, d->path);
        settle(index, d->tag, found, d->path, d->valid, d->key, d->recno);
    }
    return d->valid;
}

quint32 TagCursor::recno() const
{
    return isValid() ? d->recno : 0;
}

QByteArray TagCursor::key() const
{
    return isValid() ? d->key : QByteArray();
}

int TagCursor::tag() const
{
    return d->tag;
}

} // namespace dbase
