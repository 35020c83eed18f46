#pragma once

#include "invoicing/InvoiceRegister.h"

// The foreign-currency invoice register "Devizás számlák növekvő sorrendben":
// the invoices of mszkifej_deviza.dbf with their lines (mktet_deviza.dbf),
// numbered on their own, entered through the foreign-currency entry window
// and the work table mktetwork_deviza.dbf, printed with "szamla_en.lrf".
// Beside the domestic fields a header has its language, exchange rate,
// currency, bank account and the payment date as text, and the template
// gets its totals in forints at the invoice's rate.
class Teladasok_deviza : public invoicing::InvoiceRegisterForm
{
    Q_OBJECT

public:
    // `printTables`: the main window's settings and print-parameter tables,
    // which the invoice template reads.
    Teladasok_deviza(QWidget *parent, const invoicing::PrintTables &printTables);
    ~Teladasok_deviza() override;

    // The domestic amounts (without those of rate 25, which stay empty), then
    // the totals in forints.
    void table1CalcFields(dbase::Table &DataSet) override;

    dbase::Field *const table1NYELV;      // language
    dbase::Field *const table1ARFOLYAM;   // exchange rate
    dbase::Field *const table1DEVIZAKOD;  // currency
    dbase::Field *const table1BANK;       // the invoice's bank account
    dbase::Field *const table1STELJESITV; // the payment date as text
    dbase::Field *const table1szamlft_ft;
    dbase::Field *const table1afa_ertek_ft;
    dbase::Field *const table1brutto_ertek_ft;

protected:
    std::unique_ptr<invoicing::EntryWindow> createEntry() override;
    // English, at rate 1, to the EU bank account; the payment method box is
    // left to show the header's method.
    void newInvoiceFields(invoicing::InvoiceEntryForm &entry) override;
    // The rate, currency and bank account; not the language.
    std::function<void()> rememberForReversal() override;
    // The text copy follows the payment date.
    void paymentDateSet(const QDate &date) override;
    // The typed text is kept beside the date it gives.
    void storeTypedPaymentDate(const QString &text, const QDate &date) override;
};

inline Teladasok_deviza *eladasok_deviza = nullptr;
