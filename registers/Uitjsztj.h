#pragma once

#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"
#include "registers/InPlaceRegister.h"

// The VTSZ register "VTSZ számok táblázata": the product-classification codes
// that products and invoice lines carry (itjsztj.dbf, which only the data
// module creates: this window opens it in normal mode). Codes are entered and
// changed in the edit panel; the list can be printed. The product card and
// invoice entry pick a code from it.
class Titjsztj : public InPlaceRegisterForm
{
    Q_OBJECT

public:
    explicit Titjsztj(QWidget *parent = nullptr);
    ~Titjsztj() override;

    void table1BeforeOpen(dbase::Table &DataSet);
    void button22Click(); // "Listáz"


    QPushButton *const button22; // "Listáz"

    // The list report: the template reads table1 in its current order.
    report::Report *const frReport1;
    report::TableDataSet frDBDataSet1{table1};
};

inline Titjsztj *itjsztj = nullptr;
