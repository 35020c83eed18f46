/*
 * Builds an in-place register window from a Look. RegisterForm supplies the table, grid, memo,
 * search box and delete button. This constructor adds the order switch, an edit panel bound to the
 * same data source and the command buttons, then lays them out and wires their signals. FormCreate
 * opens the table, empties the search and sets order mode 1. The handlers only delegate: new and
 * change put the table into insert or edit state and focus the code box, the radio buttons switch
 * the sort order, and keys typed in the grid feed the type-ahead search.
 */
#include "registers/InPlaceRegister.h"

#include "platform/ui/Keys.h"

#include <QGridLayout>
#include <QVBoxLayout>

// table1 is set up from look.table inside table1KOD's initialiser, which is declared first, so the
// other field initialisers find the table already defined.
InPlaceRegisterForm::InPlaceRegisterForm(QWidget *parent, const registers::SearchKeys &keys, const Look &look)
    : RegisterForm(parent, keys, look.deleteQuestion),
      table1KOD(data::addLayoutField(*registers::setUp(table1, look.table), "KOD")),
      table1NEV(data::addLayoutField(*table1, "NEV")), table1SZURO(data::addLayoutField(*table1, "SZURO")),
      table1FKOD(data::addLayoutField(*table1, "FKOD")), table1INFORMACIO(data::addLayoutField(*table1, "INFORMACIO")),
      Panel1(registers::panel("Panel1", this)),
      sorszam(radioButton(QStringLiteral("Sorszám"), "sorszam", Panel1)),
      vevonev(radioButton(QStringLiteral("Név"), "vevonev", Panel1)), Panel2(registers::panel("Panel2", this)),
      DBE_kod(new ui::DBEdit(Panel2)), DBE_nev(new ui::DBEdit(Panel2)), DBNavigator2(new ui::DBNavigator(Panel2)),
      BitBtn1(boldButton(QStringLiteral("Új"), "BitBtn1", this)),
      BitBtn3(boldButton(look.changeCaption, "BitBtn3", this)),
      button1(plainButton(QStringLiteral("Kilépés"), "button1", this)),
      button2(plainButton(QStringLiteral("Mégse"), "button2", this)), buttonRow(new QHBoxLayout),
      m_sorszamTag(look.sorszamTag), m_vevonevTag(look.vevonevTag)
{
    setCaption(look.caption);
    setClientSize(640, 520);
    DBGrid1->setColumns(look.columns);

    layOutOrderSwitch(Panel1, look.orderCaption, sorszam, vevonev);

    DBE_kod->setObjectName(QStringLiteral("DBE_kod"));
    DBE_kod->setDataSource(Datasource1);
    DBE_kod->setDataField(QStringLiteral("KOD"));
    // The typing limits come from the Look, so each window sets its own.
    DBE_kod->setMaxLength(look.codeLength);
    DBE_nev->setObjectName(QStringLiteral("DBE_nev"));
    DBE_nev->setDataSource(Datasource1);
    DBE_nev->setDataField(QStringLiteral("NEV"));
    DBE_nev->setMaxLength(look.nameLength);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(Datasource1);
    // Only Post and Cancel are shown: they end the insert or edit that BitBtn1 or BitBtn3 began.
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Post | ui::DBNavigator::Cancel);
    auto *edits = new QHBoxLayout(Panel2);
    edits->addWidget(DBE_kod, 1);
    edits->addWidget(DBE_nev, 3);
    edits->addWidget(DBNavigator2);

    auto *search = new QVBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Keresés"), this);
    searchLabel->setBuddy(betuk);
    search->addWidget(searchLabel);
    search->addWidget(betuk);
    search->addStretch(1);

    for (QPushButton *button : {BitBtn1, BitBtn3, BitBtn4})
        buttonRow->addWidget(button);
    buttonRow->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(search, 1);
    top->addWidget(Panel1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel2);
    // memoRow hides button2 and keeps both buttons, which pick later relabels and shows.
    layout->addLayout(memoRow(button2, button1));

    // The handler never changes the key, so every key still reaches the grid after the search has
    // seen it.
    ui::onKeyPress(DBGrid1, [this](QChar &key) { DBGrid1KeyPress(key); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(sorszam, &QRadioButton::clicked, this, ui::guarded([this] { sorszamClick(); }));
    connect(vevonev, &QRadioButton::clicked, this, ui::guarded([this] { vevonevClick(); }));
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));
}

void InPlaceRegisterForm::FormCreate()
{
    table1->open();
    betuk->clear();
    // Mode 1 goes with sorszam being checked; searches use this number to put the order back.
    rendezes = 1;
    sorszam->setChecked(true);
    vevonev->setChecked(false);
    applyColours({Panel1, Panel2});
}

void InPlaceRegisterForm::BitBtn1Click()
{
    // Focus moves to the code box so the new record is typed in the panel, because the grid is
    // read-only.
    table1->append();
    DBE_kod->setFocus(Qt::OtherFocusReason);
}

void InPlaceRegisterForm::BitBtn3Click()
{
    table1->edit();
    DBE_kod->setFocus(Qt::OtherFocusReason);
}

void InPlaceRegisterForm::sorszamClick()
{
    // Mode 1 with the Look's sorszam tag; restoreOrder picks its own tag by the mode number.
    setSortOrder(1, m_sorszamTag);
}

void InPlaceRegisterForm::vevonevClick()
{
    setSortOrder(2, m_vevonevTag);
}

void InPlaceRegisterForm::DBGrid1KeyPress(QChar &Key)
{
    searchTypedKey(Key);
}

void InPlaceRegisterForm::Button1Click()
{
    exitOrPick();
}

void InPlaceRegisterForm::Button2Click()
{
    cancelPick();
}
