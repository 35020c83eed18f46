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

// Prints every page on `printer` as it is set up (the preview's printer
// dialog sets it). Throws ReportError when the job cannot be started.
void printPages(const PreparedReport &report, QPrinter &printer);

// Prints every page, one copy, on the desktop's current printer without a
// dialog. Throws ReportError when there is no printer or the job fails.
void printOnDefaultPrinter(const PreparedReport &report);

} // namespace report
