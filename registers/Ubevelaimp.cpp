/*
 * Builds the customer card on a grid whose controls are bound to the customer register's data
 * source, so they show and take that register's current record, which the register has put into
 * insert or edit state before showing the card. The town button fills the postal code and town
 * from a pick in the town register. "Rendben" only closes and leaves the posting to the register.
 * "Mégsem" drops the typed texts and marks the edit as cancelled before closing.
 */
#include "registers/Ubevelaimp.h"

#include "platform/ui/Keys.h"
#include "registers/CardSupport.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"

#include <QGridLayout>

#include <utility>

Tbevelaimp::Tbevelaimp(QWidget *parent)
    : ui::Form(parent), DBEkod(new ui::DBEdit), DBEnev(new ui::DBEdit), DBEnev1(new ui::DBEdit),
      btirszam(new QPushButton(QStringLiteral(">"))), DBEirszam(new ui::DBEdit), DBEvaros(new ui::DBEdit),
      DBEcim(new ui::DBEdit), DBEtelefon(new ui::DBEdit), DBEtelefax(new ui::DBEdit), DBEadoszam(new ui::DBEdit),
      DBCfizmod(new ui::DBComboBox), DBEbank(new ui::DBEdit), DBEatutnap(new ui::DBEdit),
      DBEkedvszazalek(new ui::DBEdit), DBMemo1(new ui::DBMemo), btrendben(new QPushButton(QStringLiteral("Rendben"))),
      btmegse(new QPushButton(QStringLiteral("Mégsem")))
{
    setObjectName(QStringLiteral("bevelaimp"));
    setCaption(QStringLiteral("Vevő ügyfelek táblázata"));
    setClientSize(640, 430);
    setCentredOnDesktop(true);

    // Eight rows of fields and the memo fit the card's height with each
    // caption close above its field.
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    // Every control is bound through this builder to a field of the customer register (fugyfelek),
    // so the card keeps no table of its own.
    registers::CardBuilder card(grid, fugyfelek->Datasource1);
    card.field(DBEkod, "DBEkod", "Sorszám", "KOD", 5, 0, 0);
    card.field(DBEnev, "DBEnev", "Név", "NEV1", 80, 0, 1, 1, 3);
    card.field(DBEnev1, "DBEnev1", "Név folytatása", "NEV2", 80, 2, 1, 1, 3);
    card.field(DBEirszam, "DBEirszam", "Irányitószám", "IRSZAM", 4, 4, 0);
    card.button(btirszam, "btirszam", 5, 1);
    card.field(DBEvaros, "DBEvaros", "Település", "VAROS", 20, 4, 2);
    card.field(DBEcim, "DBEcim", "Cím", "CIM", 80, 6, 0, 1, 4);
    card.field(DBEtelefon, "DBEtelefon", "Telefon", "TELEFON", 15, 8, 0);
    card.field(DBEtelefax, "DBEtelefax", "Telefax", "TELEFAX", 15, 8, 1);
    card.field(DBEadoszam, "DBEadoszam", "Adószám", "ADOSZAM", 20, 8, 2);
    card.field(DBCfizmod, "DBCfizmod", "Fizetés módja", "FIZMOD", 0, 10, 0);
    DBCfizmod->addItems({QStringLiteral("Készpénz"), QStringLiteral("Átutalás"), QStringLiteral("Csekk"),
                         QStringLiteral("Bankkártya")});
    card.field(DBEbank, "DBEbank", "Bank", "BANK", 50, 10, 1, 1, 2);
    card.field(DBEatutnap, "DBEatutnap", "Átut. nap sz.", "ATUT_HAT", 0, 12, 0);
    card.field(DBEkedvszazalek, "DBEkedvszazalek", "Kedv.%.", "KEDVEZMENY", 2, 12, 1);
    card.field(DBMemo1, "DBMemo1", "Megjegyzés", "INFORMACIO", 0, 14, 0, 1, 4);
    DBMemo1->setMinimumHeight(2 * DBMemo1->fontMetrics().lineSpacing() + 8);
    card.button(btrendben, "btrendben", 16, 2);
    card.button(btmegse, "btmegse", 16, 3);

    registers::tabOrder({btmegse, DBEkod, DBEnev, DBEnev1, btirszam, DBEirszam, DBEvaros, DBEcim, DBEtelefon,
                         DBEtelefax, DBEadoszam, DBCfizmod, DBEbank, DBEatutnap, DBEkedvszazalek, DBMemo1,
                         btrendben});
    // Enter moves along this chain, which leaves out the postal-code box: from the town button
    // Enter goes on to the town.
    ui::enterChain({DBEkod, DBEnev, DBEnev1, btirszam, DBEvaros, DBEcim, DBEtelefon, DBEtelefax, DBEadoszam,
                    DBCfizmod, DBEbank, DBEatutnap, DBEkedvszazalek, DBMemo1, btrendben});

    // Both buttons decide about the typed texts: "Rendben" writes them as the
    // card closes (a refused one keeps it open), "Mégsem" drops them.
    ui::setDecidesPendingEdits(btrendben);
    ui::setDecidesPendingEdits(btmegse);
    connect(btirszam, &QPushButton::clicked, this, ui::guarded([this] { btirszamClick(); }));
    connect(btrendben, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    connect(btmegse, &QPushButton::clicked, this, ui::guarded([this] { btmegseClick(); }));
}

Tbevelaimp::~Tbevelaimp() = default;

void Tbevelaimp::FormActivate()
{
    // std::exchange returns the old flag, so only the first activation of this card object moves
    // the focus; a later one leaves it where it was.
    if (std::exchange(m_opened, true))
        return;
    DBEkod->setFocus(Qt::OtherFocusReason);
}

void Tbevelaimp::btirszamClick()
{
    // Only a pick copies anything: the town's code and name go into the postal-code and town
    // fields of the record being edited.
    if (varosok->pick()) {
        fugyfelek->table1IRSZAM->setAsString(varosok->table1KOD->asString());
        fugyfelek->table1VAROS->setAsString(varosok->table1NEV->asString());
    }
}

void Tbevelaimp::Button1Click()
{
    // The typed texts are written as the card closes; the register posts the record afterwards,
    // since `muvelet` still holds the insert or change text.
    close();
}

void Tbevelaimp::btmegseClick()
{
    // Whatever the boxes hold, even text the customer would refuse, is dropped.
    ui::discardPendingEdits(this);
    // Set before closing, so the register, which decides once the card has returned, drops the
    // record.
    fugyfelek->muvelet = registers::cancelledEdit;
    close();
}
