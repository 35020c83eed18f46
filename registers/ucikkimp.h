#pragma once

#include "platform/ui/DBControls.h"
#include "platform/ui/Form.h"

#include <QPushButton>

// The product card: edits the product register's current record (a new one
// already appended with its code, or one put into edit state) through
// controls bound to the register's data source. It posts nothing itself:
// the register posts or drops the record when the card has closed, and
// "Mégsem" tells it to drop it.
class Tfcikkimp : public ui::Form
{
    Q_OBJECT

public:
    explicit Tfcikkimp(QWidget *parent = nullptr);
    ~Tfcikkimp() override;

    // The card opens with the focus in the code box. Coming back from the
    // VTSZ register or a message box keeps the focus where the handler put it.
    void FormActivate() override;

    void btenterClick();      // "Kész"
    void btmegszakitasClick(); // "Mégsem"
    void BbtitjClick();       // the VTSZ picker
    void cvonalkodKeyPress(QChar &Key);
    void DBCafaExit();
    void EditNEVExit();
    void EdititjsztjExit();

    ui::DBEdit *const EditKOD;
    QPushButton *const Button1; // ">" beside the code; no action
    ui::DBEdit *const EditNEV;
    ui::DBComboBox *const DBCafa;
    ui::DBEdit *const edmegyseg;
    QPushButton *const Bbtitj;
    ui::DBEdit *const Edititjsztj;
    ui::DBEdit *const Editeladar;
    ui::DBEdit *const cvonalkod;
    ui::DBMemo *const DBMemo1;
    QPushButton *const btenter;
    QPushButton *const btmegszakitas;

private:
    bool m_opened = false;
};

inline Tfcikkimp *fcikkimp = nullptr;
