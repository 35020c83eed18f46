/*
 * Builds the main window and carries out its commands. The constructor makes the menu bar first.
 * It then lays out picture-topped button rows, an issuer line beside the conversions' progress
 * line, and a status panel. Every menu command and button reaches its handler through item() or
 * button(). FormCreate then fills the window from the settings table: it seeds a missing settings
 * file with a sample issuer and reads the record into the settings namespace. From those values it
 * sets the status lines, the issuer text, the search option and the colours. Most commands show a
 * long-lived register, or a freshly made form, modally.
 */
#include "app/Ufomenu.h"

#include "app/Conversion.h"
#include "app/Maintenance.h"
#include "app/Today.h"
#include "app/Uabout.h"
#include "app/Umentes.h"
#include "app/Unaptar.h"
#include "app/Uszinbeallitas.h"
#include "app/uregisztracio1.h"
#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "data/Unyomtatasok.h"
#include "invoicing/Ueladasok.h"
#include "invoicing/Ueladasok_deviza.h"
#include "platform/format/Formats.h"
#include "platform/report/Report.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Process.h"
#include "registers/Uforakkarton.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Loads a picture by name from the resources' pictures folder, e.g. "vtsz" gives
// :/pictures/vtsz.png; a missing resource leaves the label blank.
QLabel *picture(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(QStringLiteral(":/pictures/%1.png").arg(name)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The window's panels keep the toolkit's own colour whatever the window's
// background is.
void keepOwnColour(QWidget *panel)
{
    QPalette own = panel->palette();
    own.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    own.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    panel->setPalette(own);
    // A child widget does not paint its background unless told to, so without this the palette's
    // window colour would not show and the form's colour would.
    panel->setAutoFillBackground(true);
}

} // namespace

Tfomenu::Tfomenu(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("fomenu"));
    setCaption(QStringLiteral("Dravenko V 3.0.0 (  2012.06.20 )"));
    // The menu comes first because buildWindow hands MainMenu1 to the layout as its menu bar.
    buildMenu();
    buildWindow();
    setClientSize(793, 340);
    setCentredOnDesktop(true);
    // Panel1 accepts strong focus, so the window opens with the focus on the picture panel rather
    // than on the first button.
    Panel1->setFocus();
}

Tfomenu::~Tfomenu() = default;

// Makes a table component owned by this window and set up from definition; its beforeOpen hook
// calls the given member function of this window on the table each time it opens.
dbase::Table *Tfomenu::table(const char *name, const data::TableDefinition &definition,
                             void (Tfomenu::*beforeOpen)(dbase::Table &))
{
    auto *component = new dbase::Table(this);
    component->setObjectName(QLatin1String(name));
    data::setUpTable(*component, definition);
    // Every stored column, so that the templates reading these records
    // find each field.
    data::addLayoutFields(*component);
    // The member pointer is captured by value, so the same lambda shape serves any before-open
    // handler of this class.
    component->beforeOpen = [this, beforeOpen](dbase::Table &t) { (this->*beforeOpen)(t); };
    return component;
}

