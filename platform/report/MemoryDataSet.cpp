/*
 * Keeps a data set's rows in memory as Values, one per declared field, and serves them through the
 * DataSet interface. A detail set linked by setMasterLink sees only the rows whose detail field
 * has the same display text as the master's current value of the master field. That list of
 * visible rows is cached under the master value it was built for, and is rebuilt when that value
 * changes, a row is appended or the link is set. The current row is an index into the visible
 * rows, clamped when read.
 */
#include "platform/report/MemoryDataSet.h"

#include "platform/report/ReportError.h"

#include <algorithm>

namespace report {

MemoryDataSet::MemoryDataSet(const QStringList &fieldNames) : m_fieldNames(fieldNames)
{
}

void MemoryDataSet::appendRow(const QVariantList &values)
{
    std::vector<Value> row;
    row.reserve(std::size_t(m_fieldNames.size()));
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i)
        row.push_back(i < values.size() ? Value::fromVariant(values.at(i)) : Value());
    m_rows.push_back(std::move(row));
    m_visibleValid = false;
}

void MemoryDataSet::setMasterLink(const MemoryDataSet *master, const QString &masterField, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = fieldIndex(detailField);
    m_visibleValid = false;
    if (master && (m_detailField < 0 || !master->hasField(masterField)))
        throw ReportError(QStringLiteral("Hibás adatkapcsolat: %1 → %2").arg(masterField, detailField));
}

int MemoryDataSet::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const std::vector<int> &MemoryDataSet::visibleRows() const
{
    // Recomputed on every call from the master's current row, which moves the cache forward
    // whenever the master moves.
    const QString key = m_master ? displayText(m_master->value(m_masterField)) : QString();
    if (m_visibleValid && key == m_visibleKey)
        return m_visible;
    m_visible.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_master || displayText(m_rows[i][std::size_t(m_detailField)]) == key)
            m_visible.push_back(int(i));
    }
    m_visibleKey = key;
    m_visibleValid = true;
    return m_visible;
}

int MemoryDataSet::rowCount() const
{
    return int(visibleRows().size());
}

int MemoryDataSet::currentRow() const
{
    const int count = rowCount();
    // m_current is clamped on read rather than on move, so with 3 visible rows a stored 7 reads as
    // row 2.
    return count == 0 ? -1 : std::min(m_current, count - 1);
}

void MemoryDataSet::moveToRow(int row)
{
    m_current = std::max(row, 0);
}

bool MemoryDataSet::hasField(const QString &name) const
{
    return fieldIndex(name) >= 0;
}

Value MemoryDataSet::value(const QString &name) const
{
    const int field = fieldIndex(name);
    const std::vector<int> &rows = visibleRows();
    const int row = currentRow();
    if (field < 0 || row < 0)
        return {};
    return m_rows[std::size_t(rows[std::size_t(row)])][std::size_t(field)];
}

} // namespace report
