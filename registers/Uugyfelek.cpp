/*
 * Runs the customer register window: a grid, a switch between code and name order, and a filter
 * panel, with new and changed customers handed to the customer card through editInCard. table1 is
 * set up in the constructor and opened in FormCreate. The sort tag follows rendezes, and
 * nextNumber, which moves table1 to the code tag and may switch the filter off, is followed by
 * restoreSortTag in its only caller. The filter writes its result into each customer's SZURO field
 * and shows only the marked ones through the expression set at construction, searching the field
 * that msturomezonevExit names in szuromezo.
 */
#include "registers/Uugyfelek.h"

#include "data/TableDefinitions.h"
#include "data/Unullakitolt.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "registers/Ubevelaimp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

// Code and name search keys for CardRegisterForm, each as an index tag and a field name; kCodeTag
// and kNameTag below repeat the two tags for the sort switch.
const registers::SearchKeys kSearch{
    QStringLiteral("kod"), QStringLiteral("KOD"), QStringLiteral("nev1"),
    QStringLiteral("NEV1"), QStringLiteral("kod"), QStringLiteral("nev1"),
};

const QString kCodeTag = QStringLiteral("kod");
const QString kNameTag = QStringLiteral("nev1");

// Customer codes are five digits.
constexpr qint32 kLastNumber = 99999;
// nextNumber refuses a new customer at kLastNumber, and BitBtn1Click writes the number as a code
// of this many digits through nullakitolt.
constexpr qint32 kCodeDigits = 5;

// What the filter shows while it is switched on: the customers its last run marked.
const QString kMarked = QStringLiteral("SZURO = .T.");

// The grid shows only code, name, postcode, town and address of the customer fields, each with its
// title and width.
QList<ui::GridColumn> gridColumns()
{
    const auto column = [](const char *field, const char *title, int width) {
        ui::GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    return {column("KOD", "Sorsz.", 50), column("NEV1", "Neve", 300), column("IRSZAM", "Irsz.", 50),
            column("VAROS", "Település", 150), column("CIM", "Cím", 250)};
}

} // namespace

