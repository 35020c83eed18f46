/*
 * Builds the window for one invoice register and runs its commands: new invoice, correction,
 * reversal, payment entry, print and preview. Three tables take the register look's layouts:
 * table1 holds the headers, shown in a list grid and a finance grid, while table2 (lines) and
 * table3 (work rows) follow table1's current kod through master links. Each editing command
 * prepares the work table, appends or edits a header, runs the entry window modally, and then
 * finishEntry posts or cancels the header and passes the entry window's work table to tetelki.
 * Printing goes through the shared InvoicePrinter and afterwards counts the print and locks the
 * invoice.
 */
#include "invoicing/InvoiceRegister.h"

#include "data/SettingsValues.h"
#include "invoicing/InvoiceEntry.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/LineTransfer.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace invoicing {

namespace {

using Kind = dbase::Field::Kind;

// The table is parented to the form, so it is destroyed with it; the object name makes it findable
// by name.
dbase::Table *tableComponent(const char *name, QObject *parent)
{
    auto *table = new dbase::Table(parent);
    table->setObjectName(QLatin1String(name));
    return table;
}

QPushButton *commandButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Command buttons differ from the default only in a bold font.
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

// List grids only display: they are read-only and select whole rows.
ui::DBGrid *listGrid(const char *name, dbase::DataSource *source, const QList<ui::GridColumn> &columns, QWidget *parent)
{
    auto *grid = new ui::DBGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setDataSource(source);
    grid->setColumns(columns);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    return grid;
}

// Columns of the line grid; "ertek" is the calculated net value filled in table2CalcFields, and
// only the unit price carries a display format.
QList<ui::GridColumn> lineColumns()
{
    return {
        gridColumn(QStringLiteral("CIKKSZAM"), QStringLiteral("Cikksz."), 60),
        gridColumn(QStringLiteral("NEV"), QStringLiteral("Megnevezése"), 350),
        gridColumn(QStringLiteral("KESZLET"), QStringLiteral("Elad. me."), 70),
        gridColumn(QStringLiteral("MEGYSEG"), QStringLiteral("m.e."), 50),
        gridColumn(QStringLiteral("AFA"), QStringLiteral("ÁFA%"), 50),
        gridColumn(QStringLiteral("EGYSEGAR"), QStringLiteral("Egységár"), 100, unitPriceFormat),
        gridColumn(QStringLiteral("ertek"), QStringLiteral("Értéke"), 100),
    };
}

constexpr quint32 financeGridColour = 0xD8D8D8;
constexpr quint32 memoColour = 0xCFCFCF;

} // namespace

ui::GridColumn gridColumn(const QString &field, const QString &title, int width, const QString &format)
{
    ui::GridColumn column;
    column.fieldName = field;
    column.title = title;
    column.width = width;
    column.displayFormat = format;
    return column;
}

// Each of the three layouts gets an index on kod, the field the master links in the constructor
// join on.
RegisterLook registerTables(bool foreign)
{
    using data::tables::withIndex;
    const QString kod = QStringLiteral("kod");
    RegisterLook look;
    look.headers = withIndex(data::tables::invoiceHeaders(foreign), kod);
    look.lines = withIndex(data::tables::invoiceLines(foreign), kod);
    look.work = withIndex(data::tables::invoiceWork(foreign), kod);
    return look;
}

QList<ui::GridColumn> invoiceColumns()
{
    // The paid mark is "F" or nothing, though its field holds 20 characters.
    ui::GridColumn paid = gridColumn(QStringLiteral("cteljesitve"), QStringLiteral("F"), 20);
    paid.widest = QStringLiteral("F");
    return {
        gridColumn(QStringLiteral("KOD"), QStringLiteral("Számlaszám"), 90),
        gridColumn(QStringLiteral("AVKOD"), QStringLiteral("Vevő"), 50),
        gridColumn(QStringLiteral("AVNEV1"), QStringLiteral("Neve"), 220),
        gridColumn(QStringLiteral("MINDOSSZES"), QStringLiteral("Bruttó érték"), 90),
        gridColumn(QStringLiteral("AFA_ERTEK"), QStringLiteral("ÁFA értéke"), 80),
        gridColumn(QStringLiteral("LEZARVA"), QStringLiteral("L"), 20),
        gridColumn(QStringLiteral("POTL_FT"), QStringLiteral("P"), 25),
        paid,
        gridColumn(QStringLiteral("FIZMOD"), QStringLiteral("Fiz.módja"), 80),
        gridColumn(QStringLiteral("DATUM"), QStringLiteral("Kelt"), 80),
        gridColumn(QStringLiteral("TELJ_DAT"), QStringLiteral("Telj.dat."), 80),
    };
}

