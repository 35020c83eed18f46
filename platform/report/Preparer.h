#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace report {

// Data sets and variables by name in lower case: templates name them in any case.
using DataSetMap = QHash<QString, DataSet *>;
using VariableMap = QHash<QString, Value>;

// Lays the template's bands out on A4 pages: the page header on every page,
// the title once, the master rows with their groups and, after each, the
// rows of every detail band in turn under its header, the summary after the
// last row, the page footer at the foot of every page.
// Opens the data sets the template reads and leaves each one on the row it
// was on. Throws ReportError (an unknown data set or field, an expression
// that cannot be evaluated); errors of the data sets go out as they are.
PreparedReport prepareReport(const Template &report, const DataSetMap &dataSets, const VariableMap &variables,
                             const QDate &today);

} // namespace report
