// The customer register and its card: numbering of new customers, the card's
// edit protocol, Enter chain and limits, the town picker, and the filter.

#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "registers/Ubevelaimp.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QTest>

using registertest::column;
using registertest::current;
using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;

namespace {

// The order of the values in each row that addCustomers stores. Rows may give only the leading
// fields, as the code-numbering tests do with code and name.
const QStringList kFields{"KOD", "NEV1", "VAROS", "INFORMACIO"};

// Stored in this order, not in code order. The filter rows below rest on these values: "Kft"
// matches 00012 and 00120, "Buda" matches Budapest and Budaörs, and "égi" matches both notes. The
// greatest code, 00120, makes 00121 the next new code.
const QList<QStringList> kCustomers{
    {"00012", "Kovács Kft", "Budapest", "régi vevő"},
    {"00003", "Alfa Bt", "Győr", ""},
    {"00120", "Omega Kft", "Budaörs", "Régi partner"},
    {"00041", "Béta Zrt", "Pécs", ""},
};

// Writes into the table of the customer register that StartedProgram creates, so it is usable only
// after init() has run.
void addCustomers(const QList<QStringList> &rows)
{
    registertest::addRecords(*fugyfelek->table1, kFields, rows);
}

// Returns the codes of the records whose SZURO flag is set, over the whole table and in code
// order. It leaves the table unfiltered, on the "kod" index and with the cursor past the end, so
// call it only after the window's own checks.
QStringList marked()
{
    QStringList codes;
    // Drops the filtered view so that unmarked records are walked as well. Without this, the loop
    // would see only what the filter lets through.
    fugyfelek->table1->setFiltered(false);
    // Fixes the order to codes, whatever order the window left, so the list can be compared with
    // the expected codes.
    fugyfelek->table1->setIndexName(QStringLiteral("kod"));
    for (fugyfelek->table1->first(); !fugyfelek->table1->eof(); fugyfelek->table1->next()) {
        // A record counts as marked only by its SZURO flag, not by whether the grid shows it.
        if (fugyfelek->table1SZURO->asBoolean())
            codes.append(fugyfelek->table1KOD->asString());
    }
    return codes;
}

} // namespace

// init and cleanup give each test function, and each data row, a new StartedProgram. Every case
// therefore starts with empty registers in a fresh data folder.
class TestCustomers : public QObject
{
    Q_OBJECT

    std::unique_ptr<registertest::StartedProgram> m_program;

    // Runs a command of the register shown modally; its card runs `inCard`
    // and is left with `button` ("" for its close box).
    static void throughCard(const QString &command, const QString &button,
                            const std::function<void(Tbevelaimp &)> &inCard = {})
    {
        // The register is shown modally first, because its commands open the card modally from
        // inside it.
        registertest::inModal(*fugyfelek, [&] {
            // The handler is registered before the command is clicked, so it runs once the card's
            // modal loop starts. A QVERIFY or QCOMPARE inside it returns from the handler only.
            auto card = testsupport::whenModal([&](QWidget &window) {
                // Assumes the modal window that appears is the customer card.
                auto &shown = static_cast<Tbevelaimp &>(window);
                if (inCard)
                    inCard(shown);
                if (button.isEmpty())
                    shown.close();
                else
                    testsupport::clickButton(&shown, button);
            });
            // Clicks the register's command ("BitBtn1" new, "BitBtn3" change), which opens the
            // card.
            testsupport::clickButton(fugyfelek, command);
            // Fails the test if no modal card appeared for the command.
            QVERIFY(card.handled());
        });
    }

private Q_SLOTS:
    // Sets the shared number and date formats once per binary, before any program is started.
    void initTestCase() { registertest::initTestCase(); }
    // Each case gets its own started program, so the registers' instance variables point at new
    // windows.
    void init() { m_program = std::make_unique<registertest::StartedProgram>(); }
    // Frees the windows and the data folder, so no records or filters carry over to the next case.
    void cleanup() { m_program.reset(); }

    // Expected code for a new customer, given the stored codes and whether the register is ordered
    // by name.
    void newCustomerCode_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("code");

