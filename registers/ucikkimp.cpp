/*
 * Builds the product card over fforaktar's data source, so fforaktar must exist before a Tfcikkimp
 * is made, and every box edits the product register's current record. Enter walks the boxes in one
 * order and Tab in another. Leaving the name, VAT or VTSZ box checks it, the VTSZ button writes a
 * picked code straight into the record, and a barcode ended with Enter is written with each "ö"
 * turned into "0". "Kész" and "Mégsem" both close the card; "Mégsem" first drops the typed texts
 * and sets muvelet.
 */
#include "registers/ucikkimp.h"

#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "registers/CardSupport.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

Tfcikkimp::Tfcikkimp(QWidget *parent)
    : ui::Form(parent), EditKOD(new ui::DBEdit), Button1(new QPushButton(QStringLiteral(">"))),
      EditNEV(new ui::DBEdit), DBCafa(new ui::DBComboBox), edmegyseg(new ui::DBEdit),
      Bbtitj(new QPushButton(QStringLiteral(">"))), Edititjsztj(new ui::DBEdit), Editeladar(new ui::DBEdit),
      cvonalkod(new ui::DBEdit), DBMemo1(new ui::DBMemo), btenter(new QPushButton(QStringLiteral("Kész"))),
      btmegszakitas(new QPushButton(QStringLiteral("Mégsem")))
{
    setObjectName(QStringLiteral("fcikkimp"));
    setCaption(QStringLiteral("Anyagok - tevékenységek adatainak karbantartása"));
    setBorderless(true);
    setClientSize(727, 356);
    setCentredOnDesktop(true);

    // A lowered panel filling the window, holding a silver scroll box.
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Panel1"));
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bevel);
    auto *scroll = new QScrollArea(bevel);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    auto *inside = new QVBoxLayout(bevel);
    inside->addWidget(scroll);
    auto *box = new QWidget;
    // The silver comes from the palette's window colour, which is painted only because auto-fill
    // is switched on next.
    QPalette silver = box->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    box->setPalette(silver);
    box->setAutoFillBackground(true);
    scroll->setWidget(box);

    auto *grid = new QGridLayout(box);
    // CardBuilder takes the data source here, so each field call below binds its box to the named
    // product field.
    registers::CardBuilder card(grid, fforaktar->Datasource1);
    card.field(EditKOD, "EditKOD", "Cikkszám", "KOD", 5, 0, 0);
    card.button(Button1, "Button1", 1, 1);
    card.field(EditNEV, "EditNEV", "Anyag, tevékenység megnevezése", "NEV", 50, 0, 2, 1, 3);
    card.field(DBCafa, "DBCafa", "ÁFA %", "AFA", 0, 2, 0);
    // The fixed VAT rates offered; table1AFA holds the rate as these digits.
    DBCafa->addItems({QStringLiteral("27"), QStringLiteral("25"), QStringLiteral("20"), QStringLiteral("18"),
                      QStringLiteral("15"), QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("0")});
    card.field(edmegyseg, "edmegyseg", "M.egység", "MEGYSEG", 5, 2, 1);
    card.button(Bbtitj, "Bbtitj", 3, 2);
    card.field(Edititjsztj, "Edititjsztj", "Termékazonositó ( VTSZ)", "ITJSZTJ", 12, 2, 3);
    card.field(Editeladar, "Editeladar", "Eladási egységár", "ELADAR", 0, 4, 0);
    card.field(cvonalkod, "cvonalkod", "Termék eredeti vonalkód ( max 15 jegy ) ", "VONALKOD", 13, 4, 1, 1, 3);
    card.field(DBMemo1, "DBMemo1", "A tételhez rendelt szabadon kitölthető informácó ", "INFORMACIO", 0, 6, 0, 1, 4);
    card.button(btenter, "btenter", 8, 2);
    card.button(btmegszakitas, "btmegszakitas", 8, 3);
    registers::setBackground(EditKOD, QColor(242, 202, 43));
    registers::setBackground(EditNEV, QColor(242, 249, 185));
    registers::setBackground(DBCafa, QColor(236, 252, 171));

    // Tab goes another way than Enter does.
    registers::tabOrder({EditKOD, EditNEV, DBCafa, edmegyseg, Bbtitj, Edititjsztj, Editeladar, DBMemo1, Button1,
                         cvonalkod, btenter, btmegszakitas});
    // The barcode box ends the first chain and has its own Enter handler; the memo starts a second
    // chain that leads to "Kész".
    ui::enterChain({EditKOD, EditNEV, DBCafa, edmegyseg, Bbtitj, Edititjsztj, Editeladar, cvonalkod});
    ui::onKeyPress(cvonalkod, [this](QChar &key) { cvonalkodKeyPress(key); });
    ui::enterChain({DBMemo1, btenter});

    // Both buttons decide about the typed texts: "Kész" writes them as the
    // card closes (a refused one keeps it open), "Mégsem" drops them.
    ui::setDecidesPendingEdits(btenter);
    ui::setDecidesPendingEdits(btmegszakitas);
    ui::onExit(DBCafa, [this] { DBCafaExit(); });
    ui::onExit(EditNEV, [this] { EditNEVExit(); });
    ui::onExit(Edititjsztj, [this] { EdititjsztjExit(); });
    connect(btenter, &QPushButton::clicked, this, ui::guarded([this] { btenterClick(); }));
    connect(btmegszakitas, &QPushButton::clicked, this, ui::guarded([this] { btmegszakitasClick(); }));
    connect(Bbtitj, &QPushButton::clicked, this, ui::guarded([this] { BbtitjClick(); }));
}

