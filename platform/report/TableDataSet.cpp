/*
 * Adapts a dbase::Table to the report's DataSet interface. Cursor calls pass straight to the table
 * when one is set, and value() turns the current row's field into a report Value according to the
 * field's kind. The table is held through a QPointer, so a deleted table behaves like no table in
 * every member.
 */
#include "platform/report/TableDataSet.h"

#include "platform/dbase/Field.h"

namespace report {

TableDataSet::TableDataSet(dbase::Table *table) : m_table(table)
{
}

void TableDataSet::setDataSet(dbase::Table *table)
{
    m_table = table;
}

dbase::Table *TableDataSet::dataSet() const
{
    return m_table;
}

void TableDataSet::open()
{
    if (m_table && !m_table->isActive())
        m_table->open();
}

int TableDataSet::rowCount() const
{
    return m_table ? m_table->rowCount() : 0;
}

int TableDataSet::currentRow() const
{
    // An empty table reports row -1 whatever its cursor says, and value() relies on that to return
    // empty.
    return m_table && m_table->rowCount() > 0 ? m_table->currentRow() : -1;
}

void TableDataSet::moveToRow(int row)
{
    // On a closed or missing table the move is silently skipped.
    if (m_table && m_table->isActive())
        m_table->moveToRow(row);
}

bool TableDataSet::hasField(const QString &name) const
{
    return m_table && m_table->findField(name);
}

Value TableDataSet::value(const QString &name) const
{
    const dbase::Field *field = m_table ? m_table->findField(name) : nullptr;
    // A field the table lacks, an unbound field, or no current row all give an empty Value.
    if (!field || !field->isBound() || currentRow() < 0)
        return {};
    switch (field->kind()) {
    case dbase::Field::Kind::SmallInt:
    case dbase::Field::Kind::Integer:
    case dbase::Field::Kind::LargeInt:
        // Stored integers of every width are read as 64-bit and handed to Value as a double.
        if (!field->isCalculated())
            return Value(double(field->asLargeInt()));
        // Calculated number fields fall through to the field's variant, so a handler that left no
        // value can read as empty instead of 0.
        break;
    case dbase::Field::Kind::Float:
    case dbase::Field::Kind::Currency:
        if (!field->isCalculated())
            return Value(field->asFloat());
        break;
    case dbase::Field::Kind::Text:
    case dbase::Field::Kind::Memo:
        return Value(field->asString());
    case dbase::Field::Kind::Logical:
    // Logical and date fields always take the variant path.
    case dbase::Field::Kind::Date:
        break;
    }
    return Value::fromVariant(field->value());
}

} // namespace report
