#pragma once

#include "data/TableDefinitions.h"
#include "invoicing/InvoiceTotals.h"
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QStringList>

#include <optional>

namespace invoicing {

class InvoiceRegisterForm;

// What tells one entry window from the other.
struct EntryLook
{
    QString caption;
    QSize size;
    data::TableDefinition work; // the work table, no tag selected
    int rendmodLimit = 10;      // "Eredet bizonylat"
    QStringList ratePickList;   // grid column 3
    int rateWidth = 40;
    // Object names of the three date boxes: delivery, invoice, due date.
    const char *deliveryDateName = "dbe_teljdat";
    const char *invoiceDateName = "dbe_szamlakelte";
    const char *dueDateName = "dbe_fizhat";
    bool totalsBound = true; // the three total boxes show the header's fields
};

// Grid columns of the line grid, by index.
namespace column {
inline constexpr int ssz = 0;
inline constexpr int code = 1;
inline constexpr int name = 2;
inline constexpr int rate = 3;
inline constexpr int vtszButton = 4; // "0 é.": bound to nothing
inline constexpr int vtszMark = 5;
inline constexpr int vtsz = 6;
inline constexpr int quantity = 7;
inline constexpr int unit = 8;
inline constexpr int price = 9;
inline constexpr int value = 10;
} // namespace column

// The window in which one invoice is written: its header (customer,
// document data, dates, payment method, totals) edited straight in the
// register's current header record, its lines in the work table through the
// line grid, lines added by code, by the product register or by barcode, and
// the totals per VAT rate. "Kész" keeps the invoice, "Mégsem" abandons it;
// the register stores or drops it when the window has closed.
class InvoiceEntryForm : public ui::Form
{
    Q_OBJECT

public:
    ~InvoiceEntryForm() override;

    void FormCreate() override;
    // Unless a new invoice is being written, the customer register is put on
    // the invoice's customer, so that the picker opens there.
    void FormActivate() override;
    // Closed by its close box, the invoice is kept as by "Kész" but without
    // its clean-up: the totals still run, so the stored header agrees with
    // the lines stored with it.
    void FormClose() override;
    // However the window closes, what the boxes and the cell editor still
    // hold is settled first: dropped when the invoice is abandoned, else
    // written; a text its field refuses, or an invoice without a line,
    // keeps the window open (the user is told which).
    void done(int result) override;

    void BitBtn1Click(); // "Kész"
    void BitBtn2Click(); // "Mégsem"
    void BitBtn3Click(); // "Vásárló ->": the customer picker
    void BitBtn4Click(); // "<" delivery date
    void BitBtn5Click(); // "<" invoice date
    void BitBtn6Click(); // "<" due date
    void BBTmennyiClick(); // "Számol": the totals
    void DBGrid1KeyPress(QChar &Key);
    void DBGrid1CellClick(int column);
    void DBGrid1ColExit(int column);
    void ed_vonalkodKeyPress(QChar &Key);
    // The Enter chain of the document panel, as far as the due date; what
    // follows the due date is the window's own (afterDueDate()).
    void Dbe_rendmodKeyPress(QChar &Key);
    void DBcfizmodKeyPress(QChar &Key);
    void dbe_teljdatKeyPress(QChar &Key);
    void dbe_szamlakelteKeyPress(QChar &Key);
    void dbe_fizhatKeyPress(QChar &Key);
    void table1BeforeOpen(dbase::Table &DataSet);
    void table1CalcFields(dbase::Table &DataSet);

    // The work table: every row in record order.
    dbase::Table *const table1;
    dbase::DataSource *const Datasource1;
    dbase::Field *table1KOD = nullptr;
    dbase::Field *table1CIKKSZAM = nullptr;
    dbase::Field *table1NEV = nullptr;
    dbase::Field *table1AFA = nullptr;
    dbase::Field *table1ITJ = nullptr;
    dbase::Field *table1KESZLET = nullptr;
    dbase::Field *table1MEGYSEG = nullptr;
    dbase::Field *table1EGYSEGAR = nullptr;
    dbase::Field *table1ssz = nullptr;       // the row's record number
    dbase::Field *table1itjugrato = nullptr; // ">": the VTSZ column's mark
    dbase::Field *table1szertek = nullptr;   // net value of the row

