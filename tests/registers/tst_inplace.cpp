// The VTSZ and town registers, whose records are entered in the edit panel
// under the grid and finished by the navigator.

#include "data/SettingsValues.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QFile>
#include <QTest>
#include <QToolButton>

using registertest::column;
using registertest::current;
using Answer = ui::MessageBox::Answer;

namespace {

// Maps a data-row register name to the form it drives: "itjsztj" gives the itjsztj form, and every
// other string gives varosok.
InPlaceRegisterForm *window(const QString &name)
{
    if (name == "itjsztj")
        return itjsztj;
    return varosok;
}

} // namespace

// Qt Test calls init before and cleanup after every test function and every data row, so each case
// runs against its own StartedProgram, released before the next one is built.
class TestInPlaceRegisters : public QObject
{
    Q_OBJECT

    std::unique_ptr<registertest::StartedProgram> m_program;

private Q_SLOTS:
    // Runs once, before the first test function, with the shared register-test setup.
    void initTestCase() { registertest::initTestCase(); }
    void init() { m_program = std::make_unique<registertest::StartedProgram>(); }
    void cleanup() { m_program.reset(); }

    void editInThePanel_data()
    {
        QTest::addColumn<QString>("registerName");
        QTest::addColumn<QString>("command"); // BitBtn1 "Új", BitBtn3 the change button
        QTest::addColumn<QString>("code");    // typed, then Enter
        QTest::addColumn<QString>("name");    // typed
        QTest::addColumn<QString>("finish");  // navigator button, or "" for "Kilépés"
        QTest::addColumn<QStringList>("codes"); // stored afterwards
        QTest::addColumn<QStringList>("names");

        // Every row starts from the one record 8471 "Gép" added at the top of editInThePanel. An
        // Új row that posts therefore expects two records, a cancelled row the seed untouched, and
        // a change row the seed replaced.
        QTest::newRow("VTSZ: Új, Post") << "itjsztj" << "BitBtn1" << "9403" << "Bútor" << "post"
                                       << QStringList{"8471", "9403"} << QStringList{"Gép", "Bútor"};
        QTest::newRow("VTSZ: Új, Cancel") << "itjsztj" << "BitBtn1" << "9403" << "Bútor" << "cancel"
                                         << QStringList{"8471"} << QStringList{"Gép"};
        // BitBtn3 changes the current record, here the seed, so posting turns 8471 "Gép" into 8472
        // "Gépek" and leaves one record.
        QTest::newRow("VTSZ: Javítja, Post") << "itjsztj" << "BitBtn3" << "8472" << "Gépek" << "post"
                                            << QStringList{"8472"} << QStringList{"Gépek"};
        // The code column holds 15 characters, and no more can be typed.
        QTest::newRow("VTSZ: sixteen characters") << "itjsztj" << "BitBtn3" << "1234567890123456" << "Hosszú"
                                                 << "post" << QStringList{"123456789012345"} << QStringList{"Hosszú"};
        // The town register is seeded with the same 8471 "Gép" record, and the new 9700
        // "Szombathely" is added beside it.
        QTest::newRow("towns: Új, Post") << "varosok" << "BitBtn1" << "9700" << "Szombathely" << "post"
                                        << QStringList{"8471", "9700"} << QStringList{"Gép", "Szombathely"};
        // Cancel after a change leaves the seed as it was, though its code and name were retyped.
        QTest::newRow("towns: Javít, Cancel") << "varosok" << "BitBtn3" << "9700" << "Szombathely" << "cancel"
                                             << QStringList{"8471"} << QStringList{"Gép"};
        // Postcodes take four characters, names twenty-five.
        QTest::newRow("towns: limits") << "varosok" << "BitBtn3" << "970012" << "Szentgotthárd-Rábafüzes-Máriaújfalu"
                                      << "post" << QStringList{"9700"} << QStringList{"Szentgotthárd-Rábafüzes-M"};
    }
    // The whole entry happens inside the modal window given to inModal. The stored columns are
    // read only after it returns.
    void editInThePanel()
    {
        QFETCH(QString, registerName);
        QFETCH(QString, command);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, finish);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        InPlaceRegisterForm *shown = window(registerName);
        // The seed gives the change button a current record to edit, and gives the new-record rows
        // a record to keep beside the new one.
        registertest::addRecords(*shown->table1, {"KOD", "NEV"}, {{"8471", "Gép"}});

