/*
 * Sets up the domestic entry window. It has its caption and size, the domestic work table, a limit
 * of 10 for RENDMOD and the rate pick list 0, 5, 18, 25 and 27, and it sums invoices by
 * domesticRule.
 */
#include "invoicing/Uszamlaimp1.h"

#include "invoicing/Ueladasok.h"

namespace {

invoicing::EntryLook domesticLook()
{
    invoicing::EntryLook look;
    look.caption = QStringLiteral("Számla tételeit megjelenítő ablak");
    look.size = {991, 650};
    look.work = data::tables::domesticEntryWork();
    look.rendmodLimit = 10;
    look.ratePickList = {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("25"),
                         QStringLiteral("27")};
    look.rateWidth = 40;
    return look;
}

} // namespace

// `*eladasok` is dereferenced, so the domestic register must exist before this window is created.
Tszamlaimp1::Tszamlaimp1(QWidget *parent) : InvoiceEntryForm(parent, *eladasok, domesticLook())
{
    setObjectName(QStringLiteral("szamlaimp1"));
}

Tszamlaimp1::~Tszamlaimp1() = default;

invoicing::TotalsRule Tszamlaimp1::totalsRule() const
{
    return invoicing::domesticRule();
}