// One ALAPn column per given rate, titled with its own field name: rates 5 and 27 add ALAP5 and
// ALAP27 after the three fixed columns.
QList<ui::GridColumn> financeColumns(const QList<qint32> &alapRates)
{
    QList<ui::GridColumn> columns{
        gridColumn(QStringLiteral("KOD"), QStringLiteral("Számlaszám"), 90),
        gridColumn(QStringLiteral("MINDOSSZES"), QStringLiteral("Bruttó érték"), 90),
        gridColumn(QStringLiteral("AFA_ERTEK"), QStringLiteral("ÁFA értéke"), 80),
    };
    for (const qint32 rate : alapRates) {
        const QString alap = QStringLiteral("ALAP%1").arg(rate);
        columns.append(gridColumn(alap, alap, 80));
    }
    return columns;
}

// Every table, data source, grid and button is a child of the form. DBGrid2 and DBGrid3 show the
// same headers through Datasource1, with the look's header and finance columns.
InvoiceRegisterForm::InvoiceRegisterForm(QWidget *parent, const PrintTables &printTables, RegisterLook look)
    : ui::Form(parent), table1(tableComponent("table1", this)), table2(tableComponent("table2", this)),
      table3(tableComponent("table3", this)), Datasource1(new dbase::DataSource(table1, this)),
      Datasource2(new dbase::DataSource(table2, this)), Datasource3(new dbase::DataSource(table3, this)),
      frReport1(new report::Report(this)), datumkeres(new ui::CalendarDialog(this)),
      PageControl1(new QTabWidget(this)), DBGrid2(listGrid("DBGrid2", Datasource1, look.headerColumns, this)),
      DBMemo1(new ui::DBMemo(this)), DBNavigator2(new ui::DBNavigator(this)),
      DBGrid3(listGrid("DBGrid3", Datasource1, look.financeColumns, this)),
      DBGrid1(listGrid("DBGrid1", Datasource2, lineColumns(), this)),
      BitBtn2(commandButton(QStringLiteral("Új számla"), "BitBtn2", this)),
      BitBtn4(commandButton(QStringLiteral("Javítja"), "BitBtn4", this)),
      BitBtn5(commandButton(QStringLiteral("Stornózás"), "BitBtn5", this)), Panel2(new QFrame(this)),
      Label1(new QLabel(QStringLiteral("Fizetve ?"), Panel2)), DBE_teljesitve(new ui::DBEdit(Panel2)),
      BitBtn7(commandButton(QStringLiteral("Beérkezett"), "BitBtn7", Panel2)),
      BitBtn6(commandButton(QStringLiteral("Mutasd"), "BitBtn6", this)),
      BitBtn3(commandButton(QStringLiteral("Számláz"), "BitBtn3", this)),
      BitBtn1(commandButton(QStringLiteral("Kilépés"), "BitBtn1", this)), m_look(std::move(look)),
      m_moneyDecimals(m_look.totalsRule().decimals), m_printer(*frReport1, printTables)
{
    setCaption(m_look.caption);
    setClientSize(994, 612);
    setCentredOnDesktop(true);

    // Layouts, open hooks and fields are set up here; the tables themselves are opened later, in
    // FormCreate or by the commands.
    data::setUpTable(*table1, m_look.headers);
    data::setUpTable(*table2, m_look.lines);
    data::setUpTable(*table3, m_look.work);
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    table2->beforeOpen = [this](dbase::Table &t) { table2BeforeOpen(t); };
    table3->beforeOpen = [this](dbase::Table &t) { table3BeforeOpen(t); };
    setUpHeaderFields();
    setUpLineFields();
    data::addLayoutFields(*table3);
    // Lines and work rows follow the header under table1's cursor by matching kod, the field
    // registerTables indexed.
    table2->setMasterLink(table1, QStringLiteral("kod"), QStringLiteral("kod"));
    table3->setMasterLink(table1, QStringLiteral("kod"), QStringLiteral("kod"));

    frReport1->setObjectName(QStringLiteral("frReport1"));
    // The template sees table1 and table2 under these names, next to the four sets InvoicePrinter
    // adds to the same report.
    frReport1->addDataSet(QStringLiteral("table1"), &frDBDataSet1);
    frReport1->addDataSet(QStringLiteral("table2"), &frDBDataSet2);
    datumkeres->setObjectName(QStringLiteral("datumkeres"));
    datumkeres->setShowDayNames(false);

    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *invoices = new QWidget;
    auto *invoicesLayout = new QVBoxLayout(invoices);
    invoicesLayout->addWidget(DBGrid2, 1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Datasource1);
    DBMemo1->setDataField(QStringLiteral("MEGJEGYZES"));
    DBMemo1->setColor(memoColour);
    DBMemo1->setMaximumHeight(70);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(Datasource1);
    // The navigator offers no insert or delete, so headers are only added by the command buttons.
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Edit | ui::DBNavigator::Post | ui::DBNavigator::Cancel
                                    | ui::DBNavigator::Refresh);
    auto *memoRow = new QHBoxLayout;
    memoRow->addWidget(DBMemo1, 1);
    memoRow->addWidget(DBNavigator2, 0, Qt::AlignBottom);
    invoicesLayout->addLayout(memoRow);
    PageControl1->addTab(invoices, QStringLiteral("Számlák"));
    DBGrid3->setColor(financeGridColour);
    PageControl1->addTab(DBGrid3, QStringLiteral("Pénzügy"));

    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBE_teljesitve->setObjectName(QStringLiteral("DBE_teljesitve"));
    DBE_teljesitve->setDataSource(Datasource1);
    DBE_teljesitve->setDataField(m_look.paymentBoxField);
    DBE_teljesitve->setMaxLength(12);
    auto *paymentLayout = new QVBoxLayout(Panel2);
    paymentLayout->addWidget(Label1);
    paymentLayout->addWidget(DBE_teljesitve);
    paymentLayout->addWidget(BitBtn7);

    auto *buttons = new QVBoxLayout;
    // The editing commands and the payment panel sit at the top, the stretch pushes preview, print
    // and exit to the bottom.
    for (QWidget *w : {static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn4),
                       static_cast<QWidget *>(BitBtn5), static_cast<QWidget *>(Panel2)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    for (QPushButton *b : {BitBtn6, BitBtn3, BitBtn1})
        buttons->addWidget(b);
    auto *left = new QVBoxLayout;
    left->addWidget(PageControl1, 3);
    left->addWidget(DBGrid1, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Every print spends a copy label: a double-click prints once.
    ui::pressOnceOnDoubleClick(BitBtn3);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn5Click(); }));
    connect(BitBtn6, &QPushButton::clicked, this, ui::guarded([this] { BitBtn6Click(); }));
    connect(BitBtn7, &QPushButton::clicked, this, ui::guarded([this] { BitBtn7Click(); }));
    // Leaving the payment box stores or rejects its text; done runs the same handler for an edit
    // still pending when the window closes.
    ui::onExit(DBE_teljesitve, [this] { DBE_teljesitveExit(); });
}

