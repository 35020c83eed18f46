#pragma once

#include "platform/dbase/Table.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

// The figures of an invoice, computed in one place for the entry windows'
// boxes, the header fields they store, the registers' calculated fields and
// the printed invoice, so that all of them agree.
//
// The rule: every line value (unit price x quantity) is kept exact. The lines
// are summed per VAT rate, and each rate's net is rounded once, to whole
// forints on a domestic invoice and to cents on a foreign-currency one; its
// VAT is that rounded net x the rate, rounded the same way; its gross is net +
// VAT. The invoice's net, VAT and gross are the sums of the rate rows, so
// every column adds up and net + VAT = gross on every row and in the total.
// Halves round away from zero (0.5 up, -0.5 down), as Hungarian bookkeeping
// rounds. A cash invoice may be payable in a rounded amount (cash rounding).
namespace invoicing {

struct TotalsRule
{
    QList<qint32> rates;       // the rates whose net the header keeps (ALAPn)
    int decimals = 0;          // rows rounded to whole forints (0) or cents (2)
    bool cashRounding = false; // a cash invoice's payable to the nearest 0 or 5 forints
};

// Domestic invoices: whole forints; cash rounding when the settings' rounding
// option is on.
TotalsRule domesticRule();
// Foreign-currency invoices: cents, no cash rounding.
TotalsRule foreignRule();

// To `decimals` places, a half away from zero (2.5 -> 3, -2.5 -> -3). The
// value is first taken to a millionth, so that a decimal half stored as a
// binary fraction (149.985) still counts as a half.
double roundMoney(double value, int decimals);

// A whole-forint amount paid in cash: to the nearest multiple of 5 (ending
// 1 or 2 down to 0, 3 or 4 up to 5, 6 or 7 down to 5, 8 or 9 up to 10).
double cashRounded(double forints);

// An amount in the invoice's currency in forints: amount x exchange rate,
// rounded to whole forints.
double inForints(double amount, double exchangeRate);

// One row of the VAT summary.
struct RateRow
{
    qint32 rate = 0;
    double net = 0;
    double vat = 0;
    double gross = 0;
};

// The row of `rate` for a net that is rounded by the rule's decimals first.
RateRow rateRow(qint32 rate, double net, int decimals);

// Net, VAT and gross in forints at an exchange rate: net and VAT each
// converted, the gross their sum (so that it adds up as well).
struct ForintAmounts
{
    double net = 0;
    double vat = 0;
    double gross = 0;
};
ForintAmounts inForints(double net, double vat, double exchangeRate);

// The figures of one invoice.
struct Totals
{
    TotalsRule rule;
    std::vector<RateRow> rows; // one per rate of the lines, the highest rate first
    double net = 0;            // sums of the rows
    double vat = 0;
    double gross = 0;

    // The row's net of `rate`, 0 when the invoice has no line at it.
    double netAt(qint32 rate) const;
    // What is paid: the gross, rounded to 0 or 5 forints for a cash invoice
    // when the rule rounds cash; the difference is the cash rounding.
    double payable(const QString &fizmod) const;
    double cashRounding(const QString &fizmod) const;
    ForintAmounts forints(double exchangeRate) const;

    QString netText() const;   // the general number form
    QString vatText() const;
    QString grossText() const; // "%9.2N"
};

// One line as the figures see it; an empty rate counts as 0.
struct LineAmount
{
    qint32 rate = 0;
    double quantity = 0;
    double unitPrice = 0;
};

Totals invoiceTotals(const std::vector<LineAmount> &lines, const TotalsRule &rule);

// The invoice's lines of a line table (its current view: the lines of the
// current invoice), without moving its cursor or its controls.
std::vector<LineAmount> lineAmounts(dbase::Table &lines);

// Walks every row of the work table in record order, stamps each with the
// invoice number `kod` (posting it), and computes the figures of the rows.
// The table's controls do not follow the walk, and its cursor returns to the
// row it stood on.
Totals sumWorkRows(dbase::Table &work, const QString &kod, const TotalsRule &rule);

// Writes the figures into the header record (in insert or edit state): the
// net into SZAMLFT, the VAT into AFA_ERTEK, the gross into MINDOSSZES and each
// rule rate's row net into its ALAPn. On a domestic invoice they are whole
// forints, on a foreign-currency one they keep the cents.
void writeTotals(dbase::Table &header, const Totals &totals);

} // namespace invoicing