    ui::CalendarDialog *const CalendarDialog1;

    QFrame *const Panel1;
    QLabel *const L_nev;
    QLabel *const L_cim;
    QLabel *const L_irszam;
    QLabel *const L_adoszam;
    QPushButton *const BitBtn3;
    QLineEdit *const ed_vonalkod;
    ui::DBEdit *const DBEvevokod;
    ui::DBEdit *const DBEvevonev;
    ui::DBEdit *const DBEvevoirszam;
    ui::DBEdit *const dbevevovaros;
    ui::DBEdit *const DBEvevocim;

    QFrame *const Panel4;
    ui::DBEdit *const Dbe_rendmod;
    ui::DBComboBox *const DBcfizmod;
    ui::DBEdit *const deliveryDate; // TELJ_DAT
    QPushButton *const BitBtn4;
    ui::DBEdit *const invoiceDate;  // DATUM
    QPushButton *const BitBtn5;
    ui::DBEdit *const dueDate;      // FIZ_HAT
    QPushButton *const BitBtn6;

    ui::DBGrid *const DBGrid1;

    QFrame *const Panel3;
    QPushButton *const BitBtn1;   // "Kész"
    QPushButton *const BitBtn2;   // "Mégsem"
    QPushButton *const BBTmennyi; // "Számol"
    QLineEdit *const edalap;      // net total
    QLineEdit *const edafa;       // VAT total
    QLineEdit *const edmindosszesen; // gross total

protected:
    InvoiceEntryForm(QWidget *parent, InvoiceRegisterForm &owner, const EntryLook &look);

    // How the invoice's figures are computed (InvoiceTotals).
    virtual TotalsRule totalsRule() const = 0;
    // A transfer customer was picked: the due date is the invoice date plus
    // `days`.
    virtual void transferDueDate(qint32 days);
    // Enter in the last box of the document panel: the line grid on the
    // product code of its current row.
    void focusLineGrid();
    // Enter (character 13) moves the focus to `next`, the line grid when
    // null; the key goes on to the control.
    void enterMovesTo(QChar key, QWidget *next);
    // Where Enter in the due date leads: the line grid when null.
    virtual QWidget *afterDueDate() const { return nullptr; }
    // The VAT rate and the unit price a product fills a line with; none
    // leaves the cell empty for the user.
    virtual std::optional<qint32> lineRate(qint32 productRate) const { return productRate; }
    virtual std::optional<double> linePrice(const dbase::Field &eladar) const { return eladar.asFloat(); }
    // Puts `control` into the document panel under `label`, in the pair of
    // grid rows `row` (0 for the first), with a button at its side if given.
    void addDocumentControl(const QString &label, QWidget *control, int row, int column, QWidget *side = nullptr);

    InvoiceRegisterForm &owner() const { return m_owner; }
    dbase::Field *headerField(const char *name) const;

private:
    // Fills the current work row from the current product of `products`
    // (the product register's table or the data module's), with quantity 1
    // and the product's sale price, stamped with the invoice number. Returns
    // the column the user goes on in: the quantity, or the rate when the
    // line was left without one.
    int productFill(const dbase::Table &products);
    // The three "<" buttons: the calendar on the date of `fieldName`.
    void pickDate(const char *fieldName);
    // The totals per VAT rate, written into the header and the total boxes.
    void runTotals();
    // Writes what the boxes and the cell editor still hold; false (the user
    // told, the focus on the refused text) when a field refuses it.
    bool writeTyped();
    // Some row has a quantity; else the user is told and it is false.
    bool hasLine();
    void pickVtsz(bool fromEnter);
    void pickProductByClick();
    void enterProductCode();
    void enterBarcodeName();
    QString invoiceNumber() const;

    InvoiceRegisterForm &m_owner;
    QGridLayout *const m_documentLayout;
    bool m_finished = false; // "Kész" has run the totals and the clean-up
};

// The barcode a scanner typed: "ö" where it meant "0".
QString scannedBarcode(const QString &text);

} // namespace invoicing
