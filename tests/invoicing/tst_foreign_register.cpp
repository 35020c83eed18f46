// The foreign-currency invoice register: its own numbering, the fields a new
// invoice and a reversal get, the amounts in forints, the payment date kept
// also as text, and the window's differences from the domestic register,
// driven through its buttons with the entry window answered inside its
// modal show.
#include "data/SettingsValues.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QCalendarWidget>
#include <QTest>

using invoicetest::Invoices;
using invoicetest::Line;

namespace {

// Every helper call passes this, so reads and writes go to the foreign tables unless
// Invoices::Domestic is named.
constexpr Invoices foreign = Invoices::Foreign;

// Set as the configured EU bank account in init; a new invoice's bank box must default to it.
const QString euAccount = QStringLiteral("HU12 1234 5678 9012 3456 7890 1234");

// A minimal header for invoice kod with the given payment method, transfer by default, a fixed
// date and customer, and an order reference holding a slash and a comma; tests insert further
// fields into the map before adding it.
QVariantMap header(const QString &kod, const QString &fizmod = QStringLiteral("Átutalás"))
{
    return {{QStringLiteral("KOD"), kod},
            {QStringLiteral("FIZMOD"), fizmod},
            {QStringLiteral("DATUM"), QStringLiteral("2012.03.15")},
            {QStringLiteral("AVKOD"), QStringLiteral("00012")},
            {QStringLiteral("AVNEV1"), QStringLiteral("Wiener Hof GmbH")},
            {QStringLiteral("AVVAROS"), QStringLiteral("Wien")},
            {QStringLiteral("AVADOSZAM"), QStringLiteral("ATU12345678")},
            {QStringLiteral("RENDMOD"), QStringLiteral("Megrendelés 2012/117, keret")}};
}

QVariant stored(const QString &kod, const char *field)
{
    return invoicetest::storedHeader(kod, QLatin1String(field), foreign);
}

// Types `text` into the payment box and leaves it.
void typePaymentDate(const QString &text)
{
    // The register window is shown and activated first so the typed keys reach the payment box;
    // moving the focus to the memo afterwards makes the box write.
    eladasok_deviza->show();
    eladasok_deviza->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(eladasok_deviza));
    invoicetest::retype(eladasok_deviza->DBE_teljesitve, text);
    eladasok_deviza->DBMemo1->setFocus();
}

} // namespace

