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

// Runs `command` (which shows the entry window) and `action` inside the
// shown window. The window is closed with "Kész" when `action` leaves it
// open and `finish` is true, with its close box otherwise.
void inEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1 &)> &action,
             bool finish = true);
// The same for the foreign-currency entry window.
void inForeignEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1_deviza &)> &action,
                    bool finish = true);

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

// Copies a template of reports/ into the data folder.
bool copyTemplate(const QString &name);

// Queues "OK" for the next `count` message boxes.
void answerBoxes(int count = 8);
QStringList shownTexts();

} // namespace invoicetest
