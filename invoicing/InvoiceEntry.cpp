/*
 * Drives the window in which one invoice is entered. The constructor builds a work table of lines
 * with three calculated fields and binds the header controls to the owner's current header record
 * through owner.Datasource1. It lays out four panels and wires the buttons, grid signals and key
 * presses to the handlers. Lines are filled by productFill from four paths: a product code, a
 * click on the code column, a name starting with "!", and the barcode box. runTotals sums the work
 * rows into the total boxes and the owner's header. Closing depends on m_owner.muvelet, which
 * BitBtn2Click sets, and on m_finished, which BitBtn1Click sets, both read in done() and
 * FormClose().
 */
#include "invoicing/InvoiceEntry.h"

#include "data/SettingsValues.h"
#include "data/Uadat.h"
#include "invoicing/InvoiceRegister.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/LineTransfer.h"
#include "platform/format/Formats.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "registers/RegisterForm.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace invoicing {

namespace {

using Kind = dbase::Field::Kind;

// Bytes the text after a replaced "ö" keeps.
constexpr qsizetype keptAfterReplacement = 100;

// Creates a bold label with no text, owned by `parent`; FormCreate fills the issuer labels in
// later from the settings.
QLabel *boldLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// setAutoFillBackground is needed so that the Window colour FormCreate puts into each panel's
// palette is actually painted.
QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    return frame;
}

// The edit is created unbound; the constructor's bind lambda gives it its data source, field and
// length limit.
ui::DBEdit *headerEdit(const char *name, QWidget *parent)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// `bound` decides the concrete type, so the constructor may static_cast these boxes to ui::DBEdit
// only under the same look.totalsBound flag.
QLineEdit *totalBox(const char *name, bool bound, QWidget *parent)
{
    QLineEdit *box = bound ? new ui::DBEdit(parent) : new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The first `bytes` bytes of `text` in UTF-8, never half a letter.
QString firstBytes(const QString &text, qsizetype bytes)
{
    // Measures each QChar's UTF-8 length on its own and stops at the first one that no longer
    // fits. For example, "abé" with bytes = 3 keeps "ab", because "é" takes 2 bytes and would make
    // 4.
    QString kept;
    qsizetype used = 0;
    for (const QChar c : text) {
        const qsizetype size = QString(c).toUtf8().size();
        if (used + size > bytes)
            break;
        kept += c;
        used += size;
    }
    return kept;
}

// The order of this list must match the indices in the column namespace (code 1, name 2, rate 3,
// vtszButton 4, vtszMark 5, vtsz 6, quantity 7, price 9). The key and click handlers compare
// selectedColumn() with those constants, so reordering columns here silently changes what Enter
// and clicks do.
QList<ui::GridColumn> lineColumns(const EntryLook &look)
{
    // Shows the calculated itjugrato field, which table1CalcFields always sets to ">"; it is
    // read-only because nothing typed there could be stored.
    ui::GridColumn vtszMark = gridColumn(QStringLiteral("itjugrato"), QStringLiteral(">"), 30);
    vtszMark.color = 0x808080; // clMedGray
    vtszMark.readOnly = true;
    ui::GridColumn rate = gridColumn(QStringLiteral("AFA"), QStringLiteral("AFA"), look.rateWidth);
    rate.pickList = look.ratePickList;
    // Read-only because szertek is computed in table1CalcFields from price times quantity.
    ui::GridColumn value = gridColumn(QStringLiteral("szertek"), QStringLiteral("Nettó értéke"), 100, QStringLiteral("0.00"));
    value.readOnly = true;
    ui::GridColumn ssz = gridColumn(QStringLiteral("ssz"), QStringLiteral("ssz"), 30);
    ssz.readOnly = true;
    return {
        ssz,
        gridColumn(QStringLiteral("CIKKSZAM"), QStringLiteral("Cikksz."), 60),
        gridColumn(QStringLiteral("NEV"), QStringLiteral("Megnevezése"), 350),
        rate,
        gridColumn(QString(), QStringLiteral("0 é."), 30),
        vtszMark,
        gridColumn(QStringLiteral("ITJ"), QStringLiteral("ITJ"), 60),
        gridColumn(QStringLiteral("KESZLET"), QStringLiteral("Eladott.me."), 60),
        gridColumn(QStringLiteral("MEGYSEG"), QStringLiteral("M.e."), 60),
        gridColumn(QStringLiteral("EGYSEGAR"), QStringLiteral("Eladási ár"), 100),
        value,
    };
}

// Locates in `products` by the order of `tag`, leaving the table's own
// order as it was; the product found becomes current.
bool locateIn(dbase::Table &products, const QString &tag, const QString &fieldName, const QString &key)
{
    // The current index name is saved first and restored on both the normal and the exception
    // path, so callers find the table in its old order while the located record stays current. The
    // exception is rethrown unchanged.
    const QString order = products.indexName();
    products.setIndexName(tag);
    bool found = false;
    try {
        found = products.locate(fieldName, key, settings::keresopcio);
    } catch (...) {
        products.setIndexName(order);
        throw;
    }
    products.setIndexName(order);
    return found;
}

// A header date box takes a date only.
void requireDate(const QString &text)
{
    // A blank or all-space text is refused with its own message. Otherwise strToDate is called
    // only for the check it makes, and its result is discarded.
    if (text.trimmed().isEmpty())
        throw format::ConversionError(QStringLiteral("A dátum nem maradhat üres: írja be éééé.hh.nn alakban."));
    format::strToDate(text);
}

} // namespace