InvoiceRegisterForm::~InvoiceRegisterForm() = default;

void InvoiceRegisterForm::setUpHeaderFields()
{
    // Every stored column, so that the template finds each field; the net
    // and VAT totals are whole forints on a domestic invoice and keep the
    // cents of a foreign-currency one, and the texts the entry window writes
    // narrower than stored are cut to those widths.
    const bool wholeTotals = m_moneyDecimals == 0;
    for (const dbase::FieldDef &def : m_look.headers.fields) {
        const QString name = QString::fromLatin1(def.name);
        Kind kind = data::fieldKind(def);
        // With 0 money decimals SZAMLFT and AFA_ERTEK become LargeInt; with 2 they keep the
        // layout's kind. Both get moneyFormat either way.
        const bool total = def.name == "SZAMLFT" || def.name == "AFA_ERTEK";
        if (total && wholeTotals)
            kind = Kind::LargeInt;
        // textWidths overrides the stored width by field name; a name it lacks keeps def.width.
        // Only text fields are given a width.
        const int width = m_look.textWidths.value(def.name, def.width);
        dbase::Field *f = table1->addField(name, kind, kind == Kind::Text ? width : 0);
        if (total)
            f->setDisplayFormat(moneyFormat);
        else if (def.name == "MINDOSSZES" || def.name.startsWith("ALAP"))
            f->setPrecision(8);
        else if (def.name == "POTL_FT")
            f->setPrecision(2);
    }
    // The handlers below use these cached fields instead of looking names up on every record.
    table1KOD = table1->fieldByName(QStringLiteral("KOD"));
    table1FIZMOD = table1->fieldByName(QStringLiteral("FIZMOD"));
    table1DATUM = table1->fieldByName(QStringLiteral("DATUM"));
    table1TELJESITVE = table1->fieldByName(QStringLiteral("TELJESITVE"));
    table1LEZARVA = table1->fieldByName(QStringLiteral("LEZARVA"));
    table1POTL_FT = table1->fieldByName(QStringLiteral("POTL_FT"));
    table1STORNO = table1->fieldByName(QStringLiteral("STORNO"));
    table1SZAMLFT = table1->fieldByName(QStringLiteral("SZAMLFT"));
    table1AFA_ERTEK = table1->fieldByName(QStringLiteral("AFA_ERTEK"));
    table1MINDOSSZES = table1->fieldByName(QStringLiteral("MINDOSSZES"));

    // Calculated fields are filled by table1CalcFields for each record; rate 27 adds afa27 and
    // ossz27.
    table1brutto_ertek = table1->addCalculatedField(QStringLiteral("brutto_ertek"), Kind::Float);
    table1brutto_ertek->setDisplayFormat(moneyFormat);
    for (const qint32 rate : m_look.rates)
        table1afa.insert(rate, table1->addCalculatedField(QStringLiteral("afa%1").arg(rate), Kind::Currency));
    for (const qint32 rate : m_look.rates)
        table1ossz.insert(rate, table1->addCalculatedField(QStringLiteral("ossz%1").arg(rate), Kind::Currency));
    // The width of 20 matches the paid-mark column of invoiceColumns.
    table1cteljesitve = table1->addCalculatedField(QStringLiteral("cteljesitve"), Kind::Text, 20);
    table1->onCalcFields = [this](dbase::Table &t) { table1CalcFields(t); };
}