Tfcikkimp::~Tfcikkimp() = default;

void Tfcikkimp::FormActivate()
{
    // std::exchange returns the old flag, so only the first activation moves the focus into the
    // code box.
    if (std::exchange(m_opened, true))
        return;
    EditKOD->setFocus(Qt::OtherFocusReason);
}

void Tfcikkimp::btenterClick()
{
    close();
}

void Tfcikkimp::btmegszakitasClick()
{
    // Whatever the boxes hold, even text the product would refuse, is dropped.
    ui::discardPendingEdits(this);
    // Set after the edits are dropped and before closing, so the register finds a cancelled edit
    // once the card has closed.
    fforaktar->muvelet = registers::cancelledEdit;
    close();
}

void Tfcikkimp::BbtitjClick()
{
    // The register opens on the code in the box; without a pick the box
    // keeps what was typed.
    if (itjsztj->pick(Edititjsztj->text()))
        fforaktar->table1ITJSZTJ->setAsString(itjsztj->table1KOD->asString());
    Edititjsztj->setFocus(Qt::OtherFocusReason);
}

void Tfcikkimp::cvonalkodKeyPress(QChar &Key)
{
    if (Key != QChar(ui::key::Enter))
        return;
    // Some barcode readers send the zero as the key beside it on a Hungarian
    // keyboard.
    fforaktar->table1VONALKOD->setAsString(cvonalkod->text().replace(QStringLiteral("ö"), QStringLiteral("0")));
    DBMemo1->setFocus(Qt::OtherFocusReason);
}

void Tfcikkimp::DBCafaExit()
{
    registers::requireFilled(DBCafa, DBCafa->text(), QStringLiteral("Az ÁFA kitöltése kötelezö [0,5,18,27] "));
}

void Tfcikkimp::EditNEVExit()
{
    registers::requireFilled(EditNEV, EditNEV->text(), QStringLiteral("A megnevezés kitöltése kötelezö.  "));
}

void Tfcikkimp::EdititjsztjExit()
{
    // Unlike the name and VAT boxes, an empty VTSZ only brings a message, with no other call.
    if (Edititjsztj->text().isEmpty())
        ui::MessageBox::information(
            QStringLiteral("A VTSZ-t ( termékazonositó számot ) kötelező a számlán megadni.  "));
}
