/*
 * Builds the product register "Számlatétel szótár" over the product table, with a gross price
 * calculated from the net price and the AFA percent. "Új" proposes a free code through nextCode,
 * appends a record with it and lets the card fcikkimp edit it through editInCard. "Javít" does the
 * same for the current record. Typing in the grid searches; Enter in the search box searches its
 * text again; "Nyomtat" prints the list.
 */
#include "registers/Uraktar.h"

#include "data/SettingsForReport.h"

#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Unullakitolt.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "registers/ucikkimp.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using Kind = dbase::Field::Kind;

// Codes are searched on the tag kod and names on nev, and these tags are also the code and name
// orders.
const registers::SearchKeys kSearch{
    QStringLiteral("kod"), QStringLiteral("KOD"), QStringLiteral("nev"),
    QStringLiteral("NEV"), QStringLiteral("kod"), QStringLiteral("nev"),
};

// The four-digit number part of a code steps up to here; beyond it a free
// five-digit code is looked for from the bottom of the range.
const QString kSteppingEnd = QStringLiteral("9990");
const QString kGapSearchEnd = QStringLiteral("65000");
// A code is one prefix character and this many number digits, five characters in all.
constexpr qsizetype kNumberDigits = 4;

dbase::Field *addField(dbase::Table *table, const char *name, Kind kind, int size = 0)
{
    return table->addField(QLatin1String(name), kind, size);
}

QList<ui::GridColumn> gridColumns()
{
    const auto column = [](const char *field, const char *title, int width, const char *format = "") {
        ui::GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.displayFormat = QLatin1String(format);
        return c;
    };
    // brutto_egysegar is the calculated gross price; both prices show two decimals.
    return {
        column("KOD", "Sorsz.", 50),
        column("NEV", "Megnevezés", 480),
        column("MEGYSEG", "M.e.", 50),
        column("AFA", "AFA", 64),
        column("ELADAR", "Nettó ár", 120, "0.00"),
        column("brutto_egysegar", "Bruttó ár", 120, "0.00"),
    };
}

} // namespace

