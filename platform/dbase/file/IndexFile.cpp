/*
 * Reads, creates and maintains a multi-tag B-tree index file. The file has a 2048-byte header with
 * a tag table, followed by pages numbered in 512-byte units. Each tag has a header page and a tree
 * of pages: a four-byte key count, then fixed-length slots of a four-byte pointer and a key. open
 * checks the header and every tag, keeping the first tag problem instead of failing, while create
 * and inMemory lay out empty trees. Navigation builds and moves a Path of (page, slot) steps from
 * root to leaf, and insert and remove edit the tree along such a path. Page reads go through an
 * LRU cache, except in walk and verify, which read the file directly, and build, which writes
 * whole levels at once.
 */
#include "platform/dbase/file/IndexFile.h"

#include <QSet>

#include <functional>

#include <algorithm>
#include <cstring>

namespace dbase {

using detail::getU16;
using detail::getU32;
using detail::putU16;
using detail::putU32;

namespace {

// Page numbers count 512-byte units from the start of the file, so numbers 0 to 3 fall inside this
// header and every range check below rejects them.
constexpr int kHeaderBytes = 2048; // header and tag table, before the first page
// 47 entries of 32 bytes starting at 0x220 end exactly at byte 2048, the end of the header.
constexpr int kTagTable = 0x220;
constexpr int kTagEntry = 32;
constexpr int kMaxTags = 47;       // what fits into the header's tag table
constexpr int kMaxDepth = 32;      // deeper than any real tree; stops page cycles
constexpr int kPageUnit = 512;
constexpr int kCleanMarkOffset = 0x1E0; // zero in every dBase IV header; nothing reads it

// Every reason given for a damaged index goes through here, so all of them share one prefix.
QString damaged(const QString &what)
{
    return QStringLiteral("sérült index (%1)").arg(what);
}

QString loopingPages()
{
    return damaged(QStringLiteral("a lapok körbe mutatnak"));
}

// The first eight bytes of a page come before the slots, and the first four of those hold the key
// count. With entryLength 16, slot 2 starts at 8 + 32 = 40. A slot's pointer is a record number on
// a leaf and a child page on an inner page.
int slotOffset(int slot, int entryLength)
{
    return 8 + slot * entryLength;
}

} // namespace

// --- creation and opening ---------------------------------------------------

IndexTag IndexFile::makeTag(const TagDescriptor &desc, const detail::KeyExpression &expression)
{
    IndexTag tag;
    tag.desc = desc;
    // The stored descriptor takes its text, type and length from the parsed expression, so the
    // header written later matches what open compares against.
    tag.desc.expression = expression.text();
    tag.desc.keyType = expression.keyType();
    tag.desc.keyLength = expression.keyLength();
    // A slot is a four-byte pointer plus the key rounded up to four bytes: keyLength 10 gives 4 +
    // 12 = 16. A 1024-byte page, less its eight header bytes, then holds 1016 / 16 = 63 keys.
    tag.entryLength = 4 + (expression.keyLength() + 3) / 4 * 4;
    tag.keysPerPage = (1024 - 8) / tag.entryLength;
    tag.expression = expression;
    return tag;
}

std::unique_ptr<IndexFile> IndexFile::open(const QString &path, const QString &displayName, bool writable,
                                           const detail::Collation &collation,
                                           const QList<FieldDescriptor> &fields)
{
    // Faults in the header or tag table go to file.fail. Faults in one tag's geometry, root or key
    // shape only fill m_problem (first one kept), and the tag is still added, so the caller can
    // choose to rebuild it.
    std::unique_ptr<IndexFile> index(new IndexFile);
    index->m_name = displayName;
    index->m_collation = &collation;
    index->m_file.emplace(path, displayName,
                          writable ? detail::BinaryFile::Mode::ReadWrite : detail::BinaryFile::Mode::Read);
    detail::BinaryFile &file = *index->m_file;
    index->m_fileSize = file.size();
    if (index->m_fileSize < kHeaderBytes)
        file.fail(damaged(QStringLiteral("a fejléc hiányos")));
    QByteArray header(kHeaderBytes, '\0');
    file.readExact(0, header.data(), kHeaderBytes);
    const char *h = header.constData();
    // The page size is stored in 512-byte units, so 1 to 32 allows pages of 512 to 16384 bytes.
    const int units = getU16(h + 0x14);
    if (units < 1 || units > 32)
        file.fail(damaged(QStringLiteral("hibás lapméret")));
    index->m_pageSize = units * kPageUnit;
    if (quint8(h[0x1A]) != kTagEntry)
        file.fail(damaged(QStringLiteral("hibás címketábla")));
    const int tagCount = getU16(h + 0x1C);
    // create writes 0x30 into byte 0x19, so a file written here passes this check for up to
    // kMaxTags tags.
    if (tagCount > kMaxTags || tagCount > quint8(h[0x19]))
        file.fail(damaged(QStringLiteral("túl sok címke: %1").arg(tagCount)));
    index->m_language = quint8(h[0x1F]);
    index->m_cleanMark = header.mid(kCleanMarkOffset, kCleanMarkSize);
    // Rounds the file size up to whole units: a 5000-byte file gives (5000 + 511) / 512 = 10.
    const quint32 fileUnits = quint32((index->m_fileSize + kPageUnit - 1) / kPageUnit);
    // The larger of the stored value and the file's end is used, so a header value that lags
    // behind the file never hands out a page that already holds data.
    index->m_nextFree = qMax(getU32(h + 0x20), fileUnits);

    // A page is in the file only when it starts after the header and its whole page size fits
    // before the end of the file.
    const auto pageInFile = [&](quint32 page) {
        return page >= kHeaderBytes / kPageUnit
            && qint64(page) * kPageUnit + index->m_pageSize <= index->m_fileSize;
    };
    for (int i = 0; i < tagCount; ++i) {
        const char *entry = h + kTagTable + i * kTagEntry;
        IndexTag tag;
        tag.headerPage = getU32(entry);
        // The name stops at the first NUL byte or after 11 bytes.
        tag.desc.name = QByteArray(entry + 4, int(qstrnlen(entry + 4, 11)));
        if (tag.desc.name.isEmpty())
            file.fail(damaged(QStringLiteral("névtelen címke")));
        if (!pageInFile(tag.headerPage))
            file.fail(damaged(QStringLiteral("a(z) %1 címke fejlapja a fájlon kívül esik")
                                  .arg(QString::fromLatin1(tag.desc.name))));
        QByteArray th(index->m_pageSize, '\0');
        file.readExact(qint64(tag.headerPage) * kPageUnit, th.data(), th.size());
        const char *t = th.constData();
        tag.root = getU32(t);
        tag.pageUnits = getU32(t + 4);
        const quint8 format = quint8(t[8]);
        tag.desc.keyType = t[9];
        tag.desc.keyLength = getU16(t + 0x0C);
        tag.keysPerPage = getU16(t + 0x0E);
        tag.entryLength = getU16(t + 0x12);
        tag.desc.descending = format & 0x08;
        tag.desc.unique = format & 0x40;
        tag.desc.expression = QByteArray(t + 0x18, int(qstrnlen(t + 0x18, 220)));
        const QString tagName = QString::fromLatin1(tag.desc.name);
        if (tag.desc.expression.isEmpty())
            file.fail(damaged(QStringLiteral("a(z) %1 címke kifejezése üres").arg(tagName)));
        // An expression that does not parse against the fields leaves tag.expression empty instead
        // of failing the open; the key-shape check below is then skipped for this tag.
        try {
            tag.expression = detail::KeyExpression::parse(tag.desc.expression, fields, displayName);
        } catch (const DbaseError &) {
            tag.expression.reset();
        }
        QString problem;
        // The checks form an else-if chain, so each tag reports at most one problem. An entry must
        // hold the key plus its pointer, a page must hold at least two keys, and all its slots
        // must fit inside the page.
        if (tag.desc.keyLength < 1 || tag.desc.keyLength > 100)
            problem = QStringLiteral("a(z) %1 címke kulcshossza hibás").arg(tagName);
        else if (tag.entryLength < tag.desc.keyLength + 4 || tag.keysPerPage < 2
                 || 8 + tag.keysPerPage * tag.entryLength > index->m_pageSize)
            problem = QStringLiteral("a(z) %1 címke lapkiosztása hibás").arg(tagName);
        else if (!pageInFile(tag.root))
            problem = QStringLiteral("a(z) %1 címke gyökérlapja a fájlon kívül esik").arg(tagName);
        else if (tag.expression && (tag.expression->keyLength() != tag.desc.keyLength
                                    || tag.expression->keyType() != tag.desc.keyType))
            problem = QStringLiteral("a(z) %1 címke kulcsa nem illik a mezőkhöz").arg(tagName);
        // Only the first problem across all tags is kept.
        if (!problem.isEmpty() && index->m_problem.isEmpty())
            index->m_problem = damaged(problem);
        index->m_tags.append(tag);
    }
    return index;
}

std::unique_ptr<IndexFile> IndexFile::create(const QString &path, const QString &displayName,
                                             const QByteArray &tableBaseName, quint8 languageDriver,
                                             const QList<IndexTag> &tags, const detail::Collation &collation)
{
    if (tags.size() > kMaxTags)
        throw DbaseError(displayName, QStringLiteral("legfeljebb %1 címke lehet").arg(kMaxTags));
    std::unique_ptr<IndexFile> index(new IndexFile);
    index->m_name = displayName;
    index->m_collation = &collation;
    index->m_language = languageDriver;
    index->m_file.emplace(path, displayName, detail::BinaryFile::Mode::CreateTruncate);
    index->m_tags = tags;
    // Each tag takes four units: header page at 4 and root at 6, then 8 and 10, and so on.
    // m_nextFree ends just after the last tag.
    quint32 page = kHeaderBytes / kPageUnit;
    for (IndexTag &tag : index->m_tags) {
        tag.headerPage = page;
        tag.root = page + 2;
        tag.pageUnits = 6;
        page += 4;
    }
    index->m_nextFree = page;
    // The header is written after the pages are assigned, so its tag table and next-free unit
    // match them.
    index->writeHeader(tableBaseName);
    for (int t = 0; t < index->tagCount(); ++t) {
        index->writeTagHeader(t);
        // A zeroed root has count 0 and a zero pointer in slot 0, which isLeaf reads as an empty
        // leaf.
        index->storePage(index->m_tags[t].root, QByteArray(index->m_pageSize, '\0'));
    }
    return index;
}

std::unique_ptr<IndexFile> IndexFile::inMemory(const QString &displayName, const QList<IndexTag> &tags,
                                               const detail::Collation &collation)
{
    std::unique_ptr<IndexFile> index(new IndexFile);
    index->m_name = displayName;
    index->m_collation = &collation;
    index->m_tags = tags;
    // Uses the same page layout as create, but the roots go into m_memoryPages, which rawPage and
    // storePage use whenever isInMemory() holds. No header pages are stored.
    quint32 page = kHeaderBytes / kPageUnit;
    for (IndexTag &tag : index->m_tags) {
        tag.headerPage = page;
        tag.root = page + 2;
        page += 4;
        index->m_memoryPages.insert(tag.root, QByteArray(index->m_pageSize, '\0'));
    }
    index->m_nextFree = page;
    return index;
}

void IndexFile::writeHeader(const QByteArray &tableBaseName)
{
    QByteArray header(kHeaderBytes, '\0');
    char *h = header.data();
    h[0] = 0x02;
    detail::putHeaderDate(h + 1);
    memcpy(h + 4, tableBaseName.constData(), size_t(qMin<qsizetype>(tableBaseName.size(), 15)));
    // Offsets 0x14 (units per page), 0x1C (tag count), 0x1F (language) and 0x20 (next free unit)
    // are the ones open reads back.
    putU16(h + 0x14, quint16(m_pageSize / kPageUnit));
    putU16(h + 0x16, quint16(m_pageSize));
    h[0x18] = 0x01;
    h[0x19] = 0x30;
    h[0x1A] = char(kTagEntry);
    putU16(h + 0x1C, quint16(m_tags.size()));
    h[0x1F] = char(m_language);
    putU32(h + 0x20, m_nextFree);
    detail::putHeaderDate(h + 0x2C);
    h[0x211] = 0x01;
    for (int i = 0; i < m_tags.size(); ++i) {
        char *entry = h + kTagTable + i * kTagEntry;
        putU32(entry, m_tags[i].headerPage);
        // At most ten name bytes are stored; open reads the name up to the first NUL.
        memcpy(entry + 4, m_tags[i].desc.name.constData(), size_t(qMin<qsizetype>(m_tags[i].desc.name.size(), 10)));
        entry[0x0F] = 0x10;
        entry[0x13] = 0x02;
        entry[0x14] = m_tags[i].desc.keyType;
    }
    m_file->write(0, header);
    // Raising m_fileSize lets the range checks in rawPage and verifyTag accept pages written after
    // the header.
    m_fileSize = qMax(m_fileSize, qint64(kHeaderBytes));
}

void IndexFile::writeTagHeader(int t)
{
    const IndexTag &tag = m_tags[t];
    QByteArray page(m_pageSize, '\0');
    char *p = page.data();
    putU32(p, tag.root);
    putU32(p + 4, tag.pageUnits);
    // The bits match what open tests: 0x08 marks a descending tag and 0x40 a unique one.
    quint8 format = tag.desc.keyType == 'N' ? 0x00 : 0x10;
    if (tag.desc.descending)
        format |= 0x08;
    if (tag.desc.unique)
        format |= 0x40;
    p[8] = char(format);
    p[9] = tag.desc.keyType;
    putU16(p + 0x0C, quint16(tag.desc.keyLength));
    putU16(p + 0x0E, quint16(tag.keysPerPage));
    putU16(p + 0x12, quint16(tag.entryLength));
    putU16(p + 0x14, 2);
    p[0x17] = tag.desc.unique ? 1 : 0;
    // At most 219 expression bytes are copied, so the zeroed page leaves a NUL inside the 220
    // bytes that open scans.
    memcpy(p + 0x18, tag.desc.expression.constData(), size_t(qMin<qsizetype>(tag.desc.expression.size(), 219)));
    p[0xF6] = 0x01;
    storePage(tag.headerPage, page);
}

void IndexFile::patchTagHeader(int t)
{
    // An in-memory tag has no header page to patch.
    if (isInMemory())
        return;
    // Only the root and the unit count are rewritten; every other byte of the tag header page
    // stays as it was.
    QByteArray page = rawPage(m_tags[t].headerPage);
    putU32(page.data(), m_tags[t].root);
    putU32(page.data() + 4, m_tags[t].pageUnits);
    storePage(m_tags[t].headerPage, page);
}

// --- pages --------------------------------------------------------------------

size_t IndexFile::cacheCapacity() const
{
    // The capacity grows with the file, as its page count divided by kIndexShareOfCache, but never
    // falls below kMinCachePages.
    return std::max<size_t>(kMinCachePages, size_t(m_fileSize / m_pageSize / kIndexShareOfCache));
}

QByteArray IndexFile::rawPage(quint32 page, int t) const
{
    // An in-memory page that was never stored counts as damage, just as a page outside the file
    // does.
    if (isInMemory()) {
        const auto it = m_memoryPages.constFind(page);
        if (it == m_memoryPages.constEnd())
            throw DbaseError(m_name, damaged(QStringLiteral("hivatkozás nem létező lapra: %1").arg(page)));
        return *it;
    }
    const auto cached = m_cache.find(page);
    if (cached != m_cache.end()) {
        // A cache entry keeps its iterator into its LRU list, so a hit moves it to the front
        // without searching the list.
        std::list<quint32> &lru = cached->second.inner ? m_innerLru : m_leafLru;
        lru.splice(lru.begin(), lru, cached->second.place);
        return cached->second.data;
    }
    if (page < kHeaderBytes / kPageUnit || qint64(page) * kPageUnit + m_pageSize > m_fileSize)
        throw DbaseError(m_name, damaged(QStringLiteral("a(z) %1. lap a fájlon kívül esik").arg(page)));
    QByteArray data(m_pageSize, '\0');
    m_file->readExact(qint64(page) * kPageUnit, data.data(), m_pageSize);
    if (m_cache.size() >= cacheCapacity()) {
        // Leaf pages are evicted first. Inner pages, which every descent passes through, leave
        // only when no leaf page is cached.
        std::list<quint32> &victims = m_leafLru.empty() ? m_innerLru : m_leafLru;
        m_cache.erase(victims.back());
        victims.pop_back();
    }
    // A page read without a tag (t < 0) is filed as a leaf.
    const bool inner = t >= 0 && !isLeaf(t, data);
    std::list<quint32> &lru = inner ? m_innerLru : m_leafLru;
    lru.push_front(page);
    m_cache.emplace(page, CachedPage{data, inner, lru.begin()});
    return data;
}

QByteArray IndexFile::loadPage(int t, quint32 page) const
{
    // Rejecting a count above keysPerPage keeps every caller's slot arithmetic inside the page.
    QByteArray data = rawPage(page, t);
    const quint32 count = getU32(data.constData());
    if (count > quint32(m_tags[t].keysPerPage))
        throw DbaseError(m_name, damaged(QStringLiteral("a(z) %1. lapon túl sok kulcs áll").arg(page)));
    return data;
}

void IndexFile::storePage(quint32 page, const QByteArray &data)
{
    if (isInMemory()) {
        m_memoryPages.insert(page, data);
        return;
    }
    // The write goes straight to the file. A cached copy is refreshed and moved to the front, but
    // a page that is not cached is not added.
    m_file->write(qint64(page) * kPageUnit, data);
    m_fileSize = qMax(m_fileSize, qint64(page) * kPageUnit + data.size());
    const auto cached = m_cache.find(page);
    if (cached != m_cache.end()) {
        cached->second.data = data;
        std::list<quint32> &lru = cached->second.inner ? m_innerLru : m_leafLru;
        lru.splice(lru.begin(), lru, cached->second.place);
    }
}

quint32 IndexFile::allocatePage(int t)
{
    // Pages are only ever appended at m_nextFree and never reused: a 1024-byte page advances it by
    // 2 units.
    const quint32 page = m_nextFree;
    m_nextFree += quint32(m_pageSize / kPageUnit);
    m_tags[t].pageUnits += quint32(m_pageSize / kPageUnit);
    if (!isInMemory()) {
        char next[4];
        // The new next-free unit is written to header offset 0x20 at once, so the file header
        // stays in step with every allocation.
        putU32(next, m_nextFree);
        m_file->write(0x20, QByteArrayView(next, 4));
    }
    return page;
}

void IndexFile::sync()
{
    if (m_file)
        m_file->sync();
}

// --- order ----------------------------------------------------------------------

int IndexFile::compare(int t, QByteArrayView a, QByteArrayView b) const
{
    // Numeric keys of the standard length compare as numbers, other non-character types byte by
    // byte, and character keys through the table's collation. The tag's direction is applied in
    // treeCompare, not here.
    const IndexTag &tag = m_tags[t];
    if (tag.desc.keyType == 'N' && a.size() == detail::kNumericKeyLength && b.size() == detail::kNumericKeyLength)
        return detail::compareNumericKeys(a, b);
    if (tag.desc.keyType != 'C')
        return detail::Collation::byteOrder().compare(a, b);
    return m_collation->compare(a, b);
}

int IndexFile::treeCompare(int t, QByteArrayView a, QByteArrayView b, bool prefix) const
{
    // Applies the tag's direction, so every walk can test one ascending order. In prefix mode the
    // caller has already cut the slot key down to the sought key's length.
    if (!prefix && a.size() != b.size()) {
        // Full keys of one tag have one length; a shorter one counts as padded.
        const qsizetype n = qMax(a.size(), b.size());
        const QByteArray pa = a.toByteArray().leftJustified(n, ' ');
        const QByteArray pb = b.toByteArray().leftJustified(n, ' ');
        return treeCompare(t, pa, pb, false);
    }
    const int c = compare(t, a, b);
    return m_tags[t].desc.descending ? -c : c;
}

bool IndexFile::isLeaf(int t, const QByteArray &page) const
{
    // On an inner page, slot `count` holds the rightmost child pointer, which is never zero. On a
    // leaf that pointer is kept zero (see insertAt and removeAt). A count of keysPerPage or more
    // means a leaf, because insertAt never lets an inner page hold more than keysPerPage - 1 keys.
    const IndexTag &tag = m_tags[t];
    const int count = int(getU32(page.constData()));
    if (count >= tag.keysPerPage)
        return true;
    const int offset = slotOffset(count, tag.entryLength);
    if (offset + 4 > page.size())
        return true;
    return getU32(page.constData() + offset) == 0;
}

QByteArray IndexFile::keyAt(int t, const Path &path) const
{
    const IndexTag &tag = m_tags[t];
    const QByteArray page = loadPage(t, path.back().page);
    // The key bytes follow the four-byte pointer of the slot named by the path's last step.
    return page.mid(slotOffset(path.back().slot, tag.entryLength) + 4, tag.desc.keyLength);
}

quint32 IndexFile::recnoAt(int t, const Path &path) const
{
    const QByteArray page = loadPage(t, path.back().page);
    return getU32(page.constData() + slotOffset(path.back().slot, m_tags[t].entryLength));
}

// --- navigation -------------------------------------------------------------------

void IndexFile::descend(int t, QByteArrayView key, bool upper, bool prefix, Path &path) const
{
    // Scans each page for the first slot whose key is not smaller than the sought key (upper:
    // strictly greater) and follows that slot's pointer. Past all keys it takes slot count, the
    // rightmost child. With keys A, C, E and key C, the lower search stops at slot 1 and the upper
    // at slot 2. The leaf step's slot may equal the count.
    const IndexTag &tag = m_tags[t];
    path.clear();
    quint32 page = tag.root;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const QByteArray data = loadPage(t, page);
        const int count = int(getU32(data.constData()));
        int slot = 0;
        for (; slot < count; ++slot) {
            const QByteArrayView slotKey(data.constData() + slotOffset(slot, tag.entryLength) + 4,
                                         prefix ? qMin<qsizetype>(key.size(), tag.desc.keyLength) : tag.desc.keyLength);
            const int c = treeCompare(t, key, slotKey, prefix);
            // The upper form places a new duplicate after all equal keys, so equal keys keep their
            // insertion order.
            if (upper ? c < 0 : c <= 0)
                break;
        }
        path.push_back({page, slot});
        if (isLeaf(t, data))
            return;
        page = getU32(data.constData() + slotOffset(slot, tag.entryLength));
    }
    throw DbaseError(m_name, loopingPages());
}

