#pragma once

#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QString>

namespace report {

// The engine's own file of prepared pages (suffix ".lrp"): the pages as the
// preview shows them, with their texts, lines, frames and pictures, so that
// a report saved from one preview can be opened, searched and printed in
// another without its data. The format is described in reports/FORMAT.md.

// The file's XML text.
QByteArray preparedReportXml(const PreparedReport &report);
// Writes the file; an existing one is replaced only when the new one is
// complete. Throws ReportError.
void writePreparedFile(const PreparedReport &report, const QString &fileName);

// Reads the pages from the XML text of a file. Such a file comes from
// outside: anything that is not exactly the format, or that goes beyond its
// limits, is a ReportError that names `fileName` and the line.
PreparedReport parsePreparedReport(const QByteArray &xml, const QString &fileName);
// Reads a file. Throws ReportError.
PreparedReport readPreparedFile(const QString &fileName);

} // namespace report
