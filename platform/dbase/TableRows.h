#pragma once

// The rows behind the table components' orders: which records are live,
// which pass a filter, and the record numbers of each order in that order.
// One set per open file, shared by every component that holds it and kept up
// to date by the component that writes: a post moves one record in each
// order instead of making the next reader go through the table again.

#include "platform/dbase/FilterExpression.h"
#include "platform/dbase/file/DbfFile.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dbase {

// One bit per record number (1-based).
class RecordSet
{
public:
    explicit RecordSet(quint32 records = 0) { resize(records); }

    void resize(quint32 records);
    quint32 records() const { return m_records; }
    bool contains(quint32 recno) const
    {
        return recno != 0 && recno <= m_records && (m_words[(recno - 1) / 64] >> ((recno - 1) % 64) & 1);
    }
    void set(quint32 recno, bool on);

private:
    std::vector<quint64> m_words;
    quint32 m_records = 0;
};

// The record numbers of one order, in that order, with the row of each. The
// rows are kept in blocks of a few hundred, so taking a record out of its
// place or putting it into another costs a block, not the order.
class RowOrder
{
public:
    explicit RowOrder(const std::vector<quint32> &recnos = {});

    size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    quint32 at(size_t row) const;
    int rowOf(quint32 recno) const; // -1 when the record is not in the order
    // Which of `recnos` comes first in the order; 0 when none is in it.
    quint32 firstOf(const std::vector<quint32> &recnos) const;
    bool contains(quint32 recno) const { return recno < m_blockOf.size() && m_blockOf[recno] != 0; }

    void erase(quint32 recno);
    // Puts `recno` just before `successor`, or at the end when that is 0.
    void insertBefore(quint32 recno, quint32 successor);
    // Puts `recno` among the others by record number (record order).
    void insertAscending(quint32 recno);

private:
    static constexpr size_t kBlockRows = 512;

    struct Block
    {
        std::vector<quint32> recnos;
    };

    quint32 newBlock();
    void insertInto(quint32 id, size_t index, quint32 recno);
    void refreshStarts() const;
    size_t sequenceIndexOfRow(size_t row) const;

    std::vector<Block> m_blocks;    // by block id
    std::vector<quint32> m_order;   // block ids in row order; no empty block among them
    std::vector<quint32> m_place;   // block id -> its index in m_order
    std::vector<quint32> m_free;    // ids of blocks taken out of the order
    std::vector<quint32> m_blockOf; // record number -> block id + 1; 0 = not in the order
    mutable std::vector<size_t> m_starts; // first row of each block in m_order, then the row count
    mutable bool m_startsValid = false;
    size_t m_size = 0;
};

class SharedRows
{
public:
    // The set of the file, made when the first component asks.
    static std::shared_ptr<SharedRows> of(const std::shared_ptr<DbfFile> &file);

    explicit SharedRows(std::shared_ptr<DbfFile> file);

    // Forgets everything built when the file was changed other than through
    // a component since (its generation moved on without us).
    void sync();
    bool hasLive() const { return m_live.has_value() && isCurrent(); }
    const RecordSet &live();

    // The order of `tag` (-1: record order) over the live records that pass
    // `filter` (empty: all), built on first use.
    const RowOrder &order(int tag, const QString &filter);
    const RowOrder *builtOrder(int tag, const QString &filter);

    // Keeps what was built current after a write made through a component,
    // once the file has taken it. `before` is empty for an appended record.
    // Call sync() before the write; after a failed write, call drop().
    void written(quint32 recno, QByteArrayView before, QByteArrayView after);
    void drop();

    // Moves on whenever an order is built or forgotten, so that a component
    // may keep a pointer to the order it walks while the number stays.
    quint64 version() const { return m_version; }

private:
    struct Filter
    {
        FilterExpression expression;
        std::optional<RecordSet> passing; // records passing it, deleted or not
    };

    bool isCurrent() const { return m_generation == m_file->generation(); }
    Filter &filter(const QString &text);
    void scan(Filter *filter);
    bool place(RowOrder &order, int tag, quint32 recno);
    bool placeByKey(RowOrder &order, int tag, quint32 recno);

    std::shared_ptr<DbfFile> m_file;
    quint64 m_generation = 0;
    quint64 m_version = 0;
    std::optional<RecordSet> m_live;
    std::map<QString, Filter> m_filters;
    std::map<std::pair<int, QString>, RowOrder> m_orders;
};

} // namespace dbase