        registertest::inModal(*shown, [&] {
            // Edit and Refresh of the navigator must be hidden, so records are opened for entry
            // only through the window's own command buttons.
            QVERIFY(!shown->DBNavigator2->button(ui::DBNavigator::Edit)->isVisible());
            QVERIFY(!shown->DBNavigator2->button(ui::DBNavigator::Refresh)->isVisible());
            testsupport::clickButton(shown, command);
            // The command must leave focus in the code box, which is why typing can start without
            // a click.
            QCOMPARE(QApplication::focusWidget(), shown->DBE_kod);
            // Selecting first makes the typed code replace the seed's code on a change instead of
            // being appended to it.
            shown->DBE_kod->selectAll();
            testsupport::typeText(shown->DBE_kod, code);
            // Only the town window is checked for Enter moving on from the code box. In the VTSZ
            // window, focus is moved to the name box directly.
            if (registerName == "varosok") {
                testsupport::pressEnter(shown->DBE_kod);
                QCOMPARE(QApplication::focusWidget(), shown->DBE_nev);
            } else {
                shown->DBE_nev->setFocus();
            }
            shown->DBE_nev->selectAll();
            testsupport::typeText(shown->DBE_nev, name);
            // An enabled Post shows the record is still being edited when the finishing button is
            // chosen.
            QVERIFY(shown->DBNavigator2->button(ui::DBNavigator::Post)->isEnabled());
            // Any finish other than "post" presses Cancel.
            shown->DBNavigator2->button(finish == "post" ? ui::DBNavigator::Post : ui::DBNavigator::Cancel)->click();
            // Either navigator button must bring the table back to Browse while the window is
            // still shown.
            QCOMPARE(shown->table1->state(), dbase::DataSetState::Browse);
        });
        // Sets the index the expected lists are written in before the columns are read; the
        // new-record VTSZ row, for example, reads 8471 then 9403.
        shown->table1->setIndexName(QStringLiteral("ckod"));
        QCOMPARE(column(*shown->table1, "KOD"), codes);
        QCOMPARE(column(*shown->table1, "NEV"), names);
    }

    // Leaving the window stores what was typed (see the shared register
    // tests); a new record nobody typed into is dropped, not stored empty.
    void leavingDropsAnUntouchedNewRecord_data()
    {
        QTest::addColumn<QString>("registerName");
        QTest::newRow("VTSZ") << "itjsztj";
        QTest::newRow("towns") << "varosok";
    }
    // The checks run after the modal window has closed. Browse state and a KOD column holding only
    // 8471 show the insert was ended by leaving, without Post or Cancel being pressed.
    void leavingDropsAnUntouchedNewRecord()
    {
        QFETCH(QString, registerName);
        InPlaceRegisterForm *shown = window(registerName);
        registertest::addRecords(*shown->table1, {"KOD", "NEV"}, {{"8471", "Gép"}});
        registertest::inModal(*shown, [shown] {
            testsupport::clickButton(shown, QStringLiteral("BitBtn1"));
            // Insert state confirms BitBtn1 really opened a record before the window is left.
            QCOMPARE(shown->table1->state(), dbase::DataSetState::Insert);
            testsupport::clickButton(shown, QStringLiteral("button1"));
            QVERIFY(!shown->isVisible());
        });
        QCOMPARE(shown->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(registertest::stored(shown->table1->tableName(), QStringLiteral("KOD")), QStringList{"8471"});
    }

    // While a caller picks, Enter in the edit panel is no pick: a town typed
    // there is picked with the pick button, stored on the way.
    void enterInTheEditPanelIsNoPick()
    {
        // The seed gives the town register a record before it is shown, so the new 9700 is the
        // second one stored.
        registertest::addRecords(*varosok->table1, {"KOD", "NEV"}, {{"1011", "Budapest I."}});
        // The handler is armed before pick() is called, and picker.handled() afterwards confirms
        // it ran. Inside it, the edit panel is used while the window serves as a picker.
        auto picker = testsupport::whenModal([](QWidget &) {
            testsupport::clickButton(varosok, QStringLiteral("BitBtn1"));
            testsupport::typeText(varosok->DBE_kod, QStringLiteral("9700"));
            testsupport::pressEnter(varosok->DBE_kod);
            testsupport::typeText(varosok->DBE_nev, QStringLiteral("Szombathely"));
            testsupport::pressEnter(varosok->DBE_nev);
            // After Enter in the name box the window is still shown: Enter did not end the pick,
            // and only button1 does.
            QVERIFY(varosok->isVisible());
            testsupport::clickButton(varosok, QStringLiteral("button1"));
        });
        // pick() must report a choice. The current NEV and the stored KOD column then show 9700
        // "Szombathely" was both picked and written beside 1011.
        QVERIFY(varosok->pick());
        QVERIFY(picker.handled());
        QCOMPARE(current(*varosok->table1, "NEV"), QStringLiteral("Szombathely"));
        QCOMPARE(registertest::stored(QStringLiteral("varosok.dbf"), QStringLiteral("KOD")),
                 QStringList({"1011", "9700"}));
    }

    void orderSwitch_data()
    {
        QTest::addColumn<QString>("registerName");
        QTest::addColumn<QString>("nameTag");
        QTest::newRow("VTSZ") << "itjsztj" << "cnev";
        QTest::newRow("towns") << "varosok" << "cnev";
    }
    void orderSwitch()
    {
        QFETCH(QString, registerName);
        QFETCH(QString, nameTag);
        InPlaceRegisterForm *shown = window(registerName);
        // Codes are added as 2, 3, 1, out of code order, so the later check for 1, 2, 3 can only
        // pass if "sorszam" really re-sorts the table.
        registertest::addRecords(*shown->table1, {"KOD", "NEV"}, {{"2", "Alma"}, {"3", "Bab"}, {"1", "Cékla"}});
        registertest::inModal(*shown, [&] {
            // "vevonev" switches to name order, setting rendezes to 2 and the index to the row's
            // nameTag. "sorszam" below sets rendezes back to 1.
            testsupport::clickButton(shown, QStringLiteral("vevonev"));
            QCOMPARE(shown->rendezes, 2);
            QCOMPARE(shown->table1->indexName(), nameTag);
            QCOMPARE(column(*shown->table1, "NEV"), QStringList({"Alma", "Bab", "Cékla"}));
            testsupport::clickButton(shown, QStringLiteral("sorszam"));
            QCOMPARE(shown->rendezes, 1);
            QCOMPARE(column(*shown->table1, "KOD"), QStringList({"1", "2", "3"}));
        });
    }

    // "Listáz": the VTSZ list in the register's current order.
    void listTheCodes()
    {
        // In code order 8471 would come first. "vevonev" below switches to name order, so "Bútor"
        // (9403) precedes "Gép őrlésre" (8471) in the printed rows.
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"}, {{"9403", "Bútor"}, {"8471", "Gép őrlésre"}});
        // Writes the template for the list button with the fields KOD and NEV. The expected lines
        // below pair each record's values as "KOD | NEV" after the heading line "Lista ".
        registertest::writeListTemplate(QStringLiteral("vtszlista.lrf"), {"KOD", "NEV"});
        QStringList printed;
        registertest::inModal(*itjsztj, [&] {
            testsupport::clickButton(itjsztj, QStringLiteral("vevonev"));
            // Armed before button22 is clicked, the handler copies the prepared texts and closes
            // the preview dialog. This lets the click return and the modal window be left.
            auto preview = testsupport::whenModal([&](QWidget &window) {
                printed = registertest::preparedTexts(window);
                static_cast<QDialog &>(window).close();
            });
            testsupport::clickButton(itjsztj, QStringLiteral("button22"));
            QVERIFY(preview.handled());
        });
        QCOMPARE(printed, QStringList({"Lista ", "9403 | Bútor", "8471 | Gép őrlésre"}));
    }

    void listWithoutTheTemplate()
    {
        // No template was written, so button22 fails. GoOn is queued so the one message box is
        // answered instead of waiting, and its text must name vtszlista.lrf.
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        registertest::inModal(*itjsztj, [] { testsupport::clickButton(itjsztj, QStringLiteral("button22")); });
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QVERIFY2(ui::MessageBox::lastText().contains(QStringLiteral("vtszlista.lrf")),
                 qPrintable(ui::MessageBox::lastText()));
    }
};

