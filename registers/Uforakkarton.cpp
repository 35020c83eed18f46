#include "registers/Uforakkarton.h"

#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "platform/format/Formats.h"
#include "registers/RegisterForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Significant digits of the card's numbers.
constexpr int numberPrecision = 8;

// An invoice table of the data module is only lent to the card: the tag and
// filter it gets here are taken back when it closes, also after an error.
class LentTable
{
public:
    LentTable(dbase::Table &table, const QString &tag) : m_table(table), m_tag(table.indexName())
    {
        m_table.setIndexName(tag);
        m_table.open();
    }
    ~LentTable()
    {
        m_table.close();
        m_table.setFiltered(false);
        m_table.setFilter(QString());
        m_table.setIndexName(m_tag);
    }
    LentTable(const LentTable &) = delete;
    LentTable &operator=(const LentTable &) = delete;

private:
    dbase::Table &m_table;
    const QString m_tag;
};

// The line table's filter for the lines of a product code. It compares
// whole codes (trailing blanks dropped), so a code that begins a longer one
// does not take that one's lines. The expression has no escapes: the code
// goes between quotes it does not hold, so that no code can turn into more
// than a comparison; a code with both kinds of quote gets no filter (empty).
QString cikkszamFilter(const QString &code)
{
    for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        if (!code.contains(quote))
            return QStringLiteral("cikkszam = ") + quote + code + quote;
    }
    return {};
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

Tforakkarton::Tforakkarton(QWidget *parent)
    : ui::Form(parent), table1(registers::setUp(new dbase::Table(this), data::tables::stockCard())),
      Datasource1(new dbase::DataSource(table1, this)),
      table1KOD(data::addLayoutField(*table1, "KOD")),
      table1IDOKOD(data::addLayoutField(*table1, "IDOKOD")),
      table1DATUM(data::addLayoutField(*table1, "DATUM")),
      table1MOZGASNEV(data::addLayoutField(*table1, "MOZGASNEV")),
      table1VEVOKOD(data::addLayoutField(*table1, "VEVOKOD")),
      table1VEVONEV(data::addLayoutField(*table1, "VEVONEV")),
      table1KI_KESZLET(data::addLayoutField(*table1, "KI_KESZLET")),
      table1KIEGYSEGAR(data::addLayoutField(*table1, "KIEGYSEGAR")),
      table1EGYENLEGME(data::addLayoutField(*table1, "EGYENLEGME")),
      Label1(new QLabel(QStringLiteral("Cikkszám"), this)), Label2(new QLabel(QStringLiteral("megnevezése"), this)),
      Ed_cikkszam(new QLineEdit(this)), Ed_cikknev(new QLineEdit(this)),
      DBGrid1(new ui::DBGrid(this)), button1(new QPushButton(QStringLiteral("Kilépés"), this))
{
    setObjectName(QStringLiteral("forakkarton"));
    setCaption(QStringLiteral("Eseménykarton"));
    for (dbase::Field *number : {table1KI_KESZLET, table1KIEGYSEGAR, table1EGYENLEGME})
        number->setPrecision(numberPrecision);
    table1->setObjectName(QStringLiteral("table1"));
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };

    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Ed_cikkszam->setObjectName(QStringLiteral("Ed_cikkszam"));
    Ed_cikknev->setObjectName(QStringLiteral("Ed_cikknev"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Datasource1);
    // The card is a view: nothing typed into it would mean anything.
    DBGrid1->setReadOnly(true);
    const auto column = [](const char *field, const QString &title, int width) {
        ui::GridColumn result;
        result.fieldName = QLatin1String(field);
        result.title = title;
        result.width = width;
        return result;
    };
    DBGrid1->setColumns({
        column("KOD", QStringLiteral("Biz.szám"), 90),
        column("DATUM", QStringLiteral("Dátum"), 80),
        column("MOZGASNEV", QStringLiteral("Bizonylat tipus"), 115),
        column("VEVOKOD", QStringLiteral("Vevő"), 50),
        column("VEVONEV", QStringLiteral("vevőnév"), 250),
        column("KI_KESZLET", QStringLiteral("Elad.me"), 80),
        column("KIEGYSEGAR", QStringLiteral("Egységár"), 90),
        column("EGYENLEGME", QStringLiteral("Egyenleg "), 90),
    });

    button1->setObjectName(QStringLiteral("button1"));
    button1->setMinimumSize(110, 30);
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));

    auto *product = new QHBoxLayout;
    product->addWidget(Label1);
    product->addWidget(Ed_cikkszam);
    product->addSpacing(16);
    product->addWidget(Label2);
    product->addWidget(Ed_cikknev, 1);
    Ed_cikkszam->setFixedWidth(80);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(product);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    setClientSize(927, 461);
    setCentredOnDesktop(true);
    button1->setFocus(Qt::OtherFocusReason);
}

