#pragma once

#include "invoicing/InvoiceEntry.h"

// The foreign-currency entry window "Devizás számla tételeit megjelenítő
// ablak": writes one invoice of the foreign-currency register
// `eladasok_deviza` into its current header record and the work table
// mktetwork_deviza.dbf. Beside the domestic window's controls it edits the
// invoice's language, exchange rate, currency and bank account; its total
// boxes only show what the totals wrote into them.
class Tszamlaimp1_deviza : public invoicing::InvoiceEntryForm
{
    Q_OBJECT

public:
    explicit Tszamlaimp1_deviza(QWidget *parent = nullptr);
    ~Tszamlaimp1_deviza() override;

    // Colours and issuer labels; the bank account list offers the EU account.
    void FormCreate() override;

    // The Enter chain of the added controls, which the due date leads to.
    void ed_nyelvKeyPress(QChar &Key);
    void ed_arfolyamKeyPress(QChar &Key);
    void ed_devizakodKeyPress(QChar &Key);
    void ed_bankKeyPress(QChar &Key);

    ui::DBEdit *const dbteljdat = deliveryDate;
    ui::DBEdit *const dbeszamlakelte = invoiceDate;
    ui::DBEdit *const dbefizhat = dueDate;
    ui::DBComboBox *const ed_nyelv;     // NYELV
    ui::DBEdit *const ed_arfolyam;      // ARFOLYAM
    ui::DBComboBox *const ed_devizakod; // DEVIZAKOD
    ui::DBComboBox *const ed_bank;      // BANK

protected:
    // Rates 0, 5, 18 and 27, never rounded.
    invoicing::TotalsRule totalsRule() const override;
    // The due date counts from the date the invoice-date box shows, and goes
    // into the due-date box as if typed there.
    void transferDueDate(qint32 days) override;
    QWidget *afterDueDate() const override;
    // A product brings its rate when this window offers it; a domestic-only
    // rate is left for the user to choose.
    std::optional<qint32> lineRate(qint32 productRate) const override;
    // The forint sale price at the invoice's exchange rate, to the cent;
    // none without a price or a rate to convert at.
    std::optional<double> linePrice(const dbase::Field &eladar) const override;
};

inline Tszamlaimp1_deviza *szamlaimp1_deviza = nullptr;
