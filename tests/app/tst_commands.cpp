// The main window's commands, driven through its menu items and buttons as
// a person uses them, on a program started in a fresh data folder; the end
// of the program through its event loop.

#include "AppTestSupport.h"

#include "app/Backup.h"
#include "app/Today.h"
#include "app/Uabout.h"
#include "app/Ufomenu.h"
#include "app/Umentes.h"
#include "data/SettingsValues.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

using Kind = ui::MessageBox::Kind;

namespace {

// Counts the about boxes that were shown, for the command that must not show one.
class AboutBoxWatch : public QObject
{
public:
    // Installed on the application, the filter sees the events of every object, so an about box
    // shown by any path is counted; the destructor removes the filter again.
    AboutBoxWatch() { qApp->installEventFilter(this); }
    ~AboutBoxWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of Tabout objects are counted; returning false lets every event through
        // unchanged.
        if (event->type() == QEvent::Show && qobject_cast<Tabout *>(watched))
            ++shown;
        return false;
    }
};

// A menu item or a button of the main window, by its name.
void trigger(const QString &name)
{
    // An action with the name is triggered first; only when no action has it is a button of that
    // name clicked, so menu items and buttons share one lookup.
    if (auto *action = fomenu->findChild<QAction *>(name)) {
        action->trigger();
        return;
    }
    testsupport::clickButton(fomenu, name);
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }
    void init();
    void cleanup();

    void notReadyYet_data();
    void notReadyYet();
    void information_data();
    void information();
    void exitShowsTheAboutBoxThenEnds_data();
    void exitShowsTheAboutBoxThenEnds();
    void closeBoxEndsTheProgram();
    void backupWindow();
    void registers_data();
    void registers();
    void stockCardPick();

private:
    // Runs the program's event loop until the main window closes, with
    // `action` run from inside it; false when it did not end in time.
    bool runUntilTheEnd(const std::function<void()> &action);

    // The data folder, the sound player and the program are made in init and released in cleanup,
    // a fresh set for each test function run.
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<apptest::SoundPlayer> m_noPlayer;
    std::unique_ptr<Program> m_program;
};

void TestCommands::init()
{
    // The program state is reset before the folder is made and the program started, so each test
    // begins from the same state.
    apptest::resetProgramState();
    m_folder = std::make_unique<testsupport::DataFolder>();
    m_noPlayer = std::make_unique<apptest::SoundPlayer>(false);
    m_program = apptest::startProgram();
    // Starting in a fresh folder shows no message, so later counts see only the test's own boxes.
    QVERIFY(ui::MessageBox::shown().isEmpty());
    fomenu->show();
    // The main window is shown and waited for until exposed, so the visibility checks at the end
    // of a test are meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(fomenu));
}

void TestCommands::cleanup()
{
    // Released in the reverse order of init: the program first, then the player and the folder it
    // was started with.
    m_program.reset();
    m_noPlayer.reset();
    m_folder.reset();
}

bool TestCommands::runUntilTheEnd(const std::function<void()> &action)
{
    // ended stays true unless the watchdog fires.
    bool ended = true;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the program has not ended within 20000 ms, the watchdog marks it and quits the event
    // loop, so a hanging test returns false instead of waiting forever.
    connect(&watchdog, &QTimer::timeout, qApp, [&ended] {
        ended = false;
        QCoreApplication::quit();
    });
    watchdog.start(20000);
    // The action is queued with a zero timeout on fomenu, so it runs from inside the loop that
    // run() starts, and not before it.
    QTimer::singleShot(0, fomenu, action);
    const int exitCode = m_program->run();
    // True only when the loop ended by itself and the exit code is 0.
    return ended && exitCode == 0;
}

void TestCommands::notReadyYet_data()
{
    QTest::addColumn<QString>("command");
    // BitBtn5 and MenuItem15 both only show the same information box.
    QTest::newRow("Hang") << "BitBtn5";
    QTest::newRow("Adatmentések / Betöltés") << "MenuItem15";
}