// Members initialise in their declared order, so table1KOD comes first, and its initialiser sets
// table1 up from the customer table definition before the other addLayoutField calls read it.
// Likewise Panel1 and Panel2 exist before the controls created with them as parent.
Tfugyfelek::Tfugyfelek(QWidget *parent)
    : CardRegisterForm(parent, kSearch, QStringLiteral(" Valóban akarja törölni az adatsort ?")),
      table1KOD(data::addLayoutField(*registers::setUp(table1, data::tables::customerRegister()), "KOD")),
      table1NEV1(data::addLayoutField(*table1, "NEV1")),
      table1NEV2(data::addLayoutField(*table1, "NEV2")), table1IRSZAM(data::addLayoutField(*table1, "IRSZAM")),
      table1TAVOLSAG(data::addLayoutField(*table1, "TAVOLSAG")), table1VAROS(data::addLayoutField(*table1, "VAROS")),
      table1CIM(data::addLayoutField(*table1, "CIM")), table1BANK(data::addLayoutField(*table1, "BANK")),
      table1TELEFON(data::addLayoutField(*table1, "TELEFON")), table1TELEFAX(data::addLayoutField(*table1, "TELEFAX")),
      table1MAIL(data::addLayoutField(*table1, "MAIL")), table1WEB(data::addLayoutField(*table1, "WEB")),
      table1SZURO(data::addLayoutField(*table1, "SZURO")), table1FKOD(data::addLayoutField(*table1, "FKOD")),
      table1INFORMACIO(data::addLayoutField(*table1, "INFORMACIO")),
      table1FIZMOD(data::addLayoutField(*table1, "FIZMOD")), table1ATUT_HAT(data::addLayoutField(*table1, "ATUT_HAT")),
      table1KEDVEZMENY(data::addLayoutField(*table1, "KEDVEZMENY")),
      table1ADOSZAM(data::addLayoutField(*table1, "ADOSZAM")), Panel1(registers::panel("Panel1", this)),
      sorszam(radioButton(QStringLiteral("Sorszám"), "sorszam", Panel1)),
      vevonev(radioButton(QStringLiteral("Név"), "vevonev", Panel1)), Panel2(registers::panel("Panel2", this)),
      msturomezonev(new QComboBox(Panel2)), mszuro(new QLineEdit(Panel2)),
      BitBtn1(boldButton(QStringLiteral("Új"), "BitBtn1", this)),
      BitBtn2(boldButton(QStringLiteral("Nyomtat"), "BitBtn2", this)),
      BitBtn3(boldButton(QStringLiteral("Javítja"), "BitBtn3", this)),
      button2(plainButton(QStringLiteral("Kilépés"), "button2", this)),
      button3(plainButton(QStringLiteral("Mégse"), "button3", this))
{
    setObjectName(QStringLiteral("fugyfelek"));
    setCaption(QStringLiteral("Ügyfelek táblázata"));
    setClientSize(900, 520);
    // The hook must be in place before FormCreate opens the table, so the data folder is set
    // first.
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    // The expression is only set here; runFilter switches it on and off, and nextNumber switches
    // it off.
    table1->setFilter(kMarked);
    DBGrid1->setColumns(gridColumns());

    layOutOrderSwitch(Panel1, QStringLiteral("Rendezettség"), sorszam, vevonev);

    msturomezonev->setObjectName(QStringLiteral("msturomezonev"));
    msturomezonev->setEditable(true);
    // The box can be typed into but never gains items; msturomezonevExit acts only on text equal
    // to one of these four.
    msturomezonev->setInsertPolicy(QComboBox::NoInsert);
    msturomezonev->addItems({QStringLiteral("Cégh neve"), QStringLiteral("Sorszám"), QStringLiteral("Település"),
                             QStringLiteral("Információ")});
    msturomezonev->setEditText(QStringLiteral("nev"));
    mszuro->setObjectName(QStringLiteral("mszuro"));
    auto *filter = new QGridLayout(Panel2);
    filter->addWidget(new QLabel(QStringLiteral("Szűrés mezője"), Panel2), 0, 0);
    filter->addWidget(msturomezonev, 1, 0);
    filter->addWidget(new QLabel(QStringLiteral("Szűrő szöveg"), Panel2), 0, 1);
    filter->addWidget(mszuro, 1, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {BitBtn1, BitBtn3, BitBtn4, BitBtn2})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(betuk);
    auto *panels = new QHBoxLayout;
    panels->addWidget(Panel1);
    panels->addWidget(Panel2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(panels);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(memoRow(button3, button2));

    ui::onKeyPress(DBGrid1, [this](QChar &key) { DBGrid1KeyPress(key); });
    ui::onKeyPress(mszuro, [this](QChar &key) { mszuroKeyPress(key); });
    ui::onExit(msturomezonev, [this] { msturomezonevExit(); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(sorszam, &QRadioButton::clicked, this, ui::guarded([this] { sorszamClick(); }));
    connect(vevonev, &QRadioButton::clicked, this, ui::guarded([this] { vevonevClick(); }));
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));
    connect(button3, &QPushButton::clicked, this, ui::guarded([this] { Button3Click(); }));
}

Tfugyfelek::~Tfugyfelek() = default;

void Tfugyfelek::FormCreate()
{
    // Opening runs table1BeforeOpen. rendezes 1 matches the checked code button and the kCodeTag
    // branch of restoreSortTag.
    table1->open();
    betuk->clear();
    rendezes = 1;
    sorszam->setChecked(true);
    vevonev->setChecked(false);
    applyColours({Panel1, Panel2});
    szuromezo = QStringLiteral("nev1");
}

void Tfugyfelek::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tfugyfelek::DBGrid1KeyPress(QChar &Key)
{
    if (searchTypedKey(Key))
        close();
}

void Tfugyfelek::sorszamClick()
{
    setSortOrder(1, kCodeTag);
}

void Tfugyfelek::vevonevClick()
{
    setSortOrder(2, kNameTag);
}

std::optional<qint32> Tfugyfelek::nextNumber()
{
    // The number follows the greatest code of all customers, also of those
    // a filter hides; the new customer then stays in sight. With the filter
    // off, its text goes too: the box says what the list shows.
    if (table1->isFiltered()) {
        table1->setFiltered(false);
        mszuro->clear();
    }
    // On the code tag the last record holds the greatest code. An empty table or an empty code
    // leaves n at 0, so the first customer gets 1.
    table1->setIndexName(kCodeTag);
    table1->last();
    qint32 n = 0;
    if (!table1->isEmpty() && !table1KOD->asString().isEmpty())
        n = format::strToInt(table1KOD->asString());
    // Example: a last code of "00042" gives 43; a last code of 99999 brings the message and no
    // number.
    if (n >= kLastNumber) {
        ui::MessageBox::information(QStringLiteral("Elérte a kódszámrendszer felső határát.\r"
                                                   "Nincs lehetőség uj tétel felvitelére."));
        return std::nullopt;
    }
    return n + 1;
}

void Tfugyfelek::restoreSortTag()
{
    // nextNumber leaves table1 on the code tag, and this puts back the tag of the chosen order;
    // any other rendezes leaves the tag as it is.
    if (rendezes == 1)
        table1->setIndexName(kCodeTag);
    else if (rendezes == 2)
        table1->setIndexName(kNameTag);
}

void Tfugyfelek::BitBtn1Click()
{
    muvelet = registers::newRecord;
    // With no number, nothing is appended and editInCard is not called, but restoreSortTag still
    // runs, since nextNumber has already moved table1 to the code tag.
    if (const std::optional<qint32> n = nextNumber()) {
        // n is captured by value, so the lambda holds the number whenever editInCard runs it; the
        // append comes before the code is written into the new record.
        editInCard(bevelaimp, [this, n] {
            table1->append();
            table1KOD->setAsString(nullakitolt(*n, kCodeDigits));
        });
    }
    restoreSortTag();
}

void Tfugyfelek::BitBtn3Click()
{
    muvelet = registers::changedRecord;
    editInCard(bevelaimp, [this] { table1->edit(); });
    restoreSortTag();
}

void Tfugyfelek::Button2Click()
{
    exitOrPick();
}

void Tfugyfelek::Button3Click()
{
    cancelPick();
}

void Tfugyfelek::msturomezonevExit()
{
    // Text that matches none of the four items leaves szuromezo unchanged, so a mistyped field
    // name keeps the last valid one.
    static const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("Cégh neve"), QStringLiteral("nev1")},
        {QStringLiteral("Sorszám"), QStringLiteral("kod")},
        {QStringLiteral("Település"), QStringLiteral("varos")},
        {QStringLiteral("Információ"), QStringLiteral("informacio")},
    };
    const QString chosen = msturomezonev->currentText();
    for (const auto &[item, field] : fields) {
        if (chosen == item)
            szuromezo = field;
    }
}