QString scannedBarcode(const QString &text)
{
    // Each pass finds the first remaining U+00F6, replaces it with '0' and cuts the rest to
    // keptAfterReplacement UTF-8 bytes through firstBytes. The search restarts at the start each
    // time and ends because each pass removes one such letter. For example, "12ö34" becomes
    // "12034". Text before the first replacement is never shortened.
    QString result = text;
    for (qsizetype at = result.indexOf(QChar(0x00F6)); at >= 0; at = result.indexOf(QChar(0x00F6)))
        result = result.left(at) + QLatin1Char('0') + firstBytes(result.mid(at + 1), keptAfterReplacement);
    return result;
}

// Members are initialised in the header's declaration order, which puts each panel before the
// controls parented to it, table1 before Datasource1, and m_owner before m_documentLayout.
InvoiceEntryForm::InvoiceEntryForm(QWidget *parent, InvoiceRegisterForm &owner, const EntryLook &look)
    : ui::Form(parent), table1(new dbase::Table(this)), Datasource1(new dbase::DataSource(table1, this)),
      CalendarDialog1(new ui::CalendarDialog(this)), Panel1(panel("Panel1", this)), L_nev(boldLabel("L_nev", Panel1)),
      L_cim(boldLabel("L_cim", Panel1)), L_irszam(boldLabel("L_irszam", Panel1)),
      L_adoszam(boldLabel("L_adoszam", Panel1)), BitBtn3(button(QStringLiteral("Vásárló ->"), "BitBtn3", Panel1)),
      ed_vonalkod(new QLineEdit(Panel1)), DBEvevokod(headerEdit("DBEvevokod", Panel1)),
      DBEvevonev(headerEdit("DBEvevonev", Panel1)), DBEvevoirszam(headerEdit("DBEvevoirszam", Panel1)),
      dbevevovaros(headerEdit("dbevevovaros", Panel1)), DBEvevocim(headerEdit("DBEvevocim", Panel1)),
      Panel4(panel("Panel4", this)), Dbe_rendmod(headerEdit("Dbe_rendmod", Panel4)),
      DBcfizmod(new ui::DBComboBox(Panel4)), deliveryDate(headerEdit(look.deliveryDateName, Panel4)),
      BitBtn4(button(QStringLiteral("<"), "BitBtn4", Panel4)), invoiceDate(headerEdit(look.invoiceDateName, Panel4)),
      BitBtn5(button(QStringLiteral("<"), "BitBtn5", Panel4)), dueDate(headerEdit(look.dueDateName, Panel4)),
      BitBtn6(button(QStringLiteral("<"), "BitBtn6", Panel4)), DBGrid1(new ui::DBGrid(this)),
      Panel3(panel("Panel3", this)), BitBtn1(button(QStringLiteral("Kész"), "BitBtn1", Panel3)),
      BitBtn2(button(QStringLiteral("Mégsem"), "BitBtn2", Panel3)),
      BBTmennyi(button(QStringLiteral("Számol"), "BBTmennyi", Panel3)),
      edalap(totalBox("edalap", look.totalsBound, Panel3)), edafa(totalBox("edafa", look.totalsBound, Panel3)),
      edmindosszesen(totalBox("edmindosszesen", look.totalsBound, Panel3)), m_owner(owner),
      m_documentLayout(new QGridLayout(Panel4))
{
    setCaption(look.caption);
    setClientSize(look.size.width(), look.size.height());
    setCentredOnDesktop(true);

    // The work table: every stored column, and the row number, the VTSZ
    // button mark and the net value computed for each row.
    table1->setObjectName(QStringLiteral("table1"));
    // The beforeOpen hook is set before the fields are looked up, so every later open of the work
    // table goes through table1BeforeOpen.
    data::setUpTable(*table1, look.work);
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    data::addLayoutFields(*table1);
    table1KOD = table1->fieldByName(QStringLiteral("KOD"));
    table1CIKKSZAM = table1->fieldByName(QStringLiteral("CIKKSZAM"));
    table1NEV = table1->fieldByName(QStringLiteral("NEV"));
    table1AFA = table1->fieldByName(QStringLiteral("AFA"));
    table1ITJ = table1->fieldByName(QStringLiteral("ITJ"));
    table1KESZLET = table1->fieldByName(QStringLiteral("KESZLET"));
    table1MEGYSEG = table1->fieldByName(QStringLiteral("MEGYSEG"));
    table1EGYSEGAR = table1->fieldByName(QStringLiteral("EGYSEGAR"));
    // These three calculated fields are not stored. The onCalcFields hook set below fills them for
    // each row through table1CalcFields.
    table1ssz = table1->addCalculatedField(QStringLiteral("ssz"), Kind::Integer);
    table1itjugrato = table1->addCalculatedField(QStringLiteral("itjugrato"), Kind::Text, 1);
    table1szertek = table1->addCalculatedField(QStringLiteral("szertek"), Kind::Currency);
    // Matches the "0.00" format the grid's value column is given in lineColumns.
    table1szertek->setDisplayFormat(QStringLiteral("0.00"));
    table1->onCalcFields = [this](dbase::Table &t) { table1CalcFields(t); };
    CalendarDialog1->setObjectName(QStringLiteral("CalendarDialog1"));

    // Header controls, bound to the register's current header record.
    dbase::DataSource *header = owner.Datasource1;
    // Generic so that it serves both DBEdit and other controls with the same setters. A limit of 0
    // or less leaves the control's maximum length as it was.
    const auto bind = [header](auto *control, const char *fieldName, int limit) {
        control->setDataSource(header);
        control->setDataField(QLatin1String(fieldName));
        if (limit > 0)
            control->setMaxLength(limit);
    };
    bind(DBEvevokod, "AVKOD", 5);
    bind(DBEvevonev, "AVNEV1", 50);
    // The customer's postcode and address take their columns' widths.
    bind(DBEvevoirszam, "AVIRSZAM", owner.table1->fieldByName(QStringLiteral("AVIRSZAM"))->size());
    bind(dbevevovaros, "AVVAROS", 30);
    bind(DBEvevocim, "AVCIM", owner.table1->fieldByName(QStringLiteral("AVCIM"))->size());
    bind(Dbe_rendmod, "RENDMOD", look.rendmodLimit);
    bind(deliveryDate, "TELJ_DAT", 12);
    bind(invoiceDate, "DATUM", 12);
    bind(dueDate, "FIZ_HAT", 12);
    // The dates are texts in the header: only a date may go there.
    for (ui::DBEdit *date : {deliveryDate, invoiceDate, dueDate})
        date->setCheck(requireDate);
    DBcfizmod->setObjectName(QStringLiteral("DBcfizmod"));
    DBcfizmod->setEditable(true);
    DBcfizmod->addItems({QStringLiteral("Átutalás"), QStringLiteral("Készpénz"), QStringLiteral("Bankkártya")});
    DBcfizmod->setDataSource(header);
    DBcfizmod->setDataField(QStringLiteral("FIZMOD"));
    // The stored width: "Bankkártya" keeps its last letter.
    DBcfizmod->lineEdit()->setMaxLength(owner.table1FIZMOD->size());
    // The casts are valid only because totalBox created ui::DBEdit for these boxes under the same
    // flag. When the flag is false, the boxes are plain QLineEdit and show only what runTotals
    // writes into them.
    if (look.totalsBound) {
        static_cast<ui::DBEdit *>(edalap)->setDataSource(header);
        static_cast<ui::DBEdit *>(edalap)->setDataField(QStringLiteral("SZAMLFT"));
        static_cast<ui::DBEdit *>(edafa)->setDataSource(header);
        static_cast<ui::DBEdit *>(edafa)->setDataField(QStringLiteral("AFA_ERTEK"));
        static_cast<ui::DBEdit *>(edmindosszesen)->setDataSource(header);
        static_cast<ui::DBEdit *>(edmindosszesen)->setDataField(QStringLiteral("MINDOSSZES"));
    }
    ed_vonalkod->setObjectName(QStringLiteral("ed_vonalkod"));

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Datasource1);
    DBGrid1->setColumns(lineColumns(look));

    // Top panel: issuer, customer picker and customer, barcode box.
    auto *top = new QGridLayout(Panel1);
    // The issuer's name and address span two columns on the left, the customer picker and customer
    // fields fill columns 2 to 5, and column 4 takes the spare width.
    top->addWidget(L_nev, 0, 0, 1, 2);
    top->addWidget(L_cim, 1, 0, 1, 2);
    top->addWidget(L_irszam, 2, 0);
    top->addWidget(L_adoszam, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Keresés vonalkód alapján"), Panel1), 3, 0, 1, 2);
    top->addWidget(ed_vonalkod, 4, 0, 1, 2);
    top->addWidget(BitBtn3, 0, 2);
    top->addWidget(DBEvevokod, 0, 3);
    top->addWidget(DBEvevonev, 0, 4, 1, 2);
    top->addWidget(DBEvevoirszam, 1, 3);
    top->addWidget(dbevevovaros, 1, 4);
    top->addWidget(DBEvevocim, 2, 3, 1, 3);
    top->setColumnStretch(4, 1);

    // Document panel: each label above its control.
    addDocumentControl(QStringLiteral("Eredet bizonylat"), Dbe_rendmod, 0, 0);
    addDocumentControl(QStringLiteral("Fizetés módja"), DBcfizmod, 0, 1);
    addDocumentControl(QStringLiteral("Teljesítés dátuma"), deliveryDate, 0, 2, BitBtn4);
    addDocumentControl(QStringLiteral("Számla kelte"), invoiceDate, 0, 3, BitBtn5);
    addDocumentControl(QStringLiteral("Fizetési határidő"), dueDate, 0, 4, BitBtn6);

    // Bottom panel: the buttons and the totals.
    auto *bottom = new QGridLayout(Panel3);
    bottom->addWidget(BitBtn1, 1, 0);
    bottom->addWidget(BitBtn2, 1, 1);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(BBTmennyi, 1, 3);
    // Each total gets its label in grid row 0 and its box in row 1, at columns 4 to 6. The stretch
    // of column 2 pushes them to the right, past the three buttons.
    const QList<std::pair<QString, QLineEdit *>> totals{
        {QStringLiteral("ÁFA alap"), edalap}, {QStringLiteral("ÁFA"), edafa}, {QStringLiteral("Összesen"), edmindosszesen}};
    for (int i = 0; i < totals.size(); ++i) {
        bottom->addWidget(new QLabel(totals[i].first, Panel3), 0, 4 + i);
        bottom->addWidget(totals[i].second, 1, 4 + i);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel4);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel3);

    // These three write or drop the typed texts themselves.
    for (QPushButton *command : {BitBtn1, BitBtn2, BBTmennyi})
        ui::setDecidesPendingEdits(command);
    // Clicks and grid signals reach the handlers through ui::guarded, while key presses go through
    // ui::onKeyPress, which hands the key over by reference.
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn5Click(); }));
    connect(BitBtn6, &QPushButton::clicked, this, ui::guarded([this] { BitBtn6Click(); }));
    connect(BBTmennyi, &QPushButton::clicked, this, ui::guarded([this] { BBTmennyiClick(); }));
    // The column the signal carries is not used: DBGrid1CellClick reads selectedColumn() instead.
    connect(DBGrid1, &ui::DBGrid::cellClicked, this, ui::guarded([this](int column) { DBGrid1CellClick(column); }));
    connect(DBGrid1, &ui::DBGrid::columnExited, this, ui::guarded([this](int column) { DBGrid1ColExit(column); }));
    ui::onKeyPress(DBGrid1, [this](QChar &key) { DBGrid1KeyPress(key); });
    ui::onKeyPress(ed_vonalkod, [this](QChar &key) { ed_vonalkodKeyPress(key); });
    ui::onKeyPress(Dbe_rendmod, [this](QChar &key) { Dbe_rendmodKeyPress(key); });
    ui::onKeyPress(DBcfizmod, [this](QChar &key) { DBcfizmodKeyPress(key); });
    ui::onKeyPress(deliveryDate, [this](QChar &key) { dbe_teljdatKeyPress(key); });
    ui::onKeyPress(invoiceDate, [this](QChar &key) { dbe_szamlakelteKeyPress(key); });
    ui::onKeyPress(dueDate, [this](QChar &key) { dbe_fizhatKeyPress(key); });
}