// A data folder whose first start was done before itjsztj.dbf was lost:
// nothing makes the file again, and the VTSZ register cannot open it.
class TestMissingVtszTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registertest::initTestCase(); }

    void openFailureEndsTheCreationHandler()
    {
        // The setup opens and closes the system1 table, giving the data folder the state the class
        // comment describes. It also queues GoOn for the single error report expected while the
        // registers are created.
        const registertest::StartedProgram program([] {
            dbase::Table marker;
            data::setUpTable(marker, data::tables::system1());
            marker.open();
            marker.close();
            ui::MessageBox::setNextAnswer(Answer::GoOn);
        });
        // Exactly one ErrorReport: the failed open of itjsztj's table is reported once, and
        // startup goes on.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, ui::MessageBox::Kind::ErrorReport);
        QVERIFY(!itjsztj->table1->isActive());
        // rendezes still 0 and a colour other than settings::szin01 show the itjsztj creation
        // handler ended at the failed open, before its order and colour were set. No itjsztj.dbf
        // appears either.
        QCOMPARE(itjsztj->rendezes, 0);
        QVERIFY(itjsztj->color() != settings::szin01);
        QVERIFY(!QFile::exists(QStringLiteral("itjsztj.dbf")));
        // The registers created after it start as usual.
        QVERIFY(varosok->table1->isActive());
        // rendezes 1 for varosok, against 0 for itjsztj, shows the town register's creation
        // handler ran to its end.
        QCOMPARE(varosok->rendezes, 1);
    }
};

int main(int argc, char **argv)
{
    // One Application serves both test objects for the whole run.
    ui::Application app(argc, argv);
    TestInPlaceRegisters inPlace;
    TestMissingVtszTable missing;
    // Both objects are always run. qExec returns the number of failures, so ORing the two results
    // is nonzero when either had a failure.
    return QTest::qExec(&inPlace, argc, argv) | QTest::qExec(&missing, argc, argv);
}

#include "tst_inplace.moc"
