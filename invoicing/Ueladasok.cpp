#include "invoicing/Ueladasok.h"

#include "invoicing/InvoiceRules.h"
#include "invoicing/Uszamlaimp1.h"

namespace {

invoicing::RegisterLook domesticLook()
{
    invoicing::RegisterLook look = invoicing::registerTables(false);
    look.caption = QStringLiteral("Kiállított számlák növekvő sorrendben");
    look.templateName = QStringLiteral("szamla.lrf");
    look.title = invoicing::domesticTitle;
    look.totalsRule = &invoicing::domesticRule;
    look.rates = look.totalsRule().rates;
    // The originating document is taken 10 characters wide.
    look.textWidths = {{"RENDMOD", 10}};
    look.headerColumns = invoicing::invoiceColumns();
    look.financeColumns = invoicing::financeColumns({0, 5, 18, 25, 27});
    look.paymentBoxField = QStringLiteral("TELJESITVE");
    return look;
}

} // namespace

Teladasok::Teladasok(QWidget *parent, const invoicing::PrintTables &printTables)
    : InvoiceRegisterForm(parent, printTables, domesticLook())
{
    setObjectName(QStringLiteral("eladasok"));
    // The gross total shows as the net and VAT totals beside it do, in the
    // entry window's boxes and in the lists.
    table1MINDOSSZES->setDisplayFormat(invoicing::moneyFormat);
}

Teladasok::~Teladasok() = default;

std::unique_ptr<invoicing::EntryWindow> Teladasok::createEntry()
{
    return std::make_unique<invoicing::OwnedEntry<Tszamlaimp1>>(ui::createForm(szamlaimp1, this));
}
