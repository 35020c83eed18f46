// The welcome sound: which names start the player, that nobody waits for
// it, and a start-up whose player is missing.

#include "AppTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/Uadat.h"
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
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }
    void init() { apptest::resetProgramState(); }

    void namedSignalsStartThePlayer_data();
    void namedSignalsStartThePlayer();
    void otherNamesStartNothing_data();
    void otherNamesStartNothing();
    void startUpPlaysTheWelcomeSoundWithoutWaiting();
    void startUpWithSoundsOffStartsNothing();
    void missingPlayerGoesToTheErrorReport();
};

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
    const SoundPlayer player(true);
    Tfomenu window;
    window.hang(name);
    QVERIFY(player.waitUntilStarted());
    QCOMPARE(player.arguments(), QStringList{soundFile});
    // The file name is relative: the player reads it from the data folder.
    QCOMPARE(QFileInfo(player.workingFolder()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    QVERIFY(!player.finished());
    player.letFinish();
    QVERIFY(player.waitUntilFinished());
}

void TestSound::otherNamesStartNothing_data()
{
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
        window.hang(name);
    } catch (const ui::Error &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void TestSound::startUpPlaysTheWelcomeSoundWithoutWaiting()
{
    const testsupport::DataFolder folder;
    const SoundPlayer player(true);
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", true}, {"TULAJDONOS", "Hangos Bt"}}});
    auto program = apptest::startProgram();
    // Start-up has finished while the player still plays.
    QVERIFY(player.waitUntilStarted());
    QVERIFY(!player.finished());
    QCOMPARE(player.arguments(), QStringList{QStringLiteral("start.wav")});
    QVERIFY(settings::hangkell);
    QVERIFY(ui::MessageBox::shown().isEmpty());
    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Hangos Bt   "));
}

void TestSound::startUpWithSoundsOffStartsNothing()
{
    const testsupport::DataFolder folder;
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
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", true}, {"TULAJDONOS", "Hangos Bt"}}});
    auto program = apptest::startProgram();

    QCOMPARE(ui::MessageBox::shown().size(), 1);
    const auto report = ui::MessageBox::shown().first();
    QCOMPARE(report.kind, Kind::ErrorReport);
    QVERIFY2(report.text.contains(QStringLiteral("„play”")), qPrintable(report.text));
    // The creation handler ended at the sound: the settings were loaded, the
    // status lines not; start-up went on with the data module.
    QCOMPARE(settings::tulajdonos, QStringLiteral("Hangos Bt"));
    QCOMPARE(fomenu->lleporello->text(), QString());
    QVERIFY(adat);
    for (const QString &name : apptest::tableFileNames())
        QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));
}

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
