#pragma once

#include "platform/dbase/Table.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <map>

// The totals of an invoice being entered, shared by the domestic and the
// foreign-currency entry windows: net and VAT sums of the work rows, the net
// sum per VAT rate, their texts for the window and their place in the header.
namespace invoicing {

struct TotalsRule
{
    QList<qint32> rates; // the rates with a per-rate net sum (ALAPn)
    bool rounding = false; // net and VAT sums to whole numbers, ties to even
};

struct Totals
{
    double net = 0;
    double vat = 0;
    std::map<qint32, double> buckets; // rate -> net sum; every rate of the rule present

    double gross() const { return net + vat; }
    QString netText() const;   // the general number form
    QString vatText() const;
    QString grossText() const; // "%9.2N"
};

// Walks every row of the work table in record order, stamps each with the
// invoice number `kod` (posting it), and sums the rows. The table's controls
// do not follow the walk, and its cursor returns to the row it stood on.
// An empty rate counts as 0; a rate without a bucket counts only in the sums.
Totals sumWorkRows(dbase::Table &work, const QString &kod, const TotalsRule &rule);

// Writes the totals into the header record (in insert or edit state): the
// net and VAT sums as whole numbers (ties to even) into SZAMLFT and
// AFA_ERTEK, the gross into MINDOSSZES, each bucket into its ALAPn. A bucket
// whose field holds whole numbers only is rounded to one, ties to even.
void writeTotals(dbase::Table &header, const Totals &totals);

} // namespace invoicing
