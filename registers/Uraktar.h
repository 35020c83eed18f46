#pragma once

#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"
#include "registers/RegisterForm.h"

#include <QPushButton>
#include <QString>

#include <optional>

// The product register "Számlatétel szótár": the products and services that
// invoice lines are made of (cikktorzs.dbf). Lists them in stored order until
// the first search or new product, then in code order; adds a product under
// the next free code, changes it in the product card, deletes it and prints
// the list. Invoice entry and the stock-card command use it as a picker and
// read the current record through the field objects below.
class Tfforaktar : public registers::CardRegisterForm
{
    Q_OBJECT

public:
    explicit Tfforaktar(QWidget *parent = nullptr);
    ~Tfforaktar() override;

    void FormCreate() override;

    void table1BeforeOpen(dbase::Table &DataSet);
    void table1CalcFields(dbase::Table &DataSet);
    void formKeyPress(QChar &Key);
    void betukKeyPress(QChar &Key);
    void BitBtn1Click(); // "Új"
    void BitBtn2Click(); // "Javít"
    void BitBtn3Click(); // "Nyomtat"
    void Button1Click(); // "Kilépés", or the pick button while a caller picks
    void Button3Click(); // "Mégse"

    // Field objects of table1; the pickers read the current product here.
    dbase::Field *const table1KOD;
    dbase::Field *const table1NEV;
    dbase::Field *const table1AFA;        // the VAT rate as its digits, "27"
    dbase::Field *const table1ELADAR;
    dbase::Field *const table1MEGYSEG;
    dbase::Field *const table1ITJSZTJ;
    dbase::Field *const table1VONALKOD;
    dbase::Field *const table1EGYSEGAR;
    dbase::Field *const table1KESZLET;
    dbase::Field *const table1INFORMACIO;
    dbase::Field *const table1brutto_egysegar1; // ELADAR with the VAT, calculated

    // The list report: the template reads table1 in its current order.
    report::Report *const frreport;
    report::TableDataSet frDBDataSet1{table1};

    QPushButton *const BitBtn1; // "Új"
    QPushButton *const button2; // "Javít"
    QPushButton *const BitBtn3; // "Nyomtat"
    QPushButton *const button1; // "Kilépés"; the pick button while a caller picks
    QPushButton *const button3; // "Mégse", shown while a caller picks

private:
    // The code a new product gets, or nothing when every code is taken
    // (the user has been told then).
    std::optional<QString> nextCode();
    bool taken(const QString &code);
};

inline Tfforaktar *fforaktar = nullptr;