Tfforaktar::Tfforaktar(QWidget *parent)
    : CardRegisterForm(parent, kSearch, QStringLiteral(" Valoban akarja törölni az adatsort ?")),
      table1KOD(addField(table1, "KOD", Kind::Text, 5)),
      table1NEV(addField(table1, "NEV", Kind::Text, 50)),
      table1AFA(addField(table1, "AFA", Kind::Text, 2)),
      table1ELADAR(addField(table1, "ELADAR", Kind::Currency)),
      table1MEGYSEG(addField(table1, "MEGYSEG", Kind::Text, 5)),
      table1ITJSZTJ(addField(table1, "ITJSZTJ", Kind::Text, 12)),
      table1VONALKOD(addField(table1, "VONALKOD", Kind::Text, 13)),
      table1EGYSEGAR(addField(table1, "EGYSEGAR", Kind::Float)),
      table1KESZLET(addField(table1, "KESZLET", Kind::Integer)),
      table1INFORMACIO(addField(table1, "INFORMACIO", Kind::Memo)),
      table1brutto_egysegar1(table1->addCalculatedField(QStringLiteral("brutto_egysegar"), Kind::Currency)),
      frreport(new report::Report(this)), BitBtn1(boldButton(QStringLiteral("Új"), "BitBtn1", this)),
      button2(boldButton(QStringLiteral("Javít"), "button2", this)),
      BitBtn3(boldButton(QStringLiteral("Nyomtat"), "BitBtn3", this)),
      button1(plainButton(QStringLiteral("Kilépés"), "button1", this)),
      button3(plainButton(QStringLiteral("Mégse"), "button3", this))
{
    setObjectName(QStringLiteral("fforaktar"));
    setCaption(QStringLiteral("Számlatétel szótár"));
    setClientSize(928, 475);

    data::setUpTable(*table1, data::tables::productRegister());
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    table1->onCalcFields = [this](dbase::Table &t) { table1CalcFields(t); };
    table1ELADAR->setDisplayFormat(QStringLiteral("0.00"));
    table1brutto_egysegar1->setDisplayFormat(QStringLiteral("0.00"));

    frreport->setObjectName(QStringLiteral("frreport"));
    frreport->addDataSet(QStringLiteral("table1"), &frDBDataSet1);
    DBGrid1->setColumns(gridColumns());
    QFont larger = betuk->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    betuk->setFont(larger);

    auto *top = new QHBoxLayout;
    // BitBtn4 is the shared "Töröl" button, placed between the edit and print buttons.
    for (QPushButton *button : {BitBtn1, button2, BitBtn4, BitBtn3})
        top->addWidget(button);
    top->addStretch(1);
    top->addWidget(betuk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    // button3 is the hidden "Mégse" and button1 the exit button, which become the buttons of a
    // pick.
    layout->addLayout(memoRow(button3, button1));

    ui::onKeyPress(DBGrid1, [this](QChar &key) { formKeyPress(key); });
    ui::onKeyPress(betuk, [this](QChar &key) { betukKeyPress(key); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(button2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    connect(button3, &QPushButton::clicked, this, ui::guarded([this] { Button3Click(); }));
}

Tfforaktar::~Tfforaktar() = default;

void Tfforaktar::FormCreate()
{
    betuk->clear();
    rendezes = 1;
    table1->open();
    applyColours();
}

void Tfforaktar::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tfforaktar::table1CalcFields(dbase::Table &)
{
    // The net price is raised by the AFA percent: a net of 1000 with AFA "27" gives 1000 / 100 *
    // 127 = 1270. An empty AFA sets nothing; one that is not a whole number gives 0.
    const QString afa = table1AFA->asString();
    if (afa.isEmpty())
        return;
    qint32 rate = 0;
    if (!format::tryStrToInt(afa, rate)) {
        table1brutto_egysegar1->setAsFloat(0);
        return;
    }
    table1brutto_egysegar1->setAsFloat(table1ELADAR->asFloat() / 100 * (rate + 100));
}

void Tfforaktar::formKeyPress(QChar &Key)
{
    // The result is not used, so outside a pick Enter and Escape in the grid do nothing more here.
    searchTypedKey(Key);
}

void Tfforaktar::betukKeyPress(QChar &Key)
{
    // Only Enter is handled: it is swallowed, the focus returns to the grid and the box's text is
    // searched again; other keys edit the box without a search.
    if (Key != QChar(ui::key::Enter))
        return;
    Key = QChar();
    DBGrid1->setFocus(Qt::OtherFocusReason);
    searchAgain();
}

bool Tfforaktar::taken(const QString &code)
{
    // Locating moves the cursor, so the caller keeps the controls disabled while codes are tried.
    return table1->locate(QStringLiteral("KOD"), code, settings::keresopcio);
}

std::optional<QString> Tfforaktar::nextCode()
{
    // With the filter off and code order selected, the last record holds the highest code of the
    // whole file.
    const registers::ControlsDisabled quiet(*table1);
    table1->setFiltered(false);
    table1->setIndexName(QStringLiteral("kod"));
    table1->last();

    QString prefix = QStringLiteral("0");
    QString number = QStringLiteral("0001");
    if (!table1->isEmpty()) {
        const QString last = table1KOD->asString();
        prefix = last.left(1);
        // For a last code "A0123" the prefix is "A" and the number "0123", so the first proposal
        // is "A0124".
        number = last.mid(1, kNumberDigits);
    }
    qint32 n = format::strToInt(number) + 1;
    number = nullakitolt(n, static_cast<qint32>(kNumberDigits));
    QString code = prefix + number;
    // Past 9999 the number takes a fifth digit and the code six characters,
    // which the code field cannot hold: the stepping has reached its end then.
    const auto fits = [&number] { return number.size() <= kNumberDigits; };
    // Numbers compare as four-digit strings, so stepping stops at "9990" or when the number no
    // longer fits; a taken last code falls through to the gap search.
    while (fits() && taken(code) && number < kSteppingEnd) {
        number = nullakitolt(++n, static_cast<qint32>(kNumberDigits));
        code = prefix + number;
    }
    if (fits() && !taken(code))
        return code;

    ui::MessageBox::information(QStringLiteral("Elérte a kódszámrendszer felső határát.\r"
                                               "Lassú müködésű kódhézag keresés következik."));
    // The gap search tries five-digit codes without the prefix, from "00001" upwards, one locate
    // each, until a free one or "65000".
    code = QStringLiteral("00001");
    table1->first();
    while (taken(code) && code < kGapSearchEnd)
        code = nullakitolt(format::strToInt(code) + 1, 5);
    if (!taken(code))
        return code;

    ui::MessageBox::information(QStringLiteral("Nincs lehetőség uj tétel felvitelére.\r"
                                               "Kérjen tanácsot a program szerzőjétől."));
    // With no free code the register closes and no card is shown.
    close();
    return std::nullopt;
}

void Tfforaktar::BitBtn1Click()
{
    muvelet = registers::newRecord;
    if (const std::optional<QString> code = nextCode()) {
        editInCard(fcikkimp, [this, &code] {
            // The new record gets the proposed code, AFA 27 and a placeholder name for the card to
            // edit.
            table1->last();
            table1->append();
            table1KOD->setAsString(*code);
            table1AFA->setAsString(QStringLiteral("27"));
            table1NEV->setAsString(QStringLiteral("ures"));
        });
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tfforaktar::BitBtn2Click()
{
    muvelet = registers::changedRecord;
    // The current record goes into edit state; the register posts or drops it once the card has
    // closed.
    editInCard(fcikkimp, [this] { table1->edit(); });
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tfforaktar::BitBtn3Click()
{
    // "soka" is a variable the template may print; the program leaves it empty.
    frreport->addVariable(QStringLiteral("soka"));
    frreport->loadFromFile(QStringLiteral("raklistakod.lrf"));
    {
        // The settings values reach the report only while it is prepared.
        const data::SettingsForReport issuer(*frreport);
        frreport->prepareReport();
    }
    frreport->showPreparedReport(this);
}

void Tfforaktar::Button1Click()
{
    // While a caller picks, this picks the current record; otherwise it closes the window.
    exitOrPick();
}

void Tfforaktar::Button3Click()
{
    cancelPick();
}