InvoiceEntryForm::~InvoiceEntryForm() = default;

dbase::Field *InvoiceEntryForm::headerField(const char *name) const
{
    return m_owner.table1->fieldByName(QLatin1String(name));
}

// The owner's current header KOD. Each line productFill fills is stamped with it, and sumWorkRows
// receives it.
QString InvoiceEntryForm::invoiceNumber() const
{
    return m_owner.table1KOD->asString();
}

void InvoiceEntryForm::FormCreate()
{
    // The panels' palettes are set one by one because each panel fills its own background.
    setColor(settings::szin01);
    for (QFrame *frame : {Panel1, Panel4, Panel3}) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, ui::toQColor(settings::szin01));
        frame->setPalette(palette);
    }
    DBGrid1->setColor(settings::szin06);
    DBGrid1->setFixedColor(settings::szin07);
    DBGrid1->setFontColor(settings::szin08);
    L_nev->setText(settings::tulajdonos);
    L_cim->setText(settings::cim);
    L_irszam->setText(settings::irszam);
    L_adoszam->setText(settings::adoszam);
}

void InvoiceEntryForm::FormActivate()
{
    // Nothing is done for a new invoice or when fugyfelek is null. The result of locate is
    // ignored, so an unknown customer code leaves the register where it was.
    if (m_owner.muvelet == newInvoice || !fugyfelek)
        return;
    fugyfelek->table1->locate(QStringLiteral("KOD"), headerField("AVKOD")->asString(), settings::keresopcio);
}

