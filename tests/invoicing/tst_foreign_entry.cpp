// The foreign-currency entry window: its controls beside the domestic
// window's, the longer Enter chain, the due date of a transfer customer
// counted from the invoice-date box, the VAT rates, the foreign-currency
// totals and the total boxes that only show them, driven inside its modal
// show.
#include "data/SettingsValues.h"
#include "invoicing/InvoiceRules.h"
#include "platform/format/Formats.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using invoicetest::cell;
using invoicetest::closeNextWith;
using invoicetest::enterIn;
using invoicetest::Invoices;
using invoicetest::Leave;
using invoicetest::retype;
using invoicetest::setRow;
namespace column = invoicing::column;

constexpr Invoices foreign = Invoices::Foreign;
// Every helper below passes this to the shared support code, so each read and write goes to the
// foreign-currency header and line tables, not the domestic ones.
const QString euAccount = QStringLiteral("HU12 1234 5678 9012 3456 7890 1234");
// The number the first new foreign invoice gets while the foreign header table is empty, so tests
// that start from an empty register can read their invoice back under it.
const QString kod = QStringLiteral("2012-00001");

// Reads one field of the stored header of invoice kod after the entry window has closed, so the
// tests check what was really written rather than what the window shows.
QVariant stored(const char *field)
{
    return invoicetest::storedHeader(kod, QLatin1String(field), foreign);
}

// Opens the entry window for a new invoice through the register's new-invoice button and runs
// action while it is modal; leave says how the window is ended afterwards, completed by default.
void newInvoice(const std::function<void(Tszamlaimp1_deviza &)> &action, Leave leave = Leave::Done)
{
    invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, action, leave);
}

// Returns the texts of all items in list order, so a list is compared whole and extra or repeated
// items are caught too.
QStringList items(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

} // namespace

// Each test starts from a freshly started foreign register built in init and released in cleanup,
// so no invoice, product or customer carries over between tests.
class TestForeignEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<invoicetest::StartedRegister> m_started;

