#pragma once

#include "registers/RegisterForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

// The customer register "Ügyfelek táblázata" (ugyfelek.dbf): lists the
// customers in code or name order, adds one under the next code, changes it
// in the customer card, deletes it, and marks the customers whose chosen
// field holds a filter text; while a filter text is set only the marked ones
// are listed. Enter or Escape in the grid closes it; while invoice entry
// picks its customer here, Enter picks and Escape leaves without a pick.
class Tfugyfelek : public registers::CardRegisterForm
{
    Q_OBJECT

public:
    explicit Tfugyfelek(QWidget *parent = nullptr);
    ~Tfugyfelek() override;

    void FormCreate() override;

    void table1BeforeOpen(dbase::Table &DataSet);
    void DBGrid1KeyPress(QChar &Key);
    void sorszamClick();
    void vevonevClick();
    void BitBtn1Click(); // "Új"
    void BitBtn3Click(); // "Javítja"
    void Button2Click(); // "Kilépés", or the pick button while a caller picks
    void Button3Click(); // "Mégse"
    void msturomezonevExit();
    void mszuroKeyPress(QChar &Key);

    // Field objects of table1, in stored order, with the stored widths.
    dbase::Field *const table1KOD;
    dbase::Field *const table1NEV1;
    dbase::Field *const table1NEV2;
    dbase::Field *const table1IRSZAM;
    dbase::Field *const table1TAVOLSAG;
    dbase::Field *const table1VAROS;
    dbase::Field *const table1CIM;
    dbase::Field *const table1BANK;
    dbase::Field *const table1TELEFON;
    dbase::Field *const table1TELEFAX;
    dbase::Field *const table1MAIL;
    dbase::Field *const table1WEB;
    dbase::Field *const table1SZURO;
    dbase::Field *const table1FKOD;
    dbase::Field *const table1INFORMACIO;
    dbase::Field *const table1FIZMOD;
    dbase::Field *const table1ATUT_HAT;
    dbase::Field *const table1KEDVEZMENY;
    dbase::Field *const table1ADOSZAM;

    QFrame *const Panel1;
    QRadioButton *const sorszam;
    QRadioButton *const vevonev;
    QFrame *const Panel2;
    QComboBox *const msturomezonev; // the field the filter searches
    QLineEdit *const mszuro;        // the filter text
    QPushButton *const BitBtn1;     // "Új"
    QPushButton *const BitBtn2;     // "Nyomtat": no customer list exists
    QPushButton *const BitBtn3;     // "Javítja"
    QPushButton *const button2;     // "Kilépés"; the pick button while a caller picks
    QPushButton *const button3;     // "Mégse", shown while a caller picks

    // The name of the field the filter searches ("nev1" at creation).
    QString szuromezo;

private:
    // The number of the next customer, or nothing when the codes are used
    // up (the user has been told then).
    std::optional<qint32> nextNumber();
    void restoreSortTag();
    void runFilter();
};

inline Tfugyfelek *fugyfelek = nullptr;
