/*
 * Builds and runs the colour settings window. The constructor creates the colour table with ten
 * field objects and fills the colour dialog and the list with the named colours. It then lays out
 * nine rows, each a caption, a picker button and a text edit, under three group panels. FormCreate
 * opens the table and shows every current setting in its row. A picker button shows the colour the
 * dialog holds; saving parses every row back into settings::szinek and writes the table; the
 * default button resets the settings and rewrites the table. Index i of settings::szinek, the row
 * edits and table1SZIN all mean the same colour.
 */
#include "app/Uszinbeallitas.h"

#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/ui/Colours.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// szinek.dbf as the data module creates it, with field objects for SZIN01 ... SZIN10.
std::array<dbase::Field *, 10> setUpColourTable(dbase::Table &table)
{
    // The field names are zero-padded to two digits: i = 0 gives "SZIN01" and i = 9 gives
    // "SZIN10".
    data::setUpTable(table, data::tables::dataModuleSzinek());
    std::array<dbase::Field *, 10> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] =
            data::addLayoutField(table, QStringLiteral("SZIN%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1());
    return fields;
}

QIcon swatch(ColourValue colour)
{
    // A 16×16 pixmap filled with the colour becomes the item's icon in the list.
    QPixmap pixmap(16, 16);
    pixmap.fill(ui::toQColor(colour));
    return QIcon(pixmap);
}

QPushButton *pictureButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(32);
    return button;
}

} // namespace

// table1SZIN is set up from *table1, which relies on table1 being declared before it.
Tszinbeallitas::Tszinbeallitas(QWidget *parent)
    : ui::Form(parent), table1(new dbase::Table(this)),
      table1SZIN(setUpColourTable(*table1)),
      ColorDialog1(new ui::ColorDialog(this))
{
    setObjectName(QStringLiteral("szinbeallitas"));
    setCaption(QStringLiteral("Színek beállítása"));
    table1->setObjectName(QStringLiteral("table1"));
    // The hook is set before FormCreate opens the table, so the open already uses the data folder.
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    QList<quint32> custom;
    // The dialog offers the named colours, in the order of namedColours, as its custom colours.
    for (const NamedColour &named : namedColours)
        custom.append(named.value);
    ColorDialog1->setCustomColors(custom);

    // Rows: group caption (on the group's first row), row caption, button, edit.
    struct Row
    {
        const char *group;
        QString caption;
        // References to the member pointers, so the layout loop assigns Button41…Button49 and
        // Edit1…Edit9 themselves.
        QPushButton *&button;
        QLineEdit *&edit;
        void (Tszinbeallitas::*handler)();
    };
    // Each non-null group starts a new panel. The first row must carry a group, or panelRows would
    // still be null when it is used.
    const Row rows[] = {
        {"Főoldal", QStringLiteral("Alapszin "), Button41, Edit1, &Tszinbeallitas::Button41Click},
        {nullptr, QStringLiteral("Üzenet panel"), Button42, Edit2, &Tszinbeallitas::Button42Click},
        {"Adatbeviteli panel", QStringLiteral("Alapszin "), Button43, Edit3, &Tszinbeallitas::Button43Click},
        {nullptr, QStringLiteral("Adatmező"), Button44, Edit4, &Tszinbeallitas::Button44Click},
        {nullptr, QStringLiteral("Betű"), Button45, Edit5, &Tszinbeallitas::Button45Click},
        {"Adatmegjelenítő ablak", QStringLiteral("Alapszin "), Button46, Edit6, &Tszinbeallitas::Button46Click},
        {nullptr, QStringLiteral("Fejsor"), Button47, Edit7, &Tszinbeallitas::Button47Click},
        {nullptr, QStringLiteral("Betű"), Button48, Edit8, &Tszinbeallitas::Button48Click},
        {nullptr, QStringLiteral("Jelölő sáv"), Button49, Edit9, &Tszinbeallitas::Button49Click},
    };
    auto *groups = new QVBoxLayout;
    groups->setSpacing(2);
    QGridLayout *panelRows = nullptr;
    int number = 1;
    for (const Row &row : rows) {
        // Only a row with a group caption makes a bold caption and a raised panel. Later rows
        // without one go into the last panel made.
        if (row.group) {
            auto *caption = new QLabel(QString::fromUtf8(row.group), this);
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            auto *panel = new QFrame(this);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panelRows = new QGridLayout(panel);
            panelRows->setContentsMargins(8, 4, 8, 4);
            panelRows->setColumnStretch(2, 1);
            groups->addSpacing(6);
            groups->addWidget(caption);
            groups->addWidget(panel);
        }
        // The new row goes on the next free line of the current panel's grid.
        const int line = panelRows->rowCount();
        auto *label = new QLabel(row.caption, this);
        label->setMinimumWidth(110);
        row.button = new QPushButton(QStringLiteral(">"), this);
        // number runs from 1 to 9, so the names are Button41…Button49 and Edit1…Edit9, matching
        // the handlers.
        row.button->setObjectName(QStringLiteral("Button%1").arg(40 + number));
        row.button->setFixedWidth(32);
        connect(row.button, &QPushButton::clicked, this,
                ui::guarded([this, handler = row.handler] { (this->*handler)(); }));
        row.edit = new QLineEdit(this);
        row.edit->setObjectName(QStringLiteral("Edit%1").arg(number));
        row.edit->setAutoFillBackground(true);
        // The caption becomes the buddy of the edit, not of the picker button.
        label->setBuddy(row.edit);
        panelRows->addWidget(label, line, 0);
        panelRows->addWidget(row.button, line, 1);
        panelRows->addWidget(row.edit, line, 2);
        ++number;
    }
    groups->addStretch(1);

    ColorListBox1 = new QListWidget(this);
    ColorListBox1->setObjectName(QStringLiteral("ColorListBox1"));
    // The list shows the same named colours as the dialog, each with its swatch.
    for (const NamedColour &named : namedColours)
        ColorListBox1->addItem(new QListWidgetItem(swatch(named.value), QString::fromLatin1(named.name)));

    button3 = pictureButton(this, "button3", QStringLiteral("Alapértelmezés beállítása, és kilépés"),
                            QStyle::SP_BrowserReload);
    button1 = pictureButton(this, "button1", QStringLiteral("Mentés és kilépés"), QStyle::SP_DialogSaveButton);
    button2 = pictureButton(this, "button2", QStringLiteral("Kilépés érvényesités nélkül"),
                            QStyle::SP_DialogCancelButton);
    connect(button3, &QPushButton::clicked, this, ui::guarded([this] { Button3Click(); }));
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));

    auto *right = new QVBoxLayout;
    right->addWidget(button3);
    right->addWidget(ColorListBox1, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(groups, 3);
    top->addSpacing(12);
    top->addLayout(right, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(button2);
    bottom->addStretch(1);
    bottom->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    setClientSize(690, 476);
    setCentredOnDesktop(true);
}

Tszinbeallitas::~Tszinbeallitas() = default;

std::array<QLineEdit *, 9> Tszinbeallitas::rowEdits() const
{
    // The order matches the row indices used by showColour, chooseColour and Button1Click.
    return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9};
}