private Q_SLOTS:
    void initTestCase() { invoicetest::initTestCase(); }
    void init()
    {
        m_started = std::make_unique<invoicetest::StartedRegister>(true, foreign);
        // The configured account is set before any entry window opens; the bank-account tests
        // expect it as the only item of the account list.
        settings::eubank = euAccount;
        invoicetest::answerBoxes();
        // Products at rates 27 and 25; of the two, only 25 is in this window's rate pick list.
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), "27", 25));
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00002"), QStringLiteral("Pálinka"), "25", 30));
        // Customer 00001 pays by transfer with a 30-day term: from 2024.01.15 the due date is
        // 2024.02.14, that is 16 days to the end of January and 14 more.
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00001")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Wiener Hof GmbH")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 30}});
        // A cash customer without a term; picking it must leave the due date as it was.
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00002")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Kassza Kft.")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Készpénz")}});
        // An 8-day transfer customer: from 2024.02.25 the term runs over 29 February of the leap
        // year to 2024.03.04.
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00003")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Grazer Handel")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 8}});
    }
    void cleanup() { m_started.reset(); }

    // Checks the widgets and lists in which this window differs from the domestic one, then
    // abandons the invoice so nothing is stored.
    void windowDiffersFromTheDomesticOne()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            QCOMPARE(entry.windowTitle(), QStringLiteral("Devizás számla tételeit megjelenítő ablak"));
            QCOMPARE(entry.width(), 990);
            QCOMPARE(entry.height(), 650);
            // The date boxes must be findable by these object names and be the very members the
            // window code uses.
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbteljdat")), entry.dbteljdat);
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbeszamlakelte")), entry.dbeszamlakelte);
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbefizhat")), entry.dbefizhat);
            QCOMPARE(entry.Dbe_rendmod->maxLength(), 40);
            // The rate pick list has no 27; the product-fill test relies on this to see a rate-27
            // product left without a rate.
            const ui::GridColumn rate = entry.DBGrid1->columns().at(column::rate);
            QCOMPARE(rate.pickList, (QStringList{"0", "5", "18", "25"}));
            QCOMPARE(rate.width, 30);
            // The total boxes are bound to nothing.
            for (QLineEdit *box : {entry.edalap, entry.edafa, entry.edmindosszesen})
                QVERIFY(!qobject_cast<ui::DBEdit *>(box));
            // The language list offers one item; another language can still be typed, as
            // currencyFields shows.
            QCOMPARE(items(*entry.ed_nyelv), QStringList{"Angol"});
            // In this order item 1 is EUR, which currencyFields picks by position.
            QCOMPARE(items(*entry.ed_devizakod), (QStringList{"CHF", "EUR"}));
            // Collects the texts of all labels on the panel, so the four captions are checked
            // whatever their order or position.
            QStringList labels;
            for (const QLabel *label : entry.Panel4->findChildren<QLabel *>())
                labels.append(label->text());
            for (const char *label : {"Nyelv", "Árfolyam", "Devizakód", "Bankszámlaszám"})
                QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
        }, Leave::Abandon);
    }

    // The bank account list offers the configured account only, whatever
    // account the invoice has; another account can be typed.
    void bankAccountList()
    {
        // An invoice already stored with an account other than the configured one, so the list and
        // the box text can be told apart.
        invoicetest::addInvoice({{QStringLiteral("KOD"), kod},
                                 {QStringLiteral("DATUM"), QStringLiteral("2012.03.15")},
                                 {QStringLiteral("BANK"), QStringLiteral("AT61 1904 3002 3457 3201")}},
                                {{QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), 1, 25}}, foreign);
        // BitBtn4Click opens the stored invoice for change; this first pass types an account that
        // is in no list.
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            QCOMPARE(items(*entry.ed_bank), QStringList{euAccount});
            // The box shows the invoice's own account although the list holds only the configured
            // one.
            QCOMPARE(entry.ed_bank->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
            retype(entry.ed_bank->lineEdit(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
            // Moving the focus away makes the box write; the list must still hold only the
            // configured account, so the typed one is not added to it.
            entry.Dbe_rendmod->setFocus();
            QCOMPARE(items(*entry.ed_bank), QStringList{euAccount});
        });
        QCOMPARE(stored("BANK").toString(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        // A second change picks the list's only item through the popup and Enter, as a user would,
        // replacing the typed account.
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            entry.ed_bank->setFocus();
            entry.ed_bank->showPopup();
            entry.ed_bank->view()->setCurrentIndex(entry.ed_bank->model()->index(0, 0));
            testsupport::pressEnter(entry.ed_bank->view());
            QCOMPARE(entry.ed_bank->text(), euAccount);
        });
        QCOMPARE(stored("BANK").toString(), euAccount);
    }

    // Walks the Enter key from the order-reference box through the header boxes to the bank box,
    // then checks Enter inside the grid.
    void enterChain()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            entry.Dbe_rendmod->setFocus();
            // Each press of Enter must land on the next widget of this list, in this order.
            const QList<QWidget *> chain{entry.DBcfizmod, entry.dbteljdat, entry.dbeszamlakelte, entry.dbefizhat,
                                         entry.ed_nyelv,  entry.ed_arfolyam, entry.ed_devizakod, entry.ed_bank};
            for (QWidget *next : chain) {
                testsupport::pressEnter();
                // A widget that hands its focus to a proxy is checked through that proxy, since
                // the focus widget is then the proxy itself.
                QCOMPARE(QApplication::focusWidget(), next->focusProxy() ? next->focusProxy() : next);
            }
            // From the price column, Enter keeps the focus in the grid and goes on at the code
            // column.
            entry.DBGrid1->setSelectedColumn(column::price);
            testsupport::pressEnter();
            QCOMPARE(QApplication::focusWidget(), entry.DBGrid1);
            QCOMPARE(entry.DBGrid1->selectedColumn(), column::code);
        }, Leave::Abandon);
    }

    // The due date of a transfer customer counts from the date the
    // invoice-date box shows, confirmed there or not, and goes into the
    // due-date box as typed text does: the header has it once the box writes.
    void dueDateOfATransferCustomer_data()
    {
        // Rows give the text typed into the invoice-date box, whether the box wrote it before the
        // pick, the customer picked and the due date expected.
        QTest::addColumn<QString>("invoiceDate");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("dueDate"); // empty: unchanged
        // 2024.01.15 plus the 30 days of customer 00001 gives 2024.02.14, whether or not the box
        // wrote the date first.
        QTest::newRow("typed, not confirmed") << "2024.01.15" << false << "00001" << "2024.02.14";
        QTest::newRow("confirmed") << "2024.01.15" << true << "00001" << "2024.02.14";
        // 2024 is a leap year: 2024.02.25 plus 8 days passes 29 February and gives 2024.03.04.
        QTest::newRow("over the end of February") << "2024.02.25" << true << "00003" << "2024.03.04";
        // The cash customer has no term, so the due-date box keeps the new invoice's default,
        // today.
        QTest::newRow("a cash customer") << "2024.01.15" << false << "00002" << "";
    }

    void dueDateOfATransferCustomer()
    {
        QFETCH(QString, invoiceDate);
        QFETCH(bool, confirmed);
        QFETCH(QString, customer);
        QFETCH(QString, dueDate);
        // A new invoice's header dates start on today, so both the unwritten header date and the
        // cash case are compared with this text.
        const QString today = format::dateToStr(QDate::currentDate());
        const QString due = dueDate.isEmpty() ? today : dueDate;
        newInvoice([&](Tszamlaimp1_deviza &entry) {
            eladasok_deviza->table1FIZMOD->setAsString(QStringLiteral("Átutalás"));
            retype(entry.dbeszamlakelte, invoiceDate);
            // Arms a handler for the next modal window, the customer picker: it moves the customer
            // table to the wanted code, then closes the picker with button2.
            auto picker = closeNextWith(QStringLiteral("button2"), [&](QWidget &) {
                fugyfelek->table1->locate(QStringLiteral("KOD"), customer, {});
            });
            if (confirmed) {
                // A real click moves the focus out of the invoice-date box, which writes its text
                // into the header before the picker opens.
                testsupport::clickButton(&entry, QStringLiteral("BitBtn3")); // the focus leaves the box
                QCOMPARE(eladasok_deviza->table1DATUM->asString(), invoiceDate);
            } else {
                // Started without a click, the picker finds the date still in the box only.
                QVERIFY(entry.dbeszamlakelte->hasPendingEdit());
                QCOMPARE(eladasok_deviza->table1DATUM->asString(), today);
                // Calling the handler directly keeps the focus, and so the unwritten text, in the
                // box while the picker runs.
                ui::runGuarded([&entry] { entry.BitBtn3Click(); });
            }
            // The picker must have opened and been answered, with no message box shown on the way.
            QVERIFY(picker.handled());
            QVERIFY(ui::MessageBox::shown().isEmpty());
            QCOMPARE(entry.dbefizhat->text(), due);
            // Shown as typed: the header has it once the box writes.
            QCOMPARE(entry.dbefizhat->hasPendingEdit(), !dueDate.isEmpty());
            // The header's due date is still today here; the counted one reaches the header only
            // when the box writes, which the stored check after closing proves.
            QCOMPARE(eladasok_deviza->table1->fieldByName(QStringLiteral("FIZ_HAT"))->asString(), today);
            invoicetest::typeALine(entry);
        });
        // Both dates, read from the stored header, are the ones the boxes showed.
        QCOMPARE(stored("FIZ_HAT").toString(), due);
        QCOMPARE(stored("DATUM").toString(), invoiceDate);
    }

    // Not a date in the invoice-date box: the pick ends with the error
    // report, the customer and the payment method taken, the due date not.
    void transferCustomerOnABadInvoiceDate()
    {
        // The invoice-date box gets a text that is no date; the window is cancelled at the end, so
        // nothing of this invoice is stored.
        newInvoice([](Tszamlaimp1_deviza &entry) {
            retype(entry.dbeszamlakelte, QStringLiteral("hibás"));
            auto picker = closeNextWith(QStringLiteral("button2"), [](QWidget &) {
                fugyfelek->table1->locate(QStringLiteral("KOD"), QStringLiteral("00001"), {});
            });
            // Exactly one error report is expected from the pick; the checks after it show which
            // parts of the pick were still applied.
            ui::runGuarded([&entry] { entry.BitBtn3Click(); });
            QVERIFY(picker.handled());
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
            QCOMPARE(entry.DBEvevonev->text(), QStringLiteral("Wiener Hof GmbH"));
            QCOMPARE(eladasok_deviza->table1FIZMOD->asString(), QStringLiteral("Átutalás"));
            // The due-date box keeps today and holds no pending edit, so no due date was counted
            // from the bad text.
            QCOMPARE(entry.dbefizhat->text(), format::dateToStr(QDate::currentDate()));
            QVERIFY(!entry.dbefizhat->hasPendingEdit());
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
    }

    // A line filled from a product on a euro invoice at 392.5 Ft/EUR, by its
    // code, by the product register or by its barcode: the forint sale price
    // converted at the invoice's rate, to the cent, and the product's VAT
    // rate when this window offers it. A rate it does not offer (the
    // domestic 27) is left for the user, the rate column selected; 27 can be
    // typed there. A product without a price leaves the price to be typed.
    void productFillOnAEuroInvoice_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("rate"); // as filled
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("column");   // where the user goes on
        QTest::addColumn<QString>("typedRate");
        QTest::addColumn<QStringList>("line"); // stored AFA, EGYSEGAR
        QTest::addColumn<double>("vat");
        // Each of the three ways gets the same three products, so the rows differ only in how the
        // product reaches the grid.
        for (const char *way : {"code", "register", "barcode"}) {
            // Product 00003 costs 47990 Ft: 47990 / 392.5 = 122.2675, stored as 122.27; rate 27 is
            // not in the pick list, so the rate cell stays empty and the rate column is selected;
            // once 27 is typed the VAT is 122.27 × 0.27 = 33.0129, so 33.01.
            QTest::addRow("domestic rate, by %s", way) << way << "00003" << "" << "122.27" << column::rate << "27"
                                                       << QStringList{"27", "122.27"} << 33.01;
            // Product 00004 costs 1000 Ft: 1000 / 392.5 = 2.5478, so 2.55, at the offered rate 5,
            // whose VAT 0.1275 gives 0.13; the user goes on at the quantity.
            QTest::addRow("offered rate, by %s", way) << way << "00004" << "5" << "2.55" << column::quantity << ""
                                                      << QStringList{"5", "2.55"} << 0.13;
            // Product 00005 has no price: the price cell stays empty to be typed, the rate 0 is
            // filled in, and the VAT is zero.
            QTest::addRow("no price, by %s", way) << way << "00005" << "0" << "" << column::quantity << ""
                                                  << QStringList{"0", ""} << 0.0;
        }
    }

    void productFillOnAEuroInvoice()
    {
        QFETCH(QString, way);
        QFETCH(QString, product);
        QFETCH(QString, rate);
        QFETCH(QString, price);
        QFETCH(int, column);
        QFETCH(QString, typedRate);
        QFETCH(QStringList, line);
        QFETCH(double, vat);
        // Each product gets a barcode of 599 followed by the last four digits of its code, which
        // is how the barcode way builds the text it types.
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00003"), QStringLiteral("Tokaji 6 puttonyos"), "27",
                                                     47990, QStringLiteral("5990003")));
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00004"), QStringLiteral("Útikönyv"), "5", 1000,
                                                     QStringLiteral("5990004")));
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00005"), QStringLiteral("Minta"), "0", 0,
                                                     QStringLiteral("5990005")));
        newInvoice([&](Tszamlaimp1_deviza &entry) {
            // Rate and currency are set before the line is filled, since the price is converted at
            // the rate the invoice has at that moment.
            retype(entry.ed_arfolyam, QStringLiteral("392.5"));
            retype(entry.ed_devizakod->lineEdit(), QStringLiteral("EUR"));
            entry.DBGrid1->setFocus();
            // All three ways must fill the first line, as the current-row check below confirms.
            entry.table1->first();
            if (way == QLatin1String("code")) {
                entry.DBGrid1->setSelectedColumn(column::code);
                testsupport::typeText(entry.DBGrid1, product);
                testsupport::pressEnter();
            } else if (way == QLatin1String("register")) {
                // Arms a handler for the product register that the click on the code cell opens:
                // it moves to the wanted product and closes with button1.
                auto picked = closeNextWith(QStringLiteral("button1"), [&](QWidget &) {
                    fforaktar->table1->locate(QStringLiteral("KOD"), product, {});
                });
                entry.DBGrid1->setSelectedColumn(column::code);
                // Clicks the centre of the first row's code cell, which opens the product
                // register.
                const QRect rect = entry.DBGrid1->visualRect(entry.DBGrid1->model()->index(0, column::code));
                QTest::mouseClick(entry.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
                QVERIFY(picked.handled());
            } else {
                // For 00003 this types 5990003, the barcode given to that product above.
                testsupport::typeText(entry.ed_vonalkod, QStringLiteral("599") + product.right(4));
                testsupport::pressEnter(entry.ed_vonalkod);
            }
            QCOMPARE(entry.table1->currentRow(), 0);
            QCOMPARE(cell(entry, column::code), product);
            QCOMPARE(cell(entry, column::rate), rate);
            QCOMPARE(cell(entry, column::price), price);
            QCOMPARE(entry.DBGrid1->selectedColumn(), column);
            QVERIFY(ui::MessageBox::shown().isEmpty());
            if (!typedRate.isEmpty()) {
                // The window must be active again before the rate is typed into the grid.
                QVERIFY(QTest::qWaitForWindowActive(&entry));
                entry.DBGrid1->setFocus();
                // Types the domestic rate the list does not offer into the still-selected rate
                // column; the grid accepts it.
                testsupport::typeText(entry.DBGrid1, typedRate);
                testsupport::pressEnter();
                QCOMPARE(cell(entry, column::rate), typedRate);
            }
        });
        QCOMPARE(stored("DEVIZAKOD").toString(), QStringLiteral("EUR"));
        QCOMPARE(stored("ARFOLYAM").toDouble(), 392.5);
        // The first stored line's rate and unit price, compared as texts so that the empty price
        // of the priceless product is checked too.
        QCOMPARE((QStringList{invoicetest::storedLines(kod, QStringLiteral("AFA"), foreign).value(0),
                              invoicetest::storedLines(kod, QStringLiteral("EGYSEGAR"), foreign).value(0)}),
                 line);
        // Exactly one line is stored, with quantity 1, though no quantity was typed.
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET"), foreign), QStringList{"1"});
        // The VAT of the line's rate, to the cent.
        QCOMPARE(stored("AFA_ERTEK").toDouble(), vat);
    }

    // The foreign-currency totals: to the cent, whatever the rounding option
    // says; per-rate nets kept for 0, 5, 18 and 27 only, ALAP25 left as it
    // was, and the boxes keep the texts the totals wrote.
    void totals_data()
    {
        // Each row is a unit price, a quantity and a rate; the test writes the rows two grid lines
        // apart.
        QTest::addColumn<QList<QVariantList>>("rows"); // price, quantity, rate
        QTest::addColumn<QStringList>("texts");        // net, VAT, gross
        QTest::addColumn<QVariantList>("expected");    // SZAMLFT, AFA_ERTEK, MINDOSSZES, ALAP0, ALAP5, ALAP18, ALAP27
        // 100.4 at 27: the VAT 27.108 rounds to 27.11 and the gross is 127.51, shown right-aligned
        // in nine characters with two decimals.
        QTest::newRow("100.4 at 27") << QList<QVariantList>{{100.4, 1, 27}}
                                     << QStringList{"100.4", "27.11", "   127.51"}
                                     << QVariantList{100.4, 27.11, 127.51, 0.0, 0.0, 0.0, 100.4};
        // A lone 12.5 at rate 0 stays 12.5 although the rounding option is on, so that option does
        // not touch these totals.
        QTest::newRow("12.5 keeps its half") << QList<QVariantList>{{12.5, 1, 0}}
                                             << QStringList{"12.5", "0", "    12.50"}
                                             << QVariantList{12.5, 0, 12.5, 12.5, 0.0, 0.0, 0.0};
        QTest::newRow("euro cents") << QList<QVariantList>{{239.8, 1, 0}, {25, 1, 0}}
                                    << QStringList{"264.8", "0", "   264.80"}
                                    << QVariantList{264.8, 0, 264.8, 264.8, 0.0, 0.0, 0.0};
        // 99.99 × 1.5 = 149.985 rounds up to 149.99; its 18 percent VAT rounds to 27, and the
        // gross is 176.99.
        QTest::newRow("half a cent up") << QList<QVariantList>{{99.99, 1.5, 18}}
                                        << QStringList{"149.99", "27", "   176.99"}
                                        << QVariantList{149.99, 27, 176.99, 0.0, 0.0, 149.99, 0.0};
        // The rate-25 line counts in the net 110 and the VAT 25 but in no per-rate net: only ALAP0
        // gets the 10 of the zero-rate line.
        QTest::newRow("rate 25 in no bucket") << QList<QVariantList>{{100, 1, 25}, {10, 1, 0}}
                                              << QStringList{"110", "25", "   135.00"}
                                              << QVariantList{110, 25, 135.0, 10.0, 0.0, 0.0, 0.0};
        // 200 × 2 = 400 at 5 gives VAT 20 and 50 at 18 gives VAT 9: net 450, VAT 29, gross 479,
        // with the nets split into ALAP5 and ALAP18.
        QTest::newRow("5 and 18") << QList<QVariantList>{{200, 2, 5}, {50, 1, 18}}
                                  << QStringList{"450", "29", "   479.00"}
                                  << QVariantList{450, 29, 479.0, 0.0, 400.0, 50.0, 0.0};
        // Negative quantities give negative totals throughout, the per-rate nets and the sign in
        // the padded gross text included.
        QTest::newRow("a reversal") << QList<QVariantList>{{12.5, -1, 0}, {100, -1, 27}}
                                    << QStringList{"-112.5", "-27", "  -139.50"}
                                    << QVariantList{-112.5, -27, -139.5, -12.5, 0.0, 0.0, -100.0};
    }

    void totals()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, expected);
        // Switched on to show that the foreign totals ignore it.
        settings::kerekites = true; // the domestic totals' option
        newInvoice([&](Tszamlaimp1_deviza &entry) {
            // A value put in ALAP25 before the totals, which must survive them unchanged.
            eladasok_deviza->table1->fieldByName(QStringLiteral("ALAP25"))->setAsFloat(555);
            for (int i = 0; i < rows.size(); ++i) {
                // Lines go on rows 0, 2, 4 and so on, leaving empty rows between them; the stored
                // line count checked below shows the empty rows are not stored.
                setRow(entry, i * 2, {{QStringLiteral("EGYSEGAR"), rows[i][0]},
                                      {QStringLiteral("KESZLET"), rows[i][1]},
                                      {QStringLiteral("AFA"), rows[i][2]}});
            }
            // The totals are started from an empty row below the lines, and the current row must
            // be the same afterwards.
            entry.table1->moveToRow(5);
            testsupport::clickButton(&entry, QStringLiteral("BBTmennyi"));
            QCOMPARE(entry.table1->currentRow(), 5);
            QCOMPARE((QStringList{entry.edalap->text(), entry.edafa->text(), entry.edmindosszesen->text()}), texts);
            // Even the grid's last row carries the invoice number.
            entry.table1->last();
            QCOMPARE(entry.table1KOD->asString(), kod);
        });
        const QStringList fields{"SZAMLFT", "AFA_ERTEK", "MINDOSSZES", "ALAP0", "ALAP5", "ALAP18", "ALAP27"};
        // Compared with qFuzzyCompare after adding 1 to both sides, since qFuzzyCompare fails when
        // one value is zero; a mismatch reports the field and the stored value.
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = stored(qPrintable(fields[i]));
            QVERIFY2(qFuzzyCompare(1 + value.toDouble(), 1 + expected[i].toDouble()),
                     qPrintable(fields[i] + QLatin1Char(' ') + value.toString()));
        }
        QCOMPARE(stored("ALAP25").toDouble(), 555.0);
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET"), foreign).size(), rows.size());
    }

    // What is typed into the total boxes is replaced at the next totals and
    // never reaches the header.
    void typedTotalsAreLost()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            // One line of 100 at 27, so the computed totals are 100, 27 and 127.
            setRow(entry, 0, {{QStringLiteral("EGYSEGAR"), 100}, {QStringLiteral("KESZLET"), 1},
                              {QStringLiteral("AFA"), 27}});
            retype(entry.edalap, QStringLiteral("999"));
            retype(entry.edafa, QStringLiteral("1"));
            retype(entry.edmindosszesen, QStringLiteral("1000"));
            entry.Dbe_rendmod->setFocus();
            // After the boxes are left, the header net is still empty: the typed 999 was not
            // written.
            QVERIFY(eladasok_deviza->table1SZAMLFT->isNull());
            // The totals then replace the typed texts with the computed ones.
            testsupport::clickButton(&entry, QStringLiteral("BBTmennyi"));
            QCOMPARE(entry.edalap->text(), QStringLiteral("100"));
            QCOMPARE(entry.edafa->text(), QStringLiteral("27"));
            QCOMPARE(entry.edmindosszesen->text(), QStringLiteral("   127.00"));
            // Typing into the net box after the totals does not reach the header either; it keeps
            // 100.
            retype(entry.edalap, QStringLiteral("999"));
            entry.Dbe_rendmod->setFocus();
            QCOMPARE(eladasok_deviza->table1SZAMLFT->asLargeInt(), 100);
        });
        QCOMPARE(stored("SZAMLFT").toDouble(), 100.0);
        QCOMPARE(stored("AFA_ERTEK").toDouble(), 27.0);
        QCOMPARE(stored("MINDOSSZES").toDouble(), 127.0);
    }

    // The date boxes and their calendars, as in the domestic window.
    void dateBoxes_data() { invoicetest::addDateBoxCases(); }

    void dateBoxes()
    {
        QFETCH(QString, field);
        QFETCH(invoicetest::DateStep, step);
        QFETCH(QString, stored);
        QFETCH(QStringList, changes);
        // The shared helper runs one date-box case against the foreign window and returns the
        // changes it saw, compared with the expected list.
        QCOMPARE(invoicetest::dateBoxCase(foreign, field, step, stored), changes);
    }

    // Letters in the exchange rate: "Számol", "Kész" and the close box say
    // what is wrong and put the focus on it; "Mégsem" always abandons the
    // change, the stored invoice untouched.
    void lettersInTheExchangeRate_data()
    {
        // The helper gets the button's object name; an empty name means closing the window by its
        // close box.
        QTest::addColumn<QString>("button"); // empty: the close box
        QTest::newRow("Számol") << "BBTmennyi";
        QTest::newRow("Kész") << "BitBtn1";
        QTest::newRow("Mégsem") << "BitBtn2";
        QTest::newRow("close box") << "";
    }

    void lettersInTheExchangeRate()
    {
        QFETCH(QString, button);
        // An empty result from the shared helper is the pass condition for every button.
        QCOMPARE(invoicetest::lettersInANumberBox(foreign, QStringLiteral("ed_arfolyam"), button), QStringList());
    }

    // Language, rate and currency typed or chosen reach the header.
    void currencyFields()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            // A language that is not in the list is typed and must reach the header as typed.
            retype(entry.ed_nyelv->lineEdit(), QStringLiteral("Német"));
            retype(entry.ed_arfolyam, QStringLiteral("310.5"));
            entry.ed_devizakod->setFocus();
            entry.ed_devizakod->showPopup();
            // Item 1 of the currency list is EUR, the list being CHF and EUR; it is chosen through
            // the popup and Enter as a user would.
            entry.ed_devizakod->view()->setCurrentIndex(entry.ed_devizakod->model()->index(1, 0));
            testsupport::pressEnter(entry.ed_devizakod->view());
            // Leaving the currency box makes it write before the line is typed.
            entry.Dbe_rendmod->setFocus();
            invoicetest::typeALine(entry);
        });
        QCOMPARE(stored("NYELV").toString(), QStringLiteral("Német"));
        QCOMPARE(stored("ARFOLYAM").toDouble(), 310.5);
        QCOMPARE(stored("DEVIZAKOD").toString(), QStringLiteral("EUR"));
    }
};

QTEST_MAIN(TestForeignEntry)
#include "tst_foreign_entry.moc"
