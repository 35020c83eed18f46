/*
 * Keeps the row lists that the table components of one file share. RecordSet is a bit set over
 * record numbers, and RowOrder is a list of record numbers cut into blocks so that a row can be
 * found by position and a record by row. SharedRows, one per open file, caches the set of live
 * records, each filter's passing records and each built order, keyed by tag and filter text.
 * Orders are built from large reads of the file or from a walk of a tag, and written() updates
 * them in place after a record changes. sync() drops every cache when the file changed without
 * that call, and m_version rises whenever an order is built or may be gone.
 */
#include "platform/dbase/TableRows.h"

#include <QHash>

#include <algorithm>

namespace dbase {

// ---------------------------------------------------------------- RecordSet

void RecordSet::resize(quint32 records)
{
    // Only the last kept word needs clearing, because later words are dropped by the resize below.
    // set() still sees the old m_records here, so this must run before m_records changes. Example:
    // shrinking from 130 to 100 clears 101 to 128 and stops at 129, which begins a dropped word.
    if (records < m_records) {
        // Bits past the new end are cleared, so that growing again starts empty.
        for (quint32 recno = records + 1; recno <= m_records && (recno - 1) % 64 != 0; ++recno)
            set(recno, false);
    }
    // New words start at zero, so with the clearing above a set that grows again has no stale
    // bits.
    m_words.resize((size_t(records) + 63) / 64, 0);
    m_records = records;
}

// Record numbers start at 1, so record 1 is bit 0 of word 0 and record 65 is bit 0 of word 1.
// Record 0 and records past the end are ignored.
void RecordSet::set(quint32 recno, bool on)
{
    if (recno == 0 || recno > m_records)
        return;
    const quint64 bit = quint64(1) << ((recno - 1) % 64);
    quint64 &word = m_words[(recno - 1) / 64];
    word = on ? (word | bit) : (word & ~bit);
}

// ---------------------------------------------------------------- RowOrder

RowOrder::RowOrder(const std::vector<quint32> &recnos)
{
    // The list is cut into blocks of kBlockRows records, and the last block may be shorter.
    // m_place gives each block's position in m_order.
    for (size_t from = 0; from < recnos.size(); from += kBlockRows) {
        const quint32 id = newBlock();
        const size_t to = std::min(recnos.size(), from + kBlockRows);
        m_blocks[id].recnos.assign(recnos.begin() + std::ptrdiff_t(from), recnos.begin() + std::ptrdiff_t(to));
        m_place[id] = quint32(m_order.size());
        m_order.push_back(id);
    }
    // m_blockOf is indexed by record number and holds the block id plus one, so 0 means the record
    // is not in the order. It is sized to the highest record given.
    const quint32 highest = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
    m_blockOf.assign(size_t(highest) + 1, 0);
    for (const quint32 id : m_order)
        for (const quint32 recno : m_blocks[id].recnos)
            m_blockOf[recno] = id + 1;
    m_size = recnos.size();
}

// Ids freed by erase() are reused before m_blocks grows. The caller sets the m_place slot of the
// id it gets.
quint32 RowOrder::newBlock()
{
    if (!m_free.empty()) {
        const quint32 id = m_free.back();
        m_free.pop_back();
        return id;
    }
    m_blocks.emplace_back();
    m_place.push_back(0);
    return quint32(m_blocks.size() - 1);
}

// m_starts[i] is the row of the first record of the i-th block in order, and the extra last entry
// is the total. It is rebuilt lazily after an insert or erase clears m_startsValid.
void RowOrder::refreshStarts() const
{
    if (m_startsValid)
        return;
    m_starts.resize(m_order.size() + 1);
    size_t row = 0;
    for (size_t i = 0; i < m_order.size(); ++i) {
        m_starts[i] = row;
        row += m_blocks[m_order[i]].recnos.size();
    }
    m_starts[m_order.size()] = row;
    m_startsValid = true;
}

// Example: blocks of 3 and 2 rows give starts 0, 3, 5. Row 3 finds the upper bound at index 2 in 0
// and 3, so it lies in block 1. The total is left out so that the index never points past the last
// block.
size_t RowOrder::sequenceIndexOfRow(size_t row) const
{
    refreshStarts();
    // The last block starting at or before the row; blocks are never empty.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end() - 1, row);
    return size_t(after - m_starts.begin()) - 1;
}

// 0 past the end can stand for no record, since record numbers start at 1.
quint32 RowOrder::at(size_t row) const
{
    if (row >= m_size)
        return 0;
    const size_t index = sequenceIndexOfRow(row);
    return m_blocks[m_order[index]].recnos[row - m_starts[index]];
}

// The record's block comes from m_blockOf and its offset from a linear search inside that block.
// The row is the block's start plus that offset.
int RowOrder::rowOf(quint32 recno) const
{
    if (!contains(recno))
        return -1;
    const quint32 id = m_blockOf[recno] - 1;
    const std::vector<quint32> &rows = m_blocks[id].recnos;
    refreshStarts();
    const auto it = std::find(rows.begin(), rows.end(), recno);
    return int(m_starts[m_place[id]] + size_t(it - rows.begin()));
}

// Records the order lacks are skipped, and a record given twice counts once. The result is 0 when
// none is in the order.
quint32 RowOrder::firstOf(const std::vector<quint32> &recnos) const
{
    // The block that comes first decides; only inside it are rows looked at.
    quint32 firstPlace = 0;
    std::vector<quint32> inFirst;
    for (const quint32 recno : recnos) {
        if (!contains(recno))
            continue;
        const quint32 place = m_place[m_blockOf[recno] - 1];
        if (inFirst.empty() || place < firstPlace) {
            firstPlace = place;
            inFirst.assign(1, recno);
        } else if (place == firstPlace && std::find(inFirst.begin(), inFirst.end(), recno) == inFirst.end()) {
            inFirst.push_back(recno);
        }
    }
    if (inFirst.size() <= 1)
        return inFirst.empty() ? 0 : inFirst.front();
    // Two or more candidates share the first block, so that block's own sequence decides between
    // them.
    for (const quint32 recno : m_blocks[m_order[firstPlace]].recnos)
        if (std::find(inFirst.begin(), inFirst.end(), recno) != inFirst.end())
            return recno;
    return 0;
}

// The rows of every later block shift down by one, so the cached block starts are cleared.
void RowOrder::erase(quint32 recno)
{
    if (!contains(recno))
        return;
    const quint32 id = m_blockOf[recno] - 1;
    std::vector<quint32> &rows = m_blocks[id].recnos;
    rows.erase(std::find(rows.begin(), rows.end(), recno));
    m_blockOf[recno] = 0;
    --m_size;
    m_startsValid = false;
    if (!rows.empty())
        return;
    // An empty block leaves the order, so that every block in it has a row.
    const quint32 index = m_place[id];
    m_order.erase(m_order.begin() + index);
    for (size_t i = index; i < m_order.size(); ++i)
        m_place[m_order[i]] = quint32(i);
    rows.shrink_to_fit();
    m_free.push_back(id);
}

// m_blockOf grows with an eighth as spare, so a run of appended records does not resize it on
// every insert.
void RowOrder::insertInto(quint32 id, size_t index, quint32 recno)
{
    std::vector<quint32> &rows = m_blocks[id].recnos;
    rows.insert(rows.begin() + std::ptrdiff_t(index), recno);
    if (m_blockOf.size() <= recno)
        m_blockOf.resize(size_t(recno) + 1 + m_blockOf.size() / 8, 0);
    m_blockOf[recno] = id + 1;
    ++m_size;
    m_startsValid = false;
    // When a block reaches 2 * kBlockRows, its first kBlockRows rows stay and the rest become a
    // new block right after it. The blocks that follow are renumbered.
    if (rows.size() < 2 * kBlockRows)
        return;
    // A full block splits in two; the second half moves to a block of its own.
    const quint32 second = newBlock();
    std::vector<quint32> &full = m_blocks[id].recnos; // newBlock() may have moved the blocks
    m_blocks[second].recnos.assign(full.begin() + std::ptrdiff_t(kBlockRows), full.end());
    full.resize(kBlockRows);
    for (const quint32 moved : m_blocks[second].recnos)
        m_blockOf[moved] = second + 1;
    const quint32 at = m_place[id] + 1;
    m_order.insert(m_order.begin() + at, second);
    for (size_t i = at; i < m_order.size(); ++i)
        m_place[m_order[i]] = quint32(i);
}

// A record already in the order is removed first, so this call also moves a record. A successor of
// 0, or one not in the order, appends the record at the end, and an empty order first gets a
// block.
void RowOrder::insertBefore(quint32 recno, quint32 successor)
{
    if (contains(recno))
        erase(recno);
    if (successor != 0 && contains(successor)) {
        const quint32 id = m_blockOf[successor] - 1;
        const std::vector<quint32> &rows = m_blocks[id].recnos;
        insertInto(id, size_t(std::find(rows.begin(), rows.end(), successor) - rows.begin()), recno);
        return;
    }
    if (m_order.empty()) {
        const quint32 id = newBlock();
        m_place[id] = 0;
        m_order.push_back(id);
    }
    const quint32 last = m_order.back();
    insertInto(last, m_blocks[last].recnos.size(), recno);
}

// This assumes the rows ascend by record number, as a record-order order does. partition_point
// needs that, and it may read back() because no block in the order is empty. Example: with blocks
// ending at 50 and 120, record 80 goes into the second block, and record 130 is appended.
void RowOrder::insertAscending(quint32 recno)
{
    if (contains(recno))
        return;
    // The first block whose last record lies beyond `recno` takes it.
    const auto block = std::partition_point(m_order.begin(), m_order.end(),
                                            [this, recno](quint32 id) { return m_blocks[id].recnos.back() < recno; });
    if (block == m_order.end()) {
        insertBefore(recno, 0);
        return;
    }
    const std::vector<quint32> &rows = m_blocks[*block].recnos;
    insertInto(*block, size_t(std::lower_bound(rows.begin(), rows.end(), recno) - rows.begin()), recno);
}

// ---------------------------------------------------------------- SharedRows

namespace {

// Files read in blocks of about this many bytes when whole tables are read.
constexpr qint64 kScanBytes = 1 << 20;

// How many tag entries past a moved record are looked at for its successor
// in the order, before its place is found by key instead.
constexpr int kNearbyEntries = 64;

} // namespace

// The static map holds the sets weakly, so a set lives only while a component holds it. Expired
// entries are swept on every call.
std::shared_ptr<SharedRows> SharedRows::of(const std::shared_ptr<DbfFile> &file)
{
    static QHash<const DbfFile *, std::weak_ptr<SharedRows>> sets;
    for (auto it = sets.begin(); it != sets.end();)
        it = it->expired() ? sets.erase(it) : std::next(it);
    if (std::shared_ptr<SharedRows> existing = sets.value(file.get()).lock())
        return existing;
    auto rows = std::make_shared<SharedRows>(file);
    sets.insert(file.get(), rows);
    return rows;
}

// The generation is taken now, so later calls can tell whether the file changed without written()
// being called.
SharedRows::SharedRows(std::shared_ptr<DbfFile> file) : m_file(std::move(file)), m_generation(m_file->generation()) {}

void SharedRows::drop()
{
    ++m_version;
    m_live.reset();
    m_filters.clear();
    m_orders.clear();
    m_generation = m_file->generation();
}

// When isCurrent() reports that the caches no longer match the file, everything cached is dropped
// and rebuilt on demand.
void SharedRows::sync()
{
    if (!isCurrent())
        drop();
}

// Each filter text is compiled once and kept until drop(). Its passing set stays empty until a
// scan fills it.
SharedRows::Filter &SharedRows::filter(const QString &text)
{
    auto it = m_filters.find(text);
    if (it == m_filters.end())
        it = m_filters.emplace(text, Filter{FilterExpression(text, m_file->fields()), std::nullopt}).first;
    return it->second;
}

// One pass over the file fills whichever of the live set and the filter's passing set is missing.
// Each read covers about 1 MiB and at least one record. Example: a record length of 300 gives 3495
// records per read.
void SharedRows::scan(Filter *filter)
{
    const quint32 records = m_file->recordCount();
    const bool wantLive = !m_live;
    const bool wantFilter = filter && !filter->passing;
    if (!wantLive && !wantFilter)
        return;
    RecordSet live(records);
    RecordSet passing(records);
    const qint64 length = m_file->recordLength();
    const quint32 perRead = quint32(std::max<qint64>(1, kScanBytes / length));
    // The buffer holds at most as many records as the file has, but never fewer than one, so an
    // empty file still gets a valid allocation.
    QByteArray block(qint64(std::min(perRead, std::max<quint32>(records, 1))) * length, Qt::Uninitialized);
    for (quint32 first = 1; first <= records; first += perRead) {
        const quint32 count = std::min(perRead, records - first + 1);
        m_file->readRecords(first, count, block.data());
        for (quint32 i = 0; i < count; ++i) {
            const QByteArrayView image(block.constData() + qint64(i) * length, length);
            if (wantLive)
                live.set(first + i, !DbfFile::isDeleted(image));
            if (wantFilter)
                passing.set(first + i, filter->expression.matches(image));
        }
    }
    if (wantLive)
        m_live = std::move(live);
    if (wantFilter)
        filter->passing = std::move(passing);
}

const RecordSet &SharedRows::live()
{
    sync();
    scan(nullptr);
    return *m_live;
}

const RowOrder *SharedRows::builtOrder(int tag, const QString &filter)
{
    sync();
    const auto it = m_orders.find({tag, filter});
    return it == m_orders.end() ? nullptr : &it->second;
}

// Record order lists every live record that passes the filter in ascending record number. A tag
// order lists them in entry order.
const RowOrder &SharedRows::order(int tag, const QString &filterText)
{
    if (const RowOrder *built = builtOrder(tag, filterText))
        return *built;
    Filter *passing = filterText.isEmpty() ? nullptr : &filter(filterText);
    scan(passing);
    const RecordSet &alive = *m_live;
    const RecordSet *shown = passing ? &*passing->passing : nullptr;
    const quint32 records = m_file->recordCount();
    const auto wanted = [&](quint32 recno) { return alive.contains(recno) && (!shown || shown->contains(recno)); };
    std::vector<quint32> recnos;
    if (tag < 0) {
        for (quint32 recno = 1; recno <= records; ++recno)
            if (wanted(recno))
                recnos.push_back(recno);
    } else {
        RecordSet seen(records);
        m_file->forEachEntry(tag, [&](quint32 recno, QByteArrayView) {
            // An index that lists a record twice must not show it twice.
            if (wanted(recno) && !seen.contains(recno)) {
                seen.set(recno, true);
                recnos.push_back(recno);
            }
            return true;
        });
    }
    // A new order was built, so m_version rises to tell holders of older pointers to fetch again.
    ++m_version;
    return m_orders.insert_or_assign({tag, filterText}, RowOrder(recnos)).first->second;
}

// The sets are resized to the current record count, so an appended record fits. With `before`
// empty, as for an appended record, nothing counts as moved.
void SharedRows::written(quint32 recno, QByteArrayView before, QByteArrayView after)
{
    const quint32 records = m_file->recordCount();
    const bool isLive = !DbfFile::isDeleted(after);
    if (m_live) {
        m_live->resize(records);
        m_live->set(recno, isLive);
    }
    for (auto &[text, filter] : m_filters) {
        if (!filter.passing)
            continue;
        filter.passing->resize(records);
        filter.passing->set(recno, filter.expression.matches(after));
    }
    for (auto it = m_orders.begin(); it != m_orders.end();) {
        const auto &[tag, filterText] = it->first;
        RowOrder &order = it->second;
        const bool wasIn = order.contains(recno);
        // An order with a filter is built only after that filter's scan, and drop() clears both
        // together, so its passing set is there.
        const bool isIn = isLive && (filterText.isEmpty() || m_filters.at(filterText).passing->contains(recno));
        // A record whose tag key changed is taken out and placed again, because its place in the
        // tag order may differ.
        const bool moved = wasIn && isIn && tag >= 0 && !before.isEmpty()
            && m_file->keyFor(tag, before) != m_file->keyFor(tag, after);
        if (wasIn && (!isIn || moved))
            order.erase(recno);
        if (isIn && (!wasIn || moved) && !place(order, tag, recno)) {
            it = m_orders.erase(it); // cannot be kept: built again when asked for
            ++m_version;
            continue;
        }
        ++it;
    }
    // Taking the file's generation here keeps sync() from dropping the caches after a write this
    // set already followed.
    m_generation = m_file->generation();
}

// In record order, the record is inserted by number. In a tag order it goes before the first of
// the next kNearbyEntries entries that the order holds, or at the end when the tag ends first. It
// fails when the record's entry cannot be found.
bool SharedRows::place(RowOrder &order, int tag, quint32 recno)
{
    if (tag < 0) {
        order.insertAscending(recno);
        return true;
    }
    // The record's entry in the tag, then the first entry after it that the
    // order shows: the record goes just before that one.
    TagCursor cursor(m_file, tag);
    if (!cursor.seekRecord(recno))
        return false;
    for (int looked = 0; looked < kNearbyEntries; ++looked) {
        if (!cursor.next()) {
            order.insertBefore(recno, 0);
            return true;
        }
        const quint32 successor = cursor.recno();
        if (successor != recno && order.contains(successor)) {
            order.insertBefore(recno, successor);
            return true;
        }
    }
    return placeByKey(order, tag, recno);
}

// Two binary searches over the rows read each probed record and compute its key, and a descending
// tag reverses the comparison. The result is false when the record's entry is not among the
// entries of equal key.
bool SharedRows::placeByKey(RowOrder &order, int tag, quint32 recno)
{
    const bool descending = m_file->tag(tag).descending;
    const QByteArray key = m_file->keyFor(tag, m_file->readRecord(recno));
    // The first row whose key does not come before the record's (with
    // `after`, the first whose key comes after it).
    const auto bound = [&](bool after) {
        size_t low = 0;
        size_t high = order.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            int c = m_file->compareKeys(tag, m_file->keyFor(tag, m_file->readRecord(order.at(middle))), key);
            if (descending)
                c = -c;
            if (c < 0 || (after && c == 0))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const size_t first = bound(false);
    const size_t end = bound(true);
    if (first == end) {
        // No row has an equal key, so the record goes before the first greater row. When first
        // equals the size, at() gives 0 and the record is appended.
        order.insertBefore(recno, order.at(first));
        return true;
    }
    // Among equal keys the tag's own order decides; the rows of equal key
    // come in the tag in the same order as in the rows.
    size_t row = first;
    TagCursor cursor(m_file, tag);
    for (bool more = cursor.seek(key); more && m_file->compareKeys(tag, cursor.key(), key) == 0; more = cursor.next()) {
        const quint32 entry = cursor.recno();
        if (entry == recno) {
            order.insertBefore(recno, order.at(row));
            return true;
        }
        if (row < end && entry == order.at(row))
            ++row;
    }
    return false;
}

} // namespace dbase
