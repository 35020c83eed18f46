/*
 * Reads memo texts by block number from a .dbt file and appends new ones at its end. The
 * constructor takes the block size from the header. read() serves dBase IV memos from their length
 * header and hands blocks without the signature to readDBase3(), which scans for the end mark.
 * firstBlock() serves read() from a read-ahead buffer when memos come in file order, sharing
 * m_lastEnd and m_ahead with it. write() appends at nextFreeBlock() and only then moves the
 * header's next-free pointer.
 */
#include "platform/dbase/file/MemoFile.h"

#include <algorithm>
#include <limits>

namespace dbase {

using detail::getU16;
using detail::getU32;
using detail::putU16;
using detail::putU32;

namespace {

constexpr int kHeaderSize = 512;
constexpr qint64 kReadAheadBytes = 64 * 1024;
constexpr char kBlockSignature[4] = {char(0xFF), char(0xFF), 0x08, 0x00};

QByteArray newHeader(quint32 nextFree)
{
    // The next-free block goes at offset 0 and the block size of 512 at 0x14; every other header
    // byte is zero.
    QByteArray header(kHeaderSize, '\0');
    putU32(header.data(), nextFree);
    putU16(header.data() + 0x14, 512);
    return header;
}

} // namespace

MemoFile::MemoFile(const QString &path, const QString &displayName, Format format, bool writable)
    : m_file(path, displayName, writable ? detail::BinaryFile::Mode::ReadWrite : detail::BinaryFile::Mode::Read),
      m_format(format)
{
    char header[0x18];
    if (m_file.size() < qint64(sizeof header))
        m_file.fail(QStringLiteral("sérült memófájl (a fejléc hiányos)"));
    m_file.readExact(0, header, sizeof header);
    if (m_format == Format::DBase4) {
        // A size of zero stands for 512. A dBase III file keeps the default of 512.
        const int size = getU16(header + 0x14);
        m_blockSize = size == 0 ? 512 : size;
        if (m_blockSize < 32)
            m_file.fail(QStringLiteral("sérült memófájl (hibás blokkméret: %1)").arg(m_blockSize));
    }
}

void MemoFile::create(const QString &path, const QString &displayName, bool sync)
{
    detail::BinaryFile file(path, displayName, detail::BinaryFile::Mode::CreateTruncate);
    // Block 1 is the first block past the 512-byte header.
    file.write(0, newHeader(1));
    if (sync)
        file.sync();
}

QByteArray MemoFile::read(quint32 block, const NextMemo &nextMemo) const
{
    const qint64 offset = qint64(block) * m_blockSize;
    // One read takes the block's header and, for most memos, the whole text;
    // a read that comes back short tells where the file ends.
    const QByteArray first = block == 0 ? QByteArray() : firstBlock(offset);
    // Block 0 is the header, so a memo pointing there is treated like one past the end of the
    // file.
    if (first.isEmpty())
        m_file.fail(QStringLiteral("a memóhivatkozás a fájl végén túl mutat (%1. blokk)").arg(block));
    if (m_format == Format::DBase4) {
        if (first.size() >= 8 && first.startsWith(QByteArrayView(kBlockSignature, 4))) {
            const quint32 length = getU32(first.constData() + 4);
            // The stored length counts the 8-byte block header. A 100-byte memo therefore has a
            // length of 108 and comes whole from the first read.
            if (length < 8)
                m_file.fail(QStringLiteral("sérült memóblokk (%1. blokk)").arg(block));
            if (qint64(length) <= first.size()) {
                m_lastEnd = offset + length;
                return first.mid(8, length - 8);
            }
            // A damaged length must not become a read of gigabytes.
            if (first.size() < m_blockSize || offset + qint64(length) > m_file.size())
                m_file.fail(QStringLiteral("a memó a fájl végén túlnyúlik (%1. blokk)").arg(block));
            const QByteArray rest = m_file.read(offset + first.size(), qint64(length) - first.size());
            if (rest.size() < qint64(length) - first.size())
                m_file.fail(QStringLiteral("a memó a fájl végén túlnyúlik (%1. blokk)").arg(block));
            m_lastEnd = offset + length;
            return first.mid(8) + rest;
        }
        // Some dBase IV writers keep the dBase III layout in their blocks.
    }
    return readDBase3(block, nextMemo);
}

QByteArray MemoFile::firstBlock(qint64 offset) const
{
    const auto held = [&] {
        return offset >= m_ahead.offset && offset + m_blockSize <= m_ahead.offset + m_ahead.data.size();
    };
    // Read-ahead starts only for a memo that begins at most 64 KiB past where the last one ended.
    // read() later replaces this provisional end with the exact one.
    const bool following = m_lastEnd >= 0 && offset >= m_lastEnd && offset - m_lastEnd < kReadAheadBytes;
    m_lastEnd = offset + m_blockSize;
    if (!held() && following && m_format == Format::DBase4) {
        char header[4];
        m_file.readExact(0, header, 4);
        // The buffer stops at the header's next-free pointer, so it never takes in blocks of an
        // unfinished write.
        const qint64 complete = qint64(getU32(header)) * m_blockSize;
        m_ahead.data = m_file.read(offset, std::min(kReadAheadBytes, complete - offset));
        m_ahead.offset = offset;
    }
    if (held())
        return QByteArray(m_ahead.data.constData() + (offset - m_ahead.offset), m_blockSize);
    return m_file.read(offset, m_blockSize);
}

QByteArray MemoFile::readDBase3(quint32 block, const NextMemo &nextMemo) const
{
    const qint64 offset = qint64(block) * m_blockSize;
    QByteArray text;
    qint64 limit = -1; // where the next memo starts, once known
    constexpr qint64 chunk = 4096;
    for (qint64 at = offset;; at += chunk) {
        QByteArray part = m_file.read(at, chunk);
        // nextMemo is asked only once, and only when the text runs past its first block. A next
        // block that is not above this one means no limit.
        if (limit < 0 && at + part.size() > offset + m_blockSize) {
            // Past the memo's first block without an end mark so far: the
            // blocks of the next memo are not this one's.
            const quint32 next = nextMemo ? nextMemo(block) : 0;
            limit = next > block ? qint64(next) * m_blockSize : std::numeric_limits<qint64>::max();
        }
        if (limit >= 0 && at + part.size() > limit)
            part.truncate(qMax<qint64>(0, limit - at));
        if (part.isEmpty())
            return text; // no end mark before the next memo or the end of the file
        const qsizetype start = text.size();
        text += part;
        const qsizetype end = text.indexOf(char(0x1A), start > 0 ? start - 1 : 0);
        if (end >= 0) {
            text.truncate(end);
            return text;
        }
    }
}

quint32 MemoFile::nextFreeBlock() const
{
    char header[4];
    m_file.readExact(0, header, 4);
    const qint64 size = m_file.size();
    // This is the file size rounded up to whole blocks: 1500 bytes at 512 per block gives 3. A
    // header pointer left behind by an interrupted write therefore never leads to reuse of blocks
    // already on disk.
    const quint32 byFileSize = quint32((size + m_blockSize - 1) / m_blockSize);
    return qMax(qMax(getU32(header), byFileSize), firstDataBlock());
}

quint32 MemoFile::write(QByteArrayView text)
{
    if (m_format != Format::DBase4)
        m_file.fail(QStringLiteral("dBase III memófájl nem írható"));
    const quint32 block = nextFreeBlock();
    const qint64 total = 8 + text.size();
    // 1000 bytes of text make 1008 bytes, which is two 512-byte blocks; the rest of the last block
    // is filled with spaces.
    const qint64 blocks = (total + m_blockSize - 1) / m_blockSize;
    if (qint64(block) + blocks > qint64(0xFFFFFFFFu) / 2)
        m_file.fail(QStringLiteral("a memófájl megtelt"));
    QByteArray data(blocks * m_blockSize, ' ');
    memcpy(data.data(), kBlockSignature, 4);
    putU32(data.data() + 4, quint32(total));
    memcpy(data.data() + 8, text.data(), size_t(text.size()));
    m_file.write(qint64(block) * m_blockSize, data);
    // The header moves on only once the blocks are there, so an interrupted
    // write leaves blocks that nothing points to, never a pointer to nothing.
    char next[4];
    putU32(next, block + quint32(blocks));
    m_file.write(0, QByteArrayView(next, 4));
    return block;
}

quint32 MemoFile::firstDataBlock() const
{
    // The 512-byte header rounded up to whole blocks: one block at 512 or 1024, eight blocks at
    // 64.
    return quint32((kHeaderSize + m_blockSize - 1) / m_blockSize);
}

void MemoFile::clear()
{
    m_ahead = {};
    m_lastEnd = -1;
    // The read-ahead is dropped before its blocks are cut away. The header is then rewritten with
    // the file's own block size, since newHeader() puts 512 there.
    m_file.truncate(qint64(firstDataBlock()) * m_blockSize);
    QByteArray header = newHeader(firstDataBlock());
    putU16(header.data() + 0x14, quint16(m_blockSize));
    m_file.write(0, header);
}

} // namespace dbase
