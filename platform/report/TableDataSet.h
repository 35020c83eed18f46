#pragma once

#include "platform/dbase/Table.h"
#include "platform/report/DataSet.h"

#include <QPointer>

namespace report {

// A table component as a report data set: the table's rows in its current
// order, filter and master link, read through its field objects. The report
// moves the table's cursor while it walks the rows of a data band (a detail
// table linked to it follows) and puts it back on its row afterwards.
//
// Values: a text as the field object reads it; a stored number field that is
// blank reads as 0, as everywhere in the program; a calculated field that its
// handler left without a value, a blank date or logical, and a field object
// that the file lacks are empty.
class TableDataSet : public DataSet
{
public:
    explicit TableDataSet(dbase::Table *table = nullptr);

    void setDataSet(dbase::Table *table);
    dbase::Table *dataSet() const;

    // Opens the table when it is closed; the table's own errors go out as they are.
    void open() override;
    int rowCount() const override;
    int currentRow() const override;
    void moveToRow(int row) override;
    bool hasField(const QString &name) const override;
    Value value(const QString &name) const override;

private:
    QPointer<dbase::Table> m_table;
};

} // namespace report
