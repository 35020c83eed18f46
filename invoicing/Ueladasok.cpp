#include "invoicing/Ueladasok.h"

#include "invoicing/InvoiceRules.h"
#include "invoicing/Uszamlaimp1.h"

namespace {

ui::GridColumn gridColumn(const char *field, const char *title, int width)
{
    return invoicing::gridColumn(QLatin1String(field), QString::fromUtf8(title), width);
}

invoicing::RegisterLook domesticLook()
{
    using data::tables::withIndex;
    invoicing::RegisterLook look;
    const QString kod = QStringLiteral("kod");
    look.headers = withIndex(data::tables::invoiceHeaders(false), kod);
    look.lines = withIndex(data::tables::invoiceLines(false), kod);
    look.work = withIndex(data::tables::invoiceWork(false), kod);
    look.caption = QStringLiteral("Kiállított számlák növekvő sorrendben");
    look.templateName = QStringLiteral("szamla.lrf");
    look.title = invoicing::domesticTitle;
    look.rates = {0, 5, 18, 25, 27};
    // What the entry window writes into the header is cut to these widths.
    look.textWidths = {{"AVCIM", 25}, {"AVIRSZAM", 4}, {"RENDMOD", 10}};
    look.headerColumns = {
        gridColumn("KOD", "Számlaszám", 90),     gridColumn("AVKOD", "Vevő", 50),
        gridColumn("AVNEV1", "Neve", 220),       gridColumn("MINDOSSZES", "Bruttó érték", 90),
        gridColumn("AFA_ERTEK", "ÁFA értéke", 80), gridColumn("LEZARVA", "L", 20),
        gridColumn("POTL_FT", "P", 25),          gridColumn("cteljesitve", "F", 20),
        gridColumn("FIZMOD", "Fiz.módja", 80),   gridColumn("DATUM", "Kelt", 80),
        gridColumn("TELJ_DAT", "Telj.dat.", 80),
    };
    look.financeColumns = {
        gridColumn("KOD", "Számlaszám", 90), gridColumn("MINDOSSZES", "Bruttó érték", 90),
        gridColumn("AFA_ERTEK", "ÁFA értéke", 80), gridColumn("ALAP0", "ALAP0", 80),
        gridColumn("ALAP5", "ALAP5", 80),    gridColumn("ALAP18", "ALAP18", 80),
        gridColumn("ALAP25", "ALAP25", 80),  gridColumn("ALAP27", "ALAP27", 80),
    };
    look.paymentBoxField = QStringLiteral("TELJESITVE");
    return look;
}

} // namespace

Teladasok::Teladasok(QWidget *parent, const invoicing::PrintTables &printTables)
    : InvoiceRegisterForm(parent, printTables, domesticLook())
{
    setObjectName(QStringLiteral("eladasok"));
}

Teladasok::~Teladasok() = default;

std::unique_ptr<invoicing::EntryWindow> Teladasok::createEntry()
{
    return std::make_unique<invoicing::OwnedEntry<Tszamlaimp1>>(ui::createForm(szamlaimp1, this));
}