void InvoiceEntryForm::table1BeforeOpen(dbase::Table &DataSet)
{
    // Runs before each open of the work table, so the table is opened in the data folder.
    data::setDataFolder(DataSet);
}

void InvoiceEntryForm::table1CalcFields(dbase::Table &DataSet)
{
    // The row number is the record number. The net value is price times quantity: a price of 12.5
    // with quantity 2 gives 25.00.
    table1ssz->setAsInteger(DataSet.recNo());
    table1itjugrato->setAsString(QStringLiteral(">"));
    table1szertek->setAsFloat(table1EGYSEGAR->asFloat() * table1KESZLET->asFloat());
}

void InvoiceEntryForm::BitBtn3Click()
{
    // The picker opens with an empty starting code; its button text is changed only after it
    // returns.
    const bool picked = fugyfelek->pick({}, QStringLiteral("Kiválaszt"));
    fugyfelek->button2->setText(QStringLiteral("Bezárás"));
    if (!picked) {
        fugyfelek->betuk->clear();
    } else {
        const std::pair<const char *, const dbase::Field *> copied[] = {
            {"AVKOD", fugyfelek->table1KOD},       {"AVNEV1", fugyfelek->table1NEV1},
            {"AVNEV2", fugyfelek->table1NEV2},     {"AVCIM", fugyfelek->table1CIM},
            {"AVIRSZAM", fugyfelek->table1IRSZAM}, {"AVVAROS", fugyfelek->table1VAROS},
            {"AVADOSZAM", fugyfelek->table1ADOSZAM},
        };
        // The customer register keeps longer texts than the invoice header:
        // what does not fit is cut, and the user must know what the invoice
        // will say.
        QStringList cut;
        for (const auto &[target, source] : copied) {
            dbase::Field *field = headerField(target);
            const QString whole = source->asString();
            // Writing and then reading back detects a cut. For example, a 60-letter customer name
            // written into a 50-letter header field reads back shorter and is listed as „whole”
            // helyett „cut”.
            field->setAsString(whole);
            if (field->asString() != whole)
                cut.append(QStringLiteral("„%1” helyett „%2”").arg(whole, field->asString()));
        }
        fugyfelek->betuk->clear();
        // All cut fields are reported in one message, one per line joined with '\r'.
        if (!cut.isEmpty()) {
            ui::MessageBox::information(QStringLiteral("A vevő adatai közül nem fér el minden a számlán, ezért a "
                                                       "számlára rövidítve kerül:\r%1\rSzükség esetén javítsa a "
                                                       "számla fejében.")
                                            .arg(cut.join(QLatin1Char('\r'))));
        }
        const QString fizmod = fugyfelek->table1FIZMOD->asString();
        // The customer's payment method replaces the header's only when the customer has one.
        if (!fizmod.isEmpty())
            headerField("FIZMOD")->setAsString(fizmod);
        // The due date is moved only when the payment combo shows "Átutalás", by the customer's
        // ATUT_HAT days through the virtual transferDueDate.
        if (DBcfizmod->text() == QStringLiteral("Átutalás")) {
            headerField("FIZMOD")->setAsString(fizmod);
            transferDueDate(fugyfelek->table1ATUT_HAT->asInteger());
        }
    }
    // Focus goes to the first box of the document panel's Enter chain, whether or not a customer
    // was picked.
    Dbe_rendmod->setFocus(Qt::OtherFocusReason);
}