void InvoiceRegisterForm::setUpLineFields()
{
    // The calculated net value takes the place of the spare stored column of
    // the same name, as field names do not tell letter case apart.
    for (const dbase::FieldDef &def : table2->storedDefs()) {
        if (def.name != "ERTEK")
            data::addLayoutField(*table2, def.name);
    }
    table2AFA = table2->fieldByName(QStringLiteral("AFA"));
    table2KESZLET = table2->fieldByName(QStringLiteral("KESZLET"));
    // The quantity shows four decimals.
    table2KESZLET->setPrecision(4);
    table2EGYSEGAR = table2->fieldByName(QStringLiteral("EGYSEGAR"));
    table2EGYSEGAR->setDisplayFormat(moneyFormat);
    table2ertek = table2->addCalculatedField(QStringLiteral("ertek"), Kind::Float);
    table2ertek->setDisplayFormat(moneyFormat);
    table2brutto_ertek = table2->addCalculatedField(QStringLiteral("brutto_ertek"), Kind::Float);
    table2brutto_ertek->setDisplayFormat(moneyFormat);
    table2cafa = table2->addCalculatedField(QStringLiteral("cafa"), Kind::Text, 3);
    table2->onCalcFields = [this](dbase::Table &t) { table2CalcFields(t); };
}

