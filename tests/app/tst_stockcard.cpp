// The stock card, reached as a person reaches it: "Esemény karton" in the
// main window, the product chosen in the product register, the card read
// off its grid, on a program started in a fresh data folder.

#include "CommandTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "registers/Uforakkarton.h"
#include "registers/Uraktar.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using commandtest::OpenTable;
using Rows = QList<QStringList>;

namespace {

// These are the header columns that each header row fills in order: the invoice number that lines
// refer to, the customer code and the customer name, which the card shows as "Vevő" and "vevőnév".
const QStringList headerFields{QStringLiteral("KOD"), QStringLiteral("AVKOD"), QStringLiteral("AVNEV1")};
// These are the line columns: the invoice number of the line's header, the product code the card
// matches, the date, the quantity that feeds the running balance, and the unit price.
const QStringList lineFields{QStringLiteral("KOD"), QStringLiteral("CIKKSZAM"), QStringLiteral("DATUM"),
                             QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR")};

// This is the product register that init writes before every test. "0001" and "00010" test prefix
// matching, and the code with a double quote tests exact matching of an unusual code.
const Rows products{{"00001", "Csavar M6"},    {"00002", "Alátét"},  {"00003", "Anya M6"},
                    {"0001", "Rövid kódú"},    {"00010", "Hosszú"},  {"1\"2", "Idézőjeles"}};

// A foreign value of true selects the foreign-currency pair of tables. Headers and lines each go
// into their own table.
void addInvoices(bool foreign, const Rows &headers, const Rows &lines)
{
    OpenTable(data::tables::invoiceHeaders(foreign)).add(headerFields, headers);
    OpenTable(data::tables::invoiceLines(foreign)).add(lineFields, lines);
}

// Every row of the card as its grid shows it.
Rows shownRows(const Tforakkarton &card)
{
    Rows rows;
    // The grid's model gives the row count, but the column count comes from the grid's own
    // columns.
    for (int row = 0; row < card.DBGrid1->model()->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < card.DBGrid1->columns().size(); ++column)
            texts.append(card.cellText(row, column));
        rows.append(texts);
    }
    return rows;
}

// Counts the stock cards that were shown.
class CardWatch : public QObject
{
public:
    // The filter sits on the application, so it also sees the card window that is created later.
    // The destructor removes it, so counting covers only the watcher's lifetime.
    CardWatch() { qApp->installEventFilter(this); }
    ~CardWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of the card window count, so other windows shown meanwhile, such as the
        // product register, leave the count alone.
        if (event->type() == QEvent::Show && qobject_cast<Tforakkarton *>(watched))
            ++shown;
        // Returning false lets every event reach its window unchanged.
        return false;
    }
};

} // namespace

class TestStockCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { commandtest::initTestCase(); }
    void init();
    // Destroying the program here and starting a new one in init gives each test function and each
    // data row its own program.
    void cleanup() { m_program.reset(); }

    void card_data();
    void card();
    void cardWindow();
    void cancelledPickShowsNoCard();
    void emptyRegisterGivesNoCard();

private:
    // "Esemény karton": picks `code` in the product register (or cancels the
    // pick when it is null), then runs `inCard` on the card that opens and
    // closes it with "Kilépés".
    void showCard(const std::optional<QString> &code, const std::function<void(Tforakkarton &)> &inCard = {});

    // This is created in init and reset in cleanup. While it exists, the globals fforaktar, fomenu
    // and forakkarton belong to it.
    std::unique_ptr<commandtest::StartedProgram> m_program;
};

void TestStockCard::init()
{
    m_program = std::make_unique<commandtest::StartedProgram>();
    // The register is filled before any test runs, so every pick in showCard finds its code.
    registertest::addRecords(*fforaktar->table1, {QStringLiteral("KOD"), QStringLiteral("NEV")}, products);
    commandtest::answerNextBoxes();
}