void IndexFile::descendEdge(int t, quint32 page, bool leftmost, Path &path) const
{
    // An inner page gets slot 0 or slot count (its first or last child). The leaf gets -1 or
    // count, a place just before the first or just after the last entry, so the next call to next
    // or prior steps onto the edge entry.
    const IndexTag &tag = m_tags[t];
    while (path.size() < size_t(kMaxDepth)) {
        const QByteArray data = loadPage(t, page);
        const int count = int(getU32(data.constData()));
        if (isLeaf(t, data)) {
            path.push_back({page, leftmost ? -1 : count});
            return;
        }
        const int slot = leftmost ? 0 : count;
        path.push_back({page, slot});
        page = getU32(data.constData() + slotOffset(slot, tag.entryLength));
    }
    throw DbaseError(m_name, loopingPages());
}

bool IndexFile::next(int t, Path &path) const
{
    // On failure the saved path is restored, so a cursor at the end stays on its last entry. The
    // visit limit, the file's 512-byte units plus 2, stops a walk through looping pages.
    if (path.empty())
        return false;
    const Path saved = path;
    const qint64 limit = qMax<qint64>(m_fileSize, qint64(m_memoryPages.size()) * m_pageSize) / kPageUnit + 2;
    for (qint64 visits = 0; visits < limit; ++visits) {
        Step &leaf = path.back();
        const int count = int(getU32(loadPage(t, leaf.page).constData()));
        // Empty leaves, which removeAt leaves behind, fail this test, so the loop climbs past
        // them.
        if (leaf.slot + 1 < count) {
            ++leaf.slot;
            return true;
        }
        path.pop_back();
        while (!path.empty()) {
            Step &step = path.back();
            const int inner = int(getU32(loadPage(t, step.page).constData()));
            // An inner page has count + 1 children, so its slot may advance up to count itself.
            if (step.slot + 1 <= inner) {
                ++step.slot;
                break;
            }
            path.pop_back();
        }
        if (path.empty()) {
            path = saved;
            return false;
        }
        const QByteArray data = loadPage(t, path.back().page);
        // The new leaf starts at slot -1, so the loop's next pass steps onto its slot 0.
        descendEdge(t, getU32(data.constData() + slotOffset(path.back().slot, m_tags[t].entryLength)), true, path);
    }
    throw DbaseError(m_name, loopingPages());
}

