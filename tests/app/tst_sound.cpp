// The welcome sound: which names start the player, that nobody waits for
// it, and a start-up whose player is missing.

#include "AppTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

using apptest::SoundPlayer;
using Kind = ui::MessageBox::Kind;

class TestSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, so the setting holds for every test and row that
    // follows.
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }
    // Runs before every test function and before each data row, so no program state from an
    // earlier row carries into the next.
    void init() { apptest::resetProgramState(); }

    void namedSignalsStartThePlayer_data();
    void namedSignalsStartThePlayer();
    void otherNamesStartNothing_data();
    void otherNamesStartNothing();
    void startUpPlaysTheWelcomeSoundWithoutWaiting();
    void startUpWithSoundsOffStartsNothing();
    void missingPlayerGoesToTheErrorReport();
};

// Each row pairs a name given to hang with the file the player must receive as its only argument.
void TestSound::namedSignalsStartThePlayer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("soundFile");
    QTest::newRow("welcome") << "üdv" << "start.wav";
    QTest::newRow("closing") << "vége" << "vege.wav";
}

void TestSound::namedSignalsStartThePlayer()
{
    QFETCH(QString, name);
    QFETCH(QString, soundFile);
    const testsupport::DataFolder folder;
    // Declared after the folder, so it is destroyed before the folder; true means a player can be
    // found.
    const SoundPlayer player(true);
    Tfomenu window;
    window.hang(name);
    QVERIFY(player.waitUntilStarted());
    QCOMPARE(player.arguments(), QStringList{soundFile});
    // The file name is relative: the player reads it from the data folder.
    QCOMPARE(QFileInfo(player.workingFolder()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    // hang has returned while the player is still running: the caller does not wait for the sound
    // to end.
    QVERIFY(!player.finished());
    // The player is let go and awaited, so no player is left running when the row ends.
    player.letFinish();
    QVERIFY(player.waitUntilFinished());
}

void TestSound::otherNamesStartNothing_data()
{
    // Each row is close to an accepted name: another letter case, no accent, a trailing blank,
    // nothing, or the sound file's own name. The match is exact, so each must start nothing.
    QTest::addColumn<QString>("name");
    QTest::newRow("other letter case") << "Üdv";
    QTest::newRow("without accent") << "udv";
    QTest::newRow("with a blank") << "vége ";
    QTest::newRow("empty") << "";
    QTest::newRow("a file name") << "start.wav";
}

void TestSound::otherNamesStartNothing()
{
    QFETCH(QString, name);
    const testsupport::DataFolder folder;
    // No player can be found: a name that tried to start one would fail.
    const SoundPlayer noPlayer(false);
    Tfomenu window;
    try {
        // A row passes when hang returns without throwing. Otherwise QFAIL reports the error's
        // message as the failure text.
        window.hang(name);
    } catch (const ui::Error &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void TestSound::startUpPlaysTheWelcomeSoundWithoutWaiting()
{
    const testsupport::DataFolder folder;
    const SoundPlayer player(true);
    // Only the year, the sound switch and the owner are set. The other fields stay empty.
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", true}, {"TULAJDONOS", "Hangos Bt"}}});
    auto program = apptest::startProgram();
    // Start-up has finished while the player still plays.
    QVERIFY(player.waitUntilStarted());
    QVERIFY(!player.finished());
    QCOMPARE(player.arguments(), QStringList{QStringLiteral("start.wav")});
    QVERIFY(settings::hangkell);
    QVERIFY(ui::MessageBox::shown().isEmpty());
    // The owner line is the owner, postcode, city and address joined by blanks. Here three fields
    // are empty, so "Hangos Bt" is followed by three blanks.
    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Hangos Bt   "));
}

void TestSound::startUpWithSoundsOffStartsNothing()
{
    const testsupport::DataFolder folder;
    // With sounds off, no player is findable. An attempt to start one would show a box, so the
    // empty box list shows no attempt was made.
    const SoundPlayer noPlayer(false);
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", false}}});
    auto program = apptest::startProgram();
    QVERIFY(!settings::hangkell);
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestSound::missingPlayerGoesToTheErrorReport()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // Every field that feeds the owner line and the print and barcode status lines is filled, so
    // each result below can be checked against a known value.
    apptest::writeSettings({{{"AKTEV", "2012"},
                             {"KELLSOUND", true},
                             {"TULAJDONOS", "Hangos Bt"},
                             {"IRSZAM", "1111"},
                             {"VAROS", "Aváros"},
                             {"CIM", "Fő utca 1."},
                             {"LEPORELLO", true},
                             {"LOGIKA2", true}}});
    // Only the first of the nine texts is a number. "$00102030" is read as 0x102030, which becomes
    // both szin01 and the window's background.
    apptest::writeColours({{"$00102030", "clBlack", "clBlack", "clBlack", "clBlack", "clBlack", "clBlack",
                            "clBlack", "clBlack"}});
    auto program = apptest::startProgram();

    // Exactly one box: the failed player start. None of the other settings here shows a box.
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    const auto report = ui::MessageBox::shown().first();
    QCOMPARE(report.kind, Kind::ErrorReport);
    QVERIFY2(report.text.contains(QStringLiteral("„play”")), qPrintable(report.text));
    // The rest of the creation handler ran after the report: status lines,
    // issuer line, search options and colours.
    QCOMPARE(fomenu->lleporello->text(), QStringLiteral("Nyomtatás: egy lapos papirra. "));
    QCOMPARE(fomenu->lvonalkodolvaso->text(), QStringLiteral("Vonalkód keresés: bekapcsolva."));
    QCOMPARE(fomenu->lbizonylaton_kell_kedvezmenysor->text(), QStringLiteral("A kedvezmény: nem látható."));
    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Hangos Bt 1111 Aváros Fő utca 1."));
    QVERIFY(settings::keresopcio.caseInsensitive);
    QVERIFY(settings::keresopcio.partialKey);
    QCOMPARE(settings::szin01, 0x102030u);
    QCOMPARE(fomenu->color(), 0x102030u);
    // Start-up went on to its end.
    QVERIFY(adat);
    QVERIFY(fforras);
}

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