void TestStockCard::showCard(const std::optional<QString> &code, const std::function<void(Tforakkarton &)> &inCard)
{
    // This is only armed inside the register's handler, once the product has been located. On a
    // cancelled pick it stays empty.
    std::optional<testsupport::ModalExpectation> card;
    // This handler runs when the click on Button2 opens the product register modally, and it
    // returns before that click does.
    auto picked = testsupport::whenModal([&](QWidget &modal) {
        QCOMPARE(&modal, fforaktar);
        if (!code) {
            testsupport::clickButton(fforaktar, QStringLiteral("Mégse"));
            return;
        }
        // An empty register has no row to locate, so the pick goes ahead without one.
        if (!fforaktar->table1->isEmpty())
            QVERIFY(fforaktar->table1->locate(QStringLiteral("KOD"), *code, {}));
        // The card's expectation must be set before "Kiválasztás" is clicked, because that click
        // opens the card modally.
        card.emplace(testsupport::whenModal([&](QWidget &shown) {
            auto *window = qobject_cast<Tforakkarton *>(&shown);
            QVERIFY(window);
            QCOMPARE(forakkarton, window);
            if (inCard)
                inCard(*window);
            testsupport::clickButton(window, QStringLiteral("Kilépés"));
        }));
        testsupport::clickButton(fforaktar, QStringLiteral("Kiválasztás"));
    });
    // Button2 of the main window is "Esemény karton". The nested handlers above run inside this
    // call.
    testsupport::clickButton(fomenu, QStringLiteral("Button2"));
    QVERIFY(picked.handled());
    // A card is expected only when a code was picked. After a cancel, only the register's handler
    // must have run.
    if (code)
        QVERIFY(card && card->handled());
    // Once "Kilépés" is clicked, the card global is empty again, whether or not a card was shown.
    QVERIFY(!forakkarton);
}

