// The entry window: the customer picker, the calendar buttons, the Enter
// chain, line entry in the grid (by code, by the registers, by a barcode
// name), the barcode box and the totals, driven inside its modal show.
#include "data/SettingsValues.h"
#include "data/Uadat.h"
#include "invoicing/InvoiceTotals.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

namespace {

using invoicetest::cell;
using invoicetest::closeNextWith;
using invoicetest::enterIn;
using invoicetest::Leave;
using invoicetest::product;
using invoicetest::setRow;
using invoicing::column::code;
using invoicing::column::name;
using invoicing::column::price;
using invoicing::column::quantity;
using invoicing::column::unit;
using invoicing::column::value;

// Puts four products in through the product register. Their codes are put in out of code order,
// and three of them carry barcodes of different shapes, so the lookup, picker and barcode tests
// below can tell code order, prefix matches and letter case apart.
void addProducts()
{
    // "00002" goes in before "00001". A prefix lookup that still yields Alma (00001) therefore
    // shows that the order used is the code order, not the order of insertion.
    invoicetest::addProduct(product(QStringLiteral("00002"), QStringLiteral("Alma szósz"), "5", 350));
    invoicetest::addProduct(product(QStringLiteral("00001"), QStringLiteral("Alma"), "27", 100, QStringLiteral("5990001")));
    // Körte's barcode is stored with a leading "!", which barcodeInTheNameColumn types into the
    // name column. Its price 200.5 is also the only one with a fraction, used to check the
    // two-decimal value text.
    invoicetest::addProduct(product(QStringLiteral("00010"), QStringLiteral("Körte"), "18", 200.5, QStringLiteral("!5991")));
    // Szilva's barcode mixes upper and lower case, so barcodeBox can show that "AbC12" is found
    // and "abc12" is not.
    invoicetest::addProduct(product(QStringLiteral("00011"), QStringLiteral("Szilva"), "0", 80, QStringLiteral("AbC12")));
}

// Shows the entry window through the register's BitBtn2Click and runs `action` inside it. With the
// default Leave::Done the window is finished with "Kész", so the test must leave at least one line
// with a quantity, or pass Leave::Abandon.
void newInvoice(const std::function<void(Tszamlaimp1 &)> &action, Leave leave = Leave::Done)
{
    // The command runs inside inEntry. The window it shows is modal, so `action` can only reach it
    // from within that show.
    invoicetest::inEntry([] { eladasok->BitBtn2Click(); }, action, leave);
}

// Same as newInvoice, but through BitBtn4Click, which works on the invoice the register currently
// stands on. Callers first enter or add an invoice and place the register on it.
void changeInvoice(const std::function<void(Tszamlaimp1 &)> &action, Leave leave = Leave::Done)
{
    invoicetest::inEntry([] { eladasok->BitBtn4Click(); }, action, leave);
}

} // namespace

// Every test slot gets a fresh data folder and program from init(), and cleanup() destroys them.
// Products, customers and invoices written by one test therefore never reach the next.
class TestEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<invoicetest::StartedRegister> m_started;

