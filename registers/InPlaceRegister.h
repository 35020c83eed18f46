#pragma once

#include "registers/RegisterForm.h"

#include <QHBoxLayout>
#include <QLabel>

// The registers whose records are entered and changed in place, in an edit
// panel under the grid (VTSZ codes, towns): "Új" and the change button put
// the table into insert or edit state and the navigator's Post or Cancel
// ends it. A record left without either is stored as leaving it stores it:
// by moving to another record, closing the window or ending the program.
class InPlaceRegisterForm : public registers::RegisterForm
{
    Q_OBJECT

public:
    void FormCreate() override;

    void BitBtn1Click(); // "Új"
    void BitBtn3Click(); // the change button
    void sorszamClick();
    void vevonevClick();
    void DBGrid1KeyPress(QChar &Key);
    void Button1Click(); // "Kilépés", or the pick button while a caller picks
    void Button2Click(); // "Mégse": shown while a caller picks

    // Field objects of table1, in stored order: the two tables share a layout.
    dbase::Field *const table1KOD;
    dbase::Field *const table1NEV;
    dbase::Field *const table1SZURO;
    dbase::Field *const table1FKOD;
    dbase::Field *const table1INFORMACIO;

    QFrame *const Panel1;
    QRadioButton *const sorszam;
    QRadioButton *const vevonev;
    QFrame *const Panel2;
    ui::DBEdit *const DBE_kod;
    ui::DBEdit *const DBE_nev;
    ui::DBNavigator *const DBNavigator2;
    QPushButton *const BitBtn1;
    QPushButton *const BitBtn3;
    QPushButton *const button1; // "Kilépés"; "Kiválasztás" while a caller picks
    QPushButton *const button2; // "Mégse", shown while a caller picks

protected:
    // What tells the two windows apart.
    struct Look
    {
        data::TableDefinition table;
        QString caption;
        QString orderCaption;   // above the order switch
        QString changeCaption;  // of BitBtn3
        QString deleteQuestion;
        QString sorszamTag;     // "Sorszám" selects it
        QString vevonevTag;     // "Név" selects it
        int codeLength;         // typing limits of the edit panel
        int nameLength;
        QList<ui::GridColumn> columns;
    };

    InPlaceRegisterForm(QWidget *parent, const registers::SearchKeys &keys, const Look &look);

    // The row of command buttons, for a window that adds its own.
    QHBoxLayout *const buttonRow;

private:
    QString m_sorszamTag;
    QString m_vevonevTag;
};
