#pragma once

#include "platform/report/DataSet.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

// Rows held in memory: for reports built from computed data and for tests.
// A detail set linked to a master shows only the rows whose `detailField`
// equals the master's `masterField` in the master's current row.
class MemoryDataSet : public DataSet
{
public:
    explicit MemoryDataSet(const QStringList &fieldNames);

    // One value per field, in the order of the field names.
    void appendRow(const QVariantList &values);
    void setMasterLink(const MemoryDataSet *master, const QString &masterField, const QString &detailField);

    int rowCount() const override;
    int currentRow() const override;
    void moveToRow(int row) override;
    bool hasField(const QString &name) const override;
    Value value(const QString &name) const override;

private:
    int fieldIndex(const QString &name) const;
    // The rows shown for the master's current row; kept until the master's
    // key or the rows change, so that reading a field costs no scan.
    const std::vector<int> &visibleRows() const;

    QStringList m_fieldNames;
    std::vector<std::vector<Value>> m_rows;
    int m_current = 0;
    const MemoryDataSet *m_master = nullptr;
    QString m_masterField;
    int m_detailField = -1;
    mutable std::vector<int> m_visible;
    mutable QString m_visibleKey;
    mutable bool m_visibleValid = false;
};

} // namespace report