bool IndexFile::prior(int t, Path &path) const
{
    if (path.empty())
        return false;
    const Path saved = path;
    const qint64 limit = qMax<qint64>(m_fileSize, qint64(m_memoryPages.size()) * m_pageSize) / kPageUnit + 2;
    for (qint64 visits = 0; visits < limit; ++visits) {
        Step &leaf = path.back();
        const int count = int(getU32(loadPage(t, leaf.page).constData()));
        if (leaf.slot - 1 >= 0 && count > 0) {
            // After descendEdge the slot equals the count; qMin turns, for example, slot 5 on a
            // five-key leaf into 4, the last entry.
            leaf.slot = qMin(leaf.slot - 1, count - 1);
            return true;
        }
        path.pop_back();
        while (!path.empty()) {
            Step &step = path.back();
            if (step.slot - 1 >= 0) {
                --step.slot;
                break;
            }
            path.pop_back();
        }
        if (path.empty()) {
            path = saved;
            return false;
        }
        const QByteArray data = loadPage(t, path.back().page);
        descendEdge(t, getU32(data.constData() + slotOffset(path.back().slot, m_tags[t].entryLength)), false, path);
    }
    throw DbaseError(m_name, loopingPages());
}

bool IndexFile::first(int t, Path &path) const
{
    // If the tree holds only empty leaves, next fails and the path is cleared, so an empty tree
    // leaves no position.
    path.clear();
    descendEdge(t, m_tags[t].root, true, path);
    if (next(t, path))
        return true;
    path.clear();
    return false;
}

