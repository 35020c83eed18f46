#pragma once

#include "platform/report/Value.h"

#include <QString>

namespace report {

// What a report reads its rows from: ordered rows with named fields and a
// current row. Field references read the current row; a data band moves it
// row by row, and a data set linked to another (the lines of an invoice to
// its header) follows that one's current row.
class DataSet
{
public:
    virtual ~DataSet() = default;

    // Called when a report that reads this data set is prepared; opens what
    // is closed. Errors of the underlying store go out as they are.
    virtual void open() {}

    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0; // -1 when there is no row
    virtual void moveToRow(int row) = 0;

    // Field names are matched in any letter case.
    virtual bool hasField(const QString &name) const = 0;
    // The field's value in the current row; empty when there is no row.
    virtual Value value(const QString &name) const = 0;

protected:
    DataSet() = default;
    DataSet(const DataSet &) = default;
    DataSet &operator=(const DataSet &) = default;
};

} // namespace report
