#pragma once

#include "invoicing/InvoiceTotals.h"
#include "platform/dbase/Table.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"

#include <QString>

class QWidget;

// Printing and preview of one invoice, shared by both invoice registers.
namespace invoicing {

// The tables an invoice template reads beside the invoice: the settings
// record (System.DBF) and the print-parameter record (ptabla.dbf). They are
// the main window's components; the command that creates a register hands
// them over, so the register reaches them without knowing the main window.
struct PrintTables
{
    dbase::Table *settings = nullptr;
    dbase::Table *printParameters = nullptr;
};

// What is printed beside one invoice: what the print-parameter record says,
// and the invoice's figures.
struct PrintParameters
{
    QString title;      // SOR5
    double counter = 0; // the invoice's print counter before this print
    QString storno;     // the number of the invoice it reverses, or empty
    Totals totals;      // of the invoice's lines
    QString fizmod;     // the payment method, for the cash rounding
    double exchangeRate = 1; // forints to one unit of the invoice's currency
};

// The invoice's figures as a template reads them: "afasorok", the VAT
// summary, one row per rate (AFAKULCS the rate, KULCS its label "27%" or
// "TAM", NETTO, AFA, BRUTTO), and "osszesen", one row of totals (NETTO, AFA,
// BRUTTO, KEREKITES the cash rounding, FIZETENDO the payable, and NETTO_FT,
// AFA_FT, BRUTTO_FT in forints at the exchange rate).
report::MemoryDataSet rateRowsDataSet(const Totals &totals);
report::MemoryDataSet totalsDataSet(const Totals &totals, const QString &fizmod, double exchangeRate);

// Empties the print-parameter table and writes its one record from the
// settings values (paper mode, copies, the two notes) and `parameters`.
void writePrintParameters(dbase::Table &ptabla, const PrintParameters &parameters);

// Binds the settings and print-parameter tables to a register's report as
// "System" and "ptabla", and the invoice's figures as "afasorok" and
// "osszesen", and runs the template over them: the tables are open while the
// report is prepared and closed again afterwards, also when something fails.
class InvoicePrinter
{
public:
    InvoicePrinter(report::Report &report, const PrintTables &tables);
    InvoicePrinter(const InvoicePrinter &) = delete;
    InvoicePrinter &operator=(const InvoicePrinter &) = delete;

    // All pages, one copy, on the desktop's current printer without a dialog.
    void print(const QString &templateName, const PrintParameters &parameters);
    // The engine's preview, modal over `parent`.
    void preview(const QString &templateName, const PrintParameters &parameters, QWidget *parent);

private:
    void prepare(const QString &templateName, const PrintParameters &parameters);
    void closeTables();

    report::Report &m_report;
    PrintTables m_tables;
    report::TableDataSet m_system;
    report::TableDataSet m_ptabla;
    report::MemoryDataSet m_rateRows;
    report::MemoryDataSet m_totals;
};

} // namespace invoicing