void InvoiceEntryForm::transferDueDate(qint32 days)
{
    // The due date is the invoice date plus `days`: an invoice dated January 30 with 8 days is due
    // on February 7.
    const QDate invoiced = format::strToDate(headerField("DATUM")->asString());
    headerField("FIZ_HAT")->setAsString(format::dateToStr(invoiced.addDays(days)));
}

void InvoiceEntryForm::pickDate(const char *fieldName)
{
    dbase::Field *field = headerField(fieldName);
    // The calendar opens on the field's date, or on today when dateFromText gives none. The field
    // is written only when the dialog is accepted.
    CalendarDialog1->setDate(dateFromText(field->asString()).value_or(QDate::currentDate()));
    if (CalendarDialog1->execute())
        field->setAsString(format::dateToStr(CalendarDialog1->date()));
}

void InvoiceEntryForm::BitBtn4Click()
{
    pickDate("TELJ_DAT");
}

void InvoiceEntryForm::BitBtn5Click()
{
    pickDate("DATUM");
}

void InvoiceEntryForm::BitBtn6Click()
{
    pickDate("FIZ_HAT");
}

void InvoiceEntryForm::focusLineGrid()
{
    DBGrid1->setFocus(Qt::OtherFocusReason);
    DBGrid1->setSelectedColumn(column::code);
}

