#pragma once

#include "platform/ui/DBControls.h"
#include "platform/ui/Form.h"

#include <QPushButton>

// The customer card "Vevő ügyfelek táblázata": edits the customer register's
// current record (a new one with its proposed code, or one put into edit
// state) through controls bound to the register's data source. It tests
// nothing and posts nothing: the register posts the record when the card has
// closed, or drops it after "Mégsem".
class Tbevelaimp : public ui::Form
{
    Q_OBJECT

public:
    explicit Tbevelaimp(QWidget *parent = nullptr);
    ~Tbevelaimp() override;

    // The card opens with the focus in the code box.
    void FormActivate() override;

    void btirszamClick();  // the town picker
    void Button1Click();   // "Rendben"
    void btmegseClick();   // "Mégsem"

    ui::DBEdit *const DBEkod;
    ui::DBEdit *const DBEnev;
    ui::DBEdit *const DBEnev1;
    QPushButton *const btirszam;
    ui::DBEdit *const DBEirszam;
    ui::DBEdit *const DBEvaros;
    ui::DBEdit *const DBEcim;
    ui::DBEdit *const DBEtelefon;
    ui::DBEdit *const DBEtelefax;
    ui::DBEdit *const DBEadoszam;
    ui::DBComboBox *const DBCfizmod;
    ui::DBEdit *const DBEbank;
    ui::DBEdit *const DBEatutnap;
    ui::DBEdit *const DBEkedvszazalek;
    ui::DBMemo *const DBMemo1;
    QPushButton *const btrendben;
    QPushButton *const btmegse;

private:
    bool m_opened = false;
};

inline Tbevelaimp *bevelaimp = nullptr;
