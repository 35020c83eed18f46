#pragma once

#include "platform/dbase/DataSource.h"
#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The stock card "Eseménykarton" of one product: every invoice line of the
// product, domestic lines first and foreign-currency lines after them, each
// with its invoice, customer, quantity and unit price and the running total
// of the quantities. The card is built into the work table forg100.dbf when
// the window is first activated, from the product in the settings values
// `kartonkod` and `kartonnev`; nothing on it goes back to the invoices.
class Tforakkarton : public ui::Form
{
    Q_OBJECT

public:
    explicit Tforakkarton(QWidget *parent = nullptr);
    ~Tforakkarton() override;

    void FormCreate() override;
    // Builds the card on the first activation only.
    void FormActivate() override;
    void table1BeforeOpen(dbase::Table &DataSet);
    void Button1Click(); // "Kilépés"

    // The text a cell of the grid shows; the numbers in the general form
    // with at most 8 significant digits.
    QString cellText(int row, int column) const;

    // The card (forg100.dbf).
    dbase::Table *const table1;
    dbase::DataSource *const Datasource1;
    dbase::Field *const table1KOD;
    dbase::Field *const table1IDOKOD;
    dbase::Field *const table1DATUM;
    dbase::Field *const table1MOZGASNEV;
    dbase::Field *const table1VEVOKOD;
    dbase::Field *const table1VEVONEV;
    dbase::Field *const table1KI_KESZLET;
    dbase::Field *const table1KIEGYSEGAR;
    dbase::Field *const table1EGYENLEGME;

    QLabel *const Label1;
    QLabel *const Label2;
    QLineEdit *const Ed_cikkszam;
    QLineEdit *const Ed_cikknev;
    ui::DBGrid *const DBGrid1;
    QPushButton *const button1; // "Kilépés"

    // True until the first activation has built the card.
    bool elso = true;
    // The running total of the quantities.
    double egyenleg = 0;

private:
    // The invoice tables of the data module that the building reads.
    struct InvoiceTables
    {
        dbase::Table &headers;
        dbase::Field &headerKOD;
        dbase::Field &headerAVKOD;
        dbase::Field &headerAVNEV1;
        dbase::Table &lines;
        dbase::Field &lineKOD;
        dbase::Field &lineCIKKSZAM;
        dbase::Field &lineDATUM;
        dbase::Field &lineKESZLET;
        dbase::Field &lineEGYSEGAR;
    };

    void buildCard();
    // Appends a card row for every line of the product in `tables`, in
    // invoice-number order, going on with the running total.
    void addLines(const InvoiceTables &tables, const QString &code, const QString &mozgasnev);
};

// The stock card while the stock-card command shows it.
inline Tforakkarton *forakkarton = nullptr;
