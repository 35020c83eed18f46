/*
 * Sets up the foreign-currency entry window on the shared InvoiceEntryForm and adds four
 * header-bound controls: language, exchange rate, currency and bank account. They are placed in
 * row 1 of the document panel and chained by Enter from the due date through to the line grid. The
 * window sums invoices by foreignRule. Its due date is counted from the invoice-date box. A
 * product's forint sale price becomes a line price by dividing it by the header's exchange rate,
 * and a product's rate is accepted only when this window's pick list offers it.
 */
#include "invoicing/Uszamlaimp1_deviza.h"

#include "data/SettingsValues.h"
#include "invoicing/Ueladasok_deviza.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"

#include <cmath>
#include <type_traits>

namespace {

invoicing::EntryLook foreignLook()
{
    invoicing::EntryLook look;
    look.caption = QStringLiteral("Devizás számla tételeit megjelenítő ablak");
    look.size = {990, 650};
    look.work = data::tables::invoiceWork(true);
    look.rendmodLimit = 40; // the width of this header's RENDMOD
    look.ratePickList = {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("25")};
    look.rateWidth = 30;
    // These are the object names of the window's date boxes.
    look.deliveryDateName = "dbteljdat";
    look.invoiceDateName = "dbeszamlakelte";
    look.dueDateName = "dbefizhat";
    // totalsBound is false here, which matches the header's note that this window's total boxes
    // only show what the totals wrote into them.
    look.totalsBound = false;
    return look;
}

// A control bound to the header `field`; a list box gets its `items` before
// it is bound, since a first item would otherwise show instead of the field.
template <typename Control>
Control *headerControl(const char *name, dbase::DataSource *header, const char *field, QWidget *parent,
                       const QStringList &items = {})
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    // Only list boxes get items. The `if constexpr` keeps addItems out of the instantiation for
    // other controls.
    if constexpr (std::is_base_of_v<QComboBox, Control>)
        control->addItems(items);
    // Binding comes last, after the items, so the field's value is what shows.
    control->setDataSource(header);
    control->setDataField(QLatin1String(field));
    return control;
}

} // namespace

Tszamlaimp1_deviza::Tszamlaimp1_deviza(QWidget *parent)
    : InvoiceEntryForm(parent, *eladasok_deviza, foreignLook()),
      ed_nyelv(headerControl<ui::DBComboBox>("ed_nyelv", owner().Datasource1, "NYELV", Panel4,
                                             {QStringLiteral("Angol")})),
      ed_arfolyam(headerControl<ui::DBEdit>("ed_arfolyam", owner().Datasource1, "ARFOLYAM", Panel4)),
      ed_devizakod(headerControl<ui::DBComboBox>("ed_devizakod", owner().Datasource1, "DEVIZAKOD", Panel4,
                                                 {QStringLiteral("CHF"), QStringLiteral("EUR")})),
      ed_bank(headerControl<ui::DBComboBox>("ed_bank", owner().Datasource1, "BANK", Panel4))
{
    setObjectName(QStringLiteral("szamlaimp1_deviza"));
    // The added controls sit in row 1, columns 0 to 3, in the order the Enter chain follows.
    addDocumentControl(QStringLiteral("Nyelv"), ed_nyelv, 1, 0);
    addDocumentControl(QStringLiteral("Árfolyam"), ed_arfolyam, 1, 1);
    addDocumentControl(QStringLiteral("Devizakód"), ed_devizakod, 1, 2);
    addDocumentControl(QStringLiteral("Bankszámlaszám"), ed_bank, 1, 3);

    ui::onKeyPress(ed_nyelv, [this](QChar &key) { ed_nyelvKeyPress(key); });
    ui::onKeyPress(ed_arfolyam, [this](QChar &key) { ed_arfolyamKeyPress(key); });
    ui::onKeyPress(ed_devizakod, [this](QChar &key) { ed_devizakodKeyPress(key); });
    ui::onKeyPress(ed_bank, [this](QChar &key) { ed_bankKeyPress(key); });
}

Tszamlaimp1_deviza::~Tszamlaimp1_deviza() = default;

void Tszamlaimp1_deviza::FormCreate()
{
    // The base set-up runs first. The bank list is then replaced by the single EU account.
    InvoiceEntryForm::FormCreate();
    ed_bank->clear();
    ed_bank->addItem(settings::eubank);
    // The item must not stand for the account of the invoice.
    ed_bank->setEditText(headerField("BANK")->asString());
}

invoicing::TotalsRule Tszamlaimp1_deviza::totalsRule() const
{
    return invoicing::foreignRule();
}

void Tszamlaimp1_deviza::transferDueDate(qint32 days)
{
    // The invoice date is read from what the box currently shows, not from the header field.
    const QDate invoiced = format::strToDate(dbeszamlakelte->text());
    dbefizhat->setTypedText(format::dateToStr(invoiced.addDays(days)));
}

QWidget *Tszamlaimp1_deviza::afterDueDate() const
{
    // The due date's Enter leads into the language box, the first link of the added chain.
    return ed_nyelv;
}

std::optional<qint32> Tszamlaimp1_deviza::lineRate(qint32 productRate) const
{
    // For example, a product at 27 gets no rate, since 27 is not in this window's pick list "0",
    // "5", "18", "25".
    if (DBGrid1->columns().at(invoicing::column::rate).pickList.contains(QString::number(productRate)))
        return productRate;
    return std::nullopt;
}

std::optional<double> Tszamlaimp1_deviza::linePrice(const dbase::Field &eladar) const
{
    // A null sale price counts as 0 and so gives no price.
    const double forints = eladar.isNull() ? 0 : eladar.asFloat();
    const double rate = headerField("ARFOLYAM")->asFloat();
    // `!(rate > 0)` also catches a NaN rate, besides 0 and negative rates.
    if (forints == 0 || !(rate > 0))
        return std::nullopt;
    // For example, 10000 forints at rate 385.5 give 25.9403…, times 100 is 2594.03, rounded to
    // 2594, so the price is 25.94.
    return std::round(forints / rate * 100) / 100;
}

void Tszamlaimp1_deviza::ed_nyelvKeyPress(QChar &Key)
{
    enterMovesTo(Key, ed_arfolyam);
}

void Tszamlaimp1_deviza::ed_arfolyamKeyPress(QChar &Key)
{
    enterMovesTo(Key, ed_devizakod);
}

void Tszamlaimp1_deviza::ed_devizakodKeyPress(QChar &Key)
{
    enterMovesTo(Key, ed_bank);
}

void Tszamlaimp1_deviza::ed_bankKeyPress(QChar &Key)
{
    // A null target sends Enter on to the line grid, which ends the chain.
    enterMovesTo(Key, nullptr); // the line grid
}