void InvoiceEntryForm::enterMovesTo(QChar key, QWidget *next)
{
    // Any key other than Enter is ignored. The key is never changed, so it still reaches the
    // control.
    if (key != QChar(ui::key::Enter))
        return;
    if (next)
        next->setFocus(Qt::OtherFocusReason);
    else
        focusLineGrid();
}

void InvoiceEntryForm::Dbe_rendmodKeyPress(QChar &Key)
{
    enterMovesTo(Key, DBcfizmod);
}

void InvoiceEntryForm::DBcfizmodKeyPress(QChar &Key)
{
    enterMovesTo(Key, deliveryDate);
}

void InvoiceEntryForm::dbe_teljdatKeyPress(QChar &Key)
{
    enterMovesTo(Key, invoiceDate);
}

void InvoiceEntryForm::dbe_szamlakelteKeyPress(QChar &Key)
{
    enterMovesTo(Key, dueDate);
}

void InvoiceEntryForm::dbe_fizhatKeyPress(QChar &Key)
{
    // afterDueDate() returns null by default, which sends Enter on to the line grid.
    enterMovesTo(Key, afterDueDate());
}

void InvoiceEntryForm::addDocumentControl(const QString &label, QWidget *control, int row, int column, QWidget *side)
{
    // Each document row takes two grid rows: the label in 2 * row and the control in 2 * row + 1,
    // so row 0 uses grid rows 0 and 1. With a side button, the control takes the stretch and the
    // button is at most 30 pixels wide.
    m_documentLayout->addWidget(new QLabel(label, Panel4), 2 * row, column);
    if (!side) {
        m_documentLayout->addWidget(control, 2 * row + 1, column);
        return;
    }
    auto *pair = new QHBoxLayout;
    pair->addWidget(control, 1);
    side->setMaximumWidth(30);
    pair->addWidget(side);
    m_documentLayout->addLayout(pair, 2 * row + 1, column);
}

bool InvoiceEntryForm::writeTyped()
{
    // True only when ui::runGuarded reports that writing the pending edits went through.
    return ui::runGuarded([this] { ui::writePendingEdits(this); });
}

bool InvoiceEntryForm::hasLine()
{
    bool found = false;
    // The scan stops at the first row whose quantity is non-zero, negative included. An empty work
    // table therefore gives the message and false.
    for (int row = 0; row < table1->rowCount() && !found; ++row)
        table1->withRow(row, [&] { found = table1KESZLET->asFloat() != 0; });
    if (!found) {
        ui::MessageBox::error(QStringLiteral("A számlán nincs egy tétel sem. Írjon be legalább egy tételt "
                                             "mennyiséggel, vagy a „Mégsem” gombbal vesse el a számlát."));
    }
    return found;
}

void InvoiceEntryForm::done(int result)
{
    // An abandoned invoice drops its pending edits and closes at once. After "Kész", or with the
    // work table closed, the window closes without checks. Otherwise writeTyped runs before
    // hasLine, so a quantity still in the cell editor counts; if either fails, the base done() is
    // never called and the window stays open.
    if (m_owner.muvelet == abandonedInvoice) {
        ui::discardPendingEdits(this);
    } else if (!m_finished && table1->isActive() && (!writeTyped() || !hasLine())) {
        return;
    }
    ui::Form::done(result);
}

void InvoiceEntryForm::FormClose()
{
    // Totals run only when the window is closed by its close box, not after "Kész" or "Mégsem",
    // and only while the work table is open.
    if (m_owner.muvelet == abandonedInvoice || m_finished || !table1->isActive())
        return;
    ui::runGuarded([this] { runTotals(); });
}