// Only headers and lines are opened here; table3 is opened by the commands that need it. Colours
// come from the settings.
void InvoiceRegisterForm::FormCreate()
{
    table1->open();
    table2->open();
    setColor(settings::szin01);
    for (ui::DBGrid *grid : {DBGrid1, DBGrid2}) {
        grid->setFixedColor(settings::szin07);
        grid->setColor(settings::szin06);
        grid->setFontColor(settings::szin08);
    }
}

// All three tables take their folder from data::setDataFolder just before they open.
void InvoiceRegisterForm::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void InvoiceRegisterForm::table2BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void InvoiceRegisterForm::table3BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

// Gross is net plus VAT rounded to the register's decimals: 1000 + 270 gives 1270 with 0 decimals.
// For each rate, rateRow derives the VAT and gross from that rate's ALAPn base.
void InvoiceRegisterForm::table1CalcFields(dbase::Table &)
{
    table1brutto_ertek->setAsFloat(roundMoney(table1SZAMLFT->asFloat() + table1AFA_ERTEK->asFloat(), m_moneyDecimals));
    for (const qint32 rate : m_look.rates) {
        const RateRow row =
            rateRow(rate, table1->fieldByName(QStringLiteral("ALAP%1").arg(rate))->asFloat(), m_moneyDecimals);
        table1afa.value(rate)->setAsFloat(row.vat);
        table1ossz.value(rate)->setAsFloat(row.gross);
    }
    table1cteljesitve->setAsString(paidMark(table1TELJESITVE->asDate(), table1FIZMOD->asString()));
}

// Net is unit price times quantity and gross adds the VAT percent: 200 × 3 = 600 net, and at AFA
// 27 gross is 600 × 1.27 = 762. Unlike the header's gross, neither is rounded.
void InvoiceRegisterForm::table2CalcFields(dbase::Table &)
{
    const double ertek = table2EGYSEGAR->asFloat() * table2KESZLET->asFloat();
    table2ertek->setAsFloat(ertek);
    table2brutto_ertek->setAsFloat(ertek * (static_cast<double>(table2AFA->asInteger()) / 100 + 1));
    table2cafa->setAsString(vatLabel(table2AFA->asInteger()));
}

void InvoiceRegisterForm::BitBtn1Click()
{
    close();
}

// Returns true, after telling the user, when the register holds no header; each command on the
// current invoice checks it first.
bool InvoiceRegisterForm::noInvoice()
{
    if (!table1->isEmpty())
        return false;
    ui::MessageBox::information(QStringLiteral("Nincs kiállított számla."));
    return true;
}

// The default only preselects the cash payment method in the entry window.
void InvoiceRegisterForm::newInvoiceFields(InvoiceEntryForm &entry)
{
    entry.DBcfizmod->setEditText(QStringLiteral("Készpénz"));
}

// The default returns a no-op. BitBtn5Click takes the function before leaving the reversed invoice
// and calls it on the new credit-note header, so a function can carry values from one to the
// other.
std::function<void()> InvoiceRegisterForm::rememberForReversal()
{
    return [] {};
}

// The default does nothing; setPaymentDate calls it after every change of the payment date.
void InvoiceRegisterForm::paymentDateSet(const QDate &) {}

// An invalid date clears TELJESITVE instead of storing it. Callers put table1 in edit or insert
// state first.
void InvoiceRegisterForm::setPaymentDate(const QDate &date)
{
    if (date.isValid())
        table1TELJESITVE->setAsDate(date);
    else
        table1TELJESITVE->clear();
    paymentDateSet(date);
}

// The default ignores the typed text and stores the parsed date; an emptied box arrives as an
// invalid date and clears the payment.
void InvoiceRegisterForm::storeTypedPaymentDate(const QString &, const QDate &date)
{
    setPaymentDate(date);
}

