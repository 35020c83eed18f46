#pragma once

#include "invoicing/InvoiceEntry.h"

// The domestic entry window "Számla tételeit megjelenítő ablak": writes one
// invoice of the domestic register `eladasok` into its current header record
// and the work table mktetwork.dbf.
class Tszamlaimp1 : public invoicing::InvoiceEntryForm
{
    Q_OBJECT

public:
    explicit Tszamlaimp1(QWidget *parent = nullptr);
    ~Tszamlaimp1() override;

    ui::DBEdit *const dbe_teljdat = deliveryDate;
    ui::DBEdit *const dbe_szamlakelte = invoiceDate;
    ui::DBEdit *const dbe_fizhat = dueDate;

protected:
    // Rates 0, 5, 18, 25 and 27; the sums rounded when the settings say so.
    invoicing::TotalsRule totalsRule() const override;
};

inline Tszamlaimp1 *szamlaimp1 = nullptr;
