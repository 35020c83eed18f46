/*
 * Sets up the foreign-currency invoice register on the shared InvoiceRegisterForm. foreignLook
 * picks the tables, caption, template, foreignRule and the rates 0, 5, 18 and 25. The constructor
 * binds the header fields particular to these invoices and adds calculated forint fields that
 * table1CalcFields refills for each record. The overrides fill a new invoice's defaults, remember
 * and restore the rate, currency and bank for a reversal, and keep the payment date's text copy in
 * step with the date.
 */
#include "invoicing/Ueladasok_deviza.h"

#include "data/SettingsValues.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/Uszamlaimp1_deviza.h"
#include "platform/format/Formats.h"

namespace {

using Kind = dbase::Field::Kind;

invoicing::RegisterLook foreignLook()
{
    invoicing::RegisterLook look = invoicing::registerTables(true);
    look.caption = QStringLiteral("Devizás számlák növekvő sorrendben");
    look.templateName = QStringLiteral("szamla_en.lrf");
    look.title = invoicing::foreignTitle;
    look.totalsRule = &invoicing::foreignRule;
    // The register's rates are those of foreignRule(), the rule its totals are summed by.
    look.rates = look.totalsRule().rates;
    look.headerColumns = invoicing::invoiceColumns();
    // In the header grid only the MINDOSSZES column gets the money format.
    for (ui::GridColumn &column : look.headerColumns) {
        if (column.fieldName == QLatin1String("MINDOSSZES"))
            column.displayFormat = invoicing::moneyFormat;
    }
    look.financeColumns = invoicing::financeColumns({0, 5, 18, 25});
    look.paymentBoxField = QStringLiteral("STELJESITV");
    return look;
}

dbase::Field *moneyField(dbase::Table &table, const char *name)
{
    // This is a calculated Float field. It holds a value only while the current record's
    // calculated map has one, which table1CalcFields sets.
    dbase::Field *field = table.addCalculatedField(QLatin1String(name), Kind::Float);
    field->setDisplayFormat(invoicing::moneyFormat);
    return field;
}

} // namespace

Teladasok_deviza::Teladasok_deviza(QWidget *parent, const invoicing::PrintTables &printTables)
    : InvoiceRegisterForm(parent, printTables, foreignLook()),
      table1NYELV(table1->fieldByName(QStringLiteral("NYELV"))),
      table1ARFOLYAM(table1->fieldByName(QStringLiteral("ARFOLYAM"))),
      table1DEVIZAKOD(table1->fieldByName(QStringLiteral("DEVIZAKOD"))),
      table1BANK(table1->fieldByName(QStringLiteral("BANK"))),
      table1STELJESITV(table1->fieldByName(QStringLiteral("STELJESITV"))),
      table1szamlft_ft(moneyField(*table1, "szamlft_ft")), table1afa_ertek_ft(moneyField(*table1, "afa_ertek_ft")),
      table1brutto_ertek_ft(moneyField(*table1, "brutto_ertek_ft"))
{
    setObjectName(QStringLiteral("eladasok_deviza"));
    // With a precision below 15, displayText shows the rate through floatToStrPrecision with 8
    // rather than in its general form.
    table1ARFOLYAM->setPrecision(8);
    // A template may still name the amounts of rate 25; they stay empty.
    table1->addCalculatedField(QStringLiteral("afa25"), Kind::Currency);
    table1->addCalculatedField(QStringLiteral("ossz25"), Kind::Currency);
}

Teladasok_deviza::~Teladasok_deviza() = default;

std::unique_ptr<invoicing::EntryWindow> Teladasok_deviza::createEntry()
{
    return std::make_unique<invoicing::OwnedEntry<Tszamlaimp1_deviza>>(ui::createForm(szamlaimp1_deviza, this));
}

void Teladasok_deviza::table1CalcFields(dbase::Table &DataSet)
{
    // The base call fills the domestic calculated fields first. The forint amounts come after it.
    InvoiceRegisterForm::table1CalcFields(DataSet);
    // An empty rate reads as 0.
    const invoicing::ForintAmounts forints =
        invoicing::inForints(table1SZAMLFT->asFloat(), table1AFA_ERTEK->asFloat(), table1ARFOLYAM->asFloat());
    // For example, a net of 100.00 and VAT of 27.00 at rate 400 give 40000 and 10800 forints, and
    // a gross of 50800.
    table1szamlft_ft->setAsFloat(forints.net);
    table1afa_ertek_ft->setAsFloat(forints.vat);
    table1brutto_ertek_ft->setAsFloat(forints.gross);
}

void Teladasok_deviza::newInvoiceFields(invoicing::InvoiceEntryForm &)
{
    // These are the defaults of a new invoice: English, rate 1, and the settings' EU bank account.
    table1NYELV->setAsString(QStringLiteral("Angol"));
    table1ARFOLYAM->setAsFloat(1);
    table1BANK->setAsString(settings::eubank);
}

std::function<void()> Teladasok_deviza::rememberForReversal()
{
    // Keeping the rate as a QVariant keeps a null rate null. setValue then clears the field on
    // restore instead of writing 0.
    const QVariant rate = table1ARFOLYAM->value();
    const QString currency = table1DEVIZAKOD->asString();
    const QString bank = table1BANK->asString();
    // The closure captures `this`, so it must not be run after the register is gone.
    return [this, rate, currency, bank] {
        table1ARFOLYAM->setValue(rate);
        table1DEVIZAKOD->setAsString(currency);
        table1BANK->setAsString(bank);
    };
}

void Teladasok_deviza::paymentDateSet(const QDate &date)
{
    // An invalid date empties the text copy.
    table1STELJESITV->setAsString(date.isValid() ? format::dateToStr(date) : QString());
}

void Teladasok_deviza::storeTypedPaymentDate(const QString &text, const QDate &date)
{
    // The base call stores the date. When the typed text gives no valid date, STELJESITV stays as
    // the base call left it.
    InvoiceRegisterForm::storeTypedPaymentDate(text, date);
    // The text copy keeps the date as it was typed.
    if (date.isValid())
        table1STELJESITV->setAsString(text);
}
