#pragma once

#include "data/TableDefinitions.h"
#include "invoicing/InvoicePrint.h"
#include "invoicing/InvoiceTotals.h"
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>

namespace invoicing {

class InvoiceEntryForm;

// What tells one invoice register from the other.
struct RegisterLook
{
    data::TableDefinition headers; // with the tag "kod" selected
    data::TableDefinition lines;   // the same
    data::TableDefinition work;    // the same
    QString caption;
    QString templateName; // the invoice template
    QString title;        // the printed document's title
    QList<qint32> rates;  // the VAT rates with per-rate calculated amounts
    TotalsRule (*totalsRule)() = nullptr; // how the invoice's figures are computed
    // Header text fields the entry window writes narrower than stored.
    QHash<QByteArray, int> textWidths;
    // Columns of the grids; the page "Pénzügy" differs between the registers.
    QList<ui::GridColumn> headerColumns;
    QList<ui::GridColumn> financeColumns;
    QString paymentBoxField; // the field the payment box "Fizetve ?" shows
};

// The entry window of one command, freed (and its instance variable
// cleared) when this goes.
class EntryWindow
{
public:
    virtual ~EntryWindow() = default;
    virtual InvoiceEntryForm &form() const = 0;
};

template <typename T>
class OwnedEntry : public EntryWindow
{
public:
    explicit OwnedEntry(ui::OwnedForm<T> window) : m_window(std::move(window)) {}
    InvoiceEntryForm &form() const override { return *m_window; }

private:
    ui::OwnedForm<T> m_window;
};

// An invoice register: the issued invoices in number order with the lines
// and per-rate amounts of the current one, and the invoice commands: new
// invoice, change until printed, reversal, payment date, preview and print.
// The entry window edits the current header record through Datasource1;
// the register posts or drops it afterwards by the edit state text.
class InvoiceRegisterForm : public ui::Form
{
    Q_OBJECT

public:
    ~InvoiceRegisterForm() override;

    void FormCreate() override;
    // A payment date still in its box is settled as when the box is left.
    void done(int result) override;

    void BitBtn1Click(); // "Kilépés"
    void BitBtn2Click(); // "Új számla"
    void BitBtn3Click(); // "Számláz"
    void BitBtn4Click(); // "Javítja"
    void BitBtn5Click(); // "Stornózás"
    void BitBtn6Click(); // "Mutasd"
    void BitBtn7Click(); // "Beérkezett"
    void DBE_teljesitveExit();

    // The current invoice's lines into the work table, padded to 80 rows;
    // the work table's rows back as the current invoice's lines.
    void tetelbeolv();
    void tetelki();

    virtual void table1CalcFields(dbase::Table &DataSet);
    void table2CalcFields(dbase::Table &DataSet);
    void table1BeforeOpen(dbase::Table &DataSet);
    void table2BeforeOpen(dbase::Table &DataSet);
    void table3BeforeOpen(dbase::Table &DataSet);

    // The tables: headers in number order; the current invoice's lines; the
    // register's view of the work table (both details on the number).
    dbase::Table *const table1;
    dbase::Table *const table2;
    dbase::Table *const table3;
    dbase::DataSource *const Datasource1;
    dbase::DataSource *const Datasource2;
    dbase::DataSource *const Datasource3;

    // Field objects of table1 the commands use.
    dbase::Field *table1KOD = nullptr;
    dbase::Field *table1FIZMOD = nullptr;
    dbase::Field *table1DATUM = nullptr;
    dbase::Field *table1TELJESITVE = nullptr;
    dbase::Field *table1LEZARVA = nullptr;
    dbase::Field *table1POTL_FT = nullptr;
    dbase::Field *table1STORNO = nullptr;
    dbase::Field *table1SZAMLFT = nullptr;
    dbase::Field *table1AFA_ERTEK = nullptr;
    dbase::Field *table1MINDOSSZES = nullptr;
    dbase::Field *table1brutto_ertek = nullptr;
    dbase::Field *table1cteljesitve = nullptr;
    // afa<rate> and ossz<rate> of the register's rates
    QHash<qint32, dbase::Field *> table1afa;
    QHash<qint32, dbase::Field *> table1ossz;

    dbase::Field *table2AFA = nullptr;
    dbase::Field *table2KESZLET = nullptr;
    dbase::Field *table2EGYSEGAR = nullptr;
    dbase::Field *table2ertek = nullptr;
    dbase::Field *table2brutto_ertek = nullptr;
    dbase::Field *table2cafa = nullptr;