// Looks up the colour columns by name: slot i asks for SZIN followed by i + 1 in two zero-padded
// digits, so slot 0 asks for SZIN01 and slot 8 for SZIN09.
std::array<dbase::Field *, 9> Tfomenu::colourFields(const dbase::Table &colours)
{
    std::array<dbase::Field *, 9> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = colours.fieldByName(QStringLiteral("SZIN%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    return fields;
}

// --- the window ---

QMenu *Tfomenu::submenu(QWidget *owner, const char *name, const QString &caption, QAction *&action)
{
    // The owner is the menu bar for a top-level menu and a menu for a nested one; the menu's own
    // action is handed back through action and gets the same object name.
    auto *menu = new QMenu(caption, owner);
    menu->setObjectName(QLatin1String(name));
    action = menu->menuAction();
    action->setObjectName(QLatin1String(name));
    if (auto *bar = qobject_cast<QMenuBar *>(owner))
        bar->addMenu(menu);
    else
        qobject_cast<QMenu *>(owner)->addMenu(menu);
    return menu;
}

QAction *Tfomenu::item(QMenu *menu, const char *name, const QString &caption, void (Tfomenu::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // ui::guarded wraps the call through the member pointer, so every menu command runs the same
    // way as the buttons made by button().
    connect(action, &QAction::triggered, this, ui::guarded([this, handler] { (this->*handler)(); }));
    return action;
}

QPushButton *Tfomenu::button(const char *name, const QString &caption, void (Tfomenu::*handler)())
{
    auto *pushButton = new QPushButton(caption, this);
    pushButton->setObjectName(QLatin1String(name));
    connect(pushButton, &QPushButton::clicked, this, ui::guarded([this, handler] { (this->*handler)(); }));
    return pushButton;
}

void Tfomenu::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    keepOwnColour(MainMenu1);

    QMenu *alapadatok = submenu(MainMenu1, "MenuItem1", QStringLiteral("Alapadatok"), MenuItem1);
    MenuItem4 = item(alapadatok, "MenuItem4", QStringLiteral("Naptár"), &Tfomenu::MenuItem4Click);
    MenuItem5 = item(alapadatok, "MenuItem5", QStringLiteral("Számlatétel szótár"), &Tfomenu::MenuItem5Click);
    MenuItem6 = item(alapadatok, "MenuItem6", QStringLiteral("Ügyfelek"), &Tfomenu::MenuItem6Click);
    MenuItem7 = item(alapadatok, "MenuItem7", QStringLiteral("Települések"), &Tfomenu::MenuItem7Click);
    MenuItem8 = item(alapadatok, "MenuItem8", QStringLiteral("VTSZ számok"), &Tfomenu::MenuItem8Click);

    QMenu *forgalmazas = submenu(MainMenu1, "MenuItem2", QStringLiteral("Forgalmazás"), MenuItem2);
    // The menu's invoicing entry runs the same handler as the domestic invoicing button.
    MenuItem9 = item(forgalmazas, "MenuItem9", QStringLiteral("Számlázás"), &Tfomenu::Button5Click);

    QMenu *listak = submenu(MainMenu1, "MenuItem10", QStringLiteral("Listák"), MenuItem10);
    MenuItem11 = item(listak, "MenuItem11", QStringLiteral("Kiállított számlák"), &Tfomenu::MenuItem11Click);
    MenuItem12 = item(listak, "MenuItem12", QStringLiteral("Kifizetetlen számlák"), &Tfomenu::MenuItem12Click);

    QMenu *special = submenu(MainMenu1, "MenuItem16", QStringLiteral("Special"), MenuItem16);
    // Nested under Special, so the invoice deletion sits one level deeper than the VAT change.
    QMenu *uzembehelyezes = submenu(special, "MenuItem17", QStringLiteral("Üzembehelyezés"), MenuItem17);
    MenuItem18 = item(uzembehelyezes, "MenuItem18", QStringLiteral("Számlák törlése"), &Tfomenu::MenuItem18Click);
    MenuItem24 = item(special, "MenuItem24", QStringLiteral("Áfa konvertálása 25%-ról-ről 27%-ra"),
                      &Tfomenu::MenuItem24Click);

    QMenu *konverzio = submenu(MainMenu1, "MenuItem19", QStringLiteral("Konverzió"), MenuItem19);
    QMenu *korabbi = submenu(konverzio, "MenuItem27", QStringLiteral("Vemplar 1.0.4 "), MenuItem27);
    MenuItem28 = item(korabbi, "MenuItem28", QStringLiteral("Rendszeradatok"), &Tfomenu::MenuItem28Click);
    MenuItem29 = item(korabbi, "MenuItem29", QStringLiteral("Ügyfelek"), &Tfomenu::MenuItem29Click);
    MenuItem30 = item(korabbi, "MenuItem30", QStringLiteral("Számlatétel szótár"), &Tfomenu::MenuItem30Click);
    MenuItem31 = item(korabbi, "MenuItem31", QStringLiteral("Naptár"), &Tfomenu::MenuItem31Click);
    MenuItem32 = item(korabbi, "MenuItem32", QStringLiteral("Települések"), &Tfomenu::MenuItem32Click);

    QMenu *mentesek = submenu(MainMenu1, "MenuItem13", QStringLiteral("Adatmentések"), MenuItem13);
    MenuItem14 = item(mentesek, "MenuItem14", QStringLiteral("Mentés"), &Tfomenu::MenuItem14Click);
    MenuItem15 = item(mentesek, "MenuItem15", QStringLiteral("Betöltés"), &Tfomenu::MenuItem15Click);

    QMenu *befejezes = submenu(MainMenu1, "MenuItem3", QStringLiteral("Befejezés"), MenuItem3);
    MenuItem23 = item(befejezes, "MenuItem23", QStringLiteral("Kilépés"), &Tfomenu::MenuItem23Click);
}

void Tfomenu::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    // The layout places the menu bar at the top of the window, outside its contents margins.
    layout->setMenuBar(MainMenu1);
    layout->setContentsMargins(9, 6, 9, 8);
    layout->setSpacing(6);

    // Top: the register buttons with their pictures, the picture panel on the right.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Fixed at 96 by 90, so the picture inside, scaled to fit, keeps that size whatever the
    // window's width.
    Panel1->setFixedSize(96, 90);
    Panel1->setFocusPolicy(Qt::StrongFocus);
    keepOwnColour(Panel1);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/fomenu.png")));
    Image1->setScaledContents(true);
    auto *panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(2, 2, 2, 2);
    panel1Layout->addWidget(Image1);

    BitBtn1 = button("BitBtn1", QStringLiteral("Ügyfelek"), &Tfomenu::MenuItem6Click);
    Button1 = button("Button1", QStringLiteral("Számlatétel szótár"), &Tfomenu::MenuItem5Click);
    Button3 = button("Button3", QStringLiteral("Települések"), &Tfomenu::MenuItem7Click);
    Button4 = button("Button4", QStringLiteral("VTSZ számok"), &Tfomenu::MenuItem8Click);
    Button2 = button("Button2", QStringLiteral("Esemény karton"), &Tfomenu::Button2Click);

    // Builds a two-row grid: each column holds the button's picture above the button, every button
    // is at least 30 pixels tall, and all columns stretch equally, so the five register buttons
    // split their row's width into five equal parts.
    const auto buttonRow = [this](std::initializer_list<std::pair<QPushButton *, const char *>> buttons) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(3);
        int column = 0;
        for (const auto &[pushButton, pictureName] : buttons) {
            grid->addWidget(picture(QLatin1String(pictureName), this), 0, column);
            pushButton->setMinimumHeight(30);
            grid->addWidget(pushButton, 1, column);
            grid->setColumnStretch(column, 1);
            ++column;
        }
        return grid;
    };

    auto *top = new QHBoxLayout;
    // The button grid takes all the spare width, while the fixed picture panel stays at the top
    // right, 24 pixels away.
    top->addLayout(buttonRow({{BitBtn1, "ugyfelek"},
                              {Button1, "cikktorzs"},
                              {Button3, "varosok"},
                              {Button4, "vtsz"},
                              {Button2, "karton"}}),
                   1);
    top->addSpacing(24);
    top->addWidget(Panel1, 0, Qt::AlignTop);
    layout->addLayout(top);

    // Middle: the issuer line, and the progress line of the conversions.
    Label1 = new QLabel(QStringLiteral("A számlák kiállítója:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    labtulajdonos = new QLabel(this);
    labtulajdonos->setObjectName(QStringLiteral("labtulajdonos"));
    QFont issuerFont = labtulajdonos->font();
    issuerFont.setBold(true);
    issuerFont.setPointSizeF(issuerFont.pointSizeF() * 1.3);
    labtulajdonos->setFont(issuerFont);
    // The progress line takes its room from the issuer line while it shows,
    // rather than widening the window.
    labtulajdonos->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    uzenet = new QLabel(this);
    uzenet->setObjectName(QStringLiteral("uzenet"));
    uzenet->setFrameStyle(QFrame::Panel | QFrame::Raised);
    uzenet->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    uzenet->setFixedSize(364, 22);
    keepOwnColour(uzenet);
    // Starts hidden; the conversion commands receive it as their progress line.
    uzenet->hide();

    auto *issuerText = new QVBoxLayout;
    issuerText->setSpacing(1);
    issuerText->addWidget(Label1);
    issuerText->addWidget(labtulajdonos);
    auto *middle = new QHBoxLayout;
    middle->addWidget(picture(QStringLiteral("kiallito"), this));
    middle->addLayout(issuerText, 1);
    middle->addWidget(uzenet);
    // Equal stretches above and below keep the issuer row midway between the two button rows when
    // the window grows taller.
    layout->addStretch(1);
    layout->addLayout(middle);
    layout->addStretch(1);

    // Second row: settings, information and the invoicing commands.
    BitBtn2 = button("BitBtn2", QStringLiteral("Beállítás"), &Tfomenu::BitBtn2Click);
    BitBtn4 = button("BitBtn4", QStringLiteral("Szinek"), &Tfomenu::BitBtn4Click);
    BitBtn3 = button("BitBtn3", QStringLiteral("Információ"), &Tfomenu::BitBtn3Click);
    BitBtn5 = button("BitBtn5", QStringLiteral("Hang"), &Tfomenu::BitBtn5Click);
    Button5 = button("Button5", QStringLiteral("Számlázás (belföld)"), &Tfomenu::Button5Click);
    BitBtn6 = button("BitBtn6", QStringLiteral("Számlázás (EU)"), &Tfomenu::BitBtn6Click);
    layout->addLayout(buttonRow({{BitBtn2, "beallitas"},
                                 {BitBtn4, "szinek"},
                                 {BitBtn3, "informacio"},
                                 {BitBtn5, "hang"},
                                 {Button5, "belfold"},
                                 {BitBtn6, "eu"}}));

    // Bottom: the status panel.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setFixedSize(774, 45);
    keepOwnColour(Panel2);
    auto *status = new QHBoxLayout(Panel2);
    status->setContentsMargins(8, 2, 8, 2);
    // Each status line is a picture followed by a label that takes the spare width;
    // showStatusLines fills in the labels' texts.
    const auto statusLine = [this, status](const char *name, const char *pictureName) {
        auto *label = new QLabel(Panel2);
        label->setObjectName(QLatin1String(name));
        status->addWidget(picture(QLatin1String(pictureName), Panel2));
        status->addWidget(label, 1);
        return label;
    };
    lleporello = statusLine("lleporello", "nyomtato");
    lbizonylaton_kell_kedvezmenysor = statusLine("lbizonylaton_kell_kedvezmenysor", "kedvezmeny");
    lvonalkodolvaso = statusLine("lvonalkodolvaso", "vonalkod");
    // Centred, because its width is fixed while the window's may grow.
    layout->addWidget(Panel2, 0, Qt::AlignHCenter);
}

// --- creation ---

void Tfomenu::FormCreate()
{
    // The sample record is written before loadSettings, which would otherwise append a blank
    // record to the new table; the colours are read only after the settings, and the background is
    // set from szin01 once they are in.
    appendSampleSettings();
    format::setDateSettings({QStringLiteral("yyyy.mm.dd"), QLatin1Char('.'), QStringLiteral("yyyy.mm.dd"),
                             QLatin1Char(':')});
    loadSettings();
    // The greeting is no reason to leave the window half made: a player that
    // cannot be started is reported, and the status lines, the issuer line,
    // the search options and the colours are set all the same.
    if (settings::hangkell)
        ui::runGuarded([this] { hang(QStringLiteral("üdv")); });
    showStatusLines();
    // irszvaros already joins the postcode and the town, so the issuer line reads owner, postcode
    // and town, then address, separated by single spaces.
    labtulajdonos->setText(settings::tulajdonos + QLatin1Char(' ') + settings::irszvaros + QLatin1Char(' ')
                           + settings::cim);
    // The search option is set here for the whole run; it is not read from the settings record.
    settings::keresopcio = {.caseInsensitive = true, .partialKey = true};
    loadColours();
    // Uses szin01 as loadColours has just left it.
    setColor(settings::szin01);
}

void Tfomenu::appendSampleSettings()
{
    // A new data folder starts with a sample issuer, so that the first
    // invoice can be tried at once.
    if (QFileInfo::exists(table1->absoluteFileName()))
        return;
    // Reached only when the settings file is missing; an existing but empty table is left to
    // loadSettings, which appends a blank record to it.
    table1->open();
    table1->append();
    // The year comes from shell::today(), so a test's FixedToday decides it; the yyyy format gives
    // four digits.
    table1AKTEV->setAsString(shell::today().toString(QStringLiteral("yyyy")));
    table1TULAJDONOS->setAsString(QStringLiteral("Demó KFT "));
    table1TULAJDON1->setAsString(QStringLiteral("Bemutató "));
    table1ADOSZAM->setAsString(QStringLiteral("12345678-1-11"));
    table1EUADOSZAM->setAsString(QStringLiteral("HU12345678"));
    table1IRSZAM->setAsString(QStringLiteral("9999"));
    table1VAROS->setAsString(QStringLiteral("9999 Üveghegy"));
    table1CIM->setAsString(QStringLiteral("seholsincs utca -3"));
    table1BANK->setAsString(QStringLiteral("12345678-12345678-12345678"));
    table1ALAIRAS->setAsString(QStringLiteral("Kiállította"));
    table1EUBANK->setAsString(QStringLiteral("XX-12345678-12345678"));
    table1BF_SZAM->setAsString(QStringLiteral("BF 00000000"));
    table1SWIFTKOD->setAsString(QStringLiteral("SW 99999999"));
    table1PELDANYSZ->setAsInteger(2);
    table1KELLKESES->setAsBoolean(true);
    table1KELLSZOVEG->setAsBoolean(true);
    table1SZ_SZOVEG->setAsString(QStringLiteral("Köszönjük hogy nálunk vásárolt."));
    table1K_SZOVEG->setAsString(
        QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese. Ezt érvényesítjük."));
    // Posted and closed here; loadSettings opens the table again and reads this record.
    table1->post();
    table1->close();
}

void Tfomenu::loadSettings()
{
    table1->open();
    // An empty table gets a blank record, whose empty AKTEV the next step then sets.
    if (table1->isEmpty())
        table1->append();
    // Every invoice number begins with the year setting, so it is never
    // left empty; a year already set is kept whatever the date.
    if (table1AKTEV->asString().isEmpty()) {
        table1->edit();
        table1AKTEV->setAsString(QStringLiteral("2012"));
        table1->post();
    }
    settings::tulajdonos = table1TULAJDONOS->asString();
    settings::adoszam = table1ADOSZAM->asString();
    settings::irszam = table1IRSZAM->asString();
    settings::irszvaros = table1IRSZAM->asString() + QLatin1Char(' ') + table1VAROS->asString();
    settings::cim = table1CIM->asString();
    settings::aktev = table1AKTEV->asString();
    settings::eubank = table1EUBANK->asString();
    settings::szovegkell = table1KELLSZOVEG->asBoolean();
    settings::szszoveg = table1SZ_SZOVEG->asString();
    settings::keseskell = table1KELLKESES->asBoolean();
    settings::kszoveg = table1K_SZOVEG->asString();
    settings::leporello = table1LEPORELLO->asBoolean();
    settings::peldanysz = table1PELDANYSZ->asInteger();
    // Three switches live in the generic LOGIKA columns: LOGIKA4 gives kerekites, LOGIKA2 gives
    // vonalkodkereses and LOGIKA5 gives kedvezmenysor.
    settings::kerekites = table1LOGIKA4->asBoolean();
    settings::hangkell = table1KELLSOUND->asBoolean();
    settings::logokell = table1KELLLOGO->asBoolean();
    settings::jelszokell = table1KELLJELSZO->asBoolean();
    settings::vonalkodkereses = table1LOGIKA2->asBoolean();
    settings::kedvezmenysor = table1LOGIKA5->asBoolean();
}

void Tfomenu::showStatusLines()
{
    // Each line shows one of two fixed texts chosen by its switch; for leporello, true gives the
    // single-sheet text and false the continuous-form text.
    lvonalkodolvaso->setText(settings::vonalkodkereses ? QStringLiteral("Vonalkód keresés: bekapcsolva.")
                                                       : QStringLiteral("Vonalkód keresés: kikapcsolva."));
    lleporello->setText(settings::leporello ? QStringLiteral("Nyomtatás: egy lapos papirra. ")
                                            : QStringLiteral("Nyomtatás: leporellóra."));
    lbizonylaton_kell_kedvezmenysor->setText(settings::kedvezmenysor ? QStringLiteral("A kedvezmény: látható.")
                                                                     : QStringLiteral("A kedvezmény: nem látható."));
}

void Tfomenu::loadColours()
{
    tszinek->open();
    // Only the data module writes the defaults into the file (at the first
    // start); an empty table means the defaults are in use.
    if (tszinek->isEmpty()) {
        settings::setColours(defaultColours);
        return;
    }
    // Otherwise stringToColour parses slot i of tszinekSZIN into the variable that
    // settings::szinek[i] points to, for as many slots as tszinekSZIN has; only the record the
    // table opens on is read.
    for (std::size_t i = 0; i < tszinekSZIN.size(); ++i)
        *settings::szinek[i] = stringToColour(tszinekSZIN[i]->asString());
}

void Tfomenu::hang(const QString &nev)
{
    // Only the names "üdv" and "vége" start a player command; any other name does nothing.
    if (nev == QStringLiteral("üdv"))
        ui::startDetached(QStringLiteral("play start.wav"));
    else if (nev == QStringLiteral("vége"))
        ui::startDetached(QStringLiteral("play vege.wav"));
}

void Tfomenu::fejlalatt()
{
    ui::MessageBox::information(QStringLiteral("A programrész fejlesztés alatt."));
}

// Each table's before-open hook points it at the data folder, so every open reads that folder's
// file.
void Tfomenu::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tfomenu::tptablaBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tfomenu::tszinekBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

// --- commands ---

void Tfomenu::MenuItem5Click()
{
    // The registers are created at start and live until the end; these commands only show them
    // modally.
    fforaktar->showModal();
}

void Tfomenu::MenuItem6Click()
{
    fugyfelek->showModal();
}

void Tfomenu::MenuItem7Click()
{
    varosok->showModal();
}

void Tfomenu::MenuItem8Click()
{
    itjsztj->showModal();
}

void Tfomenu::Button2Click()
{
    // Freed when the command ends, shown or not.
    const auto card = ui::createForm(forakkarton, this);

    // The stock register is borrowed as a picker: its first button reads Kiválasztás and its third
    // button shows while it is open. Both go back to their normal state afterwards, so the plain
    // register command sees it unchanged.
    fforaktar->button1->setText(QStringLiteral("Kiválasztás"));
    fforaktar->button3->setVisible(true);
    fforaktar->showModal();
    fforaktar->button1->setText(QStringLiteral("Kilépés"));
    fforaktar->button3->setVisible(false);
    // A cancelled pick leaves registers::pickCancelled in the betuk field; the field is cleared
    // either way, so the next opening starts empty.
    const bool cancelled = fforaktar->betuk->text() == registers::pickCancelled;
    fforaktar->betuk->clear();
    if (cancelled)
        return;
    // The picked product's code and name come from the register's current record and reach the
    // card through the settings namespace.
    settings::kartonkod = fforaktar->table1KOD->asString();
    settings::kartonnev = fforaktar->table1NEV->asString();

    // Its first activation builds the card of kartonkod and kartonnev.
    card->showModal();
}

void Tfomenu::MenuItem4Click()
{
    const auto window = ui::createForm(naptar, this);
    window->showModal();
    window->hide();
}

void Tfomenu::Button5Click()
{
    // The register prints through this window's settings and print-parameter tables.
    const auto window = ui::createForm(eladasok, this, invoicing::PrintTables{table1, tptabla});
    // Positioned on the header table's last record before the register shows.
    window->table1->last();
    window->showModal();
}

void Tfomenu::BitBtn6Click()
{
    // The foreign-currency register gets the same two print tables and the same opening position.
    const auto window = ui::createForm(eladasok_deviza, this, invoicing::PrintTables{table1, tptabla});
    window->table1->last();
    window->showModal();
}

void Tfomenu::BitBtn2Click()
{
    {
        // The inner block frees the form before the notice, so the form is off the screen when the
        // message shows.
        const auto form = ui::createForm(regisztracio1, this);
        form->showModal();
    }
    // The settings are loaded only at start, so the program ends here,
    // whether or not the form saved anything.
    ui::MessageBox::information(
        QStringLiteral("Az esetleges változtatások érvényesítéséhez a programot ujra kell indítani."));
    // Closing the main window ends the event loop through its finished signal, so this command
    // ends the program.
    close();
}

void Tfomenu::BitBtn4Click()
{
    // Unlike BitBtn2Click, the notice comes first, and the program keeps running after the colour
    // form closes.
    ui::MessageBox::information(QStringLiteral(" A beállítások érvényesítéséhez \r a programot újra kell indítani."));
    const auto form = ui::createForm(szinbeallitas, this);
    form->showModal();
}

void Tfomenu::MenuItem11Click()
{
    auto module = std::make_unique<Tnyomtatasok>(this);
    // The filter is cleared and switched off, so the list covers every invoice header.
    module->tmszkifej->setFilter(QString());
    module->tmszkifej->setFiltered(false);
    showInvoiceList(std::move(module), QStringLiteral("szamlak.lrf"));
}

void Tfomenu::MenuItem12Click()
{
    // Every header passes: the template itself picks the unpaid invoices.
    auto module = std::make_unique<Tnyomtatasok>(this);
    module->tmszkifej->setFiltered(true);
    showInvoiceList(std::move(module), QStringLiteral("szamlak_fizetetlen.lrf"));
}

void Tfomenu::showInvoiceList(std::unique_ptr<Tnyomtatasok> module, const QString &templateName)
{
    // The global nyomtatasok points at the module being shown.
    nyomtatasok = module.get();
    module->frreport->addDataSet(QStringLiteral("System"), &frDBDataSetSystem);
    // The prepared pages keep the issuer they read, so the settings table is
    // closed again when the preview is up, and also when the list fails.
    const auto closeSettings = qScopeGuard([this] { table1->close(); });
    table1->open();
    module->frreport->loadFromFile(templateName);
    module->frreport->prepareReport();
    // A failed list leaves no module behind; a shown one lives until its
    // preview closes and is then freed with its table and report.
    connect(module->frreport, &report::Report::previewClosed, module.get(), &QObject::deleteLater);
    module->frreport->showPreparedReport(this);
    module.release(); // this window owns it until then
}

void Tfomenu::MenuItem18Click()
{
    if (!ui::MessageBox::confirm(QStringLiteral(" Valóban törli a bizonylatokat ?\n"
                                                "Ha ezt a pontot futtatja, véglegesen törlődnek a bizonylatai.\n"
                                                " \n"
                                                "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL "
                                                "dolgozott.")))
        return;
    // Uses the year loaded at start, not the current date.
    maintenance::deleteAllInvoices(settings::aktev);
    ui::MessageBox::information(QStringLiteral("A törlés befejeződött."));
}

void Tfomenu::MenuItem24Click()
{
    // Runs without a confirmation, unlike the invoice deletion, and reports completion once
    // changeVat25To27 returns.
    maintenance::changeVat25To27();
    ui::MessageBox::information(QStringLiteral("Az ÁFA konverziója befejeződött."));
}

void Tfomenu::MenuItem28Click()
{
    // Takes effect at the next start: the running settings values stay.
    conversion::announceDone(conversion::convertSettings(*table1));
}

void Tfomenu::MenuItem29Click()
{
    // The customer, product, calendar and town conversions show their progress in uzenet;
    // announceDone receives each one's result.
    conversion::announceDone(conversion::convertCustomers(*uzenet));
}

void Tfomenu::MenuItem30Click()
{
    conversion::announceDone(conversion::convertProducts(*uzenet));
}

void Tfomenu::MenuItem31Click()
{
    conversion::announceDone(conversion::convertCalendar(*uzenet));
}

void Tfomenu::MenuItem32Click()
{
    conversion::announceDone(conversion::convertTowns(*uzenet));
}

void Tfomenu::BitBtn3Click()
{
    // The global about points at the box while it is shown; the box is freed when the command
    // ends.
    const auto box = ui::createForm(about, this);
    box->showModal();
}

void Tfomenu::BitBtn5Click()
{
    fejlalatt();
}

void Tfomenu::MenuItem14Click()
{
    const auto window = ui::createForm(mentes, this);
    window->showModal();
}

void Tfomenu::MenuItem15Click()
{
    fejlalatt();
}

void Tfomenu::MenuItem23Click()
{
    // The about box is shown and dismissed first; only then does the main window close, which ends
    // the run.
    BitBtn3Click();
    close();
}
