/*
 * Gathers the data a print template reads for one invoice and drives the report engine over it.
 * The constructor binds four data sets to the report once. prepare then opens the settings and
 * print-parameter tables, rewrites the single print-parameter record, refills the two in-memory
 * sets with the invoice's VAT rows and totals, and loads and prepares the template. print and
 * preview close both tables through a scope guard, whether preparing succeeds or throws.
 */
#include "invoicing/InvoicePrint.h"

#include "data/SettingsValues.h"
#include "invoicing/InvoiceRules.h"
#include "platform/ui/Error.h"

#include <QScopeGuard>

namespace invoicing {

namespace {

void setLine(dbase::Table &ptabla, int line, const QString &text)
{
    ptabla.fieldByName(QStringLiteral("SOR%1").arg(line))->setAsString(text);
}

// The label of a VAT summary row: the rate in percent, rate 0 as exempt.
QString rateLabel(qint32 rate)
{
    return rate == 0 ? QStringLiteral("TAM") : QStringLiteral("%1%").arg(rate);
}

} // namespace

report::MemoryDataSet rateRowsDataSet(const Totals &totals)
{
    report::MemoryDataSet rows({"AFAKULCS", "KULCS", "NETTO", "AFA", "BRUTTO"});
    for (const RateRow &row : totals.rows)
        rows.appendRow({row.rate, rateLabel(row.rate), row.net, row.vat, row.gross});
    return rows;
}

report::MemoryDataSet totalsDataSet(const Totals &totals, const QString &fizmod, double exchangeRate)
{
    report::MemoryDataSet sums({"NETTO", "AFA", "BRUTTO", "KEREKITES", "FIZETENDO", "NETTO_FT", "AFA_FT", "BRUTTO_FT"});
    // The forint figures are the invoice's totals converted at exchangeRate; at rate 1 they equal
    // the invoice's own figures.
    const ForintAmounts forints = totals.forints(exchangeRate);
    // One row only; the cash rounding and the payable both depend on the payment method passed as
    // fizmod.
    sums.appendRow({totals.net, totals.vat, totals.gross, totals.cashRounding(fizmod), totals.payable(fizmod),
                    forints.net, forints.vat, forints.gross});
    return sums;
}

void writePrintParameters(dbase::Table &ptabla, const PrintParameters &parameters)
{
    // Emptying first keeps the table at exactly one record, whatever an earlier print left in it.
    ptabla.emptyTable();
    ptabla.append();
    if (settings::leporello) {
        setLine(ptabla, 1, copyLabel(parameters.counter, settings::peldanysz));
        setLine(ptabla, 6, copiesLine(settings::peldanysz));
    } else {
        setLine(ptabla, 6, QString());
        setLine(ptabla, 1, copiesLine(settings::peldanysz));
    }
    setLine(ptabla, 2, settings::keseskell ? settings::kszoveg : QString());
    setLine(ptabla, 4, settings::szovegkell ? settings::szszoveg : QString());
    setLine(ptabla, 5, parameters.title);
    if (!parameters.storno.isEmpty())
        setLine(ptabla, 7, reversalReference(parameters.storno));
    ptabla.post();
}

// The memory sets start from empty totals at rate 1, so the report holds valid data sets before
// the first prepare.
InvoicePrinter::InvoicePrinter(report::Report &report, const PrintTables &tables)
    : m_report(report), m_tables(tables), m_system(tables.settings), m_ptabla(tables.printParameters),
      m_rateRows(rateRowsDataSet({})), m_totals(totalsDataSet({}, {}, 1))
{
    // The report keeps the addresses of these members, so prepare refills m_rateRows and m_totals
    // by assignment and the bindings stay valid.
    m_report.addDataSet(QStringLiteral("System"), &m_system);
    m_report.addDataSet(QStringLiteral("ptabla"), &m_ptabla);
    m_report.addDataSet(QStringLiteral("afasorok"), &m_rateRows);
    m_report.addDataSet(QStringLiteral("osszesen"), &m_totals);
}

void InvoicePrinter::prepare(const QString &templateName, const PrintParameters &parameters)
{
    // Both tables are needed by the template; a missing one stops the print before anything is
    // opened.
    if (!m_tables.settings || !m_tables.printParameters)
        throw ui::Error(QStringLiteral("A nyomtatás beállításai nem érhetők el."));
    m_tables.settings->open();
    m_tables.printParameters->open();
    writePrintParameters(*m_tables.printParameters, parameters);
    m_rateRows = rateRowsDataSet(parameters.totals);
    m_totals = totalsDataSet(parameters.totals, parameters.fizmod, parameters.exchangeRate);
    m_report.loadFromFile(templateName);
    m_report.prepareReport();
}

void InvoicePrinter::closeTables()
{
    // A null table is skipped, as prepare throws on a missing table before opening either.
    for (dbase::Table *table : {m_tables.settings, m_tables.printParameters}) {
        if (table)
            table->close();
    }
}

void InvoicePrinter::print(const QString &templateName, const PrintParameters &parameters)
{
    // The guard runs closeTables whenever the function leaves, also when prepare or the printing
    // throws.
    const auto close = qScopeGuard([this] { closeTables(); });
    prepare(templateName, parameters);
    m_report.printPreparedReport();
}

void InvoicePrinter::preview(const QString &templateName, const PrintParameters &parameters, QWidget *parent)
{
    const auto close = qScopeGuard([this] { closeTables(); });
    prepare(templateName, parameters);
    m_report.setModalPreview(true);
    m_report.showPreparedReport(parent);
}

} // namespace invoicing
