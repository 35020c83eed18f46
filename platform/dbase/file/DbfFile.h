#pragma once

#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/FieldTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace dbase {

class MemoFile;
class IndexFile;

// A change of one memo field in a record being written. An empty text stores
// no block and leaves the record's pointer blank.
struct MemoChange
{
    int field = -1;
    QByteArray text;
};

// One open .dbf with its memo (.dbt) and production index (.mdx).
//
// There is one object per file per process: every table component that opens
// the same path shares it, so all of them see the same records. The object
// reads records from disk on demand and keeps only small caches, so an open
// table holds far less memory than its files.
//
// Durability. Every write (append, update, setDeleted, zap) returns only when
// what it changed is on the device, each changed file synced once. Before the
// first change of a session the interrupted-write flag (header byte 0x0E) is
// set and synced; it stays set while the table is open, so a kill or a power
// loss at any point leaves a flag that the next open acts on. Closing the
// table clears it. Inside a batch (beginBatch/endBatch) the syncs wait for
// the end of the outermost batch.
//
// Opening. A table whose flag is set is repaired: a count past the whole
// records is lowered, a partial record after them cut, and every tag checked
// page by page and rebuilt when it fails. Every page of every tag is also
// checked when the files are not as this program left them at a clean close
// (written or copied by another program, records past the header count): a
// clean close leaves a mark in an unused part of the index header (record
// count, file sizes, and the modification time it gives both files), and any
// later write by anyone changes a modification time. With the mark intact the
// open only samples each tag.
class DbfFile
{
public:
    // Opens `path`, or returns the object already open for it. A file that is
    // read-only on disk, a dBase III file, or a file whose language driver has
    // an order this engine does not know opens read-only (isWritable() false).
    // `exclusive`: fails while any other holder has the file; while held
    // exclusively, every other open fails.
    // `tagsIfIndexMissing`: the tags to rebuild the production index from
    // when the header announces one but the .mdx is missing or its tag
    // table cannot be read (the caller's own tag list). Without it such a
    // table opens without tags.
    // `readOnly`: the files are opened for reading only and never changed:
    // what an untrustworthy index needs is built in memory, a set flag stays.
    static std::shared_ptr<DbfFile> open(const QString &path, bool exclusive = false,
                                         const TagDefs &tagsIfIndexMissing = {}, bool readOnly = false);

    // Creates a dBase IV table (level 4) with no records, its memo file when a
    // field is a memo, and its production index with one tag per entry of
    // `tags`, in that order (no index file when `tags` is empty). Language
    // driver 0x58 unless told otherwise. Fails when the file exists. The files
    // are written under other names and renamed into place, the table last,
    // so that a table file that exists is complete.
    static void create(const QString &path, const FieldDefs &fields, const TagDefs &tags,
                       quint8 languageDriver = 0x58);

    // Companion names as the other implementation derives them: the extension
    // is upper case only when the whole path is upper case.
    static QString memoPathFor(const QString &dbfPath);
    static QString indexPathFor(const QString &dbfPath);

    // Process-wide batches of writes: until the outermost endBatch, writes
    // are not synced one by one; endBatch syncs every file written meanwhile
    // and throws when that fails. The interrupted-write flag of each file is
    // set before its first change, so it covers the whole batch.
    static void beginBatch();
    static void endBatch();

    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    QString path() const;
    QString fileName() const; // without the folder, for messages
    int level() const;        // 3 or 4
    quint8 languageDriver() const;
    bool isWritable() const;
    bool hasMemoFile() const;
    bool hasIndexFile() const; // tags available (from the .mdx, or built for the session)

    const QList<FieldDescriptor> &fields() const;
    int fieldIndex(QByteArrayView name) const; // case-insensitive; -1 when absent
    int recordLength() const;
    quint32 recordCount() const; // deleted records included

    // Increases with every change made to the file through this object.
    quint64 generation() const;

    // Record images include the deletion flag at byte 0 ('*' deleted, ' ' live).
    QByteArray blankRecord() const;
    QByteArray readRecord(quint32 recno) const; // 1-based
    // Records `first` to `first + count - 1` with one read into `target`
    // (count * recordLength() bytes): bulk work reads near the disk.
    void readRecords(quint32 first, quint32 count, char *target) const;
    static bool isDeleted(QByteArrayView image) { return !image.isEmpty() && image.front() == '*'; }

    // The text of memo field `field` of a record image; empty when it has none.
    QByteArray readMemo(QByteArrayView image, int field) const;

    // Writes. `image` is a full record image (its memo pointers are replaced
    // for the fields listed in `memos`). Memo blocks are never reused, so a
    // change never overwrites another record's memo. A write that fails
    // throws and leaves nothing of itself: an append that failed is not
    // stored, an update that failed leaves the record as it was (as far as
    // the disk allows), and the index is made again before the next write.
    quint32 append(QByteArray image, const QList<MemoChange> &memos = {});
    void update(quint32 recno, QByteArray image, const QList<MemoChange> &memos = {});
    void setDeleted(quint32 recno, bool deleted);
    // Removes every record; the layout, the tags and the files stay.
    void zap();

    // Tags of the production index, in file order.
    int tagCount() const;
    const TagDescriptor &tag(int tag) const;
    int tagIndex(QByteArrayView name) const; // case-insensitive; -1 when absent

    // The key of `image` under `tag`, exactly as stored in the index.
    QByteArray keyFor(int tag, QByteArrayView image) const;
    // Visits every entry of `tag` in its order (deleted records included)
    // until `visit` returns false, reading each page of the tree once.
    void forEachEntry(int tag, const std::function<bool(quint32 recno, QByteArrayView key)> &visit) const;
    // Compares two keys in the tag's collation; the shorter key compares as a
    // prefix (only its bytes are compared). Negative, zero or positive, in
    // ascending order whatever the tag's direction.
    int compareKeys(int tag, QByteArrayView a, QByteArrayView b) const;

    // Why the whole index was rebuilt when the file was opened (or why the
    // table opened without the tags its header announces); empty when the
    // index was found sound.
    QString indexRebuildReason() const;
    // Whether the open read every page of every tag (the files were not as
    // this program left them), rather than a sample.
    bool indexFullyChecked() const;

    // Process-wide: whether each write is followed by a data sync to the
    // device. On by default; tests and benchmarks switch it off.
    static void setSyncWrites(bool on);

private:
    friend class TagCursor;
    class Private;
    explicit DbfFile(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

// A position in one tag's order. A cursor survives writes to the file: when
// the file's generation has changed since the last move, it finds its place
// again by its key and record number. Deleted records keep their keys and are
// walked like the others; skipping them is the caller's business.
class TagCursor
{
public:
    TagCursor(std::shared_ptr<DbfFile> file, int tag);
    ~TagCursor();
    TagCursor(TagCursor &&) noexcept;
    TagCursor &operator=(TagCursor &&) noexcept;

    bool first();
    bool last();
    bool next();  // false at the end; the cursor then stays on the last entry
    bool prior(); // false at the beginning; the cursor then stays on the first entry

    // Moves to the first entry whose key is not less than `key`, comparing
    // only the first key.size() bytes of each entry (so a short key is a
    // prefix). False, and no valid position, when every key is less.
    bool seek(QByteArrayView key);
    // Moves to the entry of record `recno` (its current key).
    bool seekRecord(quint32 recno);

    bool isValid() const;
    quint32 recno() const;
    QByteArray key() const;
    int tag() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace dbase