private Q_SLOTS:
    // Runs once before all slots. It sets the "." decimal separator that the refused "2,5" cases
    // depend on.
    void initTestCase() { invoicetest::initTestCase(); }
    // The order matters: the register must exist before products and customers are added, because
    // they are written through the registers' own tables. answerBoxes queues "OK" answers so that
    // an unexpected message box cannot block the test.
    void init()
    {
        m_started = std::make_unique<invoicetest::StartedRegister>();
        invoicetest::answerBoxes();
        addProducts();
        // Customer 00001 is the only customer most tests have. A plain pick in
        // customerPickerCancelled therefore lands on it.
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00001")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Első Vevő")}});
    }
    // Destroys the register, program and folder before the next init() builds new ones.
    void cleanup() { m_started.reset(); }

    // The issuer's name and tax number are set before the window is shown, and its labels must
    // show them exactly. The trailing blank in the name checks that nothing trims it.
    void windowShowsTheIssuer()
    {
        settings::tulajdonos = QStringLiteral("Demó KFT ");
        settings::adoszam = QStringLiteral("12345678-1-11");
        // Leave::Abandon closes without storing, since no line is typed here.
        newInvoice([](Tszamlaimp1 &entry) {
            QCOMPARE(entry.windowTitle(), QStringLiteral("Számla tételeit megjelenítő ablak"));
            QCOMPARE(entry.L_nev->text(), QStringLiteral("Demó KFT "));
            QCOMPARE(entry.L_adoszam->text(), QStringLiteral("12345678-1-11"));
            // Header box lengths: name and address 50, postcode 6, order method 10. customerPicker
            // relies on these cuts.
            QCOMPARE(entry.DBEvevonev->maxLength(), 50);
            QCOMPARE(entry.DBEvevocim->maxLength(), 50);
            QCOMPARE(entry.DBEvevoirszam->maxLength(), 6);
            QCOMPARE(entry.Dbe_rendmod->maxLength(), 10);
            QCOMPARE(entry.DBGrid1->columns().size(), 11);
            // Column 3's pick list holds the VAT rates in ascending order; these are the rates the
            // totals split by.
            QCOMPARE(entry.DBGrid1->columns().at(3).pickList, (QStringList{"0", "5", "18", "25", "27"}));
        }, Leave::Abandon);
    }

    // Each row gives the picked customer's payment method and transfer term, the method the
    // invoice held before the pick, and the method and due date expected after it. The invoice
    // date is always 2024.02.25 and the prior due date 2024.02.20.
    void customerPicker_data()
    {
        QTest::addColumn<QString>("customerFizmod");
        QTest::addColumn<int>("term");
        QTest::addColumn<QString>("invoiceFizmod");
        QTest::addColumn<QString>("expectedFizmod");
        QTest::addColumn<QString>("expectedDue");
        // A transfer customer with 8 days: 2024.02.25 plus 8 days crosses February's 29th in 2024
        // and gives 2024.03.04. The invoice's "Készpénz" is replaced by "Átutalás".
        QTest::newRow("transfer, 8 days") << "Átutalás" << 8 << "Készpénz" << "Átutalás" << "2024.03.04";
        // A cash customer with term 0 leaves the due date at the 2024.02.20 set before the pick.
        QTest::newRow("cash customer") << "Készpénz" << 0 << "Átutalás" << "Készpénz" << "2024.02.20";
        // A customer with no method, picked while the invoice says "Átutalás", empties the method.
        // The due date becomes the invoice date itself.
        QTest::newRow("no method while transfer") << "" << 0 << "Átutalás" << "" << "2024.02.25";
        // A card customer's method is taken whole, and its term of 3 does not move the due date.
        QTest::newRow("card customer keeps its last letter") << "Bankkártya" << 3 << "Készpénz" << "Bankkártya"
                                                             << "2024.02.20";
    }

    // Picks a customer whose name and address are longer than the header's 50-byte columns and
    // contain two-byte UTF-8 letters. Checks the header boxes, the single message about the cut,
    // and the stored header afterwards.
    void customerPicker()
    {
        QFETCH(QString, customerFizmod);
        QFETCH(int, term);
        QFETCH(QString, invoiceFizmod);
        QFETCH(QString, expectedFizmod);
        QFETCH(QString, expectedDue);
        // Accented letters take two bytes each in UTF-8, so a cut at 50 bytes can fall inside a
        // letter. This is what the byte checks at the end probe.
        const QString longName = QStringLiteral("Árvíztűrő Tükörfúrógép Gyártó és Forgalmazó Korlátolt Felelősségű Társaság");
        const QString longAddress = QStringLiteral("Friedrichstraße 123, Hinterhaus, 3. Obergeschoss, Tür 7");
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00002")},
                                  {QStringLiteral("NEV1"), longName},
                                  {QStringLiteral("NEV2"), QStringLiteral("Üzlet")},
                                  {QStringLiteral("CIM"), longAddress},
                                  {QStringLiteral("IRSZAM"), QStringLiteral("10115")},
                                  {QStringLiteral("VAROS"), QStringLiteral("Győr")},
                                  {QStringLiteral("ADOSZAM"), QStringLiteral("22222222-2-22")},
                                  {QStringLiteral("FIZMOD"), customerFizmod},
                                  {QStringLiteral("ATUT_HAT"), term}});
        newInvoice([&](Tszamlaimp1 &entry) {
            // These invoice fields are set before the pick, so the pick's effect on them shows.
            // The due date is reached by field name.
            eladasok->table1FIZMOD->setAsString(invoiceFizmod);
            eladasok->table1DATUM->setAsString(QStringLiteral("2024.02.25"));
            eladasok->table1->fieldByName(QStringLiteral("FIZ_HAT"))->setAsString(QStringLiteral("2024.02.20"));
            // The handler runs inside the customer register's modal show. It checks that the
            // register is in pick mode ("Kiválaszt", button3 visible), puts it on 00002 and picks
            // with button2.
            auto picker = testsupport::whenModal([](QWidget &window) {
                QCOMPARE(&window, static_cast<QWidget *>(fugyfelek));
                QCOMPARE(fugyfelek->button2->text(), QStringLiteral("Kiválaszt"));
                QVERIFY(fugyfelek->button3->isVisible());
                fugyfelek->table1->locate(QStringLiteral("KOD"), QStringLiteral("00002"), {});
                testsupport::clickButton(&window, QStringLiteral("button2"));
            });
            // Earlier boxes and answers are dropped, so the counts below see only what the pick
            // itself showed.
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            // BitBtn3 is the customer picker button. The modal handler above must have run, which
            // handled() confirms.
            testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
            QVERIFY(picker.handled());
            // After the pick the register is back in its ordinary mode: the button reads
            // "Bezárás", button3 is hidden and the search box is empty. A later plain opening of
            // the register would otherwise still look like a picker.
            QCOMPARE(fugyfelek->button2->text(), QStringLiteral("Bezárás"));
            QVERIFY(!fugyfelek->button3->isVisibleTo(fugyfelek));
            QVERIFY(fugyfelek->betuk->text().isEmpty());
            QCOMPARE(entry.DBcfizmod->text(), expectedFizmod);
            QCOMPARE(entry.dbe_fizhat->text(), expectedDue);
            QCOMPARE(entry.DBEvevokod->text(), QStringLiteral("00002"));
            QCOMPARE(entry.DBEvevoirszam->text(), QStringLiteral("10115"));
            // After a pick the focus moves on to the order method box.
            QCOMPARE(entry.focusWidget(), entry.Dbe_rendmod);
            // The name and the address do not fit the header: the user is
            // told what the invoice says instead, and nothing else.
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            // The message must quote the customer's whole stored name and address, and also the
            // header's shortened texts, each in „” quotes.
            const QString told = ui::MessageBox::shown().first().text;
            for (const QString &whole : {fugyfelek->table1NEV1->asString(), fugyfelek->table1CIM->asString()}) {
                QVERIFY2(told.contains(QStringLiteral("„%1”").arg(whole)), qPrintable(told));
            }
            QVERIFY2(told.contains(QStringLiteral("„%1”").arg(entry.DBEvevonev->text())), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("„%1”").arg(entry.DBEvevocim->text())), qPrintable(told));
            // Only the two cut texts are reported: the city and the second name, which fit, must
            // not appear.
            QVERIFY2(!told.contains(QStringLiteral("Győr")) && !told.contains(QStringLiteral("Üzlet")), qPrintable(told));
            // A typed line lets the default Leave::Done finish and store the invoice, so the
            // stored header can be checked below.
            invoicetest::typeALine(entry);
        });
        // With the year setting 2012, the first invoice of the register gets this number.
        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("FIZMOD")).toString(), expectedFizmod);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("FIZ_HAT")).toString(), expectedDue);
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVNEV2")).toString(), QStringLiteral("Üzlet"));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVADOSZAM")).toString(), QStringLiteral("22222222-2-22"));
        // Cut to the header's columns in bytes, never inside a letter: the
        // name and the address to 50, the postcode whole in its 6.
        for (const auto &[field, whole] : {std::pair{"AVNEV1", longName}, std::pair{"AVCIM", longAddress}}) {
            // The stored text is turned back into UTF-8 to count bytes. A result of 49 is allowed
            // because a two-byte letter that would straddle byte 50 is dropped whole; for example,
            // if byte 50 were the first half of "ő", 49 bytes remain.
            const QByteArray kept = invoicetest::storedHeader(kod, QLatin1String(field)).toString().toUtf8();
            QVERIFY2(kept.size() <= 50 && kept.size() >= 49, field);
            // The kept bytes must be the start of the whole text, so only the tail was cut and no
            // letter was changed.
            QVERIFY2(whole.toUtf8().startsWith(kept), field);
        }
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVIRSZAM")).toString(), QStringLiteral("10115"));
        const QDate paid = invoicetest::storedHeader(kod, QStringLiteral("TELJESITVE")).toDate();
        // A paid date is stored exactly when the method starts with "K". Among these rows only
        // "Készpénz" does.
        QCOMPARE(paid.isValid(), expectedFizmod.startsWith(QLatin1Char('K')));
    }

    // Closes the customer picker once with button3, which leaves the customer code empty. It then
    // picks with button2: the register still stands on 00001, the only customer here, and that
    // customer fits the header, so no message is shown.
    void customerPickerCancelled()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            // closeNextWith arms the handler for the next modal window only, so each click on
            // BitBtn3 needs its own expectation.
            auto cancel = closeNextWith(QStringLiteral("button3"));
            testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
            QVERIFY(entry.DBEvevokod->text().isEmpty());
            QVERIFY(fugyfelek->betuk->text().isEmpty());
            auto pick = closeNextWith(QStringLiteral("button2"));
            testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
            QCOMPARE(entry.DBEvevokod->text(), QStringLiteral("00001"));
            // A customer whose texts fit the header brings no box.
            QVERIFY(ui::MessageBox::shown().isEmpty());
        }, Leave::Abandon);
    }

    // For a change the customer register stands on the invoice's customer
    // when the picker opens; for a new invoice where it was left.
    void customerRegisterFollowsTheInvoice()
    {
        // Invoice 2012-00001 is added with customer 00002, while the customer register is put on
        // 00001. The two cases below then tell "follows the invoice" from "stays where it was".
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00002")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Második")}});
        invoicetest::addInvoice({{QStringLiteral("KOD"), QStringLiteral("2012-00001")},
                                 {QStringLiteral("AVKOD"), QStringLiteral("00002")}});
        fugyfelek->table1->first();
        // For a new invoice the register stays on 00001, where it was left.
        newInvoice([](Tszamlaimp1 &) {
            QCOMPARE(fugyfelek->table1KOD->asString(), QStringLiteral("00001"));
        }, Leave::Abandon);
        // The change works on the register's current invoice, so the register is placed on the
        // only one first.
        eladasok->table1->first();
        changeInvoice([](Tszamlaimp1 &) {
            QCOMPARE(fugyfelek->table1KOD->asString(), QStringLiteral("00002"));
        }, Leave::Abandon);
    }

    // Each date box with its calendar: Cancel changes nothing, OK writes the
    // chosen day, and a text that is no date is refused whenever the box is
    // left, "Kész" and the close box included, so it is never stored.
    void dateBoxes_data() { invoicetest::addDateBoxCases(); }

    // Each row from addDateBoxCases runs through dateBoxCase on the domestic register. The
    // differences of the stored invoice must equal the row's "changes", and the helper itself
    // checks the calendar and the messages.
    void dateBoxes()
    {
        QFETCH(QString, field);
        QFETCH(invoicetest::DateStep, step);
        QFETCH(QString, stored);
        QFETCH(QStringList, changes);
        QCOMPARE(invoicetest::dateBoxCase(invoicetest::Invoices::Domestic, field, step, stored), changes);
    }

    // Starting in the order method box, each Enter must move the focus to the next box in the
    // chain. The comparison allows for a box that hands its focus to a focus proxy.
    void enterChain()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            entry.Dbe_rendmod->setFocus();
            const QList<QWidget *> chain{entry.DBcfizmod, entry.dbe_teljdat, entry.dbe_szamlakelte, entry.dbe_fizhat};
            for (QWidget *next : chain) {
                testsupport::pressEnter();
                QCOMPARE(QApplication::focusWidget(), next->focusProxy() ? next->focusProxy() : next);
            }
            // The grid is left on column 5 beforehand. Enter from the last date box must still
            // land in the grid on the code column, not on the column last used.
            entry.DBGrid1->setSelectedColumn(5);
            testsupport::pressEnter();
            QCOMPARE(QApplication::focusWidget(), entry.DBGrid1);
            QCOMPARE(entry.DBGrid1->selectedColumn(), code);
        }, Leave::Abandon);
    }

    // The usual road of a line: code, Enter, quantity, Enter, price, Enter.
    void lineByCode()
    {
        // Types a code prefix into the first work row and follows Enter through quantity and
        // price. It checks the lookup, the movement of the selection, the totals and the single
        // stored line.
        newInvoice([](Tszamlaimp1 &entry) {
            entry.DBGrid1->setFocus();
            entry.table1->first();
            entry.DBGrid1->setSelectedColumn(code);
            // "0000" begins all four codes. The first in code order is 00001 Alma, 1 × 100, even
            // though 00002 was put in first.
            testsupport::typeText(entry.DBGrid1, QStringLiteral("0000"));
            testsupport::pressEnter();
            // Several codes begin with it: the first in code order, no register shown.
            QCOMPARE(cell(entry, name), QStringLiteral("Alma"));
            QCOMPARE(cell(entry, quantity), QStringLiteral("1"));
            QCOMPARE(cell(entry, price), QStringLiteral("100"));
            // The work row already carries the new invoice's number, 2012-00001.
            QCOMPARE(entry.table1KOD->asString(), QStringLiteral("2012-00001"));
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
            testsupport::typeText(QStringLiteral("3"));
            testsupport::pressEnter();
            QCOMPARE(entry.DBGrid1->selectedColumn(), price);
            testsupport::typeText(QStringLiteral("110"));
            testsupport::pressEnter();
            // Enter after the price moves to the next row's code column. Row 1 stays empty, so it
            // is not stored.
            QCOMPARE(entry.table1->currentRow(), 1);
            QCOMPARE(entry.DBGrid1->selectedColumn(), code);
            QVERIFY(cell(entry, name).isEmpty()); // the next row's code is not looked up
            // 3 × 110 = 330, shown with two decimals both in the net box and in the row's column
            // 10.
            QCOMPARE(entry.edalap->text(), QStringLiteral("330.00"));
            QCOMPARE(entry.DBGrid1->cellText(0, 10), QStringLiteral("330.00"));
        });
        // Only row 0 is stored: a price of 110 and a quantity of 3.
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("EGYSEGAR")), QStringList{"110"});
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("KESZLET")), QStringList{"3"});
    }

    // A number the cell refuses, left by a key or by a click on another
    // cell: said once, and kept in its cell for mending; the line does not
    // move on without it, so it cannot keep the value it had (or lose its
    // quantity at "Kész").
    void refusedNumberStaysInItsCell_data()
    {
        // The column and field hold the number typed. `key` is the key that leaves the cell, where
        // 0 stands for a click on cell (row, next). `row` and `next` are where the selection must
        // land once the mended value leaves the cell.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key"); // 0: a click on the cell the mended value goes to
        QTest::addColumn<int>("row"); // where the mended value's key or click leads
        QTest::addColumn<int>("next");
        // Enter after the quantity goes on to the price of the same row.
        QTest::newRow("quantity, Enter") << int(quantity) << "KESZLET" << int(Qt::Key_Return) << 0 << int(price);
        // Enter after the price goes to the next row's code.
        QTest::newRow("price, Enter") << int(price) << "EGYSEGAR" << int(Qt::Key_Return) << 1 << int(code);
        // Tab from the quantity lands on the unit column, and Tab from the price lands on the
        // value column.
        QTest::newRow("quantity, Tab") << int(quantity) << "KESZLET" << int(Qt::Key_Tab) << 0 << int(unit);
        QTest::newRow("price, Tab") << int(price) << "EGYSEGAR" << int(Qt::Key_Tab) << 0 << int(value);
        // Down moves to row 1 in the same column. Up on row 0 has no row above, so the selection
        // stays on row 0.
        QTest::newRow("quantity, Down") << int(quantity) << "KESZLET" << int(Qt::Key_Down) << 1 << int(quantity);
        QTest::newRow("price, Up") << int(price) << "EGYSEGAR" << int(Qt::Key_Up) << 0 << int(price);
        // A click on the name cell of the same row, a click two rows down, and from the price a
        // click on row 1's unit cell.
        QTest::newRow("quantity, click beside") << int(quantity) << "KESZLET" << 0 << 0 << int(name);
        QTest::newRow("quantity, click on another row") << int(quantity) << "KESZLET" << 0 << 2 << int(quantity);
        QTest::newRow("price, click on another row") << int(price) << "EGYSEGAR" << 0 << 1 << int(unit);
    }

    // "2,5" uses a comma while the decimal separator is ".", so the cell refuses it. The test
    // checks that the refusal keeps the editor, the row and the old value; then the text is mended
    // to "2.5" and the same way out is used again.
    void refusedNumberStaysInItsCell()
    {
        QFETCH(int, column);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, next);
        newInvoice([&](Tszamlaimp1 &entry) {
            // Leaves the cell by the row's key, sent to whatever has the focus, or by a click on
            // the centre of cell (row, next).
            const auto leave = [&] {
                if (key != 0) {
                    testsupport::pressKey(nullptr, Qt::Key(key));
                    return;
                }
                const QRect rect = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(row, next));
                QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            };
            entry.DBGrid1->setFocus();
            entry.table1->first();
            entry.DBGrid1->setSelectedColumn(code);
            testsupport::typeText(entry.DBGrid1, QStringLiteral("00001"));
            // Sets up row 0 with Alma, 1 × 100, so the field's old value is known: 1 for the
            // quantity, 100 for the price.
            testsupport::pressEnter(); // Alma: 1 × 100
            // Boxes from before are dropped and fresh answers queued, so exactly one refusal
            // message is expected.
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            entry.DBGrid1->setSelectedColumn(column);
            testsupport::typeText(entry.DBGrid1, QStringLiteral("2,5"));
            leave();
            QCOMPARE(invoicetest::shownTexts(), QStringList{"„2,5” nem érvényes szám."});
            QVERIFY(entry.DBGrid1->isEditing());
            // The focus must still be in a line editor inside the grid, holding the refused text,
            // so the user can mend it there.
            const auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor && entry.DBGrid1->isAncestorOf(editor));
            QCOMPARE(editor->text(), QStringLiteral("2,5"));
            QCOMPARE(entry.DBGrid1->selectedColumn(), column);
            QCOMPARE(entry.table1->currentRow(), 0);
            // The field keeps its old value, so neither the refused text nor a partial value
            // reached the row.
            QCOMPARE(entry.table1->fieldByName(field)->asString(), column == quantity ? QStringLiteral("1")
                                                                                      : QStringLiteral("100"));
            // Three backspaces erase the three characters of "2,5".
            for (int i = 0; i < 3; ++i)
                testsupport::pressKey(nullptr, Qt::Key_Backspace);
            testsupport::typeText(QStringLiteral("2.5"));
            leave();
            // Still only the one message, so the mended value is accepted without another word.
            QCOMPARE(invoicetest::shownTexts().size(), 1);
            QCOMPARE(entry.table1->currentRow(), row);
            QCOMPARE(entry.DBGrid1->selectedColumn(), next);
        });
        // The mended field is stored as 2.5 and the other keeps Alma's 1 or 100. A row the
        // selection moved to stays empty and is not stored.
        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET")),
                 QStringList{column == quantity ? QStringLiteral("2.5") : QStringLiteral("1")});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("EGYSEGAR")),
                 QStringList{column == price ? QStringLiteral("2.5") : QStringLiteral("100")});
    }

    // Row 4 is given a name and a quantity. Enter in each listed column must leave the selection,
    // the row and the name as they are, and show no message. The quantity of 2 lets "Kész" finish.
    void enterInOtherColumnsChangesNothing()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 4, {{QStringLiteral("NEV"), QStringLiteral("Kézzel")}, {QStringLiteral("KESZLET"), 2}});
            for (const int column : {0, 2, 3, 5, 6, 8, 10}) {
                enterIn(entry, column);
                QCOMPARE(entry.DBGrid1->selectedColumn(), column);
                QCOMPARE(entry.table1->currentRow(), 4);
                QCOMPARE(cell(entry, name), QStringLiteral("Kézzel"));
            }
            QVERIFY(ui::MessageBox::shown().isEmpty());
        });
    }

    // Row 79 is the last of the 80 work rows. Enter in its price cannot move down, but it still
    // goes back to the code column and totals the row: 2 × 10 = 20.00.
    void enterInThePriceColumnOfTheLastRow()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 79, {{QStringLiteral("KESZLET"), 2}, {QStringLiteral("EGYSEGAR"), 10}});
            enterIn(entry, price);
            QCOMPARE(entry.table1->currentRow(), 79);
            QCOMPARE(entry.DBGrid1->selectedColumn(), code);
            QCOMPARE(entry.edalap->text(), QStringLiteral("20.00"));
        });
    }

    // A code found on a row without a quantity fills the row at once,
    // without the register.
    void codeLookups()
    {
        // "0001" is a prefix of 00010 and 00011, but not of 00001. On a row without a quantity,
        // the first in code order, 00010 Körte, fills the row directly: no message, no register,
        // and the selection on the quantity.
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("CIKKSZAM"), QStringLiteral("0001")}});
            enterIn(entry, code);
            QCOMPARE(cell(entry, name), QStringLiteral("Körte"));
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
            QVERIFY(ui::MessageBox::shown().isEmpty());
        });
    }

    // Enter on a code no product has says so and opens the product register
    // as a picker ("Kiválasztás", "Mégse"); so does Enter on the code of a
    // line that has a quantity, opened on that product. Only a pick fills
    // the line (with the quantity 1); leaving the picker otherwise keeps the
    // line as the user typed it.
    void codeLookupThroughThePicker_data()
    {
        // `typed` is the line's code, and `opened` is the product the register must stand on when
        // shown. `leave` is how the picker is left, and `line` is the stored code, name, quantity
        // and price.
        QTest::addColumn<QString>("typed");  // the line's code
        QTest::addColumn<QString>("opened"); // the product the register stands on at the show
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QStringList>("line"); // stored: code, name, quantity, price

        // An unknown code "9" says "Ismeretlen cikkszám." and opens the picker on the register's
        // current product, 00011. A pick by its button or by Enter gives Szilva, 1 × 80. Mégse,
        // Escape and the close box keep the typed name, quantity and price.
        const QStringList asTyped{"9", "Szerelési díj", "2", "5000"};
        const QStringList szilva{"00011", "Szilva", "1", "80"};
        QTest::newRow("unknown code, pick button") << "9" << "00011" << "pick button" << szilva;
        QTest::newRow("unknown code, Enter") << "9" << "00011" << "Enter" << szilva;
        QTest::newRow("unknown code, Mégse") << "9" << "00011" << "Mégse" << asTyped;
        QTest::newRow("unknown code, Escape") << "9" << "00011" << "Escape" << asTyped;
        QTest::newRow("unknown code, close box") << "9" << "00011" << "close box" << asTyped;
        // For a known code on a row that has a quantity, the picker opens on that product, 00010.
        // A pick replaces the line with Körte, 1 × 200.5. Otherwise the code stays but the typed
        // name, quantity 2 and price 5000 are kept.
        const QStringList korte{"00010", "Körte", "1", "200.5"};
        const QStringList kept{"00010", "Szerelési díj", "2", "5000"};
        QTest::newRow("known code with a quantity, pick button") << "00010" << "00010" << "pick button" << korte;
        QTest::newRow("known code with a quantity, Mégse") << "00010" << "00010" << "Mégse" << kept;
        QTest::newRow("known code with a quantity, close box") << "00010" << "00010" << "close box" << kept;
    }
    // The register is put on 00011 before the window opens, so the unknown-code rows can show that
    // the picker opens where the register stands.
    void codeLookupThroughThePicker()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QFETCH(QString, leave);
        QFETCH(QStringList, line);
        fforaktar->table1->locate(QStringLiteral("KOD"), QStringLiteral("00011"), {});
        ui::MessageBox::clear();
        invoicetest::answerBoxes();
        newInvoice([&](Tszamlaimp1 &entry) {
            setRow(entry, 0,
                   {{QStringLiteral("CIKKSZAM"), typed}, {QStringLiteral("NEV"), QStringLiteral("Szerelési díj")},
                    {QStringLiteral("KESZLET"), 2}, {QStringLiteral("EGYSEGAR"), 5000}});
            // Inside the picker's modal show: product register, pick mode ("Kiválasztás", button3
            // visible), on the expected product. Then registertest::leavePicker leaves it the
            // given way, and it must be hidden afterwards.
            auto picker = testsupport::whenModal([&](QWidget &window) {
                QCOMPARE(&window, static_cast<QWidget *>(fforaktar));
                QCOMPARE(fforaktar->button1->text(), QStringLiteral("Kiválasztás"));
                QVERIFY(fforaktar->button3->isVisible());
                QCOMPARE(fforaktar->table1KOD->asString(), opened);
                registertest::leavePicker(*fforaktar, leave);
                QVERIFY(!fforaktar->isVisible());
            });
            enterIn(entry, code);
            QVERIFY(picker.handled());
            // The unknown code brings its message; the known code brings none.
            QCOMPARE(invoicetest::shownTexts(),
                     typed == "9" ? QStringList{QStringLiteral("Ismeretlen cikkszám.")} : QStringList());
            QCOMPARE(cell(entry, name), line.at(1));
            // However the picker was left, the selection goes on to the quantity. The register
            // returns to its ordinary mode ("Kilépés", button3 hidden) with an empty search box.
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
            QVERIFY(fforaktar->betuk->text().isEmpty());
            QCOMPARE(fforaktar->button1->text(), QStringLiteral("Kilépés"));
            QVERIFY(!fforaktar->button3->isVisibleTo(fforaktar));
        });
        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("CIKKSZAM")), QStringList{line.at(0)});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("NEV")), QStringList{line.at(1)});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET")), QStringList{line.at(2)});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("EGYSEGAR")), QStringList{line.at(3)});
    }

    // The VTSZ column of a line opens the VTSZ register on the line's code;
    // leaving it without a pick keeps the code as typed.
    void lineVtszPicker_data()
    {
        // `byEnter` chooses between Enter in the VTSZ button column and a click on the VTSZ cell.
        // A pick stores 94031000; the other three ways keep the typed 9403.
        QTest::addColumn<bool>("byEnter"); // Enter in the "0 é." column, else a click on the code
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("stored");
        for (const bool byEnter : {true, false}) {
            const char *how = byEnter ? "Enter" : "click";
            QTest::addRow("%s, pick button", how) << byEnter << "pick button" << "94031000";
            QTest::addRow("%s, Mégse", how) << byEnter << "Mégse" << "9403";
            QTest::addRow("%s, Escape", how) << byEnter << "Escape" << "9403";
            QTest::addRow("%s, close box", how) << byEnter << "close box" << "9403";
        }
    }
    // Two VTSZ entries exist. The register must open on 94031000, the only one beginning with the
    // line's 9403, and in pick mode ("Kiválasztás", button2 visible).
    void lineVtszPicker()
    {
        QFETCH(bool, byEnter);
        QFETCH(QString, leave);
        QFETCH(QString, stored);
        invoicetest::addVtsz(QStringLiteral("0805"), QStringLiteral("Citrus"));
        invoicetest::addVtsz(QStringLiteral("94031000"), QStringLiteral("Bútor"));
        newInvoice([&](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("NEV"), QStringLiteral("Polc")}, {QStringLiteral("ITJ"), QStringLiteral("9403")},
                              {QStringLiteral("KESZLET"), 1}, {QStringLiteral("EGYSEGAR"), 100}});
            auto picker = testsupport::whenModal([&](QWidget &) {
                QCOMPARE(itjsztj->table1KOD->asString(), QStringLiteral("94031000"));
                QCOMPARE(itjsztj->button1->text(), QStringLiteral("Kiválasztás"));
                QVERIFY(itjsztj->button2->isVisible());
                registertest::leavePicker(*itjsztj, leave);
                QVERIFY(!itjsztj->isVisible());
            });
            if (byEnter) {
                // Both ways of opening must lead to the same picker and the same result.
                enterIn(entry, invoicing::column::vtszButton);
            } else {
                entry.DBGrid1->setSelectedColumn(invoicing::column::vtsz);
                const QRect rect = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(0, invoicing::column::vtsz));
                QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            }
            QVERIFY(picker.handled());
            // The new code shows in the row at once, and the search box is emptied after the
            // picker closes.
            QCOMPARE(cell(entry, invoicing::column::vtsz), stored);
            QVERIFY(itjsztj->betuk->text().isEmpty());
        });
        const QString kod = QStringLiteral("2012-00001");
        // Only the VTSZ code changes; the name and quantity are stored as typed.
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("ITJ")), QStringList{stored});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("NEV")), QStringList{"Polc"});
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET")), QStringList{"1"});
    }

    // A stray Enter or an empty scan adds no line, and a scan never takes a
    // row the user has begun by hand: after "Kész" the invoice holds exactly
    // the lines the user wrote (name, quantity, price each).
    void noLineComesUnasked_data()
    {
        // `rows` are set into rows 0, 1, ... before the step, and `stored` lists each stored line
        // as "name quantity price". A step starting with "scan " types its remaining characters
        // into the barcode box.
        QTest::addColumn<QList<QVariantMap>>("rows"); // rows 0, 1, ... before
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("stored");
        const QVariantMap alma{{QStringLiteral("CIKKSZAM"), QStringLiteral("00001")},
                               {QStringLiteral("NEV"), QStringLiteral("Alma")},
                               {QStringLiteral("KESZLET"), 1},
                               {QStringLiteral("EGYSEGAR"), 100},
                               {QStringLiteral("AFA"), 27}};
        const QVariantMap byHand{{QStringLiteral("NEV"), QStringLiteral("Szerelési díj")},
                                 {QStringLiteral("KESZLET"), 2},
                                 {QStringLiteral("EGYSEGAR"), 5000},
                                 {QStringLiteral("AFA"), 27}};
        QTest::newRow("Enter once more after a finished line") << QList<QVariantMap>{alma} << "enter after the price"
                                                                << QStringList{"Alma 1 100"};
        QTest::newRow("Enter on an empty code") << QList<QVariantMap>{alma} << "enter in the next code"
                                                << QStringList{"Alma 1 100"};
        QTest::newRow("Enter on a code of blanks") << QList<QVariantMap>{alma} << "enter in a code of blanks"
                                                   << QStringList{"Alma 1 100"};
        // "scan " types nothing, so Enter falls in an empty barcode box. "scan   " leaves two
        // blanks after the prefix.
        QTest::newRow("Enter in the empty barcode box") << QList<QVariantMap>{byHand} << "scan "
                                                        << QStringList{"Szerelési díj 2 5000"};
        QTest::newRow("a scan of blanks") << QList<QVariantMap>{byHand} << "scan   "
                                          << QStringList{"Szerelési díj 2 5000"};
        // A scan after a hand-typed line takes the next wholly empty row and adds Alma 1 × 100
        // after it.
        QTest::newRow("a scan after a line typed by hand") << QList<QVariantMap>{byHand} << "scan 5990001"
                                                           << QStringList{"Szerelési díj 2 5000", "Alma 1 100"};
        // Row 1 has only a quantity, so it is not wholly empty. The scan skips it and goes to row
        // 2, and "Kész" stores row 1 too, as " 3 " with an empty name and price.
        QTest::newRow("a scan after a row with only a quantity")
            << QList<QVariantMap>{alma, {{QStringLiteral("KESZLET"), 3}}} << "scan 5990001"
            << QStringList{"Alma 1 100", " 3 ", "Alma 1 100"};
    }

    // Performs one stray action, then checks that no message appeared and that the stored invoice
    // holds exactly the expected lines.
    void noLineComesUnasked()
    {
        QFETCH(QList<QVariantMap>, rows);
        QFETCH(QString, step);
        QFETCH(QStringList, stored);
        newInvoice([&](Tszamlaimp1 &entry) {
            for (int row = 0; row < rows.size(); ++row)
                setRow(entry, row, rows[row]);
            // Enter in row 0's price moves to row 1's code, then a second Enter lands there on the
            // empty code.
            if (step == QLatin1String("enter after the price")) {
                entry.table1->moveToRow(0);
                enterIn(entry, price);
                QCOMPARE(entry.table1->currentRow(), 1);
                QCOMPARE(entry.DBGrid1->selectedColumn(), code);
                testsupport::pressEnter(entry.DBGrid1);
            } else if (step.startsWith(QLatin1String("enter in"))) {
                // Starts in row 1, whose code is empty or, for "blanks", three spaces. A blank
                // code must count as empty.
                entry.table1->moveToRow(1);
                if (step.endsWith(QLatin1String("blanks")))
                    setRow(entry, 1, {{QStringLiteral("CIKKSZAM"), QStringLiteral("   ")}});
                enterIn(entry, code);
            } else {
                entry.ed_vonalkod->setFocus();
                // mid(5) drops the "scan " prefix and types the rest.
                testsupport::typeText(entry.ed_vonalkod, step.mid(5));
                testsupport::pressEnter(entry.ed_vonalkod);
            }
            QVERIFY(invoicetest::shownTexts().isEmpty());
            // After an Enter on an empty code the row stays empty and the selection moves on to
            // the name column for typing by hand.
            if (step.startsWith(QLatin1String("enter"))) {
                QCOMPARE(entry.table1->currentRow(), 1);
                QVERIFY(cell(entry, name).isEmpty());
                QCOMPARE(entry.DBGrid1->selectedColumn(), name);
            }
        });
        const QString kod = QStringLiteral("2012-00001");
        // The three field lists are read separately and joined by position. This relies on
        // storedLines keeping the stored order for every field.
        const QStringList names = invoicetest::storedLines(kod, QStringLiteral("NEV"));
        const QStringList quantities = invoicetest::storedLines(kod, QStringLiteral("KESZLET"));
        const QStringList prices = invoicetest::storedLines(kod, QStringLiteral("EGYSEGAR"));
        QStringList lines;
        for (int i = 0; i < names.size(); ++i)
            lines.append(names[i] + QLatin1Char(' ') + quantities[i] + QLatin1Char(' ') + prices[i]);
        QCOMPARE(lines, stored);
    }

    // An empty product register gives no product: the row stays as it was.
    void emptyProductRegister()
    {
        // With the product register emptied, code "1" says "Ismeretlen cikkszám." and shows the
        // picker. Closing it with button1 gives no product, so the row stays empty and the
        // selection moves to the quantity.
        fforaktar->table1->emptyTable();
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("CIKKSZAM"), QStringLiteral("1")}});
            auto shown = closeNextWith(QStringLiteral("button1"));
            enterIn(entry, code);
            QCOMPARE(invoicetest::shownTexts(), QStringList{QStringLiteral("Ismeretlen cikkszám.")});
            QVERIFY(cell(entry, name).isEmpty());
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
        }, Leave::Abandon);
    }

    // An invoice date that is no date ends the pick of a transfer customer
    // with the error report: the customer and the payment method are in,
    // the due date is not.
    void transferCustomerOnABadInvoiceDate()
    {
        // A transfer customer with 8 days is picked while the invoice date is "hibás". Computing
        // the due date fails with one error report. The customer's name and method are already in,
        // but the due date box still shows today's date.
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00002")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Átutaló")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 8}});
        newInvoice([](Tszamlaimp1 &entry) {
            eladasok->table1DATUM->setAsString(QStringLiteral("hibás"));
            auto picker = closeNextWith(QStringLiteral("button2"), [](QWidget &) {
                fugyfelek->table1->locate(QStringLiteral("KOD"), QStringLiteral("00002"), {});
            });
            testsupport::clickButton(&entry, QStringLiteral("BitBtn3"));
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
            QCOMPARE(entry.DBEvevonev->text(), QStringLiteral("Átutaló"));
            QCOMPARE(entry.DBcfizmod->text(), QStringLiteral("Átutalás"));
            QCOMPARE(entry.dbe_fizhat->text(), format::dateToStr(QDate::currentDate()));
            QVERIFY(fugyfelek->betuk->text().isEmpty());
            // The action presses "Mégsem" itself after the error, so the window is already closed
            // when inEntry comes to Leave::Done.
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
    }

    void barcodeInTheNameColumn_data()
    {
        // `typed` goes into the name column, `name` is what the cell holds afterwards, and
        // `column` is where Enter moves the selection. A leading "!" makes the name a barcode
        // search.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("column");
        // "!5991" is Körte's stored barcode, and the prefix "!59" finds it too. The selection then
        // moves to the quantity.
        QTest::newRow("stored with the mark") << "!5991" << "Körte" << quantity;
        QTest::newRow("the beginning, any case") << "!59" << "Körte" << quantity;
        // Alma's barcode is stored as "5990001" without the mark, so "!5990001" finds nothing. The
        // cell is emptied, "Ismeretlen vonalkód." is shown and the selection moves to the rate
        // column.
        QTest::newRow("stored without the mark") << "!5990001" << "" << invoicing::column::rate;
    }

    void barcodeInTheNameColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(int, column);
        newInvoice([&](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("NEV"), typed}});
            enterIn(entry, invoicing::column::name);
            QCOMPARE(cell(entry, invoicing::column::name), name);
            QCOMPARE(entry.DBGrid1->selectedColumn(), column);
            QCOMPARE(invoicetest::shownTexts(), name.isEmpty() ? QStringList{"Ismeretlen vonalkód."} : QStringList());
        }, Leave::Abandon);
    }

    // Two VTSZ pickers from rows without a code. Enter in the button column empties the search box
    // before the show ("régi" must be gone), picks 0805, and moves to the mark column.
    void vtszPickers()
    {
        invoicetest::addVtsz(QStringLiteral("0805"), QStringLiteral("Citrus"));
        newInvoice([](Tszamlaimp1 &entry) {
            itjsztj->betuk->setText(QStringLiteral("régi"));
            auto byEnter = closeNextWith(QStringLiteral("button1"), [](QWidget &) {
                QVERIFY(itjsztj->betuk->text().isEmpty()); // the row has no VTSZ code
                itjsztj->table1->locate(QStringLiteral("KOD"), QStringLiteral("0805"), {});
            });
            enterIn(entry, invoicing::column::vtszButton);
            QVERIFY(byEnter.handled());
            QCOMPARE(cell(entry, invoicing::column::vtsz), QStringLiteral("0805"));
            QCOMPARE(entry.DBGrid1->selectedColumn(), invoicing::column::vtszMark);
            QVERIFY(itjsztj->betuk->text().isEmpty());

            // A click on the VTSZ column of a row without a code leaves the box as it was.
            entry.table1->moveToRow(1);
            itjsztj->betuk->setText(QStringLiteral("08"));
            auto byClick = closeNextWith(QStringLiteral("button1"), [](QWidget &) {
                QCOMPARE(itjsztj->betuk->text(), QStringLiteral("08"));
            });
            entry.DBGrid1->setSelectedColumn(invoicing::column::vtsz);
            const QRect rect = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(1, invoicing::column::vtsz));
            QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            QVERIFY(byClick.handled());
            QCOMPARE(cell(entry, invoicing::column::vtsz), QStringLiteral("0805"));
        }, Leave::Abandon);
    }

    // A click on row 0's code cell opens the product picker. Cancelling with button3 leaves the
    // name empty, moves to the quantity and resets the register ("Bezárás", empty search box).
    void productPickerByClick()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            const auto click = [&entry](int row) {
                const QRect rect = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(row, code));
                QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            };
            auto cancelled = closeNextWith(QStringLiteral("button3"), [](QWidget &) {
                QCOMPARE(fforaktar->button1->text(), QStringLiteral("Kiválasztás"));
                QVERIFY(fforaktar->button3->isVisible());
            });
            click(0);
            QVERIFY(cancelled.handled());
            QVERIFY(cell(entry, name).isEmpty());
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
            QCOMPARE(fforaktar->button1->text(), QStringLiteral("Bezárás"));
            QVERIFY(fforaktar->betuk->text().isEmpty());

            // A second click, with the register put on 00010 and picked with button1, fills Körte
            // at 200.5. The value column shows 1 × 200.5 as "200.50".
            auto chosen = closeNextWith(QStringLiteral("button1"), [](QWidget &) {
                fforaktar->table1->locate(QStringLiteral("KOD"), QStringLiteral("00010"), {});
            });
            click(0);
            QVERIFY(chosen.handled());
            QCOMPARE(cell(entry, name), QStringLiteral("Körte"));
            QCOMPARE(cell(entry, price), QStringLiteral("200.5"));
            QCOMPARE(cell(entry, invoicing::column::value), QStringLiteral("200.50"));
        }, Leave::Abandon);
    }

    // A product without a VAT rate cannot fill a line: the error report.
    void productWithoutRateFails()
    {
        // A product whose VAT rate is empty. Looking it up gives exactly one error report and
        // leaves the work table in Edit state. The edit is cancelled before the window is
        // abandoned.
        invoicetest::addProduct(product(QStringLiteral("00020"), QStringLiteral("Rossz"), QVariant(), 1));
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("CIKKSZAM"), QStringLiteral("00020")}});
            enterIn(entry, code);
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
            QCOMPARE(entry.table1->state(), dbase::DataSetState::Edit);
            entry.table1->cancel();
        }, Leave::Abandon);
    }

    void barcodeBox_data()
    {
        // The barcode box needs the whole barcode in the same letter case. Zeros read as "ö" still
        // find Alma, while a prefix or another case finds nothing.
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("name"); // empty: not found
        QTest::newRow("exact") << "5990001" << "Alma";
        QTest::newRow("zeros read as ö") << "599ööö1" << "Alma";
        QTest::newRow("only the beginning") << "59900" << "";
        QTest::newRow("another letter case") << "abc12" << "";
        QTest::newRow("same case") << "AbC12" << "Szilva";
    }

    // The register is put on 00002 beforehand, so the test can check that a scan does not move it.
    // Row 0 holds a code and row 1 a hand-typed name with quantity 4.
    void barcodeBox()
    {
        QFETCH(QString, scanned);
        QFETCH(QString, name);
        fforaktar->table1->locate(QStringLiteral("KOD"), QStringLiteral("00002"), {});
        newInvoice([&](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("CIKKSZAM"), QStringLiteral("00002")}, {QStringLiteral("KESZLET"), 1}});
            setRow(entry, 1, {{QStringLiteral("NEV"), QStringLiteral("Kézzel írt")}, {QStringLiteral("KESZLET"), 4}});
            entry.table1->first();
            entry.ed_vonalkod->setFocus();
            testsupport::typeText(entry.ed_vonalkod, scanned);
            testsupport::pressEnter(entry.ed_vonalkod);
            // The box is emptied after every scan, whether or not it was found.
            QVERIFY(entry.ed_vonalkod->text().isEmpty());
            if (name.isEmpty()) {
                QCOMPARE(invoicetest::shownTexts(), QStringList{"Ismeretlen vonalkód."});
                QCOMPARE(entry.DBGrid1->cellText(1, invoicing::column::name), QStringLiteral("Kézzel írt"));
                return;
            }
            // The first wholly empty row takes it; the row typed by hand stays.
            QCOMPARE(entry.table1->currentRow(), 2);
            QCOMPARE(entry.DBGrid1->cellText(1, invoicing::column::name), QStringLiteral("Kézzel írt"));
            QCOMPARE(entry.DBGrid1->cellText(1, quantity), QStringLiteral("4"));
            QCOMPARE(cell(entry, invoicing::column::name), name);
            QCOMPARE(cell(entry, quantity), QStringLiteral("1"));
            QCOMPARE(entry.DBGrid1->selectedColumn(), quantity);
            QCOMPARE(QApplication::focusWidget(), entry.DBGrid1);
            // After the scan the product table used for the search is closed, and the product
            // register still stands on 00002.
            QVERIFY(!adat->tcikktorzs->isActive());
            QCOMPARE(fforaktar->table1KOD->asString(), QStringLiteral("00002"));
        }, Leave::Abandon);
    }

    // Two scans of the same barcode make two rows of Alma, each 1, not one row of 2. Then rows 2
    // to 79 are given a code, so none of the 80 rows is wholly empty. A third scan then finds no
    // row: the barcode stays in the box and no message is shown.
    void twoScansAndAFullTable()
    {
        newInvoice([](Tszamlaimp1 &entry) {
            for (int i = 0; i < 2; ++i) {
                testsupport::typeText(entry.ed_vonalkod, QStringLiteral("5990001"));
                testsupport::pressEnter(entry.ed_vonalkod);
            }
            QCOMPARE(entry.DBGrid1->cellText(0, name), QStringLiteral("Alma"));
            QCOMPARE(entry.DBGrid1->cellText(1, name), QStringLiteral("Alma"));
            QCOMPARE(entry.DBGrid1->cellText(1, quantity), QStringLiteral("1"));
            for (int row = 2; row < 80; ++row)
                setRow(entry, row, {{QStringLiteral("CIKKSZAM"), QStringLiteral("x")}});
            testsupport::typeText(entry.ed_vonalkod, QStringLiteral("5990001"));
            testsupport::pressEnter(entry.ed_vonalkod);
            QCOMPARE(entry.ed_vonalkod->text(), QStringLiteral("5990001"));
            QVERIFY(invoicetest::shownTexts().isEmpty());
        }, Leave::Abandon);
    }

    void totals_data()
    {
        // Each row is price, quantity and rate. `rounding` is the rounding setting. `texts` are
        // the net, VAT and gross texts; the gross is padded to nine characters and uses "," for
        // thousands. `stored` holds the header's SZAMLFT, AFA_ERTEK, MINDOSSZES, ALAP0 and ALAP27.
        QTest::addColumn<QList<QVariantList>>("rows"); // price, quantity, rate
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<QStringList>("texts");   // net, VAT, gross as the totals write them
        QTest::addColumn<QVariantList>("stored"); // SZAMLFT, AFA_ERTEK, MINDOSSZES, ALAP0, ALAP27
        // 100.4 at 27 gives a net of 100 and VAT of 27, with or without the rounding setting.
        QTest::newRow("100.4 at 27") << QList<QVariantList>{{100.4, 1, 27}} << false
                                     << QStringList{"100", "27", "   127.00"}
                                     << QVariantList{100, 27, 127.0, 0.0, 100};
        QTest::newRow("100.4 at 27, rounded") << QList<QVariantList>{{100.4, 1, 27}} << true
                                              << QStringList{"100", "27", "   127.00"}
                                              << QVariantList{100, 27, 127.0, 0.0, 100};
        // 12.5 with rounding and 13.5 without both round up, to 13 and 14. Rate 0 puts the whole
        // net into ALAP0.
        QTest::newRow("12.5 rounded half up") << QList<QVariantList>{{12.5, 1, 0}} << true
                                              << QStringList{"13", "0", "    13.00"} << QVariantList{13, 0, 13.0, 13.0, 0};
        QTest::newRow("13.5 rounded half up") << QList<QVariantList>{{13.5, 1, 0}} << false
                                              << QStringList{"14", "0", "    14.00"} << QVariantList{14, 0, 14.0, 14.0, 0};
        // A reversal with negative quantities: -12.5 becomes -13 at 0%, and -100 at 27% gives VAT
        // -27. The net is -113 and the gross -140.
        QTest::newRow("reversal") << QList<QVariantList>{{12.5, -1, 0}, {100, -1, 27}} << true
                                  << QStringList{"-113", "-27", "  -140.00"} << QVariantList{-113, -27, -140.0, -13.0, -100};
        // Totalled, but no invoice to store: it has no line.
        QTest::newRow("blank rows") << QList<QVariantList>{} << false << QStringList{"0", "0", "     0.00"}
                                    << QVariantList{0, 0, 0.0, 0.0, 0};
        // Rate 20 is outside the pick list. Its 100 and VAT 20 count in the net and the VAT, but
        // go into neither ALAP0 nor ALAP27, which are 10 and 0.
        QTest::newRow("a rate without its own sum") << QList<QVariantList>{{100, 1, 20}, {10, 1, 0}} << false
                                                    << QStringList{"110", "20", "   130.00"}
                                                    << QVariantList{110, 20, 130.0, 10.0, 0};
        // 1234.5 × 2 = 2469, 27% of it is 666.63, which gives 667, and the gross 3136 is written "
        // 3,136.00".
        QTest::newRow("thousands") << QList<QVariantList>{{1234.5, 2, 27}} << false
                                   << QStringList{"2469", "667", " 3,136.00"} << QVariantList{2469, 667, 3136.0, 0.0, 2469};
        // The bases 399.99, 149.985, 73.85 and 1234.567 become 400, 150, 74 and 1235. Their sum is
        // the net 1859, and the VAT is 108 + 27 + 4 = 139, which fits rounding each base before
        // its VAT is taken.
        QTest::newRow("fractions at each rate")
            << QList<QVariantList>{{133.33, 3, 27}, {99.99, 1.5, 18}, {10.55, 7, 5}, {1234.567, 1, 0}} << false
            << QStringList{"1859", "139", " 1,998.00"} << QVariantList{1859, 139, 1998.0, 1235.0, 400};
    }

    // The rows are set into even rows with blank rows between them, and the current row is moved
    // to 5. The totals are taken straight from sumWorkRows, then through "Számol" (BBTmennyi), and
    // the stored header is checked after "Kész".
    void totals()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(bool, rounding);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, stored);
        settings::kerekites = rounding;
        newInvoice([&](Tszamlaimp1 &entry) {
            for (int i = 0; i < rows.size(); ++i) {
                setRow(entry, i * 2, {{QStringLiteral("EGYSEGAR"), rows[i][0]},
                                      {QStringLiteral("KESZLET"), rows[i][1]},
                                      {QStringLiteral("AFA"), rows[i][2]}});
            }
            entry.table1->moveToRow(5);
            // Sums every work row for invoice 2012-00001 by the domestic rule. This is compared
            // with the texts before any button is pressed.
            const invoicing::Totals totals = invoicing::sumWorkRows(*entry.table1, QStringLiteral("2012-00001"),
                                                                    invoicing::domesticRule());
            QCOMPARE((QStringList{totals.netText(), totals.vatText(), totals.grossText()}), texts);
            // After "Számol" the grid must not have jumped: it is still on row 5. The last of the
            // 80 rows carries the invoice number too.
            testsupport::clickButton(&entry, QStringLiteral("BBTmennyi"));
            // The grid stands on the same row, every row carries the number.
            QCOMPARE(entry.table1->currentRow(), 5);
            QCOMPARE(entry.DBGrid1->currentIndex().row(), 5);
            entry.table1->last();
            QCOMPARE(entry.table1KOD->asString(), QStringLiteral("2012-00001"));
            // The boxes show the stored totals, each with two decimals.
            const auto shown = [](const QVariant &total) {
                return format::formatFloat(QStringLiteral("0.00"), total.toDouble());
            };
            QCOMPARE((QStringList{entry.edalap->text(), entry.edafa->text(), entry.edmindosszesen->text()}),
                     (QStringList{shown(stored[0]), shown(stored[1]), shown(stored[2])}));
        }, rows.isEmpty() ? Leave::Abandon : Leave::Done);
        if (rows.isEmpty()) {
            QVERIFY(invoicetest::storedNumbers().isEmpty());
            return;
        }
        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("SZAMLFT")).toDouble(), stored[0].toDouble());
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AFA_ERTEK")).toDouble(), stored[1].toDouble());
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("MINDOSSZES")).toDouble(), stored[2].toDouble());
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("ALAP0")).toDouble(), stored[3].toDouble());
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("ALAP27")).toDouble(), stored[4].toDouble());
        // Only the rows with values are stored; the blank rows between them are dropped.
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET")).size(), rows.size());
    }

    // An invoice without a line (a row with a quantity) cannot be finished,
    // neither by "Kész" nor by the close box: the window says so and stays
    // as it was, and "Mégsem" abandons it. With a line, "Kész" removes the
    // rows without a quantity; the close box, which skips that clean-up,
    // stores every row the user began.
    void invoiceWithoutALine_data()
    {
        // `rows` go into rows 3 and 5. `leave` is "Kész" or the close box, and `stored` holds the
        // names stored, where an empty list means the window refused to finish.
        QTest::addColumn<QList<QVariantMap>>("rows"); // row 3, row 5
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QStringList>("stored"); // names; none: refused
        // A row with a name and quantity 0 is not a line. Beside a real line, "Kész" drops it and
        // the close box keeps it.
        const QVariantMap free{{QStringLiteral("NEV"), QStringLiteral("Ingyen")}, {QStringLiteral("KESZLET"), 0}};
        const QVariantMap line{{QStringLiteral("NEV"), QStringLiteral("Tétel")}, {QStringLiteral("KESZLET"), 1},
                               {QStringLiteral("EGYSEGAR"), 10}};
        QTest::newRow("nothing typed, Kész") << QList<QVariantMap>{} << Leave::Done << QStringList();
        QTest::newRow("nothing typed, close box") << QList<QVariantMap>{} << Leave::CloseBox << QStringList();
        QTest::newRow("no quantity, Kész") << QList<QVariantMap>{free} << Leave::Done << QStringList();
        QTest::newRow("no quantity, close box") << QList<QVariantMap>{free} << Leave::CloseBox << QStringList();
        QTest::newRow("a line, Kész") << QList<QVariantMap>{free, line} << Leave::Done << QStringList{"Tétel"};
        QTest::newRow("a line, close box") << QList<QVariantMap>{free, line} << Leave::CloseBox
                                           << QStringList{"Ingyen", "Tétel"};
    }

    // BitBtn1 is "Kész" and close() is the close box. Where the invoice is refused, the window
    // must stay open with the message, all 80 rows and the header still being inserted. Then
    // "Mégsem" (BitBtn2) closes it.
    void invoiceWithoutALine()
    {
        QFETCH(QList<QVariantMap>, rows);
        QFETCH(Leave, leave);
        QFETCH(QStringList, stored);
        newInvoice([&](Tszamlaimp1 &entry) {
            for (int i = 0; i < rows.size(); ++i)
                setRow(entry, 3 + 2 * i, rows[i]);
            if (leave == Leave::Done)
                testsupport::clickButton(&entry, QStringLiteral("BitBtn1"));
            else
                entry.close();
            // An accepted invoice has already closed the window, so there is nothing more to check
            // inside it.
            if (!stored.isEmpty())
                return;
            QVERIFY(entry.isVisible());
            QCOMPARE(invoicetest::shownTexts(),
                     QStringList{"A számlán nincs egy tétel sem. Írjon be legalább egy tételt mennyiséggel, vagy a "
                                 "„Mégsem” gombbal vesse el a számlát."});
            QCOMPARE(entry.table1->rowCount(), 80);
            QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Insert);
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
            QVERIFY(!entry.isVisible());
        });
        if (stored.isEmpty()) {
            QVERIFY(invoicetest::storedNumbers().isEmpty());
            // After the refusal and "Mégsem" nothing is stored, and the register's muvelet reads
            // "xxx".
            QCOMPARE(eladasok->muvelet, QStringLiteral("xxx"));
            return;
        }
        // Either only "Tétel", or "Ingyen" and "Tétel" in stored order, by how the window was
        // left.
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("NEV")), stored);
    }

    // A price still in the cell editor is written whichever way the window
    // is closed, and the totals count it; a text its field refuses keeps the
    // window open on the editor. "Mégsem" drops it.
    void priceLeftInTheCellEditor_data()
    {
        // `typed` is left in the price editor of a stored 2 × 100 invoice, and `changes` are the
        // stored differences apart from the totals that follow the net. 250 makes the net 2 × 250
        // = 500, and "Mégsem" drops it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QStringList>("changes"); // beside the totals
        const QStringList written{"1.EGYSEGAR: 100 -> 250", "SZAMLFT: 200 -> 500"};
        QTest::newRow("Kész") << "250" << Leave::Done << written;
        QTest::newRow("close box") << "250" << Leave::CloseBox << written;
        QTest::newRow("Mégsem") << "250" << Leave::Abandon << QStringList();
        QTest::newRow("letters, Kész") << "sok" << Leave::Done << QStringList();
        QTest::newRow("letters, close box") << "sok" << Leave::CloseBox << QStringList();
    }

    // Enters a 2 × 100 invoice, takes a snapshot of it, then types into its first price in a
    // change without leaving the editor, and leaves the window the given way.
    void priceLeftInTheCellEditor()
    {
        QFETCH(QString, typed);
        QFETCH(Leave, leave);
        QFETCH(QStringList, changes);
        const QString kod = invoicetest::enterInvoice(); // 2 × 100 at 27
        const QVariantMap before = invoicetest::storedInvoice(kod);
        changeInvoice([&](Tszamlaimp1 &entry) {
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            entry.DBGrid1->setFocus();
            entry.table1->moveToRow(0);
            entry.DBGrid1->setSelectedColumn(price);
            testsupport::typeText(entry.DBGrid1, typed);
            // The text must still be in the open editor, not posted, when the window is left.
            QVERIFY(entry.DBGrid1->isEditing());
            if (leave == Leave::Done)
                testsupport::clickButton(&entry, QStringLiteral("BitBtn1"));
            else if (leave == Leave::CloseBox)
                entry.close();
            else
                testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
            // A valid price is written and the window closes without a word.
            if (typed == QLatin1String("250")) {
                QVERIFY(!entry.isVisible());
                QVERIFY(invoicetest::shownTexts().isEmpty());
                return;
            }
            // "sok" is refused: one message, the window open, and the editor kept with the focus
            // inside the grid. "Mégsem" then closes the window without storing.
            QVERIFY(entry.isVisible());
            QCOMPARE(invoicetest::shownTexts(), QStringList{"„sok” nem érvényes szám."});
            QVERIFY(entry.DBGrid1->isEditing());
            QVERIFY(entry.DBGrid1->isAncestorOf(QApplication::focusWidget()));
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
        QStringList changed;
        // The VAT, gross and per-rate bases follow the new net: 500 at 27% gives 135 and 635. Only
        // the net and the price are compared.
        for (const QString &change : invoicetest::differences(before, invoicetest::storedInvoice(kod))) {
            // The other totals follow the net, as the totals make them.
            if (!change.startsWith(QLatin1String("AFA_ERTEK")) && !change.startsWith(QLatin1String("MINDOSSZES"))
                && !change.startsWith(QLatin1String("ALAP")))
                changed.append(change);
        }
        QCOMPARE(changed, changes);
    }

    // Letters in a total box: "Számol", "Kész" and the close box say what is
    // wrong and put the focus on it, the text kept for mending; "Mégsem"
    // always abandons the change, the stored invoice untouched.
    void lettersInATotalBox_data()
    {
        // Each of the three total boxes, with each button. An empty button stands for the close
        // box, giving twelve rows.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button"); // empty: the close box
        for (const char *box : {"edalap", "edafa", "edmindosszesen"}) {
            for (const auto &[button, name] : {std::pair{"BBTmennyi", "Számol"}, std::pair{"BitBtn1", "Kész"},
                                               std::pair{"BitBtn2", "Mégsem"}, std::pair{"", "close box"}})
                QTest::addRow("%s, %s", box, name) << QString::fromLatin1(box) << QString::fromLatin1(button);
        }
    }

    void lettersInATotalBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        // In every case the stored invoice must not change at all.
        QCOMPARE(invoicetest::lettersInANumberBox(invoicetest::Invoices::Domestic, box, button), QStringList());
    }

    // "Mégsem" after lines were typed leaves them in the work table; nothing is stored.
    void abandonedRowsStayInTheWorkTable()
    {
        // A row with a name and a quantity is typed, then "Mégsem" is pressed. Nothing may be
        // stored as an invoice.
        newInvoice([](Tszamlaimp1 &entry) {
            setRow(entry, 0, {{QStringLiteral("NEV"), QStringLiteral("Próba")}, {QStringLiteral("KESZLET"), 1}});
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
        QVERIFY(invoicetest::storedNumbers().isEmpty());
        // table3's master link is cleared so that its first row is found regardless of the current
        // header. The typed "Próba" row is still there.
        eladasok->table3->open();
        eladasok->table3->setMasterLink(nullptr, {}, {});
        eladasok->table3->first();
        QCOMPARE(eladasok->table3->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("Próba"));
    }
};

// Creates the application object and runs TestEntry's slots, with init() and cleanup() around each
// test slot.
QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
