#pragma once

#include "platform/dbase/Table.h"
#include "platform/report/TableDataSet.h"

namespace report {
class Report;
}

namespace data {

// The settings record (the issuer's name, address and tax number) for a
// list that prints it above its own records: a read-only component of its
// own on System.DBF, bound to `report` as "System" and open only while this
// object lives. Prepare the report inside that time; the prepared pages keep
// the text.
class SettingsForReport
{
public:
    explicit SettingsForReport(report::Report &report);
    ~SettingsForReport();
    SettingsForReport(const SettingsForReport &) = delete;
    SettingsForReport &operator=(const SettingsForReport &) = delete;

private:
    report::Report &m_report;
    dbase::Table m_table;
    report::TableDataSet m_dataSet{&m_table};
};

} // namespace data