void InvoiceEntryForm::BitBtn1Click()
{
    // The order matters: pending texts are written, a line is required, and the totals are
    // computed, all before the zero-quantity rows are removed.
    if (!writeTyped() || !hasLine())
        return;
    runTotals();
    {
        // The scan runs under ControlsDisabled for the scope of the block. The cursor is advanced
        // only past kept rows, and ends on the first row.
        const registers::ControlsDisabled quiet(*table1);
        table1->first();
        while (!table1->eof()) {
            if (table1KESZLET->asFloat() == 0)
                table1->deleteRecord();
            else
                table1->next();
        }
        table1->first();
    }
    // Set before close(), so done() and FormClose() skip their checks and the second totals run.
    m_finished = true;
    close();
}

void InvoiceEntryForm::BitBtn2Click()
{
    // Set before close(), so done() drops the pending edits and FormClose() runs no totals.
    m_owner.muvelet = abandonedInvoice;
    close();
}

void InvoiceEntryForm::BBTmennyiClick()
{
    // Totals are computed only when all typed texts were written.
    if (writeTyped())
        runTotals();
}

void InvoiceEntryForm::runTotals()
{
    // The subclass's totalsRule decides the figures. The texts go into the three boxes, and
    // writeTotals stores the totals in the owner's header table.
    const Totals totals = sumWorkRows(*table1, invoiceNumber(), totalsRule());
    edafa->setText(totals.vatText());
    edalap->setText(totals.netText());
    edmindosszesen->setText(totals.grossText());
    writeTotals(*m_owner.table1, totals);
}

// An empty product table leaves the row untouched and sends the user to the quantity.
int InvoiceEntryForm::productFill(const dbase::Table &products)
{
    // A register without products has none to give.
    if (products.isEmpty())
        return column::quantity;
    const auto product = [&products](const char *name) { return products.fieldByName(QLatin1String(name)); };
    table1->edit();
    table1NEV->setAsString(product("NEV")->asString());
    table1ITJ->setAsString(product("ITJSZTJ")->asString());
    // The product's AFA text goes through the virtual lineRate. The default passes it through, so
    // "27" gives 27 and the user goes on to the quantity. A rate of none clears the cell and sends
    // the user to the rate column instead.
    const std::optional<qint32> rate = lineRate(format::strToInt(product("AFA")->asString()));
    if (rate)
        table1AFA->setAsInteger(*rate);
    else
        table1AFA->clear();
    table1KESZLET->setAsFloat(1);
    table1MEGYSEG->setAsString(product("MEGYSEG")->asString());
    table1CIKKSZAM->setAsString(product("KOD")->asString());
    table1KOD->setAsString(invoiceNumber());
    // Every fill takes the product's sale price, whichever way the product
    // was chosen: a line is never left at a price the user did not see.
    if (const std::optional<double> price = linePrice(*product("ELADAR")))
        table1EGYSEGAR->setAsFloat(*price);
    else
        table1EGYSEGAR->clear();
    table1->post();
    // The returned column depends only on whether a rate was set. A price of none leaves the price
    // cell empty but still leads to the quantity.
    return rate ? column::quantity : column::rate;
}

void InvoiceEntryForm::DBGrid1KeyPress(QChar &Key)
{
    if (Key != QChar(ui::key::Enter))
        return;
    // Enter in the price column runs the totals, moves to the next row and goes back to the code
    // column.
    if (DBGrid1->selectedColumn() == column::price) {
        runTotals();
        table1->next();
        DBGrid1->setSelectedColumn(column::code);
        return;
    }
    // The checks run in turn, each on the column the previous one may have set. Enter in the
    // quantity column moves to the price column, and none of the later checks match the price
    // column.
    if (DBGrid1->selectedColumn() == column::quantity)
        DBGrid1->setSelectedColumn(column::price);
    if (DBGrid1->selectedColumn() == column::name && table1NEV->asString().startsWith(QLatin1Char('!')))
        enterBarcodeName();
    if (DBGrid1->selectedColumn() == column::vtszButton)
        pickVtsz(true);
    if (DBGrid1->selectedColumn() == column::code)
        enterProductCode();
}

void InvoiceEntryForm::enterBarcodeName()
{
    // Searches by the cvonalkod tag on VONALKOD with the whole name text, the leading "!"
    // included. A match fills the row and moves to the column productFill returns.
    dbase::Table &products = *fforaktar->table1;
    if (locateIn(products, QStringLiteral("cvonalkod"), QStringLiteral("VONALKOD"), table1NEV->asString())) {
        DBGrid1->setSelectedColumn(productFill(products));
        return;
    }
    // An unknown barcode clears the name and leaves the user in the rate column.
    ui::MessageBox::information(QStringLiteral("Ismeretlen vonalkód."));
    table1->edit();
    table1NEV->clear();
    table1->post();
    DBGrid1->setSelectedColumn(column::rate);
}