void Tfugyfelek::mszuroKeyPress(QChar &Key)
{
    // Only Enter runs the filter; other keys are left alone.
    if (Key == QChar(ui::key::Enter))
        runFilter();
}

void Tfugyfelek::runFilter()
{
    // Example: text "Bud" with szuromezo "varos" marks "Budapest" but not "budai", as the match is
    // case-sensitive and may sit anywhere in the field. An empty text unmarks everyone and leaves
    // the filter off.
    const QString text = mszuro->text();
    {
        // ControlsDisabled covers only the marking walk and closes before setFiltered below.
        const registers::ControlsDisabled quiet(*table1);
        // The filter goes off first, so the walk also reaches the customers an earlier run left
        // unmarked.
        table1->setFiltered(false);
        const dbase::Field *searched = table1->fieldByName(szuromezo);
        // Every customer is marked anew; the order of the walk is the one shown.
        std::vector<dbase::Bookmark> customers;
        // Bookmarks are gathered in one pass, and each customer is then reached by bookmark for
        // its edit and post, so the edits take no part in the first/next walk.
        for (table1->first(); !table1->eof(); table1->next())
            customers.push_back(table1->bookmark());
        for (const dbase::Bookmark customer : customers) {
            table1->gotoBookmark(customer);
            table1->edit();
            table1SZURO->setAsBoolean(!text.isEmpty() && searched->asString().contains(text, Qt::CaseSensitive));
            table1->post();
        }
    }
    table1->setFiltered(!text.isEmpty());
    DBGrid1->setFocus(Qt::OtherFocusReason);
}