bool IndexFile::last(int t, Path &path) const
{
    path.clear();
    descendEdge(t, m_tags[t].root, false, path);
    if (prior(t, path))
        return true;
    path.clear();
    return false;
}

bool IndexFile::lowerBound(int t, QByteArrayView key, bool prefix, Path &path) const
{
    descend(t, key, false, prefix, path);
    // The leaf slot may equal the count when every key on that leaf is smaller.
    const int count = int(getU32(loadPage(t, path.back().page).constData()));
    if (path.back().slot < count)
        return true;
    // Past the end of this leaf: the entry sought starts the next one.
    path.back().slot = count - 1;
    if (next(t, path))
        return true;
    path.clear();
    return false;
}

bool IndexFile::find(int t, QByteArrayView key, quint32 recno, Path &path) const
{
    // Equal keys sit next to each other in tree order, so the walk goes forward from the lower
    // bound, checking record numbers, until the key changes.
    if (!lowerBound(t, key, false, path))
        return false;
    // No sound tree holds more entries than its pages can; a damaged one
    // whose pages are reached twice must not keep the walk going for ever.
    const qint64 pages = qMax<qint64>(m_fileSize, qint64(m_memoryPages.size()) * m_pageSize) / m_pageSize + 1;
    // The budget is the file's page count times keysPerPage: for example, 10 pages of 63 keys
    // allow 630 steps.
    qint64 budget = pages * m_tags[t].keysPerPage;
    do {
        if (treeCompare(t, keyAt(t, path), key, false) != 0)
            return false;
        if (recnoAt(t, path) == recno)
            return true;
    } while (--budget > 0 && next(t, path));
    if (budget <= 0)
        throw DbaseError(m_name, loopingPages());
    return false;
}