void Tszinbeallitas::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tszinbeallitas::showColour(std::size_t row, ColourValue colour)
{
    // at() throws std::out_of_range for any row of 9 or more.
    QLineEdit *edit = rowEdits().at(row);
    // Both the edit's background and its text show the colour, and saving later reads only the
    // text.
    ui::setBaseColour(edit, ui::toQColor(colour));
    edit->setText(colourToString(colour));
}

void Tszinbeallitas::FormCreate()
{
    table1->open();
    // The loop runs over settings::szinek, so that array must not have more entries than the nine
    // rows.
    for (std::size_t row = 0; row < settings::szinek.size(); ++row)
        showColour(row, *settings::szinek[row]);
}

void Tszinbeallitas::chooseColour(std::size_t row)
{
    // The row shows the colour the dialog holds once execute returns. The settings themselves
    // change only when saving.
    ColorDialog1->execute();
    showColour(row, ColorDialog1->color());
}

void Tszinbeallitas::Button41Click() { chooseColour(0); }
void Tszinbeallitas::Button42Click() { chooseColour(1); }
void Tszinbeallitas::Button43Click() { chooseColour(2); }
void Tszinbeallitas::Button44Click() { chooseColour(3); }
void Tszinbeallitas::Button45Click() { chooseColour(4); }
void Tszinbeallitas::Button46Click() { chooseColour(5); }
void Tszinbeallitas::Button47Click() { chooseColour(6); }
void Tszinbeallitas::Button48Click() { chooseColour(7); }
void Tszinbeallitas::Button49Click() { chooseColour(8); }

void Tszinbeallitas::Button1Click()
{
    // A text that is no colour stops the saving here: the rows above it
    // already hold their new colours, the table is untouched.
    const auto edits = rowEdits();
    for (std::size_t row = 0; row < edits.size(); ++row)
        *settings::szinek[row] = stringToColour(edits[row]->text());
    table1->edit(); // the first record; on an empty table a new one
    // storeSettings relies on the edit above having put the record into an editable state.
    storeSettings();
    close();
}

void Tszinbeallitas::Button3Click()
{
    // The settings are reset first, so storeSettings writes the default colours.
    settings::setColours(defaultColours);
    // After emptying and appending, the table holds exactly one new record, which the next call
    // fills and posts.
    table1->emptyTable();
    table1->append();
    storeSettings();
    close();
}

void Tszinbeallitas::storeSettings()
{
    // Each setting goes into the SZIN field of the same index as its colour text. SZIN fields past
    // the size of settings::szinek are left unset.
    for (std::size_t row = 0; row < settings::szinek.size(); ++row)
        table1SZIN[row]->setAsString(colourToString(*settings::szinek[row]));
    // post needs the record in edit or append state, which both callers set up beforehand.
    table1->post();
}

void Tszinbeallitas::Button2Click()
{
    // Leaves without touching the settings or the table, so colours picked in the rows are
    // dropped.
    close();
}