// When nextNumber refuses, the message is shown, nothing is appended and false tells the caller to
// stop. Otherwise the new header gets the number, EGYEDIVEVO set, and today's date as text in
// DATUM, FIZ_HAT and TELJ_DAT.
bool InvoiceRegisterForm::appendNumberedHeader()
{
    QString number;
    try {
        number = nextNumber(*table1, settings::aktev);
    } catch (const NumberingRefused &refused) {
        ui::MessageBox::error(refused.message());
        return false;
    }
    table1->append();
    table1KOD->setAsString(number);
    table1->fieldByName(QStringLiteral("EGYEDIVEVO"))->setAsBoolean(true);
    const QString today = format::dateToStr(QDate::currentDate());
    for (const char *name : {"DATUM", "FIZ_HAT", "TELJ_DAT"})
        table1->fieldByName(QLatin1String(name))->setAsString(today);
    return true;
}

void InvoiceRegisterForm::BitBtn2Click()
{
    // The work table is emptied so the entry window of a new invoice starts without rows.
    table3->open();
    emptyWorkTable(*table3, workRows);
    table3->close();
    muvelet = newInvoice;
    // The entry window is created before numbering; when numbering is refused it is discarded
    // unused.
    const std::unique_ptr<EntryWindow> entry = createEntry();
    if (!appendNumberedHeader())
        return;
    table1FIZMOD->setAsString(QStringLiteral("Készpénz"));
    newInvoiceFields(entry->form());
    runEntry(*entry);
}

void InvoiceRegisterForm::BitBtn4Click()
{
    if (noInvoice())
        return;
    // An invoice locked with "L", which printing sets, cannot be corrected.
    if (table1LEZARVA->asString() == QLatin1String("L")) {
        ui::MessageBox::information(QStringLiteral("A számla lezárva, nem módosítható."));
        return;
    }
    // A reversed invoice stays what its credit note reverses.
    if (const std::optional<QString> creditNote = creditNoteOf(table1KOD->asString())) {
        ui::MessageBox::information(QStringLiteral("A(z) %1 számlát már stornózta a(z) %2 számla, nem módosítható.")
                                        .arg(table1KOD->asString(), *creditNote));
        return;
    }
    // The payment date of a cash invoice is the cash rule's when it is the
    // invoice date: it goes if the invoice stops being a cash invoice.
    std::optional<QDate> cashRuleDate;
    // The payment date counts as the cash rule's only when DATUM parses to the same day as
    // TELJESITVE; finishEntry then clears it if the method stops being cash.
    if (isCash(table1FIZMOD->asString())) {
        const std::optional<QDate> invoiced = dateFromText(table1DATUM->asString());
        if (invoiced && *invoiced == table1TELJESITVE->asDate())
            cashRuleDate = invoiced;
    }
    muvelet = changedInvoice;
    // The header is in edit state throughout the entry; finishEntry posts or cancels it.
    table1->edit();
    tetelbeolv();
    const std::unique_ptr<EntryWindow> entry = createEntry();
    runEntry(*entry, cashRuleDate);
}

// Returns true, after telling the user, when the current invoice is itself a credit note or
// already has one.
bool InvoiceRegisterForm::reversalRefused()
{
    const QString kod = table1KOD->asString();
    const QString reverses = table1STORNO->asString();
    if (!reverses.isEmpty()) {
        ui::MessageBox::information(QStringLiteral("A(z) %1 számla a(z) %2 számla stornója: stornó számlát nem "
                                                   "lehet stornózni.")
                                        .arg(kod, reverses));
        return true;
    }
    if (const std::optional<QString> creditNote = creditNoteOf(kod)) {
        ui::MessageBox::information(QStringLiteral("A(z) %1 számlát már stornózta a(z) %2 számla: egy számlát "
                                                   "csak egyszer lehet stornózni.")
                                        .arg(kod, *creditNote));
        return true;
    }
    return false;
}

