// The design the four registers share: the type-ahead search as the user
// types into their grids, the order switch, deletion, the cancel marker and
// the colours.

#include "data/SettingsValues.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

using registertest::column;
using registertest::current;

namespace {

// Keys as the test tables write them: ⌫ Backspace, ↵ Enter, ⎋ Escape,
// ↓ ↑ arrows, ⇟ page down; anything else is typed as itself.
void press(QWidget *target, const QString &keys)
{
    // Each glyph here is one UTF-16 unit, so walking the string by QChar gives one key per glyph.
    // "Ko⌫" becomes: type K, type o, then a Backspace key event.
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case u'⌫': testsupport::pressKey(target, Qt::Key_Backspace); break;
        case u'↵': testsupport::pressEnter(target); break;
        case u'⎋': testsupport::pressEscape(target); break;
        case u'↓': testsupport::pressKey(target, Qt::Key_Down); break;
        case u'↑': testsupport::pressKey(target, Qt::Key_Up); break;
        case u'⇟': testsupport::pressKey(target, Qt::Key_PageDown); break;
        // Anything not listed is sent as one character of text. This is how letters, digits and
        // spaces reach the grid's type-ahead search.
        default: testsupport::typeText(target, QString(c)); break;
        }
    }
}

// Each row of kCustomers gives its values in this field order: the code into KOD, the name into
// NEV1.
const QStringList kCustomerFields{QStringLiteral("KOD"), QStringLiteral("NEV1")};

// Zero-filled codes, names in both letter cases, one name longer than ten
// characters; stored out of order, as customers come.
const QList<QStringList> kCustomers{
    {"00002", "Kovács és Társa"}, {"00001", "Alfa Bt"},   {"00012", "Zeta Zrt"},
    {"00120", "Omega Kft"},       {"00003", "Kálmán Pék"}, {"00004", "Árvíztűrő tükörfúrógép Kft"},
    {"00011", "Béta Kft"},
};

// Any name not matched falls through to varosok. A misspelt window name in a data table therefore
// tests the town register without failing.
registers::RegisterForm *registerNamed(const QString &name)
{
    if (name == "fforaktar")
        return fforaktar;
    if (name == "fugyfelek")
        return fugyfelek;
    if (name == "itjsztj")
        return itjsztj;
    return varosok;
}

} // namespace

// Every test function and data row runs between init() and cleanup(), each against a freshly
// started program owned by m_program.
class TestRegisters : public QObject
{
    Q_OBJECT

    std::unique_ptr<registertest::StartedProgram> m_program;

private Q_SLOTS:
    void initTestCase() { registertest::initTestCase(); }

    // Every test starts with the seven customers in fugyfelek's table. Tests that need exactly two
    // records, or an empty register, call emptyTable() first.
    void init()
    {
        m_program = std::make_unique<registertest::StartedProgram>();
        registertest::addRecords(*fugyfelek->table1, kCustomerFields, kCustomers);
    }

    // Resetting destroys this test's StartedProgram before the next init() creates another.
    void cleanup() { m_program.reset(); }