void IndexFile::walk(int t, const std::function<bool(quint32, QByteArrayView)> &visit) const
{
    const IndexTag &tag = m_tags[t];
    // Pages are read straight from the file rather than through rawPage, so a full scan neither
    // fills nor reorders the cache; an in-memory tag falls back to loadPage.
    const auto read = [&](quint32 page) {
        if (isInMemory())
            return loadPage(t, page);
        if (page < kHeaderBytes / kPageUnit || qint64(page) * kPageUnit + m_pageSize > m_fileSize)
            throw DbaseError(m_name, damaged(QStringLiteral("a(z) %1. lap a fájlon kívül esik").arg(page)));
        QByteArray data(m_pageSize, '\0');
        m_file->readExact(qint64(page) * kPageUnit, data.data(), m_pageSize);
        if (getU32(data.constData()) > quint32(tag.keysPerPage))
            throw DbaseError(m_name, damaged(QStringLiteral("a(z) %1. lapon túl sok kulcs áll").arg(page)));
        return data;
    };
    struct Frame
    {
        QByteArray page;
        // For an inner frame, `next` is the index of the child to visit next, from 0 to count
        // inclusive.
        int next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({read(tag.root)});
    // A sound tree reaches each page once; more reads than pages mean a loop.
    qint64 budget = qMax<qint64>(m_fileSize, qint64(m_memoryPages.size()) * m_pageSize) / m_pageSize + 1;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const char *base = frame.page.constData();
        const int count = int(getU32(base));
        if (isLeaf(t, frame.page)) {
            for (int slot = 0; slot < count; ++slot) {
                const char *entry = base + slotOffset(slot, tag.entryLength);
                if (!visit(getU32(entry), QByteArrayView(entry + 4, tag.desc.keyLength)))
                    return;
            }
            stack.pop_back();
            continue;
        }
        if (frame.next > count) {
            stack.pop_back();
            continue;
        }
        const quint32 child = getU32(base + slotOffset(frame.next++, tag.entryLength));
        // Each child read uses up one unit of the page-count budget, and the depth is capped at
        // kMaxDepth, so a page reached twice ends in an error instead of an endless walk.
        if (stack.size() >= size_t(kMaxDepth) || --budget < 0)
            throw DbaseError(m_name, loopingPages());
        stack.push_back({read(child)});
    }
}

void IndexFile::Digest::add(quint32 recno, QByteArrayView key)
{
    // Two independent 64-bit hashes of the pair, summed: the sums do not
    // depend on the order in which pairs come.
    const auto mix = [](quint64 h) {
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    };
    // Both hashes start from the record number, so equal keys of different records differ.
    quint64 h1 = 0x9E3779B97F4A7C15ull ^ recno;
    quint64 h2 = 0xD1B54A32D192ED03ull + recno;
    const char *p = key.data();
    // The key is read eight bytes at a time, and the last word is zero-padded when the length is
    // not a multiple of eight.
    for (qsizetype left = key.size(); left > 0; p += 8, left -= 8) {
        quint64 word = 0;
        memcpy(&word, p, size_t(qMin<qsizetype>(left, 8)));
        h1 = ((h1 ^ word) * 0x100000001B3ull) ^ (h1 >> 29);
        h2 = ((h2 + word) * 0xFF51AFD7ED558CCDull) ^ (h2 >> 31);
    }
    // Folding in the length keeps a key apart from the same bytes followed by zeros.
    a += mix(h1 ^ quint64(key.size()));
    b += mix(h2);
}