// Scans every header for one whose STORNO names kod and returns the first match's number, or
// nothing when none reverses it.
std::optional<QString> InvoiceRegisterForm::creditNoteOf(const QString &kod) const
{
    // A component of its own, so that the register's cursor and grids stay.
    dbase::Table headers;
    data::setUpTable(headers, m_look.headers);
    headers.setOpenMode(dbase::OpenMode::Normal);
    headers.open();
    const dbase::Field *const number = headers.fieldByName(QStringLiteral("KOD"));
    const dbase::Field *const storno = headers.fieldByName(QStringLiteral("STORNO"));
    for (headers.first(); !headers.eof(); headers.next()) {
        if (storno->asString() == kod)
            return number->asString();
    }
    return std::nullopt;
}

// The buyer fields and number are read before appendNumberedHeader, which moves table1 to a new
// record.
void InvoiceRegisterForm::BitBtn5Click()
{
    if (noInvoice() || reversalRefused())
        return;
    muvelet = newInvoice;
    // The credit note names the buyer as the invoice did, tax number included.
    static const char *const carried[] = {"AVKOD", "FIZMOD",   "AVNEV1",  "AVNEV2",
                                          "AVCIM", "AVIRSZAM", "AVVAROS", "AVADOSZAM"};
    QHash<QString, QString> remembered;
    for (const char *name : carried)
        remembered.insert(QLatin1String(name), table1->fieldByName(QLatin1String(name))->asString());
    const QString reversed = table1KOD->asString();
    const std::function<void()> extras = rememberForReversal();

    // The reversed invoice's lines are loaded into the work table and each quantity negated, so 3
    // pieces become -3 on the credit note.
    tetelbeolv();
    dbase::Field *quantity = table3->fieldByName(QStringLiteral("KESZLET"));
    table3->first();
    while (!table3->eof()) {
        table3->edit();
        quantity->setAsFloat(quantity->asFloat() * -1);
        table3->post();
        table3->next();
    }

    if (!appendNumberedHeader())
        return;
    for (const char *name : carried)
        table1->fieldByName(QLatin1String(name))->setAsString(remembered.value(QLatin1String(name)));
    // STORNO links the credit note to the reversed invoice; reversalRefused and creditNoteOf look
    // for it.
    table1STORNO->setAsString(reversed);
    extras();
    const std::unique_ptr<EntryWindow> entry = createEntry();
    runEntry(*entry);
}

// m_entry keeps the entry form so that tetelki can read its work table after the modal run; the
// caller owns the entry window.
void InvoiceRegisterForm::runEntry(EntryWindow &entry, const std::optional<QDate> &cashRuleDate)
{
    InvoiceEntryForm &form = entry.form();
    m_entry = &form;
    form.table1->open();
    form.showModal();
    finishEntry(cashRuleDate);
}

void InvoiceRegisterForm::finishEntry(const std::optional<QDate> &cashRuleDate)
{
    // An entry that ended as abandonedInvoice cancels the appended or edited header, and no lines
    // are written.
    if (muvelet == abandonedInvoice) {
        table1->cancel();
        return;
    }
    // A cash invoice is paid on its date. An invoice date that is no date
    // must not lose the invoice: it is stored without a payment date, and
    // the user is told so.
    QString badDate;
    // strToDate throws ConversionError for a DATUM that is no date; the text is kept for the
    // message after the header is posted.
    if (isCash(table1FIZMOD->asString())) {
        try {
            setPaymentDate(format::strToDate(table1DATUM->asString()));
        } catch (const format::ConversionError &) {
            badDate = table1DATUM->asString();
        }
    } else if (cashRuleDate) {
        // Reached only for a non-cash invoice whose payment date was the cash rule's, as
        // BitBtn4Click found it.
        setPaymentDate(QDate());
    }
    // The header is posted before tetelki, which reads its KOD and DATUM.
    table1->post();
    tetelki();
    if (!badDate.isNull()) {
        ui::MessageBox::error(QStringLiteral("A számla kelte („%1”) nem érvényes dátum, ezért a fizetés dátuma "
                                             "nincs beírva.\rJavítsa a számla keltét a „Javítja” gombbal.")
                                  .arg(badDate));
    }
}

void InvoiceRegisterForm::tetelbeolv()
{
    invoicing::tetelbeolv(table1KOD->asString(), *table2, *table3);
}

