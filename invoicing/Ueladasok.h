#pragma once

#include "invoicing/InvoiceRegister.h"

// The domestic invoice register "Kiállított számlák növekvő sorrendben":
// the invoices of mszkifej.dbf with their lines (mktet.dbf), entered through
// the domestic entry window and the work table mktetwork.dbf, printed with
// the template "szamla.lrf".
class Teladasok : public invoicing::InvoiceRegisterForm
{
    Q_OBJECT

public:
    // `printTables`: the main window's settings and print-parameter tables,
    // which the invoice template reads.
    Teladasok(QWidget *parent, const invoicing::PrintTables &printTables);
    ~Teladasok() override;

protected:
    std::unique_ptr<invoicing::EntryWindow> createEntry() override;
};

inline Teladasok *eladasok = nullptr;