QString IndexFile::verify(quint32 recordCount, std::vector<Digest> &digests) const
{
    // Each tag gets a fresh digest. An in-memory index returns them empty with no problem.
    digests.assign(size_t(tagCount()), Digest());
    if (isInMemory())
        return {}; // built here, for this session
    // These reads bypass the cache, so verifying every page does not push out the pages in use.
    const auto page = [&](quint32 number) {
        QByteArray data(m_pageSize, '\0');
        m_file->readExact(qint64(number) * kPageUnit, data.data(), m_pageSize);
        return data;
    };
    // Tags are checked in file order, and the first one that fails ends the check with its reason.
    for (int t = 0; t < tagCount(); ++t)
        if (const QString problem = verifyTag(t, recordCount, page, digests[size_t(t)]); !problem.isEmpty())
            return problem;
    return {};
}

QString IndexFile::verifyTag(int t, quint32 recordCount, const std::function<QByteArray(quint32)> &readPage,
                             Digest &digest) const
{
    const IndexTag &tag = m_tags[t];
    const QString tagName = QString::fromLatin1(tag.desc.name);
    const auto bad = [&](const QString &what) { return damaged(QStringLiteral("a(z) %1 címke %2").arg(tagName, what)); };
    // Indexed by record number, 1 to recordCount; slot 0 is unused.
    std::vector<bool> seen(size_t(recordCount) + 1, false);
    QSet<quint32> pages;
    quint32 entries = 0;
    int leafDepth = -1;
    std::optional<QByteArray> previous; // the last key met, across leaves
    QString problem;
    struct Span
    {
        std::optional<QByteArray> first;
        std::optional<QByteArray> last;
    };
    // Depth-first, left to right: the keys come in the tag's order.
    std::function<Span(quint32, int)> walk = [&](quint32 page, int depth) -> Span {
        // Once a problem is found, every remaining call returns at once and leaves it unchanged.
        if (!problem.isEmpty())
            return {};
        // The set of visited pages catches a page reached twice, for example two parents sharing a
        // child or a pointer back up the tree.
        if (depth > kMaxDepth || pages.contains(page)) {
            problem = loopingPages();
            return {};
        }
        pages.insert(page);
        if (page < kHeaderBytes / kPageUnit || qint64(page) * kPageUnit + m_pageSize > m_fileSize) {
            problem = bad(QStringLiteral("a fájlon kívüli lapra (%1.) mutat").arg(page));
            return {};
        }
        const QByteArray data = readPage(page);
        if (getU32(data.constData()) > quint32(tag.keysPerPage)) {
            problem = damaged(QStringLiteral("a(z) %1. lapon túl sok kulcs áll").arg(page));
            return {};
        }
        const int count = int(getU32(data.constData()));
        const auto keyAtSlot = [&](int slot) {
            return data.mid(slotOffset(slot, tag.entryLength) + 4, tag.desc.keyLength);
        };
        Span span;
        if (isLeaf(t, data)) {
            if (leafDepth < 0)
                leafDepth = depth;
            if (depth != leafDepth) {
                problem = bad(QStringLiteral("fája egyenetlen"));
                return {};
            }
            for (int slot = 0; slot < count; ++slot) {
                const quint32 recno = getU32(data.constData() + slotOffset(slot, tag.entryLength));
                const QByteArrayView key(data.constData() + slotOffset(slot, tag.entryLength) + 4, tag.desc.keyLength);
                // Because record numbers must lie in 1..recordCount and never repeat, the final
                // count check shows that each record has exactly one entry.
                if (recno == 0 || recno > recordCount) {
                    problem = bad(QStringLiteral("nem létező rekordra (%1.) mutat").arg(recno));
                    return {};
                }
                if (seen[recno]) {
                    problem = bad(QStringLiteral("kétszer sorolja fel a(z) %1. rekordot").arg(recno));
                    return {};
                }
                // previous carries across leaves, so ascending order is checked over the whole
                // tag, not just inside a page.
                if (previous && treeCompare(t, *previous, key, false) > 0) {
                    problem = bad(QStringLiteral("kulcsai nincsenek sorrendben (%1. rekord)").arg(recno));
                    return {};
                }
                seen[recno] = true;
                ++entries;
                digest.add(recno, key);
                if (!previous)
                    previous.emplace(tag.desc.keyLength, '\0');
                // The previous-key buffer is allocated once and then overwritten for each key.
                memcpy(previous->data(), key.data(), size_t(key.size()));
                if (!span.first)
                    span.first = key.toByteArray();
            }
            if (count > 0)
                span.last = *previous;
            return span;
        }
        // Runs over count + 1 children; the last one is the rightmost pointer, which has no key of
        // its own.
        for (int slot = 0; slot <= count && problem.isEmpty(); ++slot) {
            const Span child = walk(getU32(data.constData() + slotOffset(slot, tag.entryLength)), depth + 1);
            if (!problem.isEmpty())
                return {};
            // A key of an inner page lies between the keys of its child and
            // those of the next one, or a search takes the wrong branch.
            if (slot > 0 && child.first && treeCompare(t, keyAtSlot(slot - 1), *child.first, false) > 0)
                problem = bad(QStringLiteral("belső lapja (%1.) hibás").arg(page));
            if (slot < count && child.last && treeCompare(t, *child.last, keyAtSlot(slot), false) > 0)
                problem = bad(QStringLiteral("belső lapja (%1.) hibás").arg(page));
            // An empty child has no first or last key, so the page's span comes from its non-empty
            // children and empty leaves do not break the bounds.
            if (!span.first)
                span.first = child.first;
            if (child.last)
                span.last = child.last;
        }
        return span;
    };
    try {
        walk(tag.root, 1);
    } catch (const DbaseError &error) {
        // A read error inside the walk is returned as the problem, not thrown to the caller.
        return error.message();
    }
    // Every entry was checked to name a distinct record, so any difference here means records are
    // missing from the tag.
    if (problem.isEmpty() && entries != recordCount)
        problem = bad(QStringLiteral("%1 rekordot sorol fel a tábla %2 rekordja helyett").arg(entries).arg(recordCount));
    return problem;
}

qint64 IndexFile::modified() const
{
    // An in-memory index has no file and reports 0.
    return m_file ? m_file->modified() : 0;
}

