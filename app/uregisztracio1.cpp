/*
 * Builds and runs the settings form over the settings table. The constructor sets up the table,
 * hooks its open to the data folder and lays out data-aware edits, memos and check boxes that all
 * share Datasource1. FormCreate opens the table, appending a record if it is empty, and leaves it
 * in edit state. FormActivate fills six plain check boxes once. "Rendben" writes pending edits,
 * copies the boxes into fields and program settings, then posts and closes the table. Any other
 * exit discards pending edits in done.
 */
#include "app/uregisztracio1.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// clMoneyGreen: the form keeps its own colour whatever the colour settings say.
constexpr quint32 moneyGreen = 0xC0DCC0;

// Only the Base role changes, so an edit's text area is white while the rest of its palette stays
// as inherited from the green form.
void whiteBackground(QWidget *control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, Qt::white);
    control->setPalette(palette);
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The table and data source are built in the initialiser list because every data-aware control
// created below binds to Datasource1 and the lambdas capture it.
Tregisztracio1::Tregisztracio1(QWidget *parent)
    : ui::Form(parent), table1(new dbase::Table(this)), Datasource1(new dbase::DataSource(table1, this))
{
    setObjectName(QStringLiteral("regisztracio1"));
    setCaption(QStringLiteral("Program beállítása"));
    setColor(moneyGreen);

    table1->setObjectName(QStringLiteral("table1"));
    data::setUpTable(*table1, data::tables::settings());
    data::addLayoutFields(*table1);
    // Set before any open, so each later open, including those in FormCreate and FormActivate,
    // first passes through table1BeforeOpen.
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    Datasource1->setObjectName(QStringLiteral("Datasource1"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    // A data-aware edit at (row, column), `span` grid columns wide.
    const auto boundEdit = [&](const char *fieldName, int limit, int column, int span) {
        auto *control = new ui::DBEdit(this);
        // Named before it is appended, so numbering starts at 1: the fourth edit created gets the
        // name DBEdit4.
        control->setObjectName(QStringLiteral("DBEdit%1").arg(edits.size() + 1));
        control->setDataSource(Datasource1);
        control->setDataField(QLatin1String(fieldName));
        // A limit of 0 leaves the length unlimited; PELDANYSZ is the only field passed 0.
        if (limit > 0)
            control->setMaxLength(limit);
        whiteBackground(control);
        grid->addWidget(control, row, column, 1, span);
        edits.append(control);
        return control;
    };
    // ... with its label in the column before it.
    const auto edit = [&](const QString &caption, const char *fieldName, int limit, int column, int span = 1) {
        auto *label = new QLabel(caption, this);
        grid->addWidget(label, row, column);
        ui::DBEdit *control = boundEdit(fieldName, limit, column + 1, span);
        label->setBuddy(control);
        return control;
    };

    // The year sits alone on row 0 in the right half: its label goes in column 2 and the edit in
    // column 3.
    edit(QStringLiteral("Aktuális év:"), "AKTEV", 4, 2)->setMaximumWidth(60);
    ++row;
    edit(QStringLiteral("Számlakiállító neve:"), "TULAJDONOS", 50, 0, 3);
    ++row;
    edit(QStringLiteral("Név folytatása ( 2 sor ):"), "TULAJDON1", 50, 0, 3);
    ++row;
    edit(QStringLiteral("Adószám:"), "ADOSZAM", 13, 0);
    edit(QStringLiteral("EU adószám:"), "EUADOSZAM", 13, 2);
    ++row;
    // The postcode and the town share a row under one label.
    edit(QStringLiteral("Település irszám és neve:"), "IRSZAM", 6, 0)->setMaximumWidth(70);
    // It has no label of its own; placed at column 2 with span 2, it fills the right half of the
    // postcode's row.
    boundEdit("VAROS", 20, 2, 2);
    ++row;
    edit(QStringLiteral("Címe:"), "CIM", 40, 0, 3);
    ++row;
    edit(QStringLiteral("Telefon:"), "TELEFON", 40, 0);
    edit(QStringLiteral("Telefax:"), "FAX", 40, 2);
    ++row;
    edit(QStringLiteral("Mail:"), "EMAIL", 40, 0);
    edit(QStringLiteral("WEB:"), "WEB", 40, 2);
    ++row;
    edit(QStringLiteral("Belföldi bankszámlaszám:"), "BANK", 40, 0, 3);
    ++row;
    edit(QStringLiteral("Külföldi bankszámlaszám:"), "EUBANK", 40, 0, 3);
    ++row;
    edit(QStringLiteral("IBAN kód:"), "IBAN_CODE", 40, 0);
    edit(QStringLiteral("SWIFT kód"), "SWIFTKOD", 40, 2);
    ++row;

    // The logo with its option, and the signing person right of it.
    szamlalogo = new QLabel(this);
    szamlalogo->setObjectName(QStringLiteral("szamlalogo"));
    szamlalogo->setPixmap(QPixmap(QStringLiteral(":/MAINICON"))
                              .scaled(87, 87, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    szamlalogo->setScaledContents(true);
    szamlalogo->setFixedSize(69, 61);
    szamlalogo->setToolTip(
        QStringLiteral("Kattintson a képre, ha változtatott a logón és látni kivánja a változásokat."));
    kelllogo = checkBox(this, "kelllogo", QStringLiteral("Kell logó a számlán."));
    auto *logo = new QHBoxLayout;
    logo->addWidget(szamlalogo);
    logo->addWidget(kelllogo);
    logo->addStretch(1);
    // The logo block spans two grid rows in columns 0–1. ALAIRAS fills only the first of those
    // rows on the right, so the row counter is advanced twice before the next pair.
    grid->addLayout(logo, row, 0, 2, 2);
    edit(QStringLiteral("Számlakiállitó neve:"), "ALAIRAS", 40, 2);
    ++row;
    ++row;
    edit(QStringLiteral("Számla példányszáma:"), "PELDANYSZ", 0, 0)->setMaximumWidth(60);
    edit(QStringLiteral("Esetleges telephelykód:"), "TELEPHELYK", 4, 2)->setMaximumWidth(60);
    // Only the edit columns 1 and 3 stretch, so the label columns keep their natural width when
    // the form is resized.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const auto dbCheckBox = [this](const char *name, const QString &caption, const char *fieldName) {
        auto *box = new ui::DBCheckBox(this);
        box->setObjectName(QLatin1String(name));
        box->setText(caption);
        box->setDataSource(Datasource1);
        box->setDataField(QLatin1String(fieldName));
        return box;
    };
    const auto memo = [this](const char *name, const char *fieldName) {
        auto *control = new ui::DBMemo(this);
        control->setObjectName(QLatin1String(name));
        control->setDataSource(Datasource1);
        control->setDataField(QLatin1String(fieldName));
        control->setColor(0xFFFFFF);
        control->setTabChangesFocus(true);
        // The memo height comes from the font, not fixed pixels: two line spacings plus 12 for the
        // frame and margins.
        control->setFixedHeight(2 * control->fontMetrics().lineSpacing() + 12); // two lines
        return control;
    };
    DBCheckBox3 = dbCheckBox(
        "DBCheckBox3", QStringLiteral("A számlázás nem leporellóra történik, ( egylapos formában - levélpapirra )."),
        "LEPORELLO");
    DBCheckBox3->setToolTip(QStringLiteral("Itt kell meghatározni a számla papirtipusát. \n"
                                           "Leporelló esetén másképp kell kezelni a \n"
                                           "számozási rendszert mint az egylapos számla esetén."));
    kesedelemszoveg = memo("kesedelemszoveg", "K_SZOVEG");
    DBCheckBox1 = dbCheckBox("DBCheckBox1", QStringLiteral("Kell késedelmi pótlék figyelmeztetés a számlán."),
                             "KELLKESES");
    Megjegyzesszoveg = memo("Megjegyzesszoveg", "SZ_SZOVEG");
    DBCheckBox2 = dbCheckBox("DBCheckBox2", QStringLiteral("Kell általános megjegyzés a számlán."), "KELLSZOVEG");

    grafikusszamla = checkBox(this, "grafikusszamla", QStringLiteral("Grafikus számlaformátumot kivánja használni. "));
    ch_kerekites = checkBox(this, "ch_kerekites", QStringLiteral("Készpénzes számlákat öttel oszthatóra kerekítjük."));
    chkvonalkodolvaso = checkBox(this, "chkvonalkodolvaso", QStringLiteral("Volnalkódolvasó használata"));
    kellhang = checkBox(this, "kellhang", QStringLiteral("A program használjon hangjelzéseket"));
    kelljelszo = checkBox(this, "kelljelszo", QStringLiteral("Jelszós védelem használata"));

    button2 = new QPushButton(QStringLiteral("Rendben"), this);
    button2->setObjectName(QStringLiteral("button2"));
    QFont bold = button2->font();
    bold.setBold(true);
    button2->setFont(bold);
    button2->setMinimumSize(110, 30);
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(3);
    layout->addLayout(grid);
    // Check boxes as wide as their texts: a click beside the text hits nothing.
    layout->addWidget(DBCheckBox3, 0, Qt::AlignLeft);
    layout->addWidget(kesedelemszoveg);
    layout->addWidget(DBCheckBox1, 0, Qt::AlignLeft);
    layout->addWidget(Megjegyzesszoveg);
    layout->addWidget(DBCheckBox2, 0, Qt::AlignLeft);
    layout->addSpacing(4);
    for (QCheckBox *option : {grafikusszamla, ch_kerekites, chkvonalkodolvaso, kellhang, kelljelszo})
        layout->addWidget(option, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(button2, 0, Qt::AlignRight);

    setClientSize(556, 694);
    setCentredOnDesktop(true);
}

Tregisztracio1::~Tregisztracio1() = default;

// The field is looked up by name on every call. A name the table lacks yields whatever fieldByName
// returns, and the callers use the result directly.
dbase::Field *Tregisztracio1::field(const char *name) const
{
    return table1->fieldByName(QLatin1String(name));
}

// This is a linear search over the edits in creation order, returning the first one whose bound
// field name matches exactly.
ui::DBEdit *Tregisztracio1::editFor(const QString &fieldName) const
{
    for (ui::DBEdit *control : edits) {
        if (control->dataField() == fieldName)
            return control;
    }
    return nullptr;
}

void Tregisztracio1::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tregisztracio1::FormCreate()
{
    // The table must be open before isEmpty can be asked. The appended record is posted at once,
    // so it exists even if the user never saves.
    table1->open();
    // A settings table without a record still gets one to edit, kept even
    // when the form is then left without saving.
    if (table1->isEmpty()) {
        table1->append();
        field("ADOSZAM")->setAsString(QStringLiteral("12345678901"));
        table1->post();
    }
    // The record stays in edit state so the data-aware controls write into it until Button2Click
    // posts it or the table is closed.
    table1->edit();
}

void Tregisztracio1::FormActivate()
{
    table1->open();
    // Filled once: a message box over the form (a refused copy count)
    // activates it again, and must not undo what the user ticked.
    if (std::exchange(m_boxesFilled, true))
        return;
    // The first three boxes come from the program's settings values and the last three from the
    // record's fields, so the two sources can differ.
    kelllogo->setChecked(settings::logokell);
    kellhang->setChecked(settings::hangkell);
    kelljelszo->setChecked(settings::jelszokell);
    grafikusszamla->setChecked(field("LOGIKA1")->asBoolean());
    chkvonalkodolvaso->setChecked(field("LOGIKA2")->asBoolean());
    ch_kerekites->setChecked(field("LOGIKA4")->asBoolean());
}

void Tregisztracio1::Button2Click()
{
    // What is still typed in an edit belongs to the record being saved.
    ui::writePendingEdits(this);
    // Called after writePendingEdits so the record is in edit state before the field writes below.
    table1->edit();

    field("KELLSOUND")->setAsBoolean(kellhang->isChecked());
    settings::hangkell = kellhang->isChecked();
    // Unticked, the password option is cleared like the others: the box
    // shows the stored value, so leaving it unticked means "off".
    field("KELLJELSZO")->setAsBoolean(kelljelszo->isChecked());
    // The setting is read back from the field just written, so it holds what the field actually
    // stored.
    settings::jelszokell = field("KELLJELSZO")->asBoolean();

    // These values were edited in place through data-aware controls, so they are taken from the
    // fields rather than from any widget.
    settings::szovegkell = field("KELLSZOVEG")->asBoolean();
    settings::szszoveg = field("SZ_SZOVEG")->asString();
    settings::keseskell = field("KELLKESES")->asBoolean();
    settings::kszoveg = field("K_SZOVEG")->asString();
    settings::tulajdonos = field("TULAJDONOS")->asString();
    settings::cim = field("CIM")->asString();
    settings::irszvaros = field("VAROS")->asString();
    // The main window may not exist. When it does, its label reads owner, town and address joined
    // by single spaces.
    if (fomenu)
        fomenu->labtulajdonos->setText(settings::tulajdonos + QLatin1Char(' ') + settings::irszvaros
                                       + QLatin1Char(' ') + settings::cim);

    settings::logokell = kelllogo->isChecked();
    field("KELLLOGO")->setAsBoolean(settings::logokell);
    field("LOGIKA1")->setAsBoolean(grafikusszamla->isChecked());
    field("LOGIKA2")->setAsBoolean(chkvonalkodolvaso->isChecked());
    field("LOGIKA4")->setAsBoolean(ch_kerekites->isChecked());

    // The record is posted before the table closes, so the close drops nothing. accept then
    // reaches done with Accepted, which skips the discard.
    table1->post();
    table1->close();
    accept();
}

void Tregisztracio1::done(int result)
{
    // Only "Rendben" saves: any other way out drops what the boxes still hold.
    if (result != QDialog::Accepted)
        ui::discardPendingEdits(this);
    table1->close();
    ui::Form::done(result);
}

void Tregisztracio1::FormClose()
{
    // Closing here as well as in done means the table is closed whichever of the two paths the
    // form leaves by.
    table1->close();
}
