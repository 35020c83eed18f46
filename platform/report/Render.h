#pragma once

#include "platform/report/Prepared.h"

#include <QString>

class QPainter;
class QPrinter;

namespace report {

// Paints one page with the painter's origin at the sheet's top left corner,
// at the resolution of the painter's device (the preview scales the painter
// for its zoom).
void paintPage(QPainter &painter, const PreparedPage &page);

// Writes every page into a PDF file (A4, fonts embedded). Throws ReportError.
void writePdf(const PreparedReport &report, const QString &fileName);

// Prints on `printer` as the preview's printer dialog set it up: its printer,
// copies and page ranges (all pages when it names none). The pages always go
// out on the report's own paper size and orientation, 1:1, whatever paper the
// printer had. Throws ReportError when the ranges name no page of the report
// or the job cannot be started.
void printPages(const PreparedReport &report, QPrinter &printer);

// Prints every page, one copy, on the desktop's current printer without a
// dialog. Throws ReportError when there is no printer or the job fails.
void printOnDefaultPrinter(const PreparedReport &report);

} // namespace report