void InvoiceEntryForm::pickVtsz(bool fromEnter)
{
    // Entered from Enter, the grid moves to the mark column and an empty VTSZ clears the picker's
    // search box before it opens. A click does neither.
    if (fromEnter)
        DBGrid1->setSelectedColumn(column::vtszMark);
    table1->edit();
    const QString code = table1ITJ->asString();
    if (fromEnter && code.isEmpty())
        itjsztj->betuk->clear();
    // The row stays in edit while the picker is open. Only a pick changes ITJ, and the search box
    // is cleared whichever way the dialog ends.
    if (itjsztj->pick(code))
        table1ITJ->setAsString(itjsztj->table1KOD->asString());
    table1->post();
    itjsztj->betuk->clear();
}

void InvoiceEntryForm::enterProductCode()
{
    // The grid moves to the name column first, so a blank code simply leaves the user there.
    DBGrid1->setSelectedColumn(column::name);
    const QString code = table1CIKKSZAM->asString();
    // No code names no product: the user goes on to the name.
    if (code.trimmed().isEmpty())
        return;
    fforaktar->betuk->setText(code);
    dbase::Table &products = *fforaktar->table1;
    const bool found = locateIn(products, QStringLiteral("kod"), QStringLiteral("KOD"), code);
    if (!found)
        ui::MessageBox::information(QStringLiteral("Ismeretlen cikkszám."));
    // A known code fills an empty row at once; otherwise only a product
    // picked in the register does, and the row stays as it was.
    int next = column::quantity;
    // A known code fills the row without a dialog only when the row's quantity is 0. Otherwise
    // pick is called: for example, a known code on a row with quantity 3, or any unknown code,
    // opens the register. Only a pick fills the row.
    if ((found && table1KESZLET->asFloat() == 0) || fforaktar->pick(code))
        next = productFill(products);
    fforaktar->betuk->clear();
    DBGrid1->setSelectedColumn(next);
}

void InvoiceEntryForm::pickProductByClick()
{
    // Like enterProductCode but always through the register's dialog. The button text is set only
    // after the pick returns.
    DBGrid1->setSelectedColumn(column::name);
    const bool picked = fforaktar->pick(table1CIKKSZAM->asString());
    fforaktar->button1->setText(QStringLiteral("Bezárás"));
    int next = column::quantity;
    if (picked)
        next = productFill(*fforaktar->table1);
    fforaktar->betuk->clear();
    DBGrid1->setSelectedColumn(next);
}

void InvoiceEntryForm::DBGrid1CellClick(int)
{
    // The VTSZ cell click opens the picker with fromEnter false, so the column and the search box
    // are left as they are.
    if (DBGrid1->selectedColumn() == column::vtsz)
        pickVtsz(false);
    if (DBGrid1->selectedColumn() == column::code)
        pickProductByClick();
}

void InvoiceEntryForm::DBGrid1ColExit(int column)
{
    // Leaving the price column recalculates the totals, as Enter there does.
    if (column == column::price)
        runTotals();
}

void InvoiceEntryForm::ed_vonalkodKeyPress(QChar &Key)
{
    if (Key != QChar(ui::key::Enter))
        return;
    // The normalised code is written back into the box, so the user sees what was searched.
    const QString code = scannedBarcode(ed_vonalkod->text());
    ed_vonalkod->setText(code);
    // An empty box is no barcode (a product stored without one must not come).
    if (code.trimmed().isEmpty())
        return;
    // This table is opened here and closed at the end of the handler; the search uses default
    // locate options.
    dbase::Table &products = *adat->tcikktorzs;
    products.open();
    if (products.locate(QStringLiteral("VONALKOD"), code, dbase::LocateOptions{})) {
        // A scan takes a wholly empty row: never one the user has begun.
        {
            const registers::ControlsDisabled quiet(*table1);
            table1->first();
            // Scans from the first row to the first empty row. When no empty row exists, nothing
            // is filled and the box keeps the code.
            while (!table1->eof() && !isEmptyRow(*table1))
                table1->next();
        }
        if (!table1->eof()) {
            // The row is filled from this product table; the box is cleared and the grid takes the
            // focus on the column productFill returned.
            const int next = productFill(products);
            ed_vonalkod->clear();
            DBGrid1->setSelectedColumn(next);
            DBGrid1->setFocus(Qt::OtherFocusReason);
        }
    } else {
        ui::MessageBox::information(QStringLiteral("Ismeretlen vonalkód."));
        ed_vonalkod->clear();
    }
    products.close();
}

} // namespace invoicing
