/*
 * Builds and runs the name-day calendar window. The constructor sets up the calendar table and its
 * field objects first, then the year box, the search box, the grid and the editors of the current
 * day, all bound through one data source. FormCreate opens the table, applies the colour settings
 * and shows the current year. Keys typed into the grid feed the type-ahead search, which tries the
 * code index and then the name index through searchStep. Enter in the search box does a partial
 * locate on the code in which letter case counts.
 */
#include "app/Unaptar.h"

#include "app/Today.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"
#include "registers/RegisterForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives the table its object name and the calendar definition before any field object is added to
// it.
dbase::Table *setUp(dbase::Table *table)
{
    table->setObjectName(QStringLiteral("table1"));
    data::setUpTable(*table, data::tables::calendar());
    return table;
}

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Members are initialised in declaration order, so table1 is set up before the field initialisers
// use it. NEV is added directly with width 60 rather than through the stored layout.
Tnaptar::Tnaptar(QWidget *parent)
    : ui::Form(parent), table1(setUp(new dbase::Table(this))), Datasource1(new dbase::DataSource(table1, this)),
      table1KOD(data::addLayoutField(*table1, "KOD")),
      table1NEV(table1->addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 60)),
      table1SZURO(data::addLayoutField(*table1, "SZURO")), table1FKOD(data::addLayoutField(*table1, "FKOD")),
      table1INFORMACIO(data::addLayoutField(*table1, "INFORMACIO"))
{
    setObjectName(QStringLiteral("naptar"));
    setCaption(QStringLiteral("Naptár"));
    // The hook is set before anything opens the table, so the open in FormCreate already finds the
    // data folder.
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    Datasource1->setObjectName(QStringLiteral("Datasource1"));

    cmbaktev = new QComboBox(this);
    cmbaktev->setObjectName(QStringLiteral("cmbaktev"));
    cmbaktev->setEditable(true);
    cmbaktev->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &[from, to] : {std::pair(2009, 2020), std::pair(2011, 2020)}) {
        for (int year = from; year <= to; ++year)
            cmbaktev->addItem(QString::number(year));
    }

    betuk = new QLineEdit(this);
    betuk->setObjectName(QStringLiteral("betuk"));
    ui::onKeyPress(betuk, [this](QChar &key) { betukKeyPress(key); });

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont larger = DBGrid1->font();
    larger.setPixelSize(16);
    DBGrid1->setFont(larger);
    DBGrid1->setDataSource(Datasource1);
    // Two read-only columns: KOD as "Nap", 64 pixels wide, and NEV as "Névnap", 350 pixels wide.
    DBGrid1->setColumns({{QStringLiteral("KOD"), QStringLiteral("Nap"), 64, {}, false, {}, {}},
                         {QStringLiteral("NEV"), QStringLiteral("Névnap"), 350, {}, false, {}, {}}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->verticalHeader()->setMinimumSectionSize(25);
    DBGrid1->verticalHeader()->setDefaultSectionSize(25);
    // Every key typed in the grid goes to the type-ahead search below.
    ui::onKeyPress(DBGrid1, [this](QChar &key) { DBGrid1KeyPress(key); });

    DBEdit2 = new ui::DBEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(Datasource1);
    DBEdit2->setDataField(QStringLiteral("KOD"));
    DBEdit2->setMaxLength(5);
    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(Datasource1);
    DBEdit1->setDataField(QStringLiteral("NEV"));
    // 60 matches the width given to the NEV field object in the constructor.
    DBEdit1->setMaxLength(60);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Datasource1);
    DBMemo1->setDataField(QStringLiteral("INFORMACIO"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(70);

    button2 = new QPushButton(QStringLiteral("Mégse"), this);
    button2->setObjectName(QStringLiteral("button2"));
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));

    auto *top = new QGridLayout;
    top->addWidget(labelFor(QStringLiteral("Vizsgált év"), cmbaktev, this), 0, 0);
    top->addWidget(cmbaktev, 1, 0);
    top->addWidget(labelFor(QStringLiteral("Keresés"), betuk, this), 0, 1);
    top->addWidget(betuk, 1, 1);
    top->setColumnStretch(1, 1);
    auto *day = new QHBoxLayout;
    day->addWidget(DBEdit2, 1);
    day->addWidget(DBEdit1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button2);
    buttons->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(day);
    layout->addWidget(DBMemo1);
    layout->addLayout(buttons);

    setClientSize(471, 457);
    setCentredOnDesktop(true);
}

Tnaptar::~Tnaptar() = default;

void Tnaptar::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tnaptar::FormCreate()
{
    // The table is opened here, after construction, so the beforeOpen hook and the data folder are
    // in place first.
    table1->open();
    setColor(settings::szin01);
    DBGrid1->setFixedColor(settings::szin07);
    DBGrid1->setColor(settings::szin06);
    DBGrid1->setFontColor(settings::szin08);
    DBMemo1->setColor(settings::szin06);
    // The year is the first four characters of today's date text, shown as the edit text even when
    // it is not among the list items.
    cmbaktev->setEditText(format::dateToStr(shell::today()).left(4));
}

void Tnaptar::FormActivate()
{
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tnaptar::DBGrid1KeyPress(QChar &Key)
{
    // Enter and Escape are left out of the search text and returned unchanged.
    if (Key == QChar(ui::key::Enter) || Key == QChar(ui::key::Escape))
        return;
    betuk->setText(betuk->text() + Key);
    const QString text = betuk->text();
    // The guard on the table lasts until the method returns, so it covers both search steps.
    const registers::ControlsDisabled quiet(*table1);
    // Code first, then name; no order is restored afterwards.
    if (!searchStep(QStringLiteral("ckod"), table1KOD, QStringLiteral("kod"), text)
        && !searchStep(QStringLiteral("cnev"), table1NEV, QStringLiteral("nev"), text))
        betuk->clear();
}

bool Tnaptar::searchStep(const QString &tag, dbase::Field *field, const QString &fieldName, const QString &text)
{
    // Selecting the tag also changes the order of the list, and this order stays after the search.
    table1->setIndexName(tag);
    // The limit is the length of what the day under the cursor holds.
    bool found = false;
    // The length test uses the day under the cursor before the locate. For example, with "Ábel"
    // current, the five-letter text "Ábelx" skips the locate and counts as not found. If the
    // locate with settings::keresopcio lands on "Anna" for the typed "an", the prefix "An" differs
    // from "an", so the step fails.
    if (text.size() <= field->asString().size())
        found = table1->locate(fieldName, text, settings::keresopcio);
    // The locate ignores the letter case; the hit must not.
    return found && field->asString().left(text.size()) == text;
}

void Tnaptar::betukKeyPress(QChar &Key)
{
    if (Key != QChar(ui::key::Enter))
        return;
    // The result of the locate is not checked: when nothing matches, the cursor and the box stay
    // as they are.
    table1->locate(QStringLiteral("kod"), betuk->text(), {.caseInsensitive = false, .partialKey = true});
}

void Tnaptar::Button1Click()
{
    close();
}

void Tnaptar::Button2Click()
{
    // No caller reads the marker: "Mégse" ends the window like "Kilépés".
    betuk->setText(registers::pickCancelled);
    close();
}
