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
using invoicetest::retype;
using invoicetest::setRow;
namespace column = invoicing::column;

constexpr Invoices foreign = Invoices::Foreign;
const QString euAccount = QStringLiteral("HU12 1234 5678 9012 3456 7890 1234");
const QString kod = QStringLiteral("2012-00001");

QVariant stored(const char *field)
{
    return invoicetest::storedHeader(kod, QLatin1String(field), foreign);
}

void newInvoice(const std::function<void(Tszamlaimp1_deviza &)> &action, bool finish = true)
{
    invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, action, finish);
}

QStringList items(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

} // namespace

class TestForeignEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<invoicetest::StartedRegister> m_started;

private Q_SLOTS:
    void initTestCase() { invoicetest::initTestCase(); }
    void init()
    {
        m_started = std::make_unique<invoicetest::StartedRegister>(true, foreign);
        settings::eubank = euAccount;
        invoicetest::answerBoxes();
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), "27", 25));
        invoicetest::addProduct(invoicetest::product(QStringLiteral("00002"), QStringLiteral("Pálinka"), "25", 30));
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00001")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Wiener Hof GmbH")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 30}});
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00002")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Kassza Kft.")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Készpénz")}});
        invoicetest::addCustomer({{QStringLiteral("KOD"), QStringLiteral("00003")},
                                  {QStringLiteral("NEV1"), QStringLiteral("Grazer Handel")},
                                  {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                                  {QStringLiteral("ATUT_HAT"), 8}});
    }
    void cleanup() { m_started.reset(); }

    void windowDiffersFromTheDomesticOne()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            QCOMPARE(entry.windowTitle(), QStringLiteral("Devizás számla tételeit megjelenítő ablak"));
            QCOMPARE(entry.width(), 990);
            QCOMPARE(entry.height(), 650);
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbteljdat")), entry.dbteljdat);
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbeszamlakelte")), entry.dbeszamlakelte);
            QCOMPARE(testsupport::findWidget<ui::DBEdit>(&entry, QStringLiteral("dbefizhat")), entry.dbefizhat);
            QCOMPARE(entry.Dbe_rendmod->maxLength(), 40);
            const ui::GridColumn rate = entry.DBGrid1->columns().at(column::rate);
            QCOMPARE(rate.pickList, (QStringList{"0", "5", "18", "25"}));
            QCOMPARE(rate.width, 30);
            // The total boxes are bound to nothing.
            for (QLineEdit *box : {entry.edalap, entry.edafa, entry.edmindosszesen})
                QVERIFY(!qobject_cast<ui::DBEdit *>(box));
            QCOMPARE(items(*entry.ed_nyelv), QStringList{"Angol"});
            QCOMPARE(items(*entry.ed_devizakod), (QStringList{"CHF", "EUR"}));
            QStringList labels;
            for (const QLabel *label : entry.Panel4->findChildren<QLabel *>())
                labels.append(label->text());
            for (const char *label : {"Nyelv", "Árfolyam", "Devizakód", "Bankszámlaszám"})
                QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
        });
    }

    // The bank account list offers the configured account only, whatever
    // account the invoice has; another account can be typed.
    void bankAccountList()
    {
        invoicetest::addInvoice({{QStringLiteral("KOD"), kod},
                                 {QStringLiteral("DATUM"), QStringLiteral("2012.03.15")},
                                 {QStringLiteral("BANK"), QStringLiteral("AT61 1904 3002 3457 3201")}},
                                {}, foreign);
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            QCOMPARE(items(*entry.ed_bank), QStringList{euAccount});
            QCOMPARE(entry.ed_bank->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
            retype(entry.ed_bank->lineEdit(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
            entry.Dbe_rendmod->setFocus();
            QCOMPARE(items(*entry.ed_bank), QStringList{euAccount});
        });
        QCOMPARE(stored("BANK").toString(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            entry.ed_bank->setFocus();
            entry.ed_bank->showPopup();
            entry.ed_bank->view()->setCurrentIndex(entry.ed_bank->model()->index(0, 0));
            testsupport::pressEnter(entry.ed_bank->view());
            QCOMPARE(entry.ed_bank->text(), euAccount);
        });
        QCOMPARE(stored("BANK").toString(), euAccount);
    }

    void enterChain()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            entry.Dbe_rendmod->setFocus();
            const QList<QWidget *> chain{entry.DBcfizmod, entry.dbteljdat, entry.dbeszamlakelte, entry.dbefizhat,
                                         entry.ed_nyelv,  entry.ed_arfolyam, entry.ed_devizakod, entry.ed_bank};
            for (QWidget *next : chain) {
                testsupport::pressEnter();
                QCOMPARE(QApplication::focusWidget(), next->focusProxy() ? next->focusProxy() : next);
            }
            entry.DBGrid1->setSelectedColumn(column::price);
            testsupport::pressEnter();
            QCOMPARE(QApplication::focusWidget(), entry.DBGrid1);
            QCOMPARE(entry.DBGrid1->selectedColumn(), column::code);
        });
    }

    // The due date of a transfer customer counts from the date the
    // invoice-date box shows, confirmed there or not, and goes into the
    // due-date box as typed text does: the header has it once the box writes.
    // (The customer register, taking the focus when it opens, already makes
    // the invoice-date box store what it holds.)
    void dueDateOfATransferCustomer_data()
    {
        QTest::addColumn<QString>("invoiceDate");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("dueDate"); // empty: unchanged
        QTest::newRow("typed, not confirmed") << "2024.01.15" << false << "00001" << "2024.02.14";
        QTest::newRow("confirmed") << "2024.01.15" << true << "00001" << "2024.02.14";
        QTest::newRow("over the end of February") << "2024.02.25" << true << "00003" << "2024.03.04";
        QTest::newRow("a cash customer") << "2024.01.15" << false << "00002" << "";
    }

    void dueDateOfATransferCustomer()
    {
        QFETCH(QString, invoiceDate);
        QFETCH(bool, confirmed);
        QFETCH(QString, customer);
        QFETCH(QString, dueDate);
        const QString today = format::dateToStr(QDate::currentDate());
        const QString due = dueDate.isEmpty() ? today : dueDate;
        newInvoice([&](Tszamlaimp1_deviza &entry) {
            eladasok_deviza->table1FIZMOD->setAsString(QStringLiteral("Átutalás"));
            retype(entry.dbeszamlakelte, invoiceDate);
            auto picker = closeNextWith(QStringLiteral("button2"), [&](QWidget &) {
                fugyfelek->table1->locate(QStringLiteral("KOD"), customer, {});
            });
            if (confirmed) {
                testsupport::clickButton(&entry, QStringLiteral("BitBtn3")); // the focus leaves the box
                QCOMPARE(eladasok_deviza->table1DATUM->asString(), invoiceDate);
            } else {
                // Started without a click, the picker finds the date still in the box only.
                QVERIFY(entry.dbeszamlakelte->hasPendingEdit());
                QCOMPARE(eladasok_deviza->table1DATUM->asString(), today);
                ui::runGuarded([&entry] { entry.BitBtn3Click(); });
            }
            QVERIFY(picker.handled());
            QVERIFY(ui::MessageBox::shown().isEmpty());
            QCOMPARE(entry.dbefizhat->text(), due);
            // Shown as typed: the header has it once the box writes.
            QCOMPARE(entry.dbefizhat->hasPendingEdit(), !dueDate.isEmpty());
            QCOMPARE(eladasok_deviza->table1->fieldByName(QStringLiteral("FIZ_HAT"))->asString(), today);
        });
        QCOMPARE(stored("FIZ_HAT").toString(), due);
        QCOMPARE(stored("DATUM").toString(), invoiceDate);
    }

    // Not a date in the invoice-date box: the pick ends with the error
    // report, the customer and the payment method taken, the due date not.
    void transferCustomerOnABadInvoiceDate()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            retype(entry.dbeszamlakelte, QStringLiteral("hibás"));
            auto picker = closeNextWith(QStringLiteral("button2"), [](QWidget &) {
                fugyfelek->table1->locate(QStringLiteral("KOD"), QStringLiteral("00001"), {});
            });
            ui::runGuarded([&entry] { entry.BitBtn3Click(); });
            QVERIFY(picker.handled());
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::shown().first().kind, ui::MessageBox::Kind::ErrorReport);
            QCOMPARE(entry.DBEvevonev->text(), QStringLiteral("Wiener Hof GmbH"));
            QCOMPARE(eladasok_deviza->table1FIZMOD->asString(), QStringLiteral("Átutalás"));
            QCOMPARE(entry.dbefizhat->text(), format::dateToStr(QDate::currentDate()));
            QVERIFY(!entry.dbefizhat->hasPendingEdit());
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
    }

    // 27 is not offered by the rate column's list, but it can be typed, and
    // a product of rate 27 fills a line with it.
    void rate27()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            entry.table1->first();
            entry.DBGrid1->setFocus();
            entry.DBGrid1->setSelectedColumn(column::code);
            testsupport::typeText(entry.DBGrid1, QStringLiteral("00001"));
            testsupport::pressEnter();
            QCOMPARE(cell(entry, column::name), QStringLiteral("Tokaji aszú"));
            QCOMPARE(cell(entry, column::rate), QStringLiteral("27"));
            QCOMPARE(cell(entry, column::price), QStringLiteral("25"));

            setRow(entry, 1, {{QStringLiteral("NEV"), QStringLiteral("Szállítás")},
                              {QStringLiteral("KESZLET"), 1},
                              {QStringLiteral("EGYSEGAR"), 10}});
            entry.DBGrid1->setFocus();
            entry.DBGrid1->setSelectedColumn(column::rate);
            testsupport::typeText(entry.DBGrid1, QStringLiteral("27"));
            testsupport::pressEnter();
            QCOMPARE(cell(entry, column::rate), QStringLiteral("27"));
        });
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("AFA"), foreign), (QStringList{"27", "27"}));
        QCOMPARE(stored("ALAP27").toDouble(), 35.0);
        QCOMPARE(stored("AFA_ERTEK").toDouble(), 9.45); // to the cent
    }

    // The foreign-currency totals: to the cent, whatever the rounding option
    // says; per-rate nets kept for 0, 5, 18 and 27 only, ALAP25 left as it
    // was, and the boxes keep the texts the totals wrote.
    void totals_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows"); // price, quantity, rate
        QTest::addColumn<QStringList>("texts");        // net, VAT, gross
        QTest::addColumn<QVariantList>("expected");    // SZAMLFT, AFA_ERTEK, MINDOSSZES, ALAP0, ALAP5, ALAP18, ALAP27
        QTest::newRow("100.4 at 27") << QList<QVariantList>{{100.4, 1, 27}}
                                     << QStringList{"100.4", "27.11", "   127.51"}
                                     << QVariantList{100.4, 27.11, 127.51, 0.0, 0.0, 0.0, 100.4};
        QTest::newRow("12.5 keeps its half") << QList<QVariantList>{{12.5, 1, 0}}
                                             << QStringList{"12.5", "0", "    12.50"}
                                             << QVariantList{12.5, 0, 12.5, 12.5, 0.0, 0.0, 0.0};
        QTest::newRow("euro cents") << QList<QVariantList>{{239.8, 1, 0}, {25, 1, 0}}
                                    << QStringList{"264.8", "0", "   264.80"}
                                    << QVariantList{264.8, 0, 264.8, 264.8, 0.0, 0.0, 0.0};
        QTest::newRow("half a cent up") << QList<QVariantList>{{99.99, 1.5, 18}}
                                        << QStringList{"149.99", "27", "   176.99"}
                                        << QVariantList{149.99, 27, 176.99, 0.0, 0.0, 149.99, 0.0};
        QTest::newRow("rate 25 in no bucket") << QList<QVariantList>{{100, 1, 25}, {10, 1, 0}}
                                              << QStringList{"110", "25", "   135.00"}
                                              << QVariantList{110, 25, 135.0, 10.0, 0.0, 0.0, 0.0};
        QTest::newRow("5 and 18") << QList<QVariantList>{{200, 2, 5}, {50, 1, 18}}
                                  << QStringList{"450", "29", "   479.00"}
                                  << QVariantList{450, 29, 479.0, 0.0, 400.0, 50.0, 0.0};
        QTest::newRow("a reversal") << QList<QVariantList>{{12.5, -1, 0}, {100, -1, 27}}
                                    << QStringList{"-112.5", "-27", "  -139.50"}
                                    << QVariantList{-112.5, -27, -139.5, -12.5, 0.0, 0.0, -100.0};
    }

    void totals()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, expected);
        settings::kerekites = true; // the domestic totals' option
        newInvoice([&](Tszamlaimp1_deviza &entry) {
            eladasok_deviza->table1->fieldByName(QStringLiteral("ALAP25"))->setAsFloat(555);
            for (int i = 0; i < rows.size(); ++i) {
                setRow(entry, i * 2, {{QStringLiteral("EGYSEGAR"), rows[i][0]},
                                      {QStringLiteral("KESZLET"), rows[i][1]},
                                      {QStringLiteral("AFA"), rows[i][2]}});
            }
            entry.table1->moveToRow(5);
            testsupport::clickButton(&entry, QStringLiteral("BBTmennyi"));
            QCOMPARE(entry.table1->currentRow(), 5);
            QCOMPARE((QStringList{entry.edalap->text(), entry.edafa->text(), entry.edmindosszesen->text()}), texts);
            entry.table1->last();
            QCOMPARE(entry.table1KOD->asString(), kod);
        });
        const QStringList fields{"SZAMLFT", "AFA_ERTEK", "MINDOSSZES", "ALAP0", "ALAP5", "ALAP18", "ALAP27"};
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
            setRow(entry, 0, {{QStringLiteral("EGYSEGAR"), 100}, {QStringLiteral("KESZLET"), 1},
                              {QStringLiteral("AFA"), 27}});
            retype(entry.edalap, QStringLiteral("999"));
            retype(entry.edafa, QStringLiteral("1"));
            retype(entry.edmindosszesen, QStringLiteral("1000"));
            entry.Dbe_rendmod->setFocus();
            QVERIFY(eladasok_deviza->table1SZAMLFT->isNull());
            testsupport::clickButton(&entry, QStringLiteral("BBTmennyi"));
            QCOMPARE(entry.edalap->text(), QStringLiteral("100"));
            QCOMPARE(entry.edafa->text(), QStringLiteral("27"));
            QCOMPARE(entry.edmindosszesen->text(), QStringLiteral("   127.00"));
            retype(entry.edalap, QStringLiteral("999"));
            entry.Dbe_rendmod->setFocus();
            QCOMPARE(eladasok_deviza->table1SZAMLFT->asLargeInt(), 100);
        });
        QCOMPARE(stored("SZAMLFT").toDouble(), 100.0);
        QCOMPARE(stored("AFA_ERTEK").toDouble(), 27.0);
        QCOMPARE(stored("MINDOSSZES").toDouble(), 127.0);
    }

    // Language, rate and currency typed or chosen reach the header.
    void currencyFields()
    {
        newInvoice([](Tszamlaimp1_deviza &entry) {
            retype(entry.ed_nyelv->lineEdit(), QStringLiteral("Német"));
            retype(entry.ed_arfolyam, QStringLiteral("310.5"));
            entry.ed_devizakod->setFocus();
            entry.ed_devizakod->showPopup();
            entry.ed_devizakod->view()->setCurrentIndex(entry.ed_devizakod->model()->index(1, 0));
            testsupport::pressEnter(entry.ed_devizakod->view());
            entry.Dbe_rendmod->setFocus();
        });
        QCOMPARE(stored("NYELV").toString(), QStringLiteral("Német"));
        QCOMPARE(stored("ARFOLYAM").toDouble(), 310.5);
        QCOMPARE(stored("DEVIZAKOD").toString(), QStringLiteral("EUR"));
    }
};

QTEST_MAIN(TestForeignEntry)
#include "tst_foreign_entry.moc"