void IndexFile::setModified(qint64 nanoseconds)
{
    if (m_file)
        m_file->setModified(nanoseconds);
}

void IndexFile::writeCleanMark(QByteArrayView mark)
{
    if (!m_file)
        return;
    // The mark is cut to kCleanMarkSize bytes so it cannot run into the header bytes after its
    // place.
    m_file->write(kCleanMarkOffset, mark.first(qMin<qsizetype>(mark.size(), kCleanMarkSize)));
    // The stored copy lets later comparisons use the mark without reading the header again.
    m_cleanMark = mark.first(qMin<qsizetype>(mark.size(), kCleanMarkSize)).toByteArray();
}

// --- maintenance ------------------------------------------------------------------

void IndexFile::insert(int t, QByteArrayView key, quint32 recno)
{
    Path path;
    // The upper descent puts the new entry after every existing entry with the same key.
    descend(t, key, true, false, path);
    insertAt(t, path, int(path.size()) - 1, path.back().slot, recno, key);
}

void IndexFile::insertAt(int t, Path &path, int level, int pos, quint32 pointer, QByteArrayView key)
{
    // Inserts slot (pointer, key) at position pos of the page at path[level]. A full page is split
    // and a separator is inserted into the parent by recursion.
    IndexTag &tag = m_tags[t];
    const int entry = tag.entryLength;
    const Step step = path[size_t(level)];
    QByteArray data = loadPage(t, step.page);
    const int count = int(getU32(data.constData()));
    const bool leaf = level == int(path.size()) - 1;
    // An inner page with count keys uses count + 1 slots, so it must keep one slot free for the
    // rightmost pointer.
    const int capacity = leaf ? tag.keysPerPage : tag.keysPerPage - 1; // an inner page is never full
    const int slotCount = leaf ? count : count + 1;
    const auto writeSlot = [&](QByteArray &page, int slot, quint32 ptr, QByteArrayView k) {
        char *p = page.data() + slotOffset(slot, entry);
        memset(p, 0, size_t(entry));
        putU32(p, ptr);
        // An empty key leaves the slot's key bytes zero; the new root's rightmost slot uses this.
        if (!k.isEmpty())
            memcpy(p + 4, k.data(), size_t(qMin<qsizetype>(k.size(), tag.desc.keyLength)));
    };

    if (count < capacity) {
        char *base = data.data();
        // Shifts slots pos to slotCount - 1 one place right. On a leaf with count 3 and pos 1,
        // slots 1 and 2 move to 2 and 3.
        memmove(base + slotOffset(pos + 1, entry), base + slotOffset(pos, entry), size_t((slotCount - pos) * entry));
        writeSlot(data, pos, pointer, key);
        putU32(base, quint32(count + 1));
        // Zeroing the pointer after the new last slot keeps the page marked as a leaf for isLeaf.
        if (leaf && slotOffset(count + 1, entry) + 4 <= data.size())
            putU32(data.data() + slotOffset(count + 1, entry), 0);
        storePage(step.page, data);
        return;
    }

    // Split. Slots of the page plus the new one, in order.
    std::vector<std::pair<quint32, QByteArray>> all;
    all.reserve(size_t(slotCount + 1));
    for (int i = 0; i < slotCount; ++i) {
        const char *p = data.constData() + slotOffset(i, entry);
        all.emplace_back(getU32(p), QByteArray(p + 4, tag.desc.keyLength));
    }
    // The new key is padded with zeros, or cut, to the tag's key length, like the slots read
    // beside it.
    all.insert(all.begin() + pos, {pointer, key.toByteArray().leftJustified(tag.desc.keyLength, '\0', true)});
    const int total = int(all.size());
    // Appends at the right edge of the tree leave full pages behind them.
    bool rightEdge = pos == count; // behind the last entry, or in place of the rightmost child
    // The insert is at the right edge only if every ancestor on the path is on its rightmost child
    // (slot equals count).
    for (int l = 0; l < level && rightEdge; ++l) {
        const QByteArray up = loadPage(t, path[size_t(l)].page);
        rightEdge = path[size_t(l)].slot == int(getU32(up.constData()));
    }
    // At the right edge the left page stays full, so a run of appends fills pages. Otherwise the
    // slots are split in half: a full leaf of 4 taking a fifth key mid-page keeps 2 and moves 3.
    const int keep = rightEdge ? capacity + (leaf ? 0 : 1) : total / 2;
    const auto fill = [&](int from, int to) {
        QByteArray page(m_pageSize, '\0');
        for (int i = from; i < to; ++i)
            writeSlot(page, i - from, all[size_t(i)].first, all[size_t(i)].second);
        // An inner page's last slot is its rightmost child, so the count leaves it out.
        putU32(page.data(), quint32(leaf ? to - from : to - from - 1));
        return page;
    };
    // The separator is the last key of the left half, the upper bound of everything that stays on
    // the old page.
    const QByteArray separator = all[size_t(keep - 1)].second;
    const quint32 right = allocatePage(t);
    storePage(right, fill(keep, total));
    storePage(step.page, fill(0, keep));

    if (level == 0) {
        const quint32 root = allocatePage(t);
        QByteArray page(m_pageSize, '\0');
        // The new root has one key: the old page to its left and the new right page as its
        // rightmost child.
        writeSlot(page, 0, step.page, separator);
        writeSlot(page, 1, right, QByteArray());
        putU32(page.data(), 1);
        storePage(root, page);
        // A root split changes the root's page number, which patchTagHeader then writes to the tag
        // header.
        tag.root = root;
        patchTagHeader(t);
        return;
    }
    // Even without a new root, allocatePage has grown the tag's unit count, so the header is
    // patched.
    patchTagHeader(t);
    const Step parent = path[size_t(level - 1)];
    QByteArray up = loadPage(t, parent.page);
    // The parent slot that pointed at the split page now points at the right half. The recursive
    // insert puts the left half, with the separator, in front of it.
    putU32(up.data() + slotOffset(parent.slot, entry), right);
    storePage(parent.page, up);
    insertAt(t, path, level - 1, parent.slot, step.page, separator);
}

bool IndexFile::remove(int t, QByteArrayView key, quint32 recno)
{
    Path path;
    // Nothing is changed when no entry has both this key and this record number.
    if (!find(t, key, recno, path))
        return false;
    removeAt(t, path, int(path.size()) - 1);
    return true;
}