void TestCommands::notReadyYet()
{
    QFETCH(QString, command);
    // The folder is compared before and after, so the command must write nothing.
    const auto before = datatest::folderContents(m_folder->path());
    trigger(command);
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);
    QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("A programrész fejlesztés alatt."));
    QCOMPARE(datatest::folderContents(m_folder->path()), before);
    QVERIFY(fomenu->isVisible());
}

void TestCommands::information_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Bezárás") << false;
    QTest::newRow("close box") << true;
}

void TestCommands::information()
{
    QFETCH(bool, byCloseBox);
    // The about box is checked while it is open: its global pointer, title, size, colour 0xB9B9B9,
    // focus on Button1, its texts and the two 89 by 89 pictures; it is then closed by its button
    // or by the close box.
    auto shown = testsupport::whenModal([byCloseBox](QWidget &modal) {
        auto *box = qobject_cast<Tabout *>(&modal);
        QVERIFY(box);
        QCOMPARE(about, box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Impresszum"));
        QCOMPARE(box->size(), QSize(467, 260));
        QCOMPARE(box->color(), 0xB9B9B9u);
        QCOMPARE(box->focusWidget(), box->Button1);
        QCOMPARE(box->Label6->text(), QStringLiteral("Számlázó program"));
        QCOMPARE(box->Version->text(), QStringLiteral("Verziószám 3.0.x "));
        QCOMPARE(box->Label8->text(), QStringLiteral("Köszönöm hogy megtisztelte figyelmével programomat."));
        QCOMPARE(box->ProgramIcon->size(), QSize(89, 89));
        QCOMPARE(box->Image1->size(), QSize(89, 89));
        QVERIFY(!box->ProgramIcon->pixmap().isNull() && !box->Image1->pixmap().isNull());
        QVERIFY(box->Button1->font().bold());
        if (byCloseBox)
            box->close();
        else
            testsupport::clickButton(box, QStringLiteral("Bezárás"));
    });
    trigger(QStringLiteral("BitBtn3"));
    QVERIFY(shown.handled());
    // After closing, the about pointer is null and no Tabout is left as a child of the main
    // window, which stays open with no message shown.
    QVERIFY(!about);
    QVERIFY(fomenu->findChildren<Tabout *>().isEmpty());
    QVERIFY(fomenu->isVisible());
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestCommands::exitShowsTheAboutBoxThenEnds_data()
{
    // The same two rows as information: the about box is closed with its button or with its close
    // box.
    information_data();
}

void TestCommands::exitShowsTheAboutBoxThenEnds()
{
    QFETCH(bool, byCloseBox);
    // The spy counts the main window's finished signals; exactly one is expected after the run.
    const QSignalSpy closed(fomenu, &QDialog::finished);
    bool mainWindowOpenMeanwhile = false;
    auto shown = testsupport::whenModal([&](QWidget &modal) {
        QVERIFY(qobject_cast<Tabout *>(&modal));
        // Recorded inside the handler: the main window is still visible while the about box is up,
        // so the box comes before the window closes.
        mainWindowOpenMeanwhile = fomenu->isVisible();
        if (byCloseBox)
            modal.close();
        else
            testsupport::clickButton(&modal, QStringLiteral("Button1"));
    });
    // MenuItem23 runs inside the event loop, and the run must end by itself within the watchdog
    // time.
    QVERIFY(runUntilTheEnd([] { trigger(QStringLiteral("MenuItem23")); }));
    QVERIFY(shown.handled());
    QVERIFY(mainWindowOpenMeanwhile);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!fomenu->isVisible());
    QVERIFY(!about);
}

void TestCommands::closeBoxEndsTheProgram()
{
    const QSignalSpy closed(fomenu, &QDialog::finished);
    // The watch exists before the loop runs, so an about box shown on closing would be counted;
    // none may be.
    const AboutBoxWatch watch;
    QVERIFY(runUntilTheEnd([] { fomenu->close(); }));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(watch.shown, 0);
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestCommands::backupWindow()
{
    // The date is fixed at 2012-06-20, which the window turns into the identifier m120620.
    const shell::FixedToday today(QDate(2012, 6, 20));
    // The folder mentes is relative to the current directory; it is absent before the command and
    // exists once the window is open.
    QVERIFY(!QDir(QStringLiteral("mentes")).exists());
    auto shown = testsupport::whenModal([](QWidget &modal) {
        auto *window = qobject_cast<Tmentes *>(&modal);
        QVERIFY(window);
        QCOMPARE(mentes, window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Adatmentés készítése"));
        QCOMPARE(window->size(), QSize(448, 206));
        QCOMPARE(window->color(), settings::szin01);
        QCOMPARE(window->focusWidget(), window->edcelnev);
        QCOMPARE(window->Label1->text(), QStringLiteral("A mentett adatok helye:"));
        QCOMPARE(window->Label2->text(), QStringLiteral("Mentési azonosító"));
        QCOMPARE(window->edcelnev->text(), QStringLiteral("./mentes"));
        QCOMPARE(window->mentesnev->text(), QStringLiteral("m120620"));
        QVERIFY(QDir(QStringLiteral("mentes")).exists());

        // Starting the backup shows one information box; the saved files are checked after the
        // window has closed.
        testsupport::clickButton(window, QStringLiteral("Mentés indítása"));
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Az adatmentés befejeződött."));
        testsupport::clickButton(window, QStringLiteral("Kilépés"));
    });
    trigger(QStringLiteral("MenuItem14"));
    QVERIFY(shown.handled());
    QVERIFY(!mentes);

    // Every table of the data folder, with its memo and index files.
    const QDir data(m_folder->path());
    const QDir saved(data.filePath(QStringLiteral("mentes/m120620")));
    // The list of tables comes from backup::tableFiles; it must contain every table of the program
    // and the memo and index files named here.
    const QStringList tables = backup::tableFiles(data);
    for (const QString &name : apptest::tableFileNames())
        QVERIFY2(tables.contains(name), qPrintable(name));
    QVERIFY(tables.contains(QStringLiteral("System.dbt")));
    QVERIFY(tables.contains(QStringLiteral("cikktorzs.mdx")));
    // Hidden files are listed too; the mark file must be present and is removed from the list, and
    // the rest must equal the table list in name order.
    QStringList savedFiles = saved.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY(savedFiles.removeOne(backup::markFileName()));
    QCOMPARE(savedFiles, tables);
    // Each saved copy must equal its original byte for byte.
    for (const QString &name : tables)
        QVERIFY2(testsupport::readFile(saved.filePath(name)) == testsupport::readFile(data.filePath(name)),
                 qPrintable(name));
}

void TestCommands::registers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    // Each register has a button and a menu item, and both must open the same window.
    QTest::newRow("Számlatétel szótár button") << "Button1" << "fforaktar";
    QTest::newRow("Számlatétel szótár menu") << "MenuItem5" << "fforaktar";
    QTest::newRow("Ügyfelek button") << "BitBtn1" << "fugyfelek";
    QTest::newRow("Ügyfelek menu") << "MenuItem6" << "fugyfelek";
    QTest::newRow("Települések button") << "Button3" << "varosok";
    QTest::newRow("Települések menu") << "MenuItem7" << "varosok";
    QTest::newRow("VTSZ számok button") << "Button4" << "itjsztj";
    QTest::newRow("VTSZ számok menu") << "MenuItem8" << "itjsztj";
}

void TestCommands::registers()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    // The window names map to the global window pointers as they stand at the start of the test;
    // after two openings the pointer must still be the same object.
    const QMap<QString, ui::Form *> windows{
        {"fforaktar", fforaktar}, {"fugyfelek", fugyfelek}, {"varosok", varosok}, {"itjsztj", itjsztj}};
    ui::Form *expected = windows.value(window);
    QVERIFY(expected);
    // Each register is shown again and again; closing it keeps it.
    for (int time = 0; time < 2; ++time) {
        auto shown = testsupport::whenModal([expected](QWidget &modal) {
            QCOMPARE(&modal, expected);
            modal.close();
        });
        trigger(command);
        QVERIFY(shown.handled());
    }
    QCOMPARE(windows.value(window), expected);
    QVERIFY(!expected->isVisible());
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestCommands::stockCardPick()
{
    // Two products are appended through fforaktar's own table and field objects, then the cursor
    // goes back to the first record.
    dbase::Table &products = *fforaktar->table1;
    for (const auto &[code, name] : {std::pair("00001", "Alma"), std::pair("00002", "Körte")}) {
        products.append();
        fforaktar->table1KOD->setAsString(QString::fromUtf8(code));
        fforaktar->table1NEV->setAsString(QString::fromUtf8(name));
        products.post();
    }
    products.first();
    // Both values are set to texts no product has, so any change made by a pick shows.
    settings::kartonkod = QStringLiteral("régi");
    settings::kartonnev = QStringLiteral("régi név");

    // Picking: "Kiválasztás" and a visible "Mégse"; leaving with "Mégse"
    // takes nothing.
    auto cancelled = testsupport::whenModal([](QWidget &modal) {
        QCOMPARE(&modal, fforaktar);
        QCOMPARE(fforaktar->button1->text(), QStringLiteral("Kiválasztás"));
        QVERIFY(fforaktar->button3->isVisible());
        // Typing 00002 into the grid and then pressing "Mégse" must change neither value and leave
        // the search box betuk empty.
        testsupport::typeText(fforaktar->DBGrid1, QStringLiteral("00002"));
        testsupport::clickButton(fforaktar, QStringLiteral("Mégse"));
    });
    trigger(QStringLiteral("Button2"));
    QVERIFY(cancelled.handled());
    QCOMPARE(settings::kartonkod, QStringLiteral("régi"));
    QCOMPARE(settings::kartonnev, QStringLiteral("régi név"));
    QCOMPARE(fforaktar->betuk->text(), QString());

    // The next pick is not taken for cancelled; the search box is emptied
    // after it too.
    for (const bool byCloseBox : {false, true}) {
        // After the pick, the stock card of the chosen product.
        std::optional<testsupport::ModalExpectation> card;
        auto picked = testsupport::whenModal([byCloseBox, &card](QWidget &modal) {
            QVERIFY(fforaktar->button3->isVisible());
            testsupport::typeText(fforaktar->DBGrid1, byCloseBox ? QStringLiteral("00001") : QStringLiteral("00002"));
            // The stock card handler is registered inside the register's handler, before the
            // register closes, because the card opens after the pick; card keeps it so its result
            // can be checked afterwards.
            card.emplace(testsupport::whenModal([byCloseBox](QWidget &shown) {
                QCOMPARE(shown.objectName(), QStringLiteral("forakkarton"));
                QCOMPARE(shown.findChild<QLineEdit *>(QStringLiteral("Ed_cikkszam"))->text(),
                         byCloseBox ? QStringLiteral("00001") : QStringLiteral("00002"));
                shown.close();
            }));
            // The close box goes with 00001 and "Kiválasztás" with 00002, so the two ways of
            // leaving give different values.
            if (byCloseBox)
                modal.close();
            else
                testsupport::clickButton(fforaktar, QStringLiteral("Kiválasztás"));
        });
        trigger(QStringLiteral("Button2"));
        QVERIFY(picked.handled());
        QVERIFY(card && card->handled());
        // 00001 is Alma and 00002 is Körte, as appended at the start.
        QCOMPARE(settings::kartonkod, byCloseBox ? QStringLiteral("00001") : QStringLiteral("00002"));
        QCOMPARE(settings::kartonnev, byCloseBox ? QStringLiteral("Alma") : QStringLiteral("Körte"));
        QCOMPARE(fforaktar->betuk->text(), QString());
    }

    // Shown as the register again, it has its own exit and no "Mégse".
    auto plain = testsupport::whenModal([](QWidget &modal) {
        // After the picks, Button1 opens the same window with button1 reading "Kilépés", button3
        // hidden and the search box empty.
        QCOMPARE(fforaktar->button1->text(), QStringLiteral("Kilépés"));
        QVERIFY(!fforaktar->button3->isVisible());
        QCOMPARE(fforaktar->betuk->text(), QString());
        modal.close();
    });
    trigger(QStringLiteral("Button1"));
    QVERIFY(plain.handled());
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
