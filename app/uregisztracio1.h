#pragma once

#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The settings form "Program beállítása": the issuer's data and the invoice
// options of the settings record (the first record of System.DBF). Most
// fields are edited in place through data-aware controls; six options are
// plain check boxes that the form fills when it opens and writes back only
// on "Rendben". Nothing it stores reaches the running program's other
// windows: the main window ends the program after it, and the next start
// loads the settings again.
class Tregisztracio1 : public ui::Form
{
    Q_OBJECT

public:
    explicit Tregisztracio1(QWidget *parent = nullptr);
    ~Tregisztracio1() override;

    // Opens the settings record (appending one to an empty table) and keeps
    // it in edit state until the form closes.
    void FormCreate() override;
    // Fills the six plain check boxes at the first activation; later ones
    // (after a message box) keep what the user ticked.
    void FormActivate() override;
    // Closes the table: whatever "Rendben" has not posted is dropped.
    void FormClose() override;
    // Text still typed in an edit is dropped with the rest, not written
    // first: a copy count the field would refuse is not reported on the way out.
    void done(int result) override;

    void Button2Click(); // Rendben
    void table1BeforeOpen(dbase::Table &DataSet);

    dbase::Table *const table1;
    dbase::DataSource *const Datasource1;

    // The data-aware edits, top to bottom, each with its label as buddy.
    QList<ui::DBEdit *> edits;
    ui::DBCheckBox *DBCheckBox3 = nullptr; // LEPORELLO
    ui::DBMemo *kesedelemszoveg = nullptr; // K_SZOVEG
    ui::DBCheckBox *DBCheckBox1 = nullptr; // KELLKESES
    ui::DBMemo *Megjegyzesszoveg = nullptr; // SZ_SZOVEG
    ui::DBCheckBox *DBCheckBox2 = nullptr; // KELLSZOVEG

    QLabel *szamlalogo = nullptr;
    QCheckBox *kelllogo = nullptr;
    QCheckBox *grafikusszamla = nullptr;
    QCheckBox *ch_kerekites = nullptr;
    QCheckBox *chkvonalkodolvaso = nullptr;
    QCheckBox *kellhang = nullptr;
    QCheckBox *kelljelszo = nullptr;
    QPushButton *button2 = nullptr; // Rendben

    // The data-aware edit bound to `fieldName`, or null.
    ui::DBEdit *editFor(const QString &fieldName) const;

private:
    dbase::Field *field(const char *name) const;

    bool m_boxesFilled = false;
};

// The settings form while it is shown.
inline Tregisztracio1 *regisztracio1 = nullptr;
