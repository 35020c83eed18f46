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

} // namespace

void writePrintParameters(dbase::Table &ptabla, const PrintParameters &parameters)
{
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

InvoicePrinter::InvoicePrinter(report::Report &report, const PrintTables &tables)
    : m_report(report), m_tables(tables), m_system(tables.settings), m_ptabla(tables.printParameters)
{
    m_report.addDataSet(QStringLiteral("System"), &m_system);
    m_report.addDataSet(QStringLiteral("ptabla"), &m_ptabla);
}

void InvoicePrinter::prepare(const QString &templateName, const PrintParameters &parameters)
{
    if (!m_tables.settings || !m_tables.printParameters)
        throw ui::Error(QStringLiteral("A nyomtatás beállításai nem érhetők el."));
    m_tables.settings->open();
    m_tables.printParameters->open();
    writePrintParameters(*m_tables.printParameters, parameters);
    m_report.loadFromFile(templateName);
    m_report.prepareReport();
}

void InvoicePrinter::closeTables()
{
    for (dbase::Table *table : {m_tables.settings, m_tables.printParameters}) {
        if (table)
            table->close();
    }
}

void InvoicePrinter::print(const QString &templateName, const PrintParameters &parameters)
{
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
