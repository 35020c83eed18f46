#include "data/SettingsForReport.h"

#include "data/TableDefinitions.h"
#include "platform/report/Report.h"

namespace data {

SettingsForReport::SettingsForReport(report::Report &report) : m_report(report)
{
    TableDefinition definition = tables::settings();
    // Only read here: the main window creates the file at start-up.
    definition.openMode = dbase::OpenMode::Normal;
    setUpTable(m_table, definition);
    m_table.setReadOnly(true);
    m_table.open();
    m_report.addDataSet(QStringLiteral("System"), &m_dataSet);
}

SettingsForReport::~SettingsForReport()
{
    m_report.removeDataSet(QStringLiteral("System"));
}

} // namespace data
