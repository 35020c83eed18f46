#pragma once

#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The name-day calendar "Naptár": the days of the year with the names
// celebrated on each (naptar1.dbf). Typing into the list finds a day by its
// code or by a name; the code, the names and the free text of the current day
// are changed in place, and a change is stored when the cursor moves to
// another day and when the window closes, by either button or the close box.
// The window adds and deletes no days.
class Tnaptar : public ui::Form
{
    Q_OBJECT

public:
    explicit Tnaptar(QWidget *parent = nullptr);
    ~Tnaptar() override;

    void FormCreate() override;
    void FormActivate() override; // the list gets the focus
    // Closing stores the day being changed; a day that cannot be stored
    // keeps the window open (the user has been told why).
    void done(int result) override;

    // The type-ahead search of the list: the typed character goes into the
    // search box, then the box's text is looked for as the beginning of a day
    // code, else of a name, and the box is emptied when neither is found.
    // The list stays in the order of the last tag searched.
    void DBGrid1KeyPress(QChar &Key);
    // Enter moves to the first day whose code begins with the box's text,
    // letter case counting.
    void betukKeyPress(QChar &Key);
    void Button1Click(); // Kilépés
    void Button2Click(); // Mégse
    void table1BeforeOpen(dbase::Table &DataSet);

    dbase::Table *const table1;
    dbase::DataSource *const Datasource1;
    dbase::Field *const table1KOD;
    dbase::Field *const table1NEV; // 60 characters here, 50 stored
    dbase::Field *const table1SZURO;
    dbase::Field *const table1FKOD;
    dbase::Field *const table1INFORMACIO;

    QComboBox *cmbaktev = nullptr; // the year examined: shown only
    QLineEdit *betuk = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;
    ui::DBEdit *DBEdit2 = nullptr; // KOD
    ui::DBEdit *DBEdit1 = nullptr; // NEV
    ui::DBMemo *DBMemo1 = nullptr; // INFORMACIO
    QPushButton *button2 = nullptr; // Mégse
    QPushButton *button1 = nullptr; // Kilépés

private:
    // One step of the search: selects `tag`, locates `text` in `field`
    // unless the text is longer than the current day's value of that field,
    // and counts as found only when the day then current begins with the text
    // in the same letter case.
    bool searchStep(const QString &tag, dbase::Field *field, const QString &fieldName, const QString &text);
};

// The calendar while it is shown.
inline Tnaptar *naptar = nullptr;