void IndexFile::removeAt(int t, Path &path, int level)
{
    // Removes the slot at path[level]. When a page is left empty, its pointer is removed one level
    // up, and a changed last key is passed up to the ancestors.
    const IndexTag &tag = m_tags[t];
    const int entry = tag.entryLength;
    const Step step = path[size_t(level)];
    QByteArray data = loadPage(t, step.page);
    char *base = data.data();
    const int count = int(getU32(base));
    const bool leaf = level == int(path.size()) - 1;
    const int slot = step.slot;

    if (leaf) {
        memmove(base + slotOffset(slot, entry), base + slotOffset(slot + 1, entry), size_t((count - slot - 1) * entry));
        // Clearing the freed slot also zeroes the pointer at the new count, which keeps the page
        // marked as a leaf.
        memset(base + slotOffset(count - 1, entry), 0, size_t(entry));
        putU32(base, quint32(count - 1));
        storePage(step.page, data);
        if (count - 1 == 0) {
            if (level > 0)
                removeAt(t, path, level - 1); // the empty leaf is left unused
            return;
        }
        // The removed entry was the leaf's last, so the new last key becomes the bound that an
        // ancestor holds for this subtree.
        if (slot == count - 1)
            propagateLastKey(t, path, level, QByteArrayView(base + slotOffset(count - 2, entry) + 4, tag.desc.keyLength));
        return;
    }

    // With count 0 the page had a single child, the rightmost one, so the page itself is now
    // empty.
    if (count == 0) { // the page's only child went away
        if (level > 0) {
            removeAt(t, path, level - 1);
        } else {
            // A zeroed page has count 0 and a zero first pointer, which isLeaf reads as an empty
            // leaf.
            storePage(step.page, QByteArray(m_pageSize, '\0')); // an empty tree is one empty leaf
        }
        return;
    }
    if (slot < count) {
        // Moves slots slot + 1 to count, the rightmost pointer included, down by one, dropping the
        // child's pointer and its key together.
        memmove(base + slotOffset(slot, entry), base + slotOffset(slot + 1, entry), size_t((count - slot) * entry));
        putU32(base, quint32(count - 1));
        storePage(step.page, data);
        return;
    }
    // The rightmost child went: the one before it is now the last.
    putU32(base, quint32(count - 1));
    storePage(step.page, data);
    // The key left in the new last slot is no longer counted, but it bounded the child that is now
    // rightmost, so it is passed up as that subtree's last key.
    propagateLastKey(t, path, level, QByteArrayView(base + slotOffset(count - 1, entry) + 4, tag.desc.keyLength));
}

void IndexFile::propagateLastKey(int t, const Path &path, int level, QByteArrayView key)
{
    const IndexTag &tag = m_tags[t];
    // Walks up to the first ancestor where the path is not on the rightmost child; that slot's key
    // bounds the subtree. If the path is rightmost all the way up, no key bounds it and nothing is
    // written.
    for (int l = level - 1; l >= 0; --l) {
        const Step step = path[size_t(l)];
        QByteArray data = loadPage(t, step.page);
        if (step.slot < int(getU32(data.constData()))) {
            memcpy(data.data() + slotOffset(step.slot, tag.entryLength) + 4, key.data(), size_t(tag.desc.keyLength));
            storePage(step.page, data);
            return;
        }
    }
}

void IndexFile::build(int t, const std::vector<Entry> &entries)
{
    // Writes `entries` in the order given, so they must already be in the tag's order. The old
    // root page number is kept, the other levels get new pages, and the old tree's other pages are
    // not reused.
    IndexTag &tag = m_tags[t];
    const int entry = tag.entryLength;
    const quint32 oldRoot = tag.root;
    tag.pageUnits = 4;
    struct Node
    {
        quint32 page;
        QByteArray lastKey;
    };
    // Spreads `n` items over as few pages as hold them, evenly.
    const auto groups = [](size_t n, size_t perPage) {
        std::vector<size_t> sizes;
        const size_t pages = qMax<size_t>(1, (n + perPage - 1) / perPage);
        for (size_t i = 0; i < pages; ++i)
            sizes.push_back(n / pages + (i < n % pages ? 1 : 0));
        return sizes;
    };
    const auto writeSlot = [&](QByteArray &page, int slot, quint32 ptr, const QByteArray &k) {
        char *p = page.data() + slotOffset(slot, entry);
        putU32(p, ptr);
        if (!k.isEmpty())
            memcpy(p + 4, k.constData(), size_t(qMin<qsizetype>(k.size(), tag.desc.keyLength)));
    };
    const auto place = [&](const QByteArray &page, bool isRoot) {
        // Whichever level ends up as a single page is written over the old root, so the tag header
        // keeps its root number.
        const quint32 number = isRoot ? oldRoot : allocatePage(t);
        storePage(number, page);
        return number;
    };

    std::vector<Node> level;
    {
        const std::vector<size_t> sizes = groups(entries.size(), size_t(tag.keysPerPage));
        size_t at = 0;
        for (const size_t size : sizes) {
            QByteArray page(m_pageSize, '\0');
            // The page starts zeroed, so the pointer after the last slot stays zero and marks a
            // leaf.
            for (size_t i = 0; i < size; ++i)
                writeSlot(page, int(i), entries[at + i].recno, entries[at + i].key);
            putU32(page.data(), quint32(size));
            level.push_back({place(page, sizes.size() == 1), size ? entries[at + size - 1].key : QByteArray()});
            at += size;
        }
    }
    while (level.size() > 1) {
        std::vector<Node> upper;
        // Up to keysPerPage children go on an inner page, so it holds at most keysPerPage - 1
        // keys, within insertAt's inner capacity.
        const std::vector<size_t> sizes = groups(level.size(), size_t(tag.keysPerPage));
        size_t at = 0;
        for (const size_t size : sizes) {
            QByteArray page(m_pageSize, '\0');
            for (size_t i = 0; i < size; ++i)
                writeSlot(page, int(i), level[at + i].page, level[at + i].lastKey);
            // Each child's last key is written, but the last child's slot is the rightmost pointer
            // and is left out of the count.
            putU32(page.data(), quint32(size - 1));
            upper.push_back({place(page, sizes.size() == 1), level[at + size - 1].lastKey});
            at += size;
        }
        level = std::move(upper);
    }
    tag.root = oldRoot;
    tag.pageUnits += 2;
    patchTagHeader(t);
}

} // namespace dbase