void TestStockCard::card_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Rows>("domesticHeaders");
    QTest::addColumn<Rows>("domesticLines");
    QTest::addColumn<Rows>("foreignHeaders");
    QTest::addColumn<Rows>("foreignLines");
    QTest::addColumn<Rows>("shown");
    // These are the IDOKOD values the work table keeps, in the card's order. In every row here,
    // each value is the line's date text with a "0" after it, and an empty date gives "0" alone.
    QTest::addColumn<QStringList>("idokod");

    // These two domestic headers serve most rows. Invoice 2012-00001 belongs to customer 00001 and
    // invoice 2012-00002 to customer 00002.
    const Rows customers{{"2012-00001", "00001", "Alfa Bt."}, {"2012-00002", "00002", "Bravo Kft."}};

    // Product 00002 is on no line, so the card shows no row and the work table keeps no row.
    QTest::newRow("a product on no invoice")
        << "00002" << customers << Rows{{"2012-00001", "00001", "2012.01.10", "2", "110"}} << Rows{} << Rows{}
        << Rows{} << QStringList{};

    // Lines stored out of number order come in number order, lines of one
    // invoice as stored; the foreign-currency lines follow, looked up in
    // their own headers, and the running total goes on over them.
    QTest::newRow("domestic by number, then foreign-currency")
        << "00001" << customers
        << Rows{{"2012-00002", "00001", "2012.01.12", "3", "100"},
                {"2012-00001", "00001", "2012.01.10", "2", "110"},
                {"2012-00001", "00003", "2012.01.10", "9", "80"},
                {"2012-00001", "00001", "2012.01.10", "4", "99,5"}}
        << Rows{{"2012-00001", "00005", "Foreign GmbH"}}
        << Rows{{"2012-00001", "00001", "2012.02.01", "1", "25,5"}}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "2", "110", "2"},
                {"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "4", "99,5", "6"},
                {"2012-00002", "2012.01.12", "Belföldi számla", "00002", "Bravo Kft.", "3", "100", "9"},
                {"2012-00001", "2012.02.01", "EU számla", "00005", "Foreign GmbH", "1", "25,5", "10"}}
        << QStringList{"2012.01.100", "2012.01.100", "2012.01.120", "2012.02.010"};

    // The balance goes 5, then 5 − 5 = 0, then 0 + 1 = 1 on the foreign-currency line. The prices
    // 110 and 30 play no part.
    QTest::newRow("a reversal lowers the total")
        << "00001" << customers
        << Rows{{"2012-00001", "00001", "2012.01.10", "5", "110"}, {"2012-00002", "00001", "2012.01.11", "-5", "110"}}
        << Rows{{"2012-00001", "00005", "Foreign GmbH"}}
        << Rows{{"2012-00001", "00001", "2012.02.01", "1", "30"}}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "5", "110", "5"},
                {"2012-00002", "2012.01.11", "Belföldi számla", "00002", "Bravo Kft.", "-5", "110", "0"},
                {"2012-00001", "2012.02.01", "EU számla", "00005", "Foreign GmbH", "1", "30", "1"}}
        << QStringList{"2012.01.100", "2012.01.110", "2012.02.010"};

    // An empty date stays empty in the grid, and its IDOKOD is "0" alone.
    QTest::newRow("an empty date")
        << "00001" << customers << Rows{{"2012-00001", "00001", "", "1", "10"}} << Rows{} << Rows{}
        << Rows{{"2012-00001", "", "Belföldi számla", "00001", "Alfa Bt.", "1", "10", "1"}} << QStringList{"0"};

    // The first name is plain ASCII and stops at exactly 40 letters, the same count as the byte
    // limit that shortens the second name.
    QTest::newRow("long customer names")
        << "00001"
        << Rows{{"2012-00001", "00001", "Abcdefghij Klmnopqrst Uvwxyz Kereskedelmi Kft"},
                {"2012-00002", "00002", "Társa Építőipari Ügynökség Szolgáltató"}}
        << Rows{{"2012-00001", "00001", "2012.01.10", "1", "10"}, {"2012-00002", "00001", "2012.01.11", "1", "10"}}
        << Rows{} << Rows{}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Abcdefghij Klmnopqrst Uvwxyz Kereskedelm",
                 "1", "10", "1"},
                // 40 bytes would end inside "á": the name stops before it.
                {"2012-00002", "2012.01.11", "Belföldi számla", "00002", "Társa Építőipari Ügynökség Szolg", "1",
                 "10", "2"}}
        << QStringList{"2012.01.100", "2012.01.110"};

    // A line whose header is missing shows no customer rather than the one
    // of the header met before it.
    QTest::newRow("lines without their header")
        << "00001" << Rows{{"2012-00002", "00002", "Bravo Kft."}}
        << Rows{{"2012-00001", "00001", "2012.01.10", "1", "10"},
                {"2012-00002", "00001", "2012.01.11", "2", "10"},
                {"2012-00003", "00001", "2012.01.12", "3", "10"}}
        << Rows{} << Rows{}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "", "", "1", "10", "1"},
                {"2012-00002", "2012.01.11", "Belföldi számla", "00002", "Bravo Kft.", "2", "10", "3"},
                {"2012-00003", "2012.01.12", "Belföldi számla", "", "", "3", "10", "6"}}
        << QStringList{"2012.01.100", "2012.01.110", "2012.01.120"};

    // Whole codes only: a code that begins a longer one leaves its lines out.
    QTest::newRow("a code that begins another")
        << "0001" << customers
        << Rows{{"2012-00001", "00010", "2012.01.10", "7", "10"}, {"2012-00002", "0001", "2012.01.11", "2", "10"}}
        << Rows{} << Rows{{"2012-00001", "00010", "2012.02.01", "1", "10"}}
        << Rows{{"2012-00002", "2012.01.11", "Belföldi számla", "00002", "Bravo Kft.", "2", "10", "2"}}
        << QStringList{"2012.01.110"};
    // 00010 gets its own line only. The line of 0001 does not appear, though 0001 begins 00010.
    QTest::newRow("the longer code")
        << "00010" << customers
        << Rows{{"2012-00001", "00010", "2012.01.10", "7", "10"}, {"2012-00002", "0001", "2012.01.11", "2", "10"}}
        << Rows{} << Rows{}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "7", "10", "7"}}
        << QStringList{"2012.01.100"};

    // The line of code "1", the part before the quote, stays out. The quote neither cuts the code
    // nor breaks the lookup.
    QTest::newRow("a code with a quote")
        << "1\"2" << customers
        << Rows{{"2012-00001", "1\"2", "2012.01.10", "1", "10"}, {"2012-00002", "1", "2012.01.11", "2", "10"}}
        << Rows{} << Rows{}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "1", "10", "1"}}
        << QStringList{"2012.01.100"};

    // The general form with at most 8 significant digits; the prices never
    // enter the total.
    QTest::newRow("eight significant digits")
        << "00001" << customers
        << Rows{{"2012-00001", "00001", "2012.01.10", "0,1", "1234,56789"},
                {"2012-00002", "00001", "2012.01.11", "0,2", "123456789"}}
        << Rows{} << Rows{}
        << Rows{{"2012-00001", "2012.01.10", "Belföldi számla", "00001", "Alfa Bt.", "0,1", "1234,5679", "0,1"},
                {"2012-00002", "2012.01.11", "Belföldi számla", "00002", "Bravo Kft.", "0,2", "1,2345679E8", "0,3"}}
        << QStringList{"2012.01.100", "2012.01.110"};
}

