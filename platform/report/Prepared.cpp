/*
 * Gives a prepared report's sheet size through a PageSetup with its orientation, and a margin-free
 * A4 print layout.
 */
#include "platform/report/Prepared.h"

namespace report {

QSizeF PreparedReport::pageSize() const
{
    PageSetup setup;
    setup.orientation = orientation;
    return setup.pageSize();
}

QPageLayout PreparedReport::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace report
