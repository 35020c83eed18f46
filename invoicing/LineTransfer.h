#pragma once

#include "platform/dbase/Table.h"

#include <QString>

// Invoice lines are never edited in the line table itself: the entry window
// edits a scratch copy, the work table, and the register moves the lines of
// one invoice between the two. Both registers, domestic and foreign-currency,
// move them alike; their line and work tables share one layout.
namespace invoicing {

// Rows an invoice is padded to in the work table, so the grid offers empty
// rows to type into.
inline constexpr int workRows = 80;

// Empties the whole work-table file and appends `count` rows with no field set.
void emptyWorkTable(dbase::Table &work, int count);

// The lines of the invoice `kod` into the emptied work table, padded with rows
// that carry only the number up to `workRows` rows. `lines` shows that
// invoice's lines (a detail of the header table); `work` is the register's
// view of the work table (a detail on the same number), opened when closed.
// Leaves `work` on its first row.
void tetelbeolv(const QString &kod, dbase::Table &lines, dbase::Table &work);

// Replaces the stored lines of the invoice `kod` with the rows of the entry
// window's work table `entryWork` (every row, in record order), each dated
// `datum`, then closes `entryWork`. The lines are filed under `kod` whatever
// number a row carries, and rows with nothing in them are not stored: a
// window closed without its clean-up still files only its own lines.
void tetelki(const QString &kod, const QString &datum, dbase::Table &lines, dbase::Table &entryWork);

// A work row with no product, name, unit, code, quantity or price.
bool isEmptyRow(const dbase::Table &work);

} // namespace invoicing