    // Typing into the customer grid, from the first customer in code order.
    void typingSearchesCodeThenName_data()
    {
        QTest::addColumn<QString>("start"); // put into the box by a caller
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("customer"); // the current one afterwards

        // Each digit narrows the code search, and the full five-digit code lands on 00012.
        QTest::newRow("zero-filled code, digit by digit") << "" << "00012" << "00012" << "00012";
        // Every code begins with 0 and no name begins with 1. The search fails, the box empties
        // and the cursor stays on 00001, the first code.
        QTest::newRow("no code begins with 1, no name either") << "" << "1" << "" << "00001";
        QTest::newRow("name in its own letter case") << "" << "Ko" << "Ko" << "00002";
        // The expected values trace this: "k" locates Kovács ignoring case but is refused, leaving
        // the box empty. "o", typed afresh, locates Omega Kft (00120) the same way and is refused
        // again.
        QTest::newRow("name in another letter case: found, refused, afresh") << "" << "ko" << "" << "00120";
        // "00012" finds 00012. The sixth character ends the code search, no name matches "000120",
        // so the box empties and the cursor stays where "00012" put it.
        QTest::newRow("the 6th character stops the code search") << "" << "000120" << "" << "00012";
        // "Árvíztűrő " (ten characters) already stands on 00004. The eleventh character empties
        // the box without moving the cursor.
        QTest::newRow("the 11th character stops every search") << "" << "Árvíztűrő t" << "" << "00004";
        // Á, r, v, í, z, t, ű, r, ő and the space make exactly ten characters, the longest search
        // that still runs.
        QTest::newRow("ten characters of a name still search") << "" << "Árvíztűrő " << "Árvíztűrő " << "00004";
        // "Ko" finds 00002. Backspace is added to the search rather than deleting a letter, so the
        // search fails, the box empties and the cursor stays.
        QTest::newRow("backspace is appended and fails") << "" << "Ko⌫" << "" << "00002";
        // "Ko" stands on 00002. Down moves to 00003, the next customer by code, so the grid stays
        // in code order during a name search. The box keeps "Ko".
        QTest::newRow("arrows move the grid, not the text") << "" << "Ko↓" << "Ko" << "00003";
        // "Al" finds Alfa Bt (00001). Page Down lands on 00120, the last customer by code.
        QTest::newRow("page keys too") << "" << "Al⇟" << "Al" << "00120";
        // The start text and the typed digit join: "0001" + "2" = "00012".
        QTest::newRow("start text of four digits plus one digit") << "0001" << "2" << "00012" << "00012";
        // With no key typed, the cursor stays on the first customer by code even though "0001"
        // sits in the box.
        QTest::newRow("a start text is not searched by itself") << "0001" << "" << "0001" << "00001";
        // "9999" + "9" makes "99999". No code or name matches, so the whole box, start text
        // included, is emptied.
        QTest::newRow("a failed search empties the start text") << "9999" << "9" << "" << "00001";
    }
    void typingSearchesCodeThenName()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, box);
        QFETCH(QString, customer);

        // The start text must be in the box before the window shows, as a caller would put it
        // there.
        fugyfelek->betuk->setText(start);
        registertest::inModal(*fugyfelek, [&] {
            // The grid must have the focus on showing, or the keys below would not reach its
            // search.
            QCOMPARE(QApplication::focusWidget(), fugyfelek->DBGrid1);
            press(fugyfelek->DBGrid1, keys);
            QCOMPARE(fugyfelek->betuk->text(), box);
            QCOMPARE(current(*fugyfelek->table1, "KOD"), customer);
            // The grid shows the customer the search stands on.
            QCOMPARE(fugyfelek->DBGrid1->currentIndex().row(), fugyfelek->table1->currentRow());
        });
        // Code order again after the search.
        QCOMPARE(fugyfelek->table1->indexName(), QStringLiteral("kod"));
    }

    // Runs without showing the window. "0", "00" and "000" all stand on 00001; "0001" moves to
    // 00011, the first code with that prefix; "00012" reaches 00012.
    void eachDigitMovesTowardsTheCode()
    {
        const QStringList steps{"0", "00", "000", "0001", "00012"};
        const QStringList customers{"00001", "00001", "00001", "00011", "00012"};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Only the newest character is pressed, so the box builds the search up one key at a
            // time.
            press(fugyfelek->DBGrid1, steps.at(i).right(1));
            QCOMPARE(fugyfelek->betuk->text(), steps.at(i));
            QCOMPARE(current(*fugyfelek->table1, "KOD"), customers.at(i));
        }
    }

    // A record is picked only on purpose: Enter or a double-click on a row,
    // or the pick button. "Mégse", Escape and the close box leave without a
    // pick. Meanwhile the exit button is the pick button and "Mégse" shows.
    void aPickIsMadeOnPurpose_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        // Four registers times six ways of leaving make 24 rows.
        for (const char *window : {"fforaktar", "fugyfelek", "itjsztj", "varosok"}) {
            for (const char *how : {"Enter", "double-click", "pick button", "Mégse", "Escape", "close box"})
                QTest::addRow("%s: %s", window, how) << window << how;
        }
    }
    void aPickIsMadeOnPurpose()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        registers::RegisterForm *shown = registerNamed(window);
        shown->table1->emptyTable(); // no customers of init()
        // The customer table stores its name in NEV1; the other three registers use NEV.
        const QString name = shown == fugyfelek ? QStringLiteral("NEV1") : QStringLiteral("NEV");
        registertest::addRecords(*shown->table1, {"KOD", name}, {{"00001", "Első"}, {"00002", "Második"}});
        QAbstractButton *exit = registertest::pickButton(*shown);
        QAbstractButton *cancel = registertest::cancelButton(*shown);
        // The exit button's caption is saved before the pick, so the test can check it comes back
        // afterwards.
        const QString caption = exit->text();

        // The handler runs once the window turns modal, that is, inside pick() below.
        auto picker = testsupport::whenModal([&](QWidget &) {
            QCOMPARE(exit->text(), QStringLiteral("Kiválasztás"));
            QVERIFY(cancel->isVisible());
            // Moves the cursor to 00002. The check after the pick shows the cursor stays there
            // however the window is left.
            press(shown->DBGrid1, QStringLiteral("↓"));
            registertest::leavePicker(*shown, how);
            QVERIFY(!shown->isVisible());
        });
        // pick() reports whether a record was picked. picks(how) gives the expected answer for
        // each way of leaving.
        QCOMPARE(shown->pick(), registertest::picks(how));
        QVERIFY(picker.handled());
        QCOMPARE(current(*shown->table1, "KOD"), QStringLiteral("00002"));
        // The buttons are as they were.
        QCOMPARE(exit->text(), caption);
        // isVisibleTo(shown) is used because the form itself is hidden now, and plain isVisible()
        // would be false for any child.
        QVERIFY(!cancel->isVisibleTo(shown));
        // None of the six ways of leaving may raise a message box.
        QVERIFY(ui::MessageBox::shown().isEmpty());
    }

    // An empty register has nothing to give: Enter or the pick button
    // leaves it without a pick.
    void anEmptyRegisterGivesNoPick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("pick button") << "pick button";
    }
    void anEmptyRegisterGivesNoPick()
    {
        QFETCH(QString, how);
        itjsztj->table1->emptyTable();
        auto picker = testsupport::whenModal([&](QWidget &) {
            // Enter in the grid or a click on button1, the pick button. Both must leave the window
            // without a pick.
            if (how == "Enter")
                press(itjsztj->DBGrid1, QStringLiteral("↵"));
            else
                testsupport::clickButton(itjsztj, QStringLiteral("button1"));
            QVERIFY(!itjsztj->isVisible());
        });
        // With no record to give, pick() returns false even though a pick action was taken.
        QVERIFY(!itjsztj->pick());
        QVERIFY(picker.handled());
    }

    // A caller's start text opens the picker on the first record whose code
    // begins with it, however long; a code no record has empties the box
    // and the register stays where it stood.
    void thePickerOpensOnTheStartText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code"); // current when the picker shows

        QTest::newRow("VTSZ: a code") << "itjsztj" << "9403" << "9403" << "9403";
        // An eight-character code. Typing stops searching codes at the sixth character, but a
        // start text is located at any length.
        QTest::newRow("VTSZ: longer than the typed search takes") << "itjsztj" << "84713000" << "84713000"
                                                                  << "84713000";
        // "847130" is a prefix of 84713000 but not of 8471, so the picker opens on 84713000.
        QTest::newRow("VTSZ: the beginning of a code") << "itjsztj" << "847130" << "847130" << "84713000";
        // No code begins with "1234". The box empties and the cursor stays on 8471, the first
        // code.
        QTest::newRow("VTSZ: no such code") << "itjsztj" << "1234" << "" << "8471";
        // The test presets "ab"; an empty start text leaves it in the box untouched.
        QTest::newRow("VTSZ: no start text keeps the box") << "itjsztj" << "" << "ab" << "8471";
        QTest::newRow("products: a code") << "fforaktar" << "00010" << "00010" << "00010";
        // Located whatever the letter case, as typing locates, but refused.
        QTest::newRow("products: another letter case") << "fforaktar" << "a0001" << "" << "A0001";
    }
    void thePickerOpensOnTheStartText()
    {
        QFETCH(QString, window);
        QFETCH(QString, start);
        QFETCH(QString, box);
        QFETCH(QString, code);
        // Both registers are filled on every row, so registerNamed() may pick either one.
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"},
                                 {{"8471", "Adatfeldolgozó gép"}, {"9403", "Bútor"}, {"84713000", "Számítógép"}});
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV"},
                                 {{"00001", "Csavar"}, {"00010", "Anyacsavar"}, {"A0001", "Alma"}});
        registers::RegisterForm *shown = registerNamed(window);
        // "ab" stands in the box before each pick, so the rows can show whether the start text
        // replaced or emptied it.
        shown->betuk->setText(QStringLiteral("ab"));
        auto picker = testsupport::whenModal([&](QWidget &) {
            QCOMPARE(shown->betuk->text(), box);
            QCOMPARE(current(*shown->table1, "KOD"), code);
            QCOMPARE(shown->DBGrid1->currentIndex().row(), shown->table1->currentRow());
            registertest::leavePicker(*shown, QStringLiteral("Mégse"));
        });
        // Every row leaves through "Mégse", so no row may produce a pick.
        QVERIFY(!shown->pick(start));
        QVERIFY(picker.handled());
    }

    void nameOrderStaysAfterASearch()
    {
        registertest::inModal(*fugyfelek, [] {
            // The code-order switch is on by default.
            QVERIFY(fugyfelek->sorszam->isChecked());
            // The vevonev button switches to name order, and rendezes records 2 for it.
            testsupport::clickButton(fugyfelek, QStringLiteral("vevonev"));
            QCOMPARE(fugyfelek->rendezes, 2);
            // Focus goes back to the grid so the typed keys reach its search, not the clicked
            // button.
            fugyfelek->DBGrid1->setFocus();
            press(fugyfelek->DBGrid1, QStringLiteral("00012"));
            QCOMPARE(fugyfelek->betuk->text(), QStringLiteral("00012"));
            QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00012"));
            // A search by code leaves the name order on: the index is still nev1.
            QCOMPARE(fugyfelek->table1->indexName(), QStringLiteral("nev1"));
            QCOMPARE(column(*fugyfelek->table1, "NEV1").first(), QStringLiteral("Alfa Bt"));
            QCOMPARE(column(*fugyfelek->table1, "NEV1").last(), QStringLiteral("Zeta Zrt"));
            // The sorszam button restores code order and rendezes 1, without moving the cursor off
            // 00012.
            testsupport::clickButton(fugyfelek, QStringLiteral("sorszam"));
            QCOMPARE(fugyfelek->rendezes, 1);
            QCOMPARE(column(*fugyfelek->table1, "KOD").first(), QStringLiteral("00001"));
            QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00012")); // the cursor stays
        });
    }

    // Enter and Escape search nothing in the customer grid: they close it
    // (while a caller picks, they pick and cancel).
    void enterOrEscapeClosesTheCustomerRegister_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Enter") << "↵";
        QTest::newRow("Escape") << "⎋";
    }
    void enterOrEscapeClosesTheCustomerRegister()
    {
        QFETCH(QString, key);
        // A start text is not searched by itself, so the window opens on 00001 and Down moves to
        // 00002. Enter or Escape then leave both the box and the cursor as they are.
        fugyfelek->betuk->setText(QStringLiteral("Ko"));
        auto shown = testsupport::whenModal([&](QWidget &) {
            press(fugyfelek->DBGrid1, QStringLiteral("↓"));
            press(fugyfelek->DBGrid1, key);
        });
        // showModal() is used rather than pick(), so here the key only closes the window.
        fugyfelek->showModal();
        QVERIFY(!fugyfelek->isVisible());
        QCOMPARE(fugyfelek->betuk->text(), QStringLiteral("Ko"));
        QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00002"));
    }

    // The other registers ignore Enter and Escape in their grids.
    void enterAndEscapeDoNothingElsewhere()
    {
        // The other three registers, each shown in turn.
        for (registers::RegisterForm *window :
             std::initializer_list<registers::RegisterForm *>{fforaktar, itjsztj, varosok}) {
            window->betuk->setText(QStringLiteral("ab"));
            registertest::inModal(*window, [window] {
                // Neither key joins the search nor closes the window: the window stays up and the
                // box keeps "ab".
                press(window->DBGrid1, QStringLiteral("↵⎋"));
                QVERIFY(window->isVisible());
                QCOMPARE(window->betuk->text(), QStringLiteral("ab"));
            });
        }
    }

    // Each register searches its own tags and fields and returns to its own order.
    void everyRegisterSearchesItsOwnTags_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        // The index the register must use while the search stands.
        QTest::addColumn<QString>("tag");

        // 00001 begins "0000", not "0001", so the first code with that prefix is 00010.
        QTest::newRow("products: code") << "fforaktar" << "0001" << "0001" << "00010" << "kod";
        QTest::newRow("products: name") << "fforaktar" << "Cs" << "Cs" << "00001" << "kod";
        // "alma" comes first for the "A" and refuses it; "n" alone finds nothing.
        QTest::newRow("products: lower case sorts first") << "fforaktar" << "An" << "" << "00002" << "kod";
        // "an" locates Anyacsavar (00010) ignoring case, and is refused because the case differs.
        QTest::newRow("products: name in another case") << "fforaktar" << "an" << "" << "00010" << "kod";
        // Both 8471 and 84713000 begin with "8471"; the shorter code comes first in code order.
        QTest::newRow("VTSZ: code") << "itjsztj" << "8471" << "8471" << "8471" << "ckod";
        // "84713" stands on 84713000. The sixth digit empties the box and leaves the cursor there.
        QTest::newRow("VTSZ: the 6th digit stops the code search") << "itjsztj" << "847130" << "" << "84713000"
                                                                   << "ckod";
        QTest::newRow("VTSZ: name") << "itjsztj" << "Bú" << "Bú" << "9403" << "ckod";
        QTest::newRow("towns: first of a shared postcode") << "varosok" << "97" << "97" << "9700" << "ckod";
        // "Szombathely-" has twelve characters. The eleventh ends every search, so the box
        // empties. The cursor stays on 9700, reached by the earlier characters.
        QTest::newRow("towns: name as stored") << "varosok" << "Szombathely-" << "" << "9700" << "ckod";
        QTest::newRow("towns: name") << "varosok" << "Bud" << "Bud" << "1011" << "ckod";
        // "bud" locates Budapest I. ignoring case but is refused, so the box ends empty.
        QTest::newRow("towns: name in another case") << "varosok" << "bud" << "" << "1011" << "ckod";
    }
    void everyRegisterSearchesItsOwnTags()
    {
        QFETCH(QString, window);
        QFETCH(QString, keys);
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(QString, tag);

        // Each register gets its records out of code order, so the rows show the search puts them
        // in order.
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV"},
                                 {{"00001", "Csavar"}, {"00010", "Anyacsavar"}, {"00002", "alma"}});
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"},
                                 {{"84713000", "Számítógép"}, {"8471", "Adatfeldolgozó gép"}, {"9403", "Bútor"}});
        registertest::addRecords(*varosok->table1, {"KOD", "NEV"},
                                 {{"9700", "Szombathely"}, {"1011", "Budapest I."}, {"9700", "Szombathely-Újperint"}});
        registers::RegisterForm *const shown = registerNamed(window);
        registertest::inModal(*shown, [&] {
            press(shown->DBGrid1, keys);
            QCOMPARE(shown->betuk->text(), box);
            QCOMPARE(current(*shown->table1, "KOD"), code);
            QCOMPARE(shown->table1->indexName(), tag);
        });
        // Two towns share 9700. The search must stand on the first one stored, Szombathely.
        if (window == "varosok" && keys == "97")
            QCOMPARE(current(*varosok->table1, "NEV"), QStringLiteral("Szombathely"));
    }

    // Until the first search the product and VTSZ registers list in stored
    // order; the first key puts them into code order.
    void recordOrderUntilTheFirstSearch()
    {
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"}, {{"9403", "Bútor"}, {"8471", "Gép"}});
        // Before any key, records come in stored order even though the code-order switch shows as
        // checked.
        QCOMPARE(column(*itjsztj->table1, "KOD"), QStringList({"9403", "8471"}));
        QVERIFY(itjsztj->sorszam->isChecked());
        // No code or name begins with "x"; the key only brings in code order.
        press(itjsztj->DBGrid1, QStringLiteral("x"));
        QCOMPARE(column(*itjsztj->table1, "KOD"), QStringList({"8471", "9403"}));

        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV"}, {{"00002", "Bab"}, {"00001", "Alma"}});
        QCOMPARE(column(*fforaktar->table1, "KOD"), QStringList({"00002", "00001"}));
        press(fforaktar->DBGrid1, QStringLiteral("x"));
        QCOMPARE(column(*fforaktar->table1, "KOD"), QStringList({"00001", "00002"}));
    }

    // The town register searches also the keys that reach the window itself,
    // and each key only once.
    void townRegisterSearchesKeysOfTheWholeWindow()
    {
        registertest::addRecords(*varosok->table1, {"KOD", "NEV"}, {{"9700", "Szombathely"}, {"1011", "Budapest I."}});
        registertest::inModal(*varosok, [] {
            // "B" in the grid stands on Budapest I.
            press(varosok->DBGrid1, QStringLiteral("B"));
            varosok->BitBtn4->setFocus();
            // With the focus on a button, "u" still joins the search ("Bu"). Backspace is added as
            // a character, fails and empties the box.
            press(varosok->BitBtn4, QStringLiteral("u⌫"));
            QCOMPARE(varosok->betuk->text(), QString());
            press(varosok->BitBtn4, QStringLiteral("Sz"));
            // Exactly "Sz" and not "SSzz": a key that reached both the grid and the window would
            // be searched twice.
            QCOMPARE(varosok->betuk->text(), QStringLiteral("Sz"));
            QCOMPARE(current(*varosok->table1, "KOD"), QStringLiteral("9700"));
            varosok->DBGrid1->setFocus();
            // In the grid again, "o" makes "Szo". Backspace is added as a character, the search
            // fails and the box ends empty.
            press(varosok->DBGrid1, QStringLiteral("o↵⎋⌫"));
            QCOMPARE(varosok->betuk->text(), QString());
        });
    }

    // Typing into the search box itself is plain typing, and the box keeps
    // its text over a close and the next show.
    void theSearchBoxKeepsItsTextBetweenShows()
    {
        // The cursor ends on 00012 and the box holds "Ze" when the window closes.
        registertest::inModal(*fugyfelek, [] { press(fugyfelek->DBGrid1, QStringLiteral("Ze")); });
        QCOMPARE(fugyfelek->betuk->text(), QStringLiteral("Ze"));
        registertest::inModal(*fugyfelek, [] {
            // On the next show the focus, the box text and the cursor are all as they were left.
            QCOMPARE(QApplication::focusWidget(), fugyfelek->DBGrid1);
            QCOMPARE(fugyfelek->betuk->text(), QStringLiteral("Ze"));
            QCOMPARE(current(*fugyfelek->table1, "KOD"), QStringLiteral("00012"));
        });
    }

    // "Töröl" asks with the register's own text; only Yes deletes.
    void deleteAfterTheQuestion_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");

        // The products and towns registers ask with "Valoban", the other two with "Valóban". The
        // text, leading space included, is compared exactly.
        const QString plain = QStringLiteral(" Valoban akarja törölni az adatsort ?");
        const QString accented = QStringLiteral(" Valóban akarja törölni az adatsort ?");
        // Four registers, each answered Yes and No, make eight rows.
        for (const bool yes : {true, false}) {
            const char *answer = yes ? ", Yes" : ", No";
            QTest::addRow("products%s", answer) << "fforaktar" << plain << yes;
            QTest::addRow("customers%s", answer) << "fugyfelek" << accented << yes;
            QTest::addRow("VTSZ%s", answer) << "itjsztj" << accented << yes;
            QTest::addRow("towns%s", answer) << "varosok" << plain << yes;
        }
    }
    void deleteAfterTheQuestion()
    {
        QFETCH(QString, window);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        registers::RegisterForm *shown = registerNamed(window);
        shown->table1->emptyTable(); // no customers of init()
        const QString name = shown == fugyfelek ? QStringLiteral("NEV1") : QStringLiteral("NEV");
        registertest::addRecords(*shown->table1, {"KOD", name}, {{"00001", "Első"}, {"00002", "Második"}});
        // The cursor is put on 00002, so a Yes deletion leaves only 00001.
        shown->table1->last();

        // The queued answer is given to the next message box, the confirmation.
        ui::MessageBox::setNextAnswer(yes ? ui::MessageBox::Answer::Yes : ui::MessageBox::Answer::No);
        registertest::inModal(*shown, [&] { testsupport::clickButton(shown, QStringLiteral("BitBtn4")); });
        // One confirmation and nothing more, for either answer.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, ui::MessageBox::Kind::Confirmation);
        QCOMPARE(ui::MessageBox::lastText(), question);
        QCOMPARE(column(*shown->table1, "KOD"), yes ? QStringList{"00001"} : QStringList({"00001", "00002"}));
    }

    // On an empty table the table's own error reaches the error report.
    void deleteFromAnEmptyRegister_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"fforaktar", "fugyfelek", "itjsztj", "varosok"})
            QTest::newRow(name) << name;
    }
    void deleteFromAnEmptyRegister()
    {
        QFETCH(QString, window);
        registers::RegisterForm *shown = registerNamed(window);
        shown->table1->emptyTable();
        // Two answers are queued in order: Yes for the confirmation, GoOn for the error report
        // that follows.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::Yes);
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        registertest::inModal(*shown, [&] { testsupport::clickButton(shown, QStringLiteral("BitBtn4")); });
        QCOMPARE(ui::MessageBox::shown().size(), 2);
        QCOMPARE(ui::MessageBox::shown().last().kind, ui::MessageBox::Kind::ErrorReport);
        QVERIFY(shown->table1->isEmpty());
        // After the failed delete the table is back in Browse state, not left mid-edit.
        QCOMPARE(shown->table1->state(), dbase::DataSetState::Browse);
    }

    // The memo under the grid edits the current record; moving to another
    // record stores it.
    void memoTextIsStoredWhenTheCursorMoves_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("moved");
        QTest::newRow("arrow") << "↓" << "00002";
        QTest::newRow("search") << "Ze" << "00012";
        // "Ö" finds nothing and the cursor stays on 00001, yet the key still stores the memo.
        QTest::newRow("search that finds nothing") << "Ö" << "00001";
    }
    void memoTextIsStoredWhenTheCursorMoves()
    {
        QFETCH(QString, keys);
        QFETCH(QString, moved);
        registertest::inModal(*fugyfelek, [&] {
            // The memo is typed while the cursor stands on 00001, the first customer by code.
            fugyfelek->DBMemo1->setFocus();
            testsupport::typeText(fugyfelek->DBMemo1, QStringLiteral("Fizet mindig időben."));
            fugyfelek->DBGrid1->setFocus();
            press(fugyfelek->DBGrid1, keys);
            QCOMPARE(current(*fugyfelek->table1, "KOD"), moved);
            // Browse state shows the memo edit was posted when the key was handled, not left
            // pending.
            QCOMPARE(fugyfelek->table1->state(), dbase::DataSetState::Browse);
        });
        // The memo is read back from 00001 once the window has closed.
        QVERIFY(fugyfelek->table1->locate(QStringLiteral("KOD"), QStringLiteral("00001"), {}));
        QCOMPARE(current(*fugyfelek->table1, "INFORMACIO"), QStringLiteral("Fizet mindig időben."));
    }

    // What is typed into a register is stored however the window is left,
    // and is in the file while the program runs and after it has ended: a
    // new or changed record of the edit panel, a memo under the grid.
    void editsAreStoredHoweverTheWindowIsLeft_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("change"); // "new", "change" (edit panel) or "memo"
        QTest::addColumn<QString>("leave");

        // Each way of leaving is tried with each change, so no way can drop an unsaved edit.
        const QStringList ways{"Kilépés", "close box", "another record", "pick button", "Mégse", "program ends"};
        for (const char *window : {"itjsztj", "varosok"}) {
            for (const char *change : {"new", "change", "memo"}) {
                for (const QString &way : ways) {
                    if (way == "another record" && QLatin1String(change) == "new")
                        continue; // a new record is left by storing it first
                    QTest::addRow("%s: %s, %s", window, change, qPrintable(way)) << window << change << way;
                }
            }
        }
        // fforaktar and fugyfelek are tried only with the memo, so inPlace is dereferenced only
        // for itjsztj and varosok.
        for (const char *window : {"fforaktar", "fugyfelek"}) {
            for (const QString &way : ways)
                QTest::addRow("%s: memo, %s", window, qPrintable(way)) << window << "memo" << way;
        }
        // Only the customer grid closes on Enter, so this way gets a single row.
        QTest::newRow("fugyfelek: memo, Enter in the grid") << "fugyfelek" << "memo" << "Enter";
    }
    void editsAreStoredHoweverTheWindowIsLeft()
    {
        QFETCH(QString, window);
        QFETCH(QString, change);
        QFETCH(QString, leave);
        registers::RegisterForm *shown = registerNamed(window);
        shown->table1->emptyTable(); // no customers of init()
        const QString nameField = shown == fugyfelek ? QStringLiteral("NEV1") : QStringLiteral("NEV");
        registertest::addRecords(*shown->table1, {"KOD", nameField}, {{"00001", "Első"}, {"00002", "Második"}});
        // The file name is taken now, so the file can still be read after m_program is stopped.
        const QString file = shown->table1->tableName();
        auto *inPlace = qobject_cast<InPlaceRegisterForm *>(shown);

        const bool picking = leave == "pick button" || leave == "Mégse";
        bool picked = false;
        const auto act = [&] {
            if (change == "memo") {
                shown->DBMemo1->setFocus();
                testsupport::typeText(shown->DBMemo1, QStringLiteral("Mindig időben fizet."));
            } else {
                // BitBtn1 starts a new record and BitBtn3 edits the current one, 00001.
                testsupport::clickButton(shown, change == "new" ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn3"));
                if (change == "new")
                    testsupport::typeText(inPlace->DBE_kod, QStringLiteral("9403"));
                inPlace->DBE_nev->setFocus();
                // Selecting all makes the typed name replace "Első" rather than add to it.
                inPlace->DBE_nev->selectAll();
                testsupport::typeText(inPlace->DBE_nev, QStringLiteral("Bútor, fából"));
            }
            // The record must still be in edit when the window is left, so the test proves the
            // leaving stores it.
            QVERIFY(shown->table1->state() != dbase::DataSetState::Browse);
            // Outside a pick this button is the exit button; during a pick it picks.
            if (leave == "Kilépés" || leave == "pick button")
                testsupport::clickButton(shown, registertest::pickButton(*shown)->objectName());
            else if (leave == "Mégse")
                registertest::leavePicker(*shown, QStringLiteral("Mégse"));
            else if (leave == "close box")
                shown->close();
            else if (leave == "Enter")
                press(shown->DBGrid1, QStringLiteral("↵"));
            else if (leave == "another record")
                QTest::mouseClick(shown->DBGrid1->viewport(), Qt::LeftButton, {},
                                  shown->DBGrid1->visualRect(shown->DBGrid1->model()->index(1, 1)).center());
            // quit() ends the event loop started below while the modal window is still open.
            if (leave == "program ends")
                QCoreApplication::quit();
        };
        // showModal() is deferred until exec() runs, so the whole edit happens inside the
        // application's own loop.
        if (leave == "program ends") {
            // The program ends while the window is open (its loop is ended from outside).
            auto ending = testsupport::whenModal([&](QWidget &) { act(); });
            // shown is the timer's context, so the call is dropped if the form is gone before the
            // loop starts.
            QTimer::singleShot(0, shown, [shown] { shown->showModal(); });
            QCoreApplication::exec();
            QVERIFY(ending.handled());
        } else if (picking) {
            auto picker = testsupport::whenModal([&](QWidget &) { act(); });
            picked = shown->pick();
            QVERIFY(picker.handled());
            QVERIFY(!shown->isVisible());
        } else {
            registertest::inModal(*shown, act);
            // Only the "another record" way leaves the window up after act().
            QVERIFY(!shown->isVisible() || leave == "another record");
        }
        // picked stays false on every path but pick(), and "Mégse" returns no pick.
        QCOMPARE(picked, leave == "pick button");
        QCOMPARE(shown->table1->state(), dbase::DataSetState::Browse);
        QVERIFY(ui::MessageBox::shown().isEmpty());

        QStringList codes{"00001", "00002"};
        QStringList names{"Első", "Második"};
        QStringList memos{"", ""};
        const QString field = change == "memo" ? QStringLiteral("INFORMACIO") : nameField;
        // Expected file contents: the two records from above, plus 9403 for a new record.
        if (change == "new") {
            codes << QStringLiteral("9403");
            names << QStringLiteral("Bútor, fából");
            memos << QString();
            if (picked)
                QCOMPARE(current(*shown->table1, "KOD"), QStringLiteral("9403")); // the new record is the pick
        } else if (change == "change") {
            // The change and the memo apply to the first record, 00001, where the edit started.
            names[0] = QStringLiteral("Bútor, fából");
        } else {
            memos[0] = QStringLiteral("Mindig időben fizet.");
        }
        const QStringList expected = change == "memo" ? memos : names;
        // The file is read while the program runs and again after stop(), so the edit must be on
        // disk both times.
        QCOMPARE(registertest::stored(file, QStringLiteral("KOD")), codes);
        QCOMPARE(registertest::stored(file, field), expected);
        m_program->stop();
        QCOMPARE(registertest::stored(file, QStringLiteral("KOD")), codes);
        QCOMPARE(registertest::stored(file, field), expected);
    }

    // A record that cannot be stored (the disk refuses the file's growth)
    // keeps the window open and the record in the edit panel; the user is
    // told, and the next try stores it.
    void aRecordThatCannotBeStoredKeepsTheWindowOpen()
    {
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"}, {{"8471", "Gép"}});
        registertest::inModal(*itjsztj, [] {
            testsupport::clickButton(itjsztj, QStringLiteral("BitBtn1"));
            testsupport::typeText(itjsztj->DBE_kod, QStringLiteral("9403"));
            {
                // The limit lasts only for this block, so the second click at button1 runs without
                // it.
                const testsupport::FileSizeLimit full(0); // the disk is full
                // GoOn answers the error report that the failed store raises.
                ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
                testsupport::clickButton(itjsztj, QStringLiteral("button1"));
            }
            QVERIFY(itjsztj->isVisible());
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QCOMPARE(ui::MessageBox::shown().front().kind, ui::MessageBox::Kind::ErrorReport);
            // The new record stays in Insert state, so the user can try again without retyping the
            // code.
            QCOMPARE(itjsztj->table1->state(), dbase::DataSetState::Insert);
            QCOMPARE(itjsztj->DBE_kod->text(), QStringLiteral("9403"));
            // The same click now stores 9403 and closes the window.
            testsupport::clickButton(itjsztj, QStringLiteral("button1"));
            QVERIFY(!itjsztj->isVisible());
        });
        QCOMPARE(registertest::stored(QStringLiteral("itjsztj.dbf"), QStringLiteral("KOD")),
                 QStringList({"8471", "9403"}));
    }

    // The colours are the settings values of the creation; a later change
    // reaches the registers at the next start.
    void coloursAreTakenAtCreation()
    {
        // Each colour is compared with the settings value it was created from.
        QCOMPARE(fugyfelek->color(), settings::szin01);
        QCOMPARE(fugyfelek->DBGrid1->color(), settings::szin06);
        QCOMPARE(fugyfelek->DBGrid1->fixedColor(), settings::szin07);
        QCOMPARE(fugyfelek->DBGrid1->fontColor(), settings::szin08);
        // The panel's palette colour is converted with fromQColor so it can be compared with the
        // stored value.
        QCOMPARE(ui::fromQColor(fugyfelek->Panel2->palette().color(QPalette::Window)), settings::szin01);
        QCOMPARE(ui::fromQColor(fforaktar->DBMemo1->palette().color(QPalette::Base)), settings::szin06);
        // Changing the setting now must not reach registers that already exist.
        settings::szin01 = 0x123456;
        // varosok, created before the change, keeps its creation colour rather than 0x123456.
        QCOMPARE(varosok->color(), ColourValue(0x815E3D));
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any test slot builds widgets.
    ui::Application app(argc, argv);
    TestRegisters test;
    // qExec runs initTestCase once, then init, the test and cleanup for each function and data
    // row.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shared.moc"