void InvoiceRegisterForm::tetelki()
{
    // The entry window of the command still exists; its work table holds the rows.
    if (!m_entry)
        return;
    invoicing::tetelki(table1KOD->asString(), table1DATUM->asString(), *table2, *m_entry->table1);
}

// Asks for the payment date in the calendar and stores it on the current invoice.
void InvoiceRegisterForm::BitBtn7Click()
{
    if (noInvoice())
        return;
    // The calendar stands on the recorded payment date, today when there is none.
    const QDate paid = table1TELJESITVE->asDate();
    // The legacy unknown-date marker is treated like no date, so the calendar opens on today.
    datumkeres->setDate(paid.isValid() && paid != legacyUnknownPaymentDate ? paid : QDate::currentDate());
    // A cancelled calendar changes nothing.
    if (!datumkeres->execute())
        return;
    table1->edit();
    setPaymentDate(datumkeres->date());
    table1->post();
}

void InvoiceRegisterForm::DBE_teljesitveExit()
{
    // With no invoice, typing into the box would start a header record that
    // holds only a payment date: it is dropped.
    if (table1->state() == dbase::DataSetState::Insert) {
        table1->cancel();
        return;
    }
    if (table1->isEmpty())
        return;
    // An emptied box clears the payment; a text that is no date changes
    // nothing (a typing slip must not touch a recorded payment).
    const QString text = DBE_teljesitve->text();
    const std::optional<QDate> date = dateFromText(text);
    // Blank text gives no date but is not refused, so the payment is cleared; text that parses is
    // stored; anything else is refused.
    const bool refused = !date && !text.trimmed().isEmpty();
    // The typed text is dropped so the post below does not write it into the field.
    if (refused)
        DBE_teljesitve->discardPending();
    // Edit and post run even when refused, which ends any edit the box started.
    table1->edit();
    if (!refused)
        storeTypedPaymentDate(text, date.value_or(QDate()));
    table1->post();
    if (refused) {
        ui::MessageBox::error(QStringLiteral("„%1” nem érvényes dátum. A fizetés dátumát éééé.hh.nn alakban írja "
                                             "be; ha a számla nincs kifizetve, törölje a mezőt.\rA számla "
                                             "korábbi fizetési dátuma megmaradt.")
                                  .arg(text));
    }
}

void InvoiceRegisterForm::done(int result)
{
    // An edit still in the payment box when the window closes is handled as if the box were left.
    if (DBE_teljesitve->hasPendingEdit())
        ui::runGuarded([this] { DBE_teljesitveExit(); });
    ui::Form::done(result);
}

// The counter is POTL_FT, the number of earlier prints. findField gives null when the layout has
// no ARFOLYAM; the rate is then 1.
PrintParameters InvoiceRegisterForm::printParameters(const QString &title) const
{
    // The printed figures are those of the lines printed with them.
    const dbase::Field *const rate = table1->findField(QStringLiteral("ARFOLYAM"));
    return {title,
            table1POTL_FT->asFloat(),
            table1STORNO->asString(),
            invoiceTotals(lineAmounts(*table2), m_look.totalsRule()),
            table1FIZMOD->asString(),
            rate ? rate->asFloat() : 1.0};
}

void InvoiceRegisterForm::BitBtn3Click()
{
    if (noInvoice())
        return;
    // When printing throws, the lines below do not run, so the counter and lock stay unchanged.
    m_printer.print(m_look.templateName, printParameters(m_look.title));
    // Each print adds one to POTL_FT and locks the invoice with "L", which BitBtn4Click refuses to
    // correct.
    table1->edit();
    table1POTL_FT->setAsFloat(table1POTL_FT->asFloat() + 1);
    table1LEZARVA->setAsString(QStringLiteral("L"));
    table1->post();
}

// A preview takes previewTitle and changes neither the print counter nor the lock.
void InvoiceRegisterForm::BitBtn6Click()
{
    if (noInvoice())
        return;
    m_printer.preview(m_look.templateName, printParameters(previewTitle), this);
}

} // namespace invoicing