    // The report: the invoice template reads "table1" (the current header),
    // "table2" (its lines), "System" and "ptabla".
    report::Report *const frReport1;
    report::TableDataSet frDBDataSet1{table1};
    report::TableDataSet frDBDataSet2{table2};

    ui::CalendarDialog *const datumkeres;

    QTabWidget *const PageControl1;
    ui::DBGrid *const DBGrid2;
    ui::DBMemo *const DBMemo1;
    ui::DBNavigator *const DBNavigator2;
    ui::DBGrid *const DBGrid3;
    ui::DBGrid *const DBGrid1;
    QPushButton *const BitBtn2; // "Új számla"
    QPushButton *const BitBtn4; // "Javítja"
    QPushButton *const BitBtn5; // "Stornózás"
    QFrame *const Panel2;
    QLabel *const Label1;
    ui::DBEdit *const DBE_teljesitve;
    QPushButton *const BitBtn7; // "Beérkezett"
    QPushButton *const BitBtn6; // "Mutasd"
    QPushButton *const BitBtn3; // "Számláz"
    QPushButton *const BitBtn1; // "Kilépés"

    // The edit state text of the invoice commands: "INS", "MOD", or "xxx"
    // when the entry window was abandoned.
    QString muvelet;

protected:
    InvoiceRegisterForm(QWidget *parent, const PrintTables &printTables, RegisterLook look);

    // The register's entry window, created into its instance variable.
    virtual std::unique_ptr<EntryWindow> createEntry() = 0;
    // A new invoice's header has its number, dates and payment method.
    virtual void newInvoiceFields(InvoiceEntryForm &entry);
    // What a reversal takes over beyond the customer and payment method:
    // called while the reversed invoice is current, it reads what it needs
    // and returns the step that writes it into the new header.
    virtual std::function<void()> rememberForReversal();
    // The payment date was set (cleared when `date` is null).
    virtual void paymentDateSet(const QDate &date);
    // The payment box was left with `text` in it, which gives `date` (null
    // for an emptied box); the header is in edit state.
    virtual void storeTypedPaymentDate(const QString &text, const QDate &date);
    void setPaymentDate(const QDate &date);

    const RegisterLook &look() const { return m_look; }

private:
    void setUpHeaderFields();
    void setUpLineFields();
    // Appends a header with the next number, today's dates and the mark of
    // a single customer; false (the user told why) when no number can be given.
    bool appendNumberedHeader();
    // Tells the user there is no invoice to act on; true when there is none.
    bool noInvoice();
    // Tells the user why the current invoice cannot be reversed: it is a
    // reversal itself, or it has been reversed already; true then.
    bool reversalRefused();
    // The number of the credit note that reverses invoice `kod`, if there is one.
    std::optional<QString> creditNoteOf(const QString &kod) const;
    // Shows the entry window and then drops or stores the invoice.
    // `cashRuleDate`: the payment date the cash rule gave the stored invoice.
    void runEntry(EntryWindow &entry, const std::optional<QDate> &cashRuleDate = std::nullopt);
    void finishEntry(const std::optional<QDate> &cashRuleDate);
    PrintParameters printParameters(const QString &title) const;

    RegisterLook m_look;
    int m_moneyDecimals; // of the register's amounts: 0 whole forints, 2 cents
    InvoicePrinter m_printer;
    QPointer<InvoiceEntryForm> m_entry; // the entry window of the running command
};

// A grid column on `field` (empty: bound to nothing).
ui::GridColumn gridColumn(const QString &field, const QString &title, int width, const QString &format = {});

// A register's three tables, each with the tag "kod" selected: the headers,
// the lines and the work table of the domestic or the foreign-currency invoices.
RegisterLook registerTables(bool foreign);

// The columns of the invoice list on the page "Számlák".
QList<ui::GridColumn> invoiceColumns();
// The columns of the page "Pénzügy": the number, the gross and VAT totals,
// and the net amount of each rate of `alapRates`.
QList<ui::GridColumn> financeColumns(const QList<qint32> &alapRates);

// The invoice texts stored as whole numbers show with two decimals.
inline const QString moneyFormat = QStringLiteral("0.00");
// A unit price shows every decimal it has, up to six, so that it multiplies
// out to the line's value beside it.
inline const QString unitPriceFormat = QStringLiteral("0.00####");

} // namespace invoicing
