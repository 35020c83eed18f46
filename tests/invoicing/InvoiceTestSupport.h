#pragma once

#include "app/Program.h"
#include "invoicing/Ueladasok.h"
#include "invoicing/Ueladasok_deviza.h"
#include "invoicing/Uszamlaimp1.h"
#include "invoicing/Uszamlaimp1_deviza.h"
#include "platform/ui/Form.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <memory>

// What the invoicing tests share: a data folder after the program's real
// start-up with an invoice register open on it, invoices, products and
// customers put in as the program stores them, and the entry window driven
// inside its modal show.
namespace invoicetest {

// Which register, and so which invoice tables.
enum class Invoices { Domestic, Foreign };

// Number formats with "." as the decimal separator, the main window's date
// format, no syncing of every write to the disk.
void initTestCase();

// A fresh data folder, the program started in it (main window, registers,
// data module), the year setting 2012, and the domestic register created
// into `eladasok` (the foreign-currency one into `eladasok_deviza`) with the
// main window's settings and print-parameter tables.
// Message boxes are answered by a queue, so none waits for a click.
class StartedRegister
{
public:
    // `openRegister` false: the main window's command creates it.
    explicit StartedRegister(bool openRegister = true, Invoices invoices = Invoices::Domestic);
    ~StartedRegister();
    StartedRegister(const StartedRegister &) = delete;
    StartedRegister &operator=(const StartedRegister &) = delete;

    // Creates the register again (as the main window's command does each time).
    void reopen();

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<Program> m_program;
    Invoices m_invoices;
    std::optional<ui::OwnedForm<Teladasok>> m_register;
    std::optional<ui::OwnedForm<Teladasok_deviza>> m_foreignRegister;
};

struct Line
{
    QString code;
    QString name;
    double quantity = 0;
    double price = 0;
    qint32 rate = 27;
    QString unit = QStringLiteral("db");
};

// A header record with `fields` (field name -> value; KOD at least) and its
// lines, written beside the register; the register, when open, re-reads its
// tables and stands on the last invoice.
void addInvoice(const QVariantMap &fields, const QList<Line> &lines = {}, Invoices invoices = Invoices::Domestic);

// The fields of a product in the unit "kg".
QVariantMap product(const QString &kod, const QString &nev, const QVariant &afa, double eladar,
                    const QString &vonalkod = {}, const QString &itj = QStringLiteral("0901"));

// Products (KOD, NEV, AFA, ELADAR, MEGYSEG, ITJSZTJ, VONALKOD) and customers
// (KOD, NEV1, CIM, IRSZAM, VAROS, ADOSZAM, FIZMOD, ATUT_HAT), through the
// registers' own tables.
void addProduct(const QVariantMap &fields);
void addCustomer(const QVariantMap &fields);
void addVtsz(const QString &kod, const QString &nev);

// Stored values of one invoice's lines, in stored order.
QStringList storedLines(const QString &kod, const QString &field, Invoices invoices = Invoices::Domestic);
// Every stored header number.
QStringList storedNumbers(Invoices invoices = Invoices::Domestic);
// A field of the stored header `kod`.
QVariant storedHeader(const QString &kod, const QString &field, Invoices invoices = Invoices::Domestic);

// How the entry window is left when the test's action has left it open.
enum class Leave { Done, CloseBox, Abandon }; // "Kész", the close box, "Mégsem"

// Runs `command` (which shows the entry window) and `action` inside the
// shown window, then leaves the window as `leave` says. A window that stays
// open fails the test (and is abandoned).
void inEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1 &)> &action,
             Leave leave = Leave::Done);
// The same for the foreign-currency entry window.
void inForeignEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1_deviza &)> &action,
                    Leave leave = Leave::Done);

// A line typed by hand into row `row`, so that the invoice can be finished:
// "Tétel", 2 × 100 at 27.
void typeALine(invoicing::InvoiceEntryForm &entry, int row = 0);

// An invoice written through the entry window of `invoices`' register: "Új
// számla", the header fields `fields` set, the line of typeALine(), "Kész".
// Returns its number.
QString enterInvoice(const QVariantMap &fields = {}, Invoices invoices = Invoices::Domestic);

// Every stored field of invoice `kod`: the header's by name, each line's as
// "<n>.<FIELD>" (n from 1, in stored order).
QVariantMap storedInvoice(const QString &kod, Invoices invoices = Invoices::Domestic);
// What differs between two of them, each as "FIELD: before -> after".
QStringList differences(const QVariantMap &before, const QVariantMap &after);

// The work row the entry window's grid stands on, as the user sees it.
QString cell(const invoicing::InvoiceEntryForm &entry, int column);
// Sets fields of the work row `row` (which becomes current) and posts it.
void setRow(invoicing::InvoiceEntryForm &entry, int row, const QVariantMap &fields);
// Enter in `column` of the current row of the grid.
void enterIn(invoicing::InvoiceEntryForm &entry, int column);
// Replaces the text of `box` with `text`, typed key by key; the focus stays in it.
void retype(QLineEdit *box, const QString &text);
// Runs `action` in the next modal window and closes it with `button`.
testsupport::ModalExpectation closeNextWith(const QString &button, const std::function<void(QWidget &)> &action = {});

// What the user does with one date box of the entry window ("Teljesítés
// dátuma", "Számla kelte", "Fizetési határidő") in a change of an invoice.
enum class DateStep {
    CalendarCancelled, // its "<" calendar, a day chosen, "Cancel"
    CalendarConfirmed, // 2024.05.10 chosen, "OK"
    ImpossibleDate,    // 2026.13.45 typed and the box left
    EmptiedBox,        // the box emptied and left
};
// An invoice to transfer with the delivery, invoice and due dates
// 2024.01.10, 2024.01.15 and 2024.01.23, except `field` (TELJ_DAT, DATUM or
// FIZ_HAT), which holds `stored`, is entered; then "Javítja", `step` on the
// box of `field`, and "Kész" (or "Mégsem" when the window keeps a refused
// text). Checks what the calendar opens on (the field's date, today when it
// has none, with the month and year shown) and what the user is told.
// Returns the differences of the stored invoice.
QStringList dateBoxCase(Invoices invoices, const QString &field, DateStep step, const QString &stored);
// The table of those cases for a _data() function: the columns "field",
// "step", "stored" and "changes" (what the stored invoice must show changed),
// each step on each date, also a calendar on an empty date.
void addDateBoxCases();

// "sok" typed into the number box `box` of the entry window in a change of
// an entered invoice, then the button `button` pressed (the close box when
// empty). "Számol", "Kész" and the close box must say what is wrong, keep
// the window open with the focus and the text in the box; "Mégsem" (pressed
// by the case or after it) must abandon the change without a word. Returns
// the differences of the stored invoice.
QStringList lettersInANumberBox(Invoices invoices, const QString &box, const QString &button);

// Copies a template of reports/ into the data folder.
bool copyTemplate(const QString &name);

// Queues "OK" for the next `count` message boxes.
void answerBoxes(int count = 8);
QStringList shownTexts();

} // namespace invoicetest