Tforakkarton::~Tforakkarton() = default;

void Tforakkarton::FormCreate()
{
    setColor(settings::szin01);
    DBGrid1->setFixedColor(settings::szin07);
    DBGrid1->setColor(settings::szin06);
    DBGrid1->setFontColor(settings::szin08);
    elso = true;
}

void Tforakkarton::FormActivate()
{
    if (!elso)
        return;
    elso = false;
    Ed_cikkszam->setText(settings::kartonkod);
    Ed_cikknev->setText(settings::kartonnev);
    buildCard();
}

void Tforakkarton::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tforakkarton::Button1Click()
{
    close();
}

QString Tforakkarton::cellText(int row, int column) const
{
    return DBGrid1->cellText(row, column);
}

void Tforakkarton::buildCard()
{
    Tadat &module = *adat;
    const QString code = withoutTrailingBlanks(settings::kartonkod);
    // The headers are looked up by invoice number, so their number order
    // serves the lookup; the lines come in invoice-number order.
    const LentTable domesticHeaders(*module.tmszkifej, QStringLiteral("kod"));
    const LentTable domesticLines(*module.tmktet, QStringLiteral("kod"));
    const LentTable foreignHeaders(*module.tmszkifej_deviza, QStringLiteral("kod"));
    const LentTable foreignLines(*module.tmktet_deviza, QStringLiteral("kod"));

    table1->open();
    // The grid catches up once the card is built (it has bound its columns
    // at the open).
    const registers::ControlsDisabled quiet(*table1);
    table1->emptyTable();
    egyenleg = 0;
    addLines({*module.tmszkifej, *module.tmszkifejKOD, *module.tmszkifejAVKOD, *module.tmszkifejAVNEV1,
              *module.tmktet, *module.tmktetKOD, *module.tmktetCIKKSZAM, *module.tmktetDATUM, *module.tmktetKESZLET,
              *module.tmktetEGYSEGAR},
             code, QStringLiteral("Belföldi számla"));
    addLines({*module.tmszkifej_deviza, *module.tmszkifej_devizaKOD, *module.tmszkifej_devizaAVKOD,
              *module.tmszkifej_devizaAVNEV1, *module.tmktet_deviza, *module.tmktet_devizaKOD,
              *module.tmktet_devizaCIKKSZAM, *module.tmktet_devizaDATUM, *module.tmktet_devizaKESZLET,
              *module.tmktet_devizaEGYSEGAR},
             code, QStringLiteral("EU számla"));
    table1->first();
}

void Tforakkarton::addLines(const InvoiceTables &tables, const QString &code, const QString &mozgasnev)
{
    // A blank code names no product: the lines entered without one are not
    // the movements of anything the card could show.
    if (code.isEmpty())
        return;
    const QString filter = cikkszamFilter(code);
    tables.lines.setFilter(filter);
    tables.lines.setFiltered(!filter.isEmpty());
    for (tables.lines.first(); !tables.lines.eof(); tables.lines.next()) {
        // Only where no filter could be written does this pass over lines.
        if (tables.lineCIKKSZAM.asString() != code)
            continue;
        const QString kod = tables.lineKOD.asString();
        // A line whose invoice header is missing keeps empty customer
        // fields rather than those of another invoice.
        const bool headerFound = tables.headers.locate(QStringLiteral("KOD"), kod, settings::keresopcio)
                                 && tables.headerKOD.asString().compare(kod, Qt::CaseInsensitive) == 0;
        const QString datum = tables.lineDATUM.asString();
        table1->append();
        table1KOD->setAsString(kod);
        table1IDOKOD->setAsString(datum + QLatin1Char('0'));
        table1DATUM->setAsString(datum);
        table1MOZGASNEV->setAsString(mozgasnev);
        table1VEVOKOD->setAsString(headerFound ? tables.headerAVKOD.asString() : QString());
        table1VEVONEV->setAsString(headerFound ? tables.headerAVNEV1.asString() : QString());
        table1KI_KESZLET->setAsFloat(tables.lineKESZLET.asFloat());
        table1KIEGYSEGAR->setAsFloat(tables.lineEGYSEGAR.asFloat());
        egyenleg += tables.lineKESZLET.asFloat();
        table1EGYENLEGME->setAsFloat(egyenleg);
        table1->post();
    }
}