// Each test starts from a freshly started foreign register built in init and released in cleanup.
class TestForeignRegister : public QObject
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
    }
    void cleanup() { m_started.reset(); }

    // Checks the register window's title, bindings and grid columns, and how the amounts of one
    // stored invoice are shown in each grid.
    void windowDiffersFromTheDomesticOne()
    {
        QCOMPARE(eladasok_deviza->windowTitle(), QStringLiteral("Devizás számlák növekvő sorrendben"));
        // The payment box is bound to the text copy of the payment date, not to the date field.
        QCOMPARE(eladasok_deviza->DBE_teljesitve->dataField(), QStringLiteral("STELJESITV"));
        QStringList finance;
        for (const ui::GridColumn &column : eladasok_deviza->DBGrid3->columns())
            finance.append(column.title);
        // The finance grid's per-rate columns include ALAP25, a field the foreign totals leave
        // alone.
        QCOMPARE(finance, (QStringList{"Számlaszám", "Bruttó érték", "ÁFA értéke", "ALAP0", "ALAP5", "ALAP18", "ALAP25"}));

        QVariantMap amounts = header(QStringLiteral("2012-00001"));
        // A gross with three decimals and a rate with nine, to see how each grid rounds them.
        amounts.insert(QStringLiteral("MINDOSSZES"), 127.508);
        amounts.insert(QStringLiteral("AFA_ERTEK"), 27);
        amounts.insert(QStringLiteral("ARFOLYAM"), 310.123456789);
        invoicetest::addInvoice(amounts, {}, foreign);
        QCOMPARE(eladasok_deviza->DBGrid2->columns().at(3).title, QStringLiteral("Bruttó érték"));
        // The invoice grid shows 127.508 rounded to two decimals, while the finance grid below
        // shows all three.
        QCOMPARE(eladasok_deviza->DBGrid2->cellText(0, 3), QStringLiteral("127.51"));
        QCOMPARE(eladasok_deviza->DBGrid2->cellText(0, 4), QStringLiteral("27.00"));
        QCOMPARE(eladasok_deviza->DBGrid3->cellText(0, 1), QStringLiteral("127.508"));
        // The rate is shown to five decimals: 310.123456789 becomes 310.12346.
        QCOMPARE(eladasok_deviza->table1ARFOLYAM->displayText(), QStringLiteral("310.12346"));
    }

    // One sequence per header table: the domestic invoices do not count.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("domestic");
        QTest::addColumn<QStringList>("foreignNumbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both empty") << QStringList() << QStringList() << "2012-00001";
        // Domestic numbers 41 and 42 do not move the foreign sequence, which still starts at
        // 00001.
        QTest::newRow("domestic invoices only") << QStringList{"2012-00041", "2012-00042"} << QStringList()
                                                << "2012-00001";
        // Only the foreign numbers count: 00003 is followed by 00004, whatever the domestic table
        // holds.
        QTest::newRow("after a foreign invoice") << QStringList{"2012-00041"} << QStringList{"2012-00003"}
                                                 << "2012-00004";
    }

    void numbering()
    {
        QFETCH(QStringList, domestic);
        QFETCH(QStringList, foreignNumbers);
        QFETCH(QString, expected);
        for (const QString &kod : domestic)
            invoicetest::addInvoice(header(kod), {}, Invoices::Domestic);
        for (const QString &kod : foreignNumbers)
            invoicetest::addInvoice(header(kod), {}, foreign);
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, [&](Tszamlaimp1_deviza &entry) {
            // The new number is already in the register's header before anything is typed.
            QCOMPARE(eladasok_deviza->table1KOD->asString(), expected);
            invoicetest::typeALine(entry);
        });
        // The foreign table gains exactly the new number and the domestic table nothing.
        QCOMPARE(invoicetest::storedNumbers(foreign), foreignNumbers + QStringList{expected});
        QCOMPARE(invoicetest::storedNumbers(Invoices::Domestic), domestic);
    }

    void newInvoiceDefaults()
    {
        // A domestic invoice with the number the new foreign invoice will also get, so the two
        // sequences are seen not to clash.
        invoicetest::addInvoice(header(QStringLiteral("2012-00001")), {}, Invoices::Domestic);
        const QString today = format::dateToStr(QDate::currentDate());
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, [&](Tszamlaimp1_deviza &entry) {
            // A new invoice sets the operation to INS; a change sets MOD and an abandon xxx, as
            // other tests show.
            QCOMPARE(eladasok_deviza->muvelet, QStringLiteral("INS"));
            QVERIFY(!eladasok); // the domestic register plays no part
            // Defaults of a new invoice: the one language item, rate 1, the configured account, no
            // currency, cash payment and today's date.
            QCOMPARE(entry.ed_nyelv->text(), QStringLiteral("Angol"));
            QCOMPARE(entry.ed_arfolyam->text(), QStringLiteral("1"));
            QCOMPARE(entry.ed_bank->text(), euAccount);
            QVERIFY(entry.ed_devizakod->text().isEmpty());
            QCOMPARE(entry.DBcfizmod->text(), QStringLiteral("Készpénz"));
            QCOMPARE(entry.dbeszamlakelte->text(), today);
            QCOMPARE(entry.table1->rowCount(), 80);
            invoicetest::typeALine(entry);
        });
        const QString kod = QStringLiteral("2012-00001");
        QCOMPARE(stored(kod, "NYELV").toString(), QStringLiteral("Angol"));
        QCOMPARE(stored(kod, "ARFOLYAM").toDouble(), 1.0);
        QCOMPARE(stored(kod, "BANK").toString(), euAccount);
        QVERIFY(stored(kod, "DEVIZAKOD").toString().isEmpty());
        QCOMPARE(stored(kod, "FIZMOD").toString(), QStringLiteral("Készpénz"));
        QVERIFY(stored(kod, "EGYEDIVEVO").toBool());
        // A cash invoice is paid on its date, also in the text copy.
        QCOMPARE(stored(kod, "TELJESITVE").toDate(), QDate::currentDate());
        QCOMPARE(stored(kod, "STELJESITV").toString(), today);
    }

    // A reversal takes over the rate, the currency and the bank account with
    // the customer, but not the language; its lines are the negated ones.
    void reversalCarriesTheCurrency()
    {
        // The invoice to be reversed carries a currency, a rate and a bank account, and is locked,
        // yet it can still be reversed.
        QVariantMap reversed = header(QStringLiteral("2012-00007"));
        reversed.insert(QStringLiteral("DEVIZAKOD"), QStringLiteral("EUR"));
        reversed.insert(QStringLiteral("ARFOLYAM"), 310.5);
        reversed.insert(QStringLiteral("BANK"), QStringLiteral("AT61 1904 3002 3457 3201"));
        reversed.insert(QStringLiteral("LEZARVA"), QStringLiteral("L"));
        invoicetest::addInvoice(reversed,
                                {{QStringLiteral("00001"), QStringLiteral("Tokaji aszú"), 4, 25},
                                 {QStringLiteral("00002"), QStringLiteral("Pálinka"), 2, 30, 27, QStringLiteral("üveg")}},
                                foreign);
        // The domestic lines of the same number stay where they are.
        invoicetest::addInvoice(header(QStringLiteral("2012-00007")), {{QStringLiteral("00009"), QStringLiteral("Belföldi"), 1, 1}},
                                Invoices::Domestic);
        // BitBtn5Click starts a reversal of the current invoice; the reversal takes the next
        // foreign number, 2012-00008.
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn5Click(); }, [](Tszamlaimp1_deviza &entry) {
            QCOMPARE(eladasok_deviza->table1KOD->asString(), QStringLiteral("2012-00008"));
            QCOMPARE(entry.ed_devizakod->text(), QStringLiteral("EUR"));
            QCOMPARE(entry.ed_arfolyam->text(), QStringLiteral("310.5"));
            QCOMPARE(entry.ed_bank->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
            // The language and the order reference are not carried over.
            QVERIFY(entry.ed_nyelv->text().isEmpty());
            QVERIFY(entry.Dbe_rendmod->text().isEmpty());
        });
        const QString kod = QStringLiteral("2012-00008");
        // STORNO links the reversal to the invoice it reverses.
        QCOMPARE(stored(kod, "STORNO").toString(), QStringLiteral("2012-00007"));
        QCOMPARE(stored(kod, "DEVIZAKOD").toString(), QStringLiteral("EUR"));
        QCOMPARE(stored(kod, "ARFOLYAM").toDouble(), 310.5);
        QCOMPARE(stored(kod, "BANK").toString(), QStringLiteral("AT61 1904 3002 3457 3201"));
        QVERIFY(stored(kod, "NYELV").toString().isEmpty());
        QCOMPARE(stored(kod, "AVNEV1").toString(), QStringLiteral("Wiener Hof GmbH"));
        QCOMPARE(stored(kod, "AVADOSZAM").toString(), QStringLiteral("ATU12345678"));
        // 4 × 25 + 2 × 30 = 160, negated to -160 for the reversal.
        QCOMPARE(stored(kod, "SZAMLFT").toDouble(), -160.0);
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET"), foreign), (QStringList{"-4", "-2"}));
        // The reversed invoice keeps its own lines and its lock mark.
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET"), foreign),
                 (QStringList{"4", "2"}));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("NEV"), Invoices::Domestic),
                 QStringList{"Belföldi"});
        QCOMPARE(stored(QStringLiteral("2012-00007"), "LEZARVA").toString(), QStringLiteral("L"));
    }

    // Closed by its close box, a reversal is kept as after "Kész": the
    // negated lines go under the new number only, with totals that agree.
    void closeBoxFilesLinesUnderTheNewNumber()
    {
        // Lines of 1 × 12.5 at rate 0 and 2 × 100 at 27.
        invoicetest::addInvoice(header(QStringLiteral("2012-00007")),
                                {{QStringLiteral("00001"), QStringLiteral("Egy"), 1, 12.5, 0},
                                 {QStringLiteral("00002"), QStringLiteral("Kettő"), 2, 100, 27}},
                                foreign);
        // The reversal window is closed by its close box with nothing done in it.
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn5Click(); }, [](Tszamlaimp1_deviza &) {}, invoicetest::Leave::CloseBox);
        const QString kod = QStringLiteral("2012-00008");
        QCOMPARE(invoicetest::storedNumbers(foreign), (QStringList{"2012-00007", "2012-00008"}));
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET"), foreign), (QStringList{"-1", "-2"}));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET"), foreign),
                 (QStringList{"1", "2"}));
        // The net -212.5 plus the VAT of -200 at 27 percent, -54, gives the gross -266.5.
        QCOMPARE(stored(kod, "MINDOSSZES").toDouble(), -266.5); // to the cent
        QCOMPARE(stored(kod, "ALAP0").toDouble(), -12.5);
        QCOMPARE(stored(kod, "ALAP27").toDouble(), -200.0);
    }

    // A change replaces the invoice's lines in the foreign line table and
    // keeps what the entry window does not touch.
    void changeReplacesTheLines()
    {
        QVariantMap changed = header(QStringLiteral("2012-00005"));
        // ALAP25 and the language are stored beforehand to show that the change keeps fields the
        // window leaves alone.
        changed.insert(QStringLiteral("ALAP25"), 555.0);
        changed.insert(QStringLiteral("NYELV"), QStringLiteral("Angol"));
        invoicetest::addInvoice(changed,
                                {{QStringLiteral("00001"), QStringLiteral("Egy"), 1, 10},
                                 {QStringLiteral("00002"), QStringLiteral("Kettő"), 2, 10},
                                 {QStringLiteral("00003"), QStringLiteral("Három"), 3, 10}},
                                foreign);
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            QCOMPARE(eladasok_deviza->muvelet, QStringLiteral("MOD"));
            QCOMPARE(entry.Dbe_rendmod->text(), QStringLiteral("Megrendelés 2012/117, keret"));
            // Setting the second line's quantity to 0 drops that line from the stored invoice.
            entry.table1->moveToRow(1);
            entry.table1->edit();
            entry.table1KESZLET->setAsFloat(0);
            entry.table1->post();
        });
        const QString kod = QStringLiteral("2012-00005");
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("NEV"), foreign), (QStringList{"Egy", "Három"}));
        // Each remaining line is stored with the header's date.
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("DATUM"), foreign),
                 (QStringList{"2012.03.15", "2012.03.15"}));
        // 1 × 10 + 3 × 10 = 40, all of it counted under ALAP27.
        QCOMPARE(stored(kod, "SZAMLFT").toDouble(), 40.0);
        QCOMPARE(stored(kod, "ALAP27").toDouble(), 40.0);
        QCOMPARE(stored(kod, "ALAP25").toDouble(), 555.0); // the foreign totals leave it alone
        QCOMPARE(stored(kod, "NYELV").toString(), QStringLiteral("Angol"));
        // No lines of this number appear in the domestic table.
        QVERIFY(invoicetest::storedLines(kod, QStringLiteral("NEV"), Invoices::Domestic).isEmpty());
    }

    void lockedInvoiceIsNotChanged()
    {
        QVariantMap locked = header(QStringLiteral("2012-00003"));
        locked.insert(QStringLiteral("LEZARVA"), QStringLiteral("L"));
        invoicetest::addInvoice(locked, {}, foreign);
        // The change is refused with one message, and no entry window is created.
        eladasok_deviza->BitBtn4Click();
        QCOMPARE(invoicetest::shownTexts(), QStringList{"A számla lezárva, nem módosítható."});
        QVERIFY(!szamlaimp1_deviza);
    }

    void abandonedInvoiceIsNotStored()
    {
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, [](Tszamlaimp1_deviza &entry) {
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2")); // "Mégsem"
        });
        // After the abandon the operation is set to xxx and no invoice is stored.
        QCOMPARE(eladasok_deviza->muvelet, QStringLiteral("xxx"));
        QVERIFY(invoicetest::storedNumbers(foreign).isEmpty());
    }

    // With no invoice, the commands that need one say so and store nothing.
    void emptyRegister()
    {
        QCOMPARE(eladasok_deviza->DBGrid2->model()->rowCount(), 0);
        // Five commands are called directly on the empty register, each one on its own.
        for (const auto command : {&Teladasok_deviza::BitBtn4Click, &Teladasok_deviza::BitBtn5Click,
                                   &Teladasok_deviza::BitBtn7Click, &Teladasok_deviza::BitBtn3Click,
                                   &Teladasok_deviza::BitBtn6Click}) {
            // The message list is cleared and the answers set again before each command, so each
            // must show exactly its own one message.
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            (eladasok_deviza->*command)();
            QCOMPARE(invoicetest::shownTexts(), QStringList{"Nincs kiállított számla."});
        }
        // Typing a payment date on an empty register leaves the table browsing and stores no
        // invoice.
        typePaymentDate(QStringLiteral("2012.04.30"));
        QCOMPARE(eladasok_deviza->table1->state(), dbase::DataSetState::Browse);
        QVERIFY(invoicetest::storedNumbers(foreign).isEmpty());
    }

    void amountsInForints_data()
    {
        QTest::addColumn<QVariant>("szamlft");
        QTest::addColumn<QVariant>("afaErtek");
        QTest::addColumn<QVariant>("arfolyam");
        // The expected forint net, VAT and gross, then their display texts with two decimals.
        QTest::addColumn<QList<double>>("expected"); // szamlft_ft, afa_ertek_ft, brutto_ertek_ft
        QTest::addColumn<QStringList>("texts");
        // 100 × 300 = 30000 and 27 × 300 = 8100, so the gross is 38100.
        QTest::newRow("rate 300") << QVariant(100) << QVariant(27) << QVariant(300.0)
                                  << QList<double>{30000, 8100, 38100} << QStringList{"30000.00", "8100.00", "38100.00"};
        // 101 × 310.5 = 31360.5 rounds to 31361 and 27 × 310.5 = 8383.5 rounds to 8384; the gross
        // 39745 is the sum of these two, while 128 × 310.5 would give 39744.
        QTest::newRow("rate with a fraction") << QVariant(101) << QVariant(27) << QVariant(310.5)
                                              << QList<double>{31361, 8384, 39745}
                                              << QStringList{"31361.00", "8384.00", "39745.00"};
        // 264.8 × 392.5 is exactly 103934; 71.5 × 392.5 = 28063.75 rounds to 28064; the gross is
        // 131998.
        QTest::newRow("cents") << QVariant(264.8) << QVariant(71.5) << QVariant(392.5)
                               << QList<double>{103934, 28064, 131998}
                               << QStringList{"103934.00", "28064.00", "131998.00"};
        // A null rate gives zero forint amounts.
        QTest::newRow("no rate") << QVariant(100) << QVariant(27) << QVariant()
                                 << QList<double>{0, 0, 0} << QStringList{"0.00", "0.00", "0.00"};
        // A reversal's negative amounts give negative forints.
        QTest::newRow("a reversal") << QVariant(-100) << QVariant(-27) << QVariant(300.0)
                                    << QList<double>{-30000, -8100, -38100}
                                    << QStringList{"-30000.00", "-8100.00", "-38100.00"};
    }

    void amountsInForints()
    {
        QFETCH(QVariant, szamlft);
        QFETCH(QVariant, afaErtek);
        QFETCH(QVariant, arfolyam);
        QFETCH(QList<double>, expected);
        QFETCH(QStringList, texts);
        QVariantMap amounts = header(QStringLiteral("2012-00020"));
        amounts.insert(QStringLiteral("SZAMLFT"), szamlft);
        amounts.insert(QStringLiteral("AFA_ERTEK"), afaErtek);
        amounts.insert(QStringLiteral("ARFOLYAM"), arfolyam);
        // ALAP27 with a half unit, and ALAP25 filled, for the per-rate checks.
        amounts.insert(QStringLiteral("ALAP27"), 1000.5);
        amounts.insert(QStringLiteral("ALAP25"), 1000.0);
        invoicetest::addInvoice(amounts, {}, foreign);
        const Teladasok_deviza &r = *eladasok_deviza;
        QCOMPARE((QList<double>{r.table1szamlft_ft->asFloat(), r.table1afa_ertek_ft->asFloat(),
                                r.table1brutto_ertek_ft->asFloat()}),
                 expected);
        QCOMPARE((QStringList{r.table1szamlft_ft->displayText(), r.table1afa_ertek_ft->displayText(),
                              r.table1brutto_ertek_ft->displayText()}),
                 texts);
        // The per-rate amounts as for a domestic invoice, but to the cent;
        // those of rate 25 stay empty.
        QCOMPARE(r.table1afa.value(27)->asFloat(), 270.14);
        // 1000.5 × 0.27 = 270.135, to the cent 270.14, and 1000.5 + 270.14 = 1270.64.
        QCOMPARE(r.table1ossz.value(27)->asFloat(), 1270.64);
        // There is no per-rate entry for 25, and afa25 and ossz25 stay null although ALAP25 holds
        // 1000.
        QVERIFY(!r.table1afa.contains(25));
        QVERIFY(r.table1->fieldByName(QStringLiteral("afa25"))->isNull());
        QVERIFY(r.table1->fieldByName(QStringLiteral("ossz25"))->isNull());
        // The currency gross is the stored net plus VAT, even in the row with no rate.
        QCOMPARE(r.table1brutto_ertek->asFloat(), szamlft.toDouble() + afaErtek.toDouble());
    }

    // The payment box shows and keeps the text; the date it gives decides
    // the paid mark. A text that is no date is refused, the recorded payment
    // kept; an emptied box clears it.
    void paymentBox_data()
    {
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("refused");
        const QDate recorded(2011, 1, 1);
        // The short form is accepted as the date 2012-04-03, and the text is kept as typed rather
        // than reformatted.
        QTest::newRow("a date in short form") << "Átutalás" << "2012.4.3" << QDate(2012, 4, 3) << "2012.4.3" << "F"
                                              << false;
        QTest::newRow("a date") << "Átutalás" << "2012.04.30" << QDate(2012, 4, 30) << "2012.04.30" << "F" << false;
        // A refused text leaves both the recorded date and its text at 2011.01.01 and shows one
        // message.
        QTest::newRow("no date") << "Átutalás" << "xyz" << recorded << "2011.01.01" << "F" << true;
        QTest::newRow("no date, cash") << "Készpénz" << "xyz" << recorded << "2011.01.01" << "F" << true;
        // Emptying the box clears the date and its text; a transfer invoice then loses its paid
        // mark.
        QTest::newRow("emptied") << "Átutalás" << "" << QDate() << "" << "" << false;
        // A cash invoice keeps the paid mark even with an empty payment box.
        QTest::newRow("emptied, cash") << "Készpénz" << "" << QDate() << "" << "F" << false;
    }

    void paymentBox()
    {
        QFETCH(QString, fizmod);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(bool, refused);
        const QString kod = QStringLiteral("2012-00011");
        QVariantMap paid = header(kod, fizmod);
        // The invoice starts out paid on 2011-01-01, in the date and in its text copy.
        paid.insert(QStringLiteral("TELJESITVE"), QDate(2011, 1, 1));
        paid.insert(QStringLiteral("STELJESITV"), QStringLiteral("2011.01.01"));
        invoicetest::addInvoice(paid, {}, foreign);
        // Taken before typing, so that every field the typing changed can be listed.
        const QVariantMap before = invoicetest::storedInvoice(kod, foreign);
        QCOMPARE(eladasok_deviza->DBE_teljesitve->text(), QStringLiteral("2011.01.01"));
        typePaymentDate(typed);
        QCOMPARE(stored(kod, "TELJESITVE").toDate(), date);
        QCOMPARE(stored(kod, "STELJESITV").toString(), text);
        QCOMPARE(eladasok_deviza->DBE_teljesitve->text(), text);
        // Column 7 of the invoice grid shows the paid mark.
        QCOMPARE(eladasok_deviza->DBGrid2->cellText(0, 7), mark);
        QCOMPARE(eladasok_deviza->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(ui::MessageBox::shown().size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(ui::MessageBox::lastText().startsWith(QStringLiteral("„xyz” nem érvényes dátum.")));
        // Nothing but the payment date and its text copy changes.
        for (const QString &change : invoicetest::differences(before, invoicetest::storedInvoice(kod, foreign)))
            QVERIFY2(change.startsWith(QLatin1String("TELJESITVE:")) || change.startsWith(QLatin1String("STELJESITV:")),
                     qPrintable(change));
    }

    // "Beérkezett" stands on today for an unpaid invoice; OK writes the date
    // and its text copy, Cancel afterwards changes neither.
    void paymentCalendarWritesBoth()
    {
        invoicetest::addInvoice(header(QStringLiteral("2012-00011")), {}, foreign);
        // Arms a handler for the calendar that BitBtn7Click opens: it checks the day the calendar
        // opens on and its navigation bar, selects another day and ends with button.
        const auto pick = [](const QDate &opensOn, const QString &button) {
            auto calendar = testsupport::whenModal([&](QWidget &window) {
                auto *days = window.findChild<QCalendarWidget *>();
                QCOMPARE(days->selectedDate(), opensOn);
                QVERIFY(days->isNavigationBarVisible());
                // Always chooses a day other than the one opened on, so that the effect of Cancel
                // can be seen.
                days->setSelectedDate(opensOn == QDate(2012, 5, 2) ? QDate(2011, 1, 1) : QDate(2012, 5, 2));
                testsupport::clickButton(&window, button);
            });
            eladasok_deviza->BitBtn7Click();
            QVERIFY(calendar.handled());
        };
        // First pass: the invoice is unpaid, so the calendar opens on today; 2012-05-02 is chosen
        // and confirmed.
        pick(QDate::currentDate(), QStringLiteral("okButton"));
        // Second pass: the calendar opens on the stored 2012-05-02; 2011-01-01 is chosen but
        // cancelled, so nothing changes.
        pick(QDate(2012, 5, 2), QStringLiteral("cancelButton"));
        QCOMPARE(stored(QStringLiteral("2012-00011"), "TELJESITVE").toDate(), QDate(2012, 5, 2));
        QCOMPARE(stored(QStringLiteral("2012-00011"), "STELJESITV").toString(), QStringLiteral("2012.05.02"));
        QCOMPARE(eladasok_deviza->DBE_teljesitve->text(), QStringLiteral("2012.05.02"));
        // The date written by the calendar also sets the paid mark.
        QCOMPARE(eladasok_deviza->table1cteljesitve->asString(), QStringLiteral("F"));
    }

    // A cash invoice changed to transfer loses the payment date the cash
    // rule gave it, and its text copy.
    void cashInvoiceChangedToTransfer()
    {
        // Enters a new invoice dated 2012.06.01 with the default payment method, cash, so it is
        // stored as paid on that date; returns its number.
        const QString kod = invoicetest::enterInvoice({{QStringLiteral("DATUM"), QStringLiteral("2012.06.01")}}, foreign);
        QCOMPARE(stored(kod, "STELJESITV").toString(), QStringLiteral("2012.06.01"));
        const QVariantMap before = invoicetest::storedInvoice(kod, foreign);
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn4Click(); }, [](Tszamlaimp1_deviza &entry) {
            entry.DBcfizmod->setFocus();
            // Selecting all first makes the typed text replace the payment method instead of
            // joining it.
            entry.DBcfizmod->lineEdit()->selectAll();
            testsupport::typeText(entry.DBcfizmod, QStringLiteral("Átutalás"));
            entry.Dbe_rendmod->setFocus();
        });
        // Exactly three fields change: the payment method, and the payment date and its text copy,
        // both cleared.
        QCOMPARE(invoicetest::differences(before, invoicetest::storedInvoice(kod, foreign)),
                 (QStringList{"FIZMOD: Készpénz -> Átutalás", "STELJESITV: 2012.06.01 -> ", "TELJESITVE: 2012-06-01 -> "}));
        // Without a payment date the paid mark is empty.
        QCOMPARE(eladasok_deviza->table1cteljesitve->asString(), QString());
    }

    // Saving an invoice: a cash invoice is paid on its date, and the text
    // copy says so; other invoices keep both empty.
    void cashRule_data()
    {
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("cash") << "Készpénz" << QDate(2012, 6, 1) << "2012.06.01";
        QTest::newRow("transfer") << "Átutalás" << QDate() << "";
    }

    void cashRule()
    {
        QFETCH(QString, fizmod);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // The payment method and the date are both typed, and the focus moved on so each box
        // writes before the line is typed.
        invoicetest::inForeignEntry([] { eladasok_deviza->BitBtn2Click(); }, [&](Tszamlaimp1_deviza &entry) {
            entry.DBcfizmod->setFocus();
            entry.DBcfizmod->lineEdit()->selectAll();
            testsupport::typeText(entry.DBcfizmod, fizmod);
            entry.dbeszamlakelte->setFocus();
            entry.dbeszamlakelte->selectAll();
            testsupport::typeText(entry.dbeszamlakelte, QStringLiteral("2012.06.01"));
            entry.Dbe_rendmod->setFocus();
            invoicetest::typeALine(entry);
        });
        // The new invoice is 2012-00001, the first number in the empty foreign register.
        QCOMPARE(stored(QStringLiteral("2012-00001"), "TELJESITVE").toDate(), date);
        QCOMPARE(stored(QStringLiteral("2012-00001"), "STELJESITV").toString(), text);
        QCOMPARE(eladasok_deviza->DBE_teljesitve->text(), text);
    }

    // A unit price shows the decimals it has beside its line's exact value.
    void unitPriceShowsItsDecimals()
    {
        invoicetest::addInvoice(header(QStringLiteral("2012-00001")),
                                {{QStringLiteral("00001"), QStringLiteral("Alma"), 7, 1234.567, 0}}, foreign);
        // 1234.567 is shown with its three decimals, and its line's value 7 × 1234.567 = 8641.969
        // shows as 8641.97.
        QCOMPARE(eladasok_deviza->DBGrid1->cellText(0, 5), QStringLiteral("1234.567"));
        QCOMPARE(eladasok_deviza->DBGrid1->cellText(0, 6), QStringLiteral("8641.97"));
    }
};

QTEST_MAIN(TestForeignRegister)
#include "tst_foreign_register.moc"
