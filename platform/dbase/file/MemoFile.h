#pragma once

#include "platform/dbase/file/BinaryFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace dbase {

// The memo file (.dbt) beside a table. Reads both block formats: dBase III
// (512-byte blocks, text ended by 1A 1A) and dBase IV (block size in the
// header, each memo behind an 8-byte block header with its length). Writes
// the dBase IV format only, always into fresh blocks at the end of the file:
// a block once written is never overwritten, so a change of one record can
// never damage the memo of another.
class MemoFile
{
public:
    enum class Format { DBase3, DBase4 };

    MemoFile(const QString &path, const QString &displayName, Format format, bool writable);
    // An empty memo file; with `sync`, on the device when this returns.
    static void create(const QString &path, const QString &displayName, bool sync);

    // Where the memo after the one at a given block starts (0: none); asked
    // only for a memo of the dBase III layout that has no end mark.
    using NextMemo = std::function<quint32(quint32 block)>;

    // The text stored from `block` on; DbaseError when the block is not
    // inside the file or its header makes no sense. A memo of the dBase III
    // layout ends at its end mark, and without one where the next memo
    // begins (or at the end of the file): never inside another record's memo.
    QByteArray read(quint32 block, const NextMemo &nextMemo = {}) const;
    // Stores `text` (non-empty) and returns its first block.
    quint32 write(QByteArrayView text);
    // Drops every memo: the file holds its header only.
    void clear();
    void sync() { m_file.sync(); }
    const QString &path() const { return m_file.path(); }

    const QString &name() const { return m_file.name(); }

private:
    quint32 nextFreeBlock() const;
    quint32 firstDataBlock() const;
    QByteArray readDBase3(quint32 block, const NextMemo &nextMemo) const;
    // The first block of a memo (short at the end of the file), from the
    // read-ahead when it holds it.
    QByteArray firstBlock(qint64 offset) const;

    detail::BinaryFile m_file;
    Format m_format;
    int m_blockSize = 512;

    // Memos read one after another in file order (a walk through the
    // records) come from one read of the blocks ahead. It holds only blocks
    // below the header's next-free pointer as read before it, so only memos
    // whose writing was complete: blocks once written never change, and
    // clear() drops it.
    struct ReadAhead
    {
        QByteArray data;
        qint64 offset = 0;
    };
    mutable ReadAhead m_ahead;
    mutable qint64 m_lastEnd = -1; // where the last memo read ended
};

} // namespace dbase
