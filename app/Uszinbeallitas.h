#pragma once

#include "data/Colours.h"
#include "platform/dbase/Table.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <array>

class QLineEdit;
class QListWidget;
class QPushButton;

// The colour form "Színek beállítása": the nine window colours, each in a row
// with a ">" button that opens the colour dialog and an edit that shows the
// colour as its background and its colour text. Saving reads the edits'
// texts into the colour settings and stores them in the first record of
// szinek.dbf; the reset stores the shipped colours as the table's only
// record. A window created afterwards takes the new colours; the windows
// already open keep theirs.
class Tszinbeallitas : public ui::Form
{
    Q_OBJECT

public:
    explicit Tszinbeallitas(QWidget *parent = nullptr);
    ~Tszinbeallitas() override;

    // Shows the colour settings in effect (not the table's texts).
    void FormCreate() override;

    // ">" of each row: the row takes the dialog's colour, however the dialog
    // was left.
    void Button41Click();
    void Button42Click();
    void Button43Click();
    void Button44Click();
    void Button45Click();
    void Button46Click();
    void Button47Click();
    void Button48Click();
    void Button49Click();
    void Button1Click(); // Mentés és kilépés
    void Button2Click(); // Kilépés érvényesités nélkül
    void Button3Click(); // Alapértelmezés beállítása, és kilépés
    void table1BeforeOpen(dbase::Table &DataSet);

    // Shows `colour` in the edit of row `row` (0 for szin01): as background and as text.
    void showColour(std::size_t row, ColourValue colour);

    dbase::Table *const table1;
    // SZIN01 ... SZIN10.
    const std::array<dbase::Field *, 10> table1SZIN;
    ui::ColorDialog *const ColorDialog1;
    QListWidget *ColorListBox1 = nullptr;

    QPushButton *Button41 = nullptr;
    QPushButton *Button42 = nullptr;
    QPushButton *Button43 = nullptr;
    QPushButton *Button44 = nullptr;
    QPushButton *Button45 = nullptr;
    QPushButton *Button46 = nullptr;
    QPushButton *Button47 = nullptr;
    QPushButton *Button48 = nullptr;
    QPushButton *Button49 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QPushButton *button3 = nullptr; // Alapértelmezés beállítása, és kilépés
    QPushButton *button1 = nullptr; // Mentés és kilépés
    QPushButton *button2 = nullptr; // Kilépés érvényesités nélkül

    // The rows' edits, szin01 first.
    std::array<QLineEdit *, 9> rowEdits() const;

private:
    void chooseColour(std::size_t row);
    // SZIN01 ... SZIN09 := the colour texts of the settings; the record is posted.
    void storeSettings();
};

// The colour form while it is shown.
inline Tszinbeallitas *szinbeallitas = nullptr;
