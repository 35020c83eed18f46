#pragma once

#include "platform/dbase/Table.h"

#include <QObject>
#include <QPointer>

namespace dbase {

// Links one table to the data-aware controls that show it. Controls connect
// to the data source, so a window can point them at another table, or switch
// them off, in one place.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr) : QObject(parent) {}
    DataSource(Table *table, QObject *parent) : QObject(parent) { setDataSet(table); }

    Table *dataSet() const { return m_table; }
    void setDataSet(Table *table)
    {
        if (m_table == table)
            return;
        m_table = table;
        Q_EMIT dataSetReplaced();
    }

Q_SIGNALS:
    void dataSetReplaced();

private:
    QPointer<Table> m_table;
};

} // namespace dbase