        // With no record at all, numbering starts at 00001.
        QTest::newRow("empty register") << QStringList() << false << "00001";
        // The stored order is mixed. 00041 is the greatest, so 00041 + 1 gives 00042, padded to
        // five digits.
        QTest::newRow("after 00041") << QStringList{"00003", "00041", "00012"} << false << "00042";
        QTest::newRow("after 00041, in name order") << QStringList{"00003", "00041", "00012"} << true << "00042";
        // A code typed by hand that sorts last is taken as the greatest, even
        // when the code it leads to is in use.
        QTest::newRow("a hand-typed 9 after 00012") << QStringList{"00010", "00012", "9"} << false << "00010";
        // The empty code sorts before "00007", so 00007 counts as last: 7 + 1 gives 00008.
        QTest::newRow("an empty code sorts first") << QStringList{"", "00007"} << false << "00008";
    }
    // Each stored code gets a name built from it, so name order and code order differ only by the
    // "Vevő " prefix.
    void newCustomerCode()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, byName);
        QFETCH(QString, code);
        QList<QStringList> rows;
        for (const QString &c : stored)
            rows.append({c, QStringLiteral("Vevő ") + c});
        addCustomers(rows);
        if (byName)
            fugyfelek->vevonev->click();

        // The card must open with the proposed code already in the code box, and with focus on
        // that box.
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btrendben"), [&](Tbevelaimp &card) {
            QCOMPARE(card.DBEkod->text(), code);
            QCOMPARE(QApplication::focusWidget(), card.DBEkod);
        });
        // "Rendben" stored exactly one new record.
        QCOMPARE(fugyfelek->table1->recordCount(), stored.size() + 1);
        QCOMPARE(fugyfelek->table1->indexName(), byName ? QStringLiteral("nev1") : QStringLiteral("kod"));
        // After the card, the cursor stands on the new customer.
        QCOMPARE(current(*fugyfelek->table1, "KOD"), code);
        // Numbering in these cases shows no message at all.
        QCOMPARE(ui::MessageBox::shown().size(), 0);
    }

    // Codes run out at 99999: a sixth digit would not fit the code.
    void noCodeAfter99999()
    {
        // The only customer holds the greatest code there can be, and the register is in name
        // order.
        addCustomers({{"99999", "Utolsó"}});
        fugyfelek->vevonev->click();
        // Answers the limit message that "Új" shows.
        ui::MessageBox::setNextAnswer(Answer::Ok);
        registertest::inModal(*fugyfelek, [] { testsupport::clickButton(fugyfelek, QStringLiteral("BitBtn1")); });
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Elérte a kódszámrendszer felső határát.\r"
                                                            "Nincs lehetőség uj tétel felvitelére."));
        // No record was added.
        QCOMPARE(column(*fugyfelek->table1, "KOD"), QStringList{"99999"});
        // The name order set above is kept.
        QCOMPARE(fugyfelek->table1->indexName(), QStringLiteral("nev1"));
        // The card's instance variable stays empty, so no card was left behind.
        QCOMPARE(bevelaimp, nullptr);
    }

    // "A12" sorts after "00001" and is taken as the last code, but it is no number.
    void lastCodeThatIsNoNumber()
    {
        addCustomers({{"00001", "Első"}, {"A12", "Kézzel"}});
        // Answers the error report that this case produces.
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        registertest::inModal(*fugyfelek, [] { testsupport::clickButton(fugyfelek, QStringLiteral("BitBtn1")); });
        // Exactly one message, of the error-report kind.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, Kind::ErrorReport);
        // Neither a record nor an open edit is left behind.
        QCOMPARE(fugyfelek->table1->recordCount(), 2);
        QCOMPARE(fugyfelek->table1->state(), dbase::DataSetState::Browse);
    }

    // Close box and "Rendben" both store the name typed in the card. "Mégsem" keeps the table as
    // it was: for a new record only Alfa Bt remains, and for a change the old name stays.
    void cardKeepsOrDropsTheRecord_data()
    {
        QTest::addColumn<QString>("command"); // BitBtn1 "Új", BitBtn3 "Javítja"
        QTest::addColumn<QString>("leave");   // "" the close box
        QTest::addColumn<QStringList>("names");

        QTest::newRow("Új, Rendben") << "BitBtn1" << "btrendben" << QStringList{"Alfa Bt", "Gamma Kft"};
        QTest::newRow("Új, close box") << "BitBtn1" << "" << QStringList{"Alfa Bt", "Gamma Kft"};
        QTest::newRow("Új, Mégsem") << "BitBtn1" << "btmegse" << QStringList{"Alfa Bt"};
        QTest::newRow("Javítja, Rendben") << "BitBtn3" << "btrendben" << QStringList{"Gamma Kft"};
        QTest::newRow("Javítja, close box") << "BitBtn3" << "" << QStringList{"Gamma Kft"};
        QTest::newRow("Javítja, Mégsem") << "BitBtn3" << "btmegse" << QStringList{"Alfa Bt"};
    }
    void cardKeepsOrDropsTheRecord()
    {
        QFETCH(QString, command);
        QFETCH(QString, leave);
        QFETCH(QStringList, names);
        // One customer, so that "Javítja" has a current record to change.
        addCustomers({{"00003", "Alfa Bt"}});
        throughCard(command, leave, [](Tbevelaimp &card) {
            // selectAll makes the typed name replace the old one instead of adding to it.
            card.DBEnev->setFocus();
            card.DBEnev->selectAll();
            testsupport::typeText(card.DBEnev, QStringLiteral("Gamma Kft"));
        });
        // Whichever way the card was left, the table is no longer in an edit state.
        QCOMPARE(fugyfelek->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(column(*fugyfelek->table1, "NEV1"), names);
    }

    // A cancel left by one card does not reach the next command.
    void mégsemThenRendben()
    {
        // A new record dropped with "Mégsem" leaves the register empty.
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btmegse"));
        QCOMPARE(fugyfelek->table1->recordCount(), 0);
        // The next card proposes 00001 again and stores it, so nothing of the cancel remains.
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btrendben"),
                    [](Tbevelaimp &card) { QCOMPARE(card.DBEkod->text(), QStringLiteral("00001")); });
        QCOMPARE(column(*fugyfelek->table1, "KOD"), QStringList{"00001"});
    }

    // "Javítja" with no record at all still stores what the card holds. The code stays empty
    // because nothing proposes one.
    void changeOnAnEmptyRegisterStoresACustomerWithoutCode()
    {
        throughCard(QStringLiteral("BitBtn3"), QStringLiteral("btrendben"), [](Tbevelaimp &card) {
            card.DBEnev->setFocus();
            testsupport::typeText(card.DBEnev, QStringLiteral("Névtelen"));
        });
        QCOMPARE(column(*fugyfelek->table1, "KOD"), QStringList{QString()});
        QCOMPARE(column(*fugyfelek->table1, "NEV1"), QStringList{"Névtelen"});
    }

    void enterChainOfTheCard()
    {
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btrendben"), [](Tbevelaimp &card) {
            // The order in which Enter moves the focus, from the code box to "Rendben". "btirszam"
            // is the ">" button of the postcode.
            const QStringList chain{"DBEkod",     "DBEnev",     "DBEnev1",    "btirszam",   "DBEvaros",
                                    "DBEcim",     "DBEtelefon", "DBEtelefax", "DBEadoszam", "DBCfizmod",
                                    "DBEbank",    "DBEatutnap", "DBEkedvszazalek", "DBMemo1", "btrendben"};
            // Stops one short of the end, so Enter is never pressed on "Rendben", which would
            // leave the card.
            for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
                QCOMPARE(QApplication::focusWidget()->objectName(), chain.at(i));
                testsupport::pressEnter();
                // QTRY_COMPARE waits, because the move of focus may arrive through the event loop
                // after Enter.
                QTRY_COMPARE(QApplication::focusWidget()->objectName(), chain.at(i + 1));
            }
            // The chain passes over the ">" button without opening the town register.
            QVERIFY(!varosok->isVisible()); // Enter on ">" opened no picker
            // Besides moving on, Enter in the memo inserts a line break into it.
            QCOMPARE(card.DBMemo1->toPlainText(), QStringLiteral("\n")); // the memo got its Enter too
        });
    }

    // What each box lets be typed, and what the record keeps of it.
    void inputLimits_data()
    {
        // Object name of the box on the card.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // What the current record holds after "Rendben". Both sides are compared trimmed.
        QTest::addColumn<QString>("stored");

        // Despite its name, this holds 85 characters; the name field keeps the first 80.
        const QString eighty(85, QLatin1Char('n'));
        // Seven digits typed, five kept.
        QTest::newRow("code") << "DBEkod" << "KOD" << "1234567" << "12345";
        QTest::newRow("name") << "DBEnev" << "NEV1" << eighty << eighty.left(80);
        // Six digits typed, four kept.
        QTest::newRow("postcode") << "DBEirszam" << "IRSZAM" << "123456" << "1234";
        // 25 characters typed, the first 20 kept, up to "Rábafü".
        QTest::newRow("town") << "DBEvaros" << "VAROS" << "Szentgotthárd-Rábafüzes-X" << "Szentgotthárd-Rábafü";
        // The first 15 characters are kept, ending with the blank after 5678. Trimming in the
        // check drops that blank.
        QTest::newRow("phone") << "DBEtelefon" << "TELEFON" << "+36 1 234 5678 99" << "+36 1 234 5678 ";
        // 21 characters typed, 20 kept.
        QTest::newRow("tax number") << "DBEadoszam" << "ADOSZAM" << "12345678-1-11-xxxxxxx" << "12345678-1-11-xxxxxx";
        // Only two characters fit, so 125 becomes 12.
        QTest::newRow("discount") << "DBEkedvszazalek" << "KEDVEZMENY" << "125" << "12";
        QTest::newRow("transfer days") << "DBEatutnap" << "ATUT_HAT" << "30" << "30";
        // The payment method is typed freely; its own items keep every letter.
        QTest::newRow("payment, an item") << "DBCfizmod" << "FIZMOD" << "Bankkártya" << "Bankkártya";
        QTest::newRow("payment, free text") << "DBCfizmod" << "FIZMOD" << "Utánvét" << "Utánvét";
    }
    // Each row opens a new card and types into one box only.
    void inputLimits()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btrendben"), [&](Tbevelaimp &card) {
            // Finds the box by object name, since a row may name a line edit or the payment combo
            // box.
            auto *control = testsupport::findWidget<QWidget>(&card, box);
            control->setFocus();
            // Only line edits are cleared, so the typed text replaces what the card put there,
            // such as the proposed code.
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->clear();
            testsupport::typeText(control, typed);
        });
        // Trimmed on both sides, so blanks padding a field or ending a cut-off text are not
        // counted.
        QCOMPARE(current(*fugyfelek->table1, field).trimmed(), stored.trimmed());
    }

    void paymentMethodFromTheList()
    {
        throughCard(QStringLiteral("BitBtn1"), QStringLiteral("btrendben"), [](Tbevelaimp &card) {
            // The payment combo box offers four items.
            QCOMPARE(card.DBCfizmod->count(), 4);
            card.DBCfizmod->setFocus();
            // setCurrentIndex alone does not emit activated. The signal is emitted by hand, as a
            // pick with the mouse would do, and item 3 is expected to store "Bankkártya".
            card.DBCfizmod->setCurrentIndex(3);
            Q_EMIT card.DBCfizmod->activated(3);
        });
        QCOMPARE(current(*fugyfelek->table1, "FIZMOD"), QStringLiteral("Bankkártya"));
    }

    // The ">" of the postcode: the town register as a picker. Only a pick
    // fills the postcode and the town; "Mégsem" on the card drops a pick
    // with the rest.
    void townPicker_data()
    {
        // Passed to leavePicker; picks() tells which of these choose the current row.
        QTest::addColumn<QString>("leave");  // how the picker is left
        // The card is left with this button once the picker is gone.
        QTest::addColumn<QString>("card");   // the card's button afterwards
        QTest::addColumn<QString>("postcode");
        QTest::addColumn<QString>("town");

        QTest::newRow("pick button, Rendben") << "pick button" << "btrendben" << "9700" << "Szombathely";
        QTest::newRow("Enter, Rendben") << "Enter" << "btrendben" << "9700" << "Szombathely";
        QTest::newRow("double-click, Rendben") << "double-click" << "btrendben" << "9700" << "Szombathely";
        QTest::newRow("Mégse") << "Mégse" << "btrendben" << "1011" << "Budapest";
        QTest::newRow("Escape") << "Escape" << "btrendben" << "1011" << "Budapest";
        QTest::newRow("close box") << "close box" << "btrendben" << "1011" << "Budapest";
        QTest::newRow("picked, then Mégsem drops it all") << "pick button" << "btmegse" << "1011" << "Budapest";
    }
    void townPicker()
    {
        QFETCH(QString, leave);
        QFETCH(QString, card);
        QFETCH(QString, postcode);
        QFETCH(QString, town);
        // The picker finds towns by postcode; the card's customer starts at 1011 Budapest.
        registertest::addRecords(*varosok->table1, {"KOD", "NEV"},
                                 {{"1011", "Budapest I."}, {"9700", "Szombathely"}, {"4025", "Debrecen"}});
        // A search text that was already there. The picker must open with it unchanged, so the
        // card gives no start text.
        varosok->betuk->setText(QStringLiteral("97"));
        registertest::addRecords(*fugyfelek->table1, {"KOD", "NEV1", "IRSZAM", "VAROS"},
                                 {{"00001", "Alfa", "1011", "Budapest"}});

        // Changes the existing customer, so a dropped pick shows the old 1011 Budapest.
        throughCard(QStringLiteral("BitBtn3"), card, [&](Tbevelaimp &shown) {
            auto picker = testsupport::whenModal([&](QWidget &) {
                QCOMPARE(varosok->betuk->text(), QStringLiteral("97")); // no start text from the card
                QCOMPARE(varosok->button1->text(), QStringLiteral("Kiválasztás"));
                QVERIFY(varosok->button2->isVisible());
                // Typing "0" into the grid extends the search to "970" and moves the cursor to
                // Szombathely.
                testsupport::typeText(varosok->DBGrid1, QStringLiteral("0"));
                QCOMPARE(current(*varosok->table1, "NEV"), QStringLiteral("Szombathely"));
                registertest::leavePicker(*varosok, leave);
                QVERIFY(!varosok->isVisible());
            });
            // The ">" of the postcode opens the town register modally. The handler above drives
            // it.
            testsupport::clickButton(&shown, QStringLiteral("btirszam"));
            QVERIFY(picker.handled());
            // Only the ways that pick change the card's postcode and town boxes.
            const bool picked = registertest::picks(leave);
            QCOMPARE(shown.DBEirszam->text(), picked ? QStringLiteral("9700") : QStringLiteral("1011"));
            QCOMPARE(shown.DBEvaros->text(), picked ? QStringLiteral("Szombathely") : QStringLiteral("Budapest"));
        });
        // Read back from the file after the card is gone. Only a pick followed by "Rendben" stores
        // 9700 Szombathely; every other row keeps 1011 Budapest.
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("IRSZAM")), QStringList{postcode});
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("VAROS")), QStringList{town});
        // The card does not empty the town register's search box.
        QCOMPARE(varosok->betuk->text(), QStringLiteral("970"));
        // Once the picker has closed, the exit button has its normal caption again.
        QCOMPARE(varosok->button1->text(), QStringLiteral("Kilépés"));
    }

    // "Mégsem" leaves the card without storing, whatever its boxes hold,
    // also a transfer term the customer would refuse.
    void megsemAlwaysLeaves_data()
    {
        QTest::addColumn<QString>("command");
        // When set, the transfer box is left with Tab first, its text is refused, and only then is
        // "Mégsem" clicked.
        QTest::addColumn<bool>("left"); // the box was left (and refused) before "Mégsem"
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("Új") << "BitBtn1" << false << QStringList{"00003"};
        QTest::newRow("Új, refused first") << "BitBtn1" << true << QStringList{"00003"};
        QTest::newRow("Javítja") << "BitBtn3" << false << QStringList{"00003"};
        QTest::newRow("Javítja, refused first") << "BitBtn3" << true << QStringList{"00003"};
    }
    void megsemAlwaysLeaves()
    {
        QFETCH(QString, command);
        QFETCH(bool, left);
        QFETCH(QStringList, codes);
        // The stored transfer term 8 lets the file check show that nothing typed reached it.
        registertest::addRecords(*fugyfelek->table1, {"KOD", "NEV1", "ATUT_HAT"}, {{"00003", "Alfa Bt", "8"}});
        throughCard(command, QStringLiteral("btmegse"), [&](Tbevelaimp &card) {
            card.DBEnev->setFocus();
            card.DBEnev->selectAll();
            testsupport::typeText(card.DBEnev, QStringLiteral("Gamma Kft"));
            card.DBEatutnap->setFocus();
            card.DBEatutnap->selectAll();
            // Not a number, so leaving the box with it is refused.
            testsupport::typeText(card.DBEatutnap, QStringLiteral("nyolc"));
            if (left) {
                // Answers the refusal message that Tab brings up.
                ui::MessageBox::setNextAnswer(Answer::GoOn);
                testsupport::pressKey(card.DBEatutnap, Qt::Key_Tab);
                QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„nyolc” nem érvényes szám."));
                // After the refusal, the focus returns to the transfer box.
                QTRY_COMPARE(QApplication::focusWidget(), card.DBEatutnap);
            }
        });
        // The card is gone after "Mégsem", even with a refused text in its box.
        QCOMPARE(bevelaimp, nullptr);
        // A message appears only when the box was left before "Mégsem".
        QCOMPARE(ui::MessageBox::shown().size(), left ? 1 : 0);
        QCOMPARE(fugyfelek->table1->state(), dbase::DataSetState::Browse);
        // The file still holds only the original record, with its original name and term.
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("KOD")), codes);
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("NEV1")), QStringList{"Alfa Bt"});
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("ATUT_HAT")), QStringList{"8"});
    }

    // "Rendben" or the close box with a transfer term the customer refuses:
    // the message, and the card stays open on the box so the term can be
    // mended; nothing typed is lost behind the message.
    void refusedTextKeepsTheCardOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("leave"); // "" the close box
        QTest::newRow("Új, Rendben") << "BitBtn1" << "btrendben";
        QTest::newRow("Javítja, Rendben") << "BitBtn3" << "btrendben";
        QTest::newRow("Javítja, close box") << "BitBtn3" << "";
    }
    void refusedTextKeepsTheCardOpen()
    {
        QFETCH(QString, command);
        QFETCH(QString, leave);
        registertest::addRecords(*fugyfelek->table1, {"KOD", "NEV1", "ATUT_HAT"}, {{"00003", "Alfa Bt", "8"}});
        // "Rendben" is what throughCard clicks last, after the term has been mended. The row's own
        // way of leaving is tried first, inside the handler.
        throughCard(command, QStringLiteral("btrendben"), [&](Tbevelaimp &card) {
            card.DBEnev->setFocus();
            card.DBEnev->selectAll();
            testsupport::typeText(card.DBEnev, QStringLiteral("Gamma Kft"));
            card.DBEatutnap->setFocus();
            card.DBEatutnap->selectAll();
            testsupport::typeText(card.DBEatutnap, QStringLiteral("15 nap"));
            // A second answer: a refusal told twice fails the check below
            // instead of waiting for a click.
            ui::MessageBox::setNextAnswer(Answer::GoOn);
            // The second queued answer answers a second refusal instead of waiting for a click.
            ui::MessageBox::setNextAnswer(Answer::GoOn);
            // The first attempt to leave: close box or "Rendben", as the row says.
            if (leave.isEmpty())
                card.close();
            else
                testsupport::clickButton(&card, leave);
            // The refusal is shown once.
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„15 nap” nem érvényes szám."));
            // The card stays open, holding both the name and the refused term.
            QVERIFY(card.isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), card.DBEatutnap);
            QCOMPARE(card.DBEatutnap->text(), QStringLiteral("15 nap"));
            card.DBEatutnap->selectAll();
            // Replaces the term with a number, so the final "Rendben" of throughCard stores it.
            testsupport::typeText(card.DBEatutnap, QStringLiteral("15"));
        });
        // The successful "Rendben" adds no message.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(current(*fugyfelek->table1, "NEV1"), QStringLiteral("Gamma Kft"));
        QCOMPARE(current(*fugyfelek->table1, "ATUT_HAT"), QStringLiteral("15"));
        QCOMPARE(fugyfelek->table1->state(), dbase::DataSetState::Browse);
    }

    // Enter in the card's memo moves on to "Rendben" and breaks the line
    // where the caret stands.
    void enterInTheMemoBreaksTheLineAtTheCaret_data()
    {
        // The number of Left arrows sets where the caret stands.
        QTest::addColumn<int>("left"); // Left arrows before Enter
        QTest::addColumn<QString>("stored");
        QTest::newRow("at the end") << 0 << "abc\n";
        QTest::newRow("inside the text") << 2 << "a\nbc";
    }
    void enterInTheMemoBreaksTheLineAtTheCaret()
    {
        QFETCH(int, left);
        QFETCH(QString, stored);
        // The customer's memo starts empty, so only "abc" and the line break end up in it.
        addCustomers({{"00003", "Alfa Bt", "Győr", ""}});
        throughCard(QStringLiteral("BitBtn3"), QStringLiteral("btrendben"), [&](Tbevelaimp &card) {
            card.DBMemo1->setFocus();
            testsupport::typeText(card.DBMemo1, QStringLiteral("abc"));
            // Two Left arrows after "abc" put the caret after "a", so Enter gives "a\nbc".
            for (int i = 0; i < left; ++i)
                testsupport::pressKey(card.DBMemo1, Qt::Key_Left);
            // One Enter both breaks the line and moves the focus to "Rendben".
            testsupport::pressEnter(card.DBMemo1);
            QCOMPARE(QApplication::focusWidget(), card.btrendben);
            QCOMPARE(card.DBMemo1->toPlainText(), stored);
        });
        // The memo is stored in the file exactly as the card shows it, line break included.
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("INFORMACIO")),
                 QStringList{stored});
    }

    void filter_data()
    {
        // The text put into the field combo box. Texts that are no item label ("nev", "varos")
        // leave the name field chosen, which is the start setting.
        QTest::addColumn<QString>("item"); // typed into the field combo, then left
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");

        // "nev" is no item label, so the names are searched: "Kft" is in Kovács Kft and Omega Kft.
        QTest::newRow("start text: names") << "nev" << "Kft" << QStringList{"00012", "00120"};
        // The same field chosen by its label. Lower-case "kft" matches no name, so the match is
        // case-sensitive.
        QTest::newRow("names, case-sensitive") << "Cégh neve" << "kft" << QStringList();
        // "12" is in 00012 and in 00120.
        QTest::newRow("codes") << "Sorszám" << "12" << QStringList{"00012", "00120"};
        QTest::newRow("towns") << "Település" << "Buda" << QStringList{"00012", "00120"};
        // "égi" is in "régi vevő" and in "Régi partner". "Régi" in the next row matches only the
        // latter.
        QTest::newRow("notes") << "Információ" << "égi" << QStringList{"00012", "00120"};
        QTest::newRow("notes, case-sensitive") << "Információ" << "Régi" << QStringList{"00120"};
        // The name field stays chosen, so "Omega" finds Omega Kft.
        QTest::newRow("a typed field name changes nothing") << "varos" << "Omega" << QStringList{"00120"};
    }
    void filter()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        addCustomers(kCustomers);
        registertest::inModal(*fugyfelek, [&] {
            fugyfelek->msturomezonev->setFocus();
            // setEditText only changes the text. The choice is taken when the focus leaves the
            // combo box, in the next step.
            fugyfelek->msturomezonev->setEditText(item);
            fugyfelek->mszuro->setFocus(); // leaving the combo box
            testsupport::typeText(fugyfelek->mszuro, text);
            // Enter in the filter box runs the filter and sends the focus to the grid.
            testsupport::pressEnter(fugyfelek->mszuro);
            QCOMPARE(QApplication::focusWidget(), fugyfelek->DBGrid1);
            // Only the marked customers are listed while the filter text stands.
            QVERIFY(fugyfelek->table1->isFiltered());
            QStringList shown;
            // Column 0 of the grid is the customer code.
            for (int row = 0; row < fugyfelek->DBGrid1->model()->rowCount(); ++row)
                shown.append(fugyfelek->DBGrid1->cellText(row, 0));
            QCOMPARE(shown, marked);
            // The run re-enabled the grid's link to the table.
            QVERIFY(!fugyfelek->table1->controlsDisabled());
        });
        // Written with :: because the local variable `marked` hides the helper.
        QCOMPARE(::marked(), marked);
    }

    void emptiedFilterMarksNoneAndShowsAll()
    {
        addCustomers(kCustomers);
        registertest::inModal(*fugyfelek, [] {
            testsupport::typeText(fugyfelek->mszuro, QStringLiteral("Kft"));
            testsupport::pressEnter(fugyfelek->mszuro);
            // "Kft" matches two customers.
            QCOMPARE(fugyfelek->DBGrid1->model()->rowCount(), 2);
            // An empty filter text run with Enter ends the filtered view and clears every mark.
            fugyfelek->mszuro->clear();
            testsupport::pressEnter(fugyfelek->mszuro);
            QVERIFY(!fugyfelek->table1->isFiltered());
            QCOMPARE(fugyfelek->DBGrid1->model()->rowCount(), 4);
        });
        // No customer is left marked.
        QCOMPARE(marked(), QStringList());
    }

    // A new customer is numbered after every customer, marked or not, and
    // stays in sight: "Új" ends the filtered view, and the filter box no
    // longer holds a text that the list does not follow.
    void newCustomerWhileFiltered_data()
    {
        // When set, the filter is run before "Új"; otherwise "Alfa" is only typed into the box.
        QTest::addColumn<bool>("run"); // Enter in the filter box before "Új"
        QTest::addColumn<QString>("box");
        // After a run, the filter box is emptied.
        QTest::newRow("filtered") << true << "";
        // Without a run, the typed text stays in the box.
        QTest::newRow("a filter text typed, not run") << false << "Alfa";
    }
    void newCustomerWhileFiltered()
    {
        QFETCH(bool, run);
        QFETCH(QString, box);
        addCustomers(kCustomers);
        registertest::inModal(*fugyfelek, [&] {
            // "Alfa" matches only Alfa Bt (00003).
            testsupport::typeText(fugyfelek->mszuro, QStringLiteral("Alfa"));
            if (run) {
                testsupport::pressEnter(fugyfelek->mszuro);
                QCOMPARE(fugyfelek->DBGrid1->model()->rowCount(), 1);
            }
            auto card = testsupport::whenModal([](QWidget &window) {
                // Numbered after 00120, the greatest of all customers, even though only 00003 was
                // shown.
                QCOMPARE(static_cast<Tbevelaimp &>(window).DBEkod->text(), QStringLiteral("00121"));
                testsupport::clickButton(&window, QStringLiteral("btrendben"));
            });
            testsupport::clickButton(fugyfelek, QStringLiteral("BitBtn1"));
            // All four customers and the new one are listed, so the filtered view has ended.
            QCOMPARE(fugyfelek->DBGrid1->model()->rowCount(), 5);
            QVERIFY(!fugyfelek->table1->isFiltered());
            QCOMPARE(fugyfelek->mszuro->text(), box);
            QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00121"));
        });
        // In file order, which is the order of appending, the new customer comes last.
        QCOMPARE(registertest::stored(QStringLiteral("ugyfelek.dbf"), QStringLiteral("KOD")),
                 QStringList({"00012", "00003", "00120", "00041", "00121"}));
    }

    // While the filter shows the marked customers, the search finds only them.
    void searchWhileFiltered()
    {
        addCustomers(kCustomers);
        registertest::inModal(*fugyfelek, [] {
            testsupport::typeText(fugyfelek->mszuro, QStringLiteral("Kft"));
            testsupport::pressEnter(fugyfelek->mszuro);
            // Searching by code: "0000" would lead to 00003, which is not marked, so the search
            // box ends empty.
            testsupport::typeText(fugyfelek->DBGrid1, QStringLiteral("0000"));
            QCOMPARE(fugyfelek->betuk->text(), QString()); // 00003 is not marked
            testsupport::typeText(fugyfelek->DBGrid1, QStringLiteral("0012"));
            // "0012" leads to 00120, which is marked, so the search text stays and the cursor
            // moves there.
            QCOMPARE(fugyfelek->betuk->text(), QStringLiteral("0012"));
            QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00120"));
            // Clears the search text, so the next keys start a new search.
            fugyfelek->betuk->clear();
            // Letters search by name: Alfa Bt is not marked, so nothing is kept.
            testsupport::typeText(fugyfelek->DBGrid1, QStringLiteral("Al"));
            QCOMPARE(fugyfelek->betuk->text(), QString()); // Alfa Bt is not marked
        });
    }

    // An error in the middle of a run leaves the grid following the table.
    void filterErrorReenablesTheControls()
    {
        addCustomers(kCustomers);
        // The filter is given a field name that the run fails on, so an error message is expected.
        fugyfelek->szuromezo = QStringLiteral("NINCS");
        // Answers that message.
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        registertest::inModal(*fugyfelek, [] {
            testsupport::typeText(fugyfelek->mszuro, QStringLiteral("Kft"));
            testsupport::pressEnter(fugyfelek->mszuro);
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            // After the failed run, the grid follows the table again, and all four customers are
            // listed unfiltered.
            QVERIFY(!fugyfelek->table1->controlsDisabled());
            QVERIFY(!fugyfelek->table1->isFiltered());
            QCOMPARE(fugyfelek->DBGrid1->model()->rowCount(), 4);
        });
    }
};

// The program's own application object is created before the test object, because the tests drive
// its windows.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestCustomers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customers.moc"