void TestStockCard::card()
{
    QFETCH(QString, code);
    QFETCH(Rows, domesticHeaders);
    QFETCH(Rows, domesticLines);
    QFETCH(Rows, foreignHeaders);
    QFETCH(Rows, foreignLines);
    QFETCH(Rows, shown);
    QFETCH(QStringList, idokod);
    // Both pairs of tables are filled before the card is asked for, since the card reads domestic
    // lines first and then foreign-currency ones.
    addInvoices(false, domesticHeaders, domesticLines);
    addInvoices(true, foreignHeaders, foreignLines);

    Rows cardRows;
    // The rows are read inside the callback because showCard closes the card before it returns.
    showCard(code, [&](Tforakkarton &window) { cardRows = shownRows(window); });
    QCOMPARE(cardRows, shown);
    // The work table keeps the card until the next one.
    OpenTable forg100(data::tables::stockCard());
    // The row count is compared on its own first, so a missing or extra row is reported apart from
    // a wrong value.
    QCOMPARE(forg100.rows({QStringLiteral("IDOKOD")}).size(), idokod.size());
    QStringList stored;
    for (const QStringList &row : forg100.rows({QStringLiteral("IDOKOD")}))
        stored.append(row.first());
    QCOMPARE(stored, idokod);
    // Building the card must raise no message box in any data row.
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestStockCard::cardWindow()
{
    addInvoices(false, {{"2012-00001", "00001", "Alfa Bt."}},
                {{"2012-00001", "00001", "2012.01.10", "2", "110"}, {"2012-00001", "00001", "2012.01.10", "3", "110"}});
    // Card 00003 has no lines, so the card checked next must replace this card's work table, not
    // add to it.
    showCard(QStringLiteral("00003")); // an earlier card, left in the work table
    showCard(QStringLiteral("00001"), [](Tforakkarton &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Eseménykarton"));
        // The size is exact in pixels, so any change to the card's form layout shows up here.
        QCOMPARE(window.size(), QSize(927, 461));
        QCOMPARE(window.color(), settings::szin01);
        QCOMPARE(window.DBGrid1->color(), settings::szin06);
        QCOMPARE(window.DBGrid1->fixedColor(), settings::szin07);
        QCOMPARE(window.DBGrid1->fontColor(), settings::szin08);
        QCOMPARE(window.focusWidget(), window.button1);
        QCOMPARE(window.Label1->text(), QStringLiteral("Cikkszám"));
        QCOMPARE(window.Label2->text(), QStringLiteral("megnevezése"));
        QCOMPARE(window.Ed_cikkszam->text(), QStringLiteral("00001"));
        QCOMPARE(window.Ed_cikknev->text(), QStringLiteral("Csavar M6"));
        QStringList titles;
        QStringList fields;
        for (const ui::GridColumn &column : window.DBGrid1->columns()) {
            titles.append(column.title);
            fields.append(column.fieldName);
        }
        QCOMPARE(titles, (QStringList{"Biz.szám", "Dátum", "Bizonylat tipus", "Vevő", "vevőnév", "Elad.me",
                                      "Egységár", "Egyenleg "}));
        QCOMPARE(fields, (QStringList{"KOD", "DATUM", "MOZGASNEV", "VEVOKOD", "VEVONEV", "KI_KESZLET", "KIEGYSEGAR",
                                      "EGYENLEGME"}));
        // Both lines of 00001 are on the one invoice, so the card has two rows and starts on the
        // first.
        QCOMPARE(window.table1->rowCount(), 2);
        QCOMPARE(window.table1->currentRow(), 0);
        // The invoice tables were only lent: closed, in their own order, unfiltered.
        for (dbase::Table *table : {adat->tmszkifej, adat->tmktet, adat->tmszkifej_deviza, adat->tmktet_deviza}) {
            QVERIFY(!table->isActive());
            QVERIFY(table->indexName().isEmpty());
            QVERIFY(!table->isFiltered());
        }

        // A later activation (back from a window over the card) builds nothing again.
        OpenTable(data::tables::invoiceLines(false))
            .add(lineFields, {{"2012-00001", "00001", "2012.01.10", "9", "110"}});
        // A plain form shown modally over the card and then closed gives the card back the
        // activation. The line added just before must still not appear.
        ui::Form over(&window);
        auto closed = testsupport::whenModal([](QWidget &modal) { modal.close(); });
        over.showModal();
        QVERIFY(closed.handled());
        // The activation comes back through the event loop, so QTRY waits for it instead of
        // checking once.
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(shownRows(window).size(), 2);
    });
    // After the card closes, the settings keep the code and name of the last product shown.
    QCOMPARE(settings::kartonkod, QStringLiteral("00001"));
    QCOMPARE(settings::kartonnev, QStringLiteral("Csavar M6"));
}

void TestStockCard::cancelledPickShowsNoCard()
{
    addInvoices(false, {{"2012-00001", "00001", "Alfa Bt."}}, {{"2012-00001", "00001", "2012.01.10", "2", "110"}});
    // A first card fills the work table, so an unchanged file later shows that the cancel rebuilt
    // nothing.
    showCard(QStringLiteral("00001"));
    const QByteArray card = testsupport::readFile(QStringLiteral("forg100.dbf"));
    // The watcher starts only after the first card, so the count covers only the cancelled pick.
    const CardWatch watch;
    showCard(std::nullopt);
    QCOMPARE(watch.shown, 0);
    // The work file is compared byte for byte with its state before the cancel.
    QCOMPARE(testsupport::readFile(QStringLiteral("forg100.dbf")), card);
    // The cancel does not overwrite the code of the earlier card.
    QCOMPARE(settings::kartonkod, QStringLiteral("00001"));
    // After the cancel, the register's betuk box is left empty.
    QCOMPARE(fforaktar->betuk->text(), QString());
}

void TestStockCard::emptyRegisterGivesNoCard()
{
    // Nothing to choose: "Kiválasztás" leaves the register without a pick,
    // and no card is built.
    fforaktar->table1->emptyTable();
    // A known code set beforehand shows afterwards that no pick overwrote it.
    settings::kartonkod = QStringLiteral("00001");
    const CardWatch watch;
    // The handler ignores its widget and clicks through the fforaktar global.
    auto picked = testsupport::whenModal([](QWidget &) {
        testsupport::clickButton(fforaktar, QStringLiteral("Kiválasztás"));
        // The click alone closes the register, even with no row to choose.
        QVERIFY(!fforaktar->isVisible());
    });
    testsupport::clickButton(fomenu, QStringLiteral("Button2"));
    QVERIFY(picked.handled());
    QCOMPARE(watch.shown, 0);
    // No card window is left open, because none was ever made.
    QVERIFY(!forakkarton);
    QCOMPARE(settings::kartonkod, QStringLiteral("00001"));
}

QTEST_MAIN(TestStockCard)
#include "tst_stockcard.moc"
