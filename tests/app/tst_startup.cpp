// The program's start: the entry's creation sequence in a data folder, the
// main window's creation handler (settings record, settings values, status
// lines, colours, date format) and the main window as the user first sees it.

#include "AppTestSupport.h"

#include "app/DataFolderLock.h"
#include "app/Today.h"
#include "app/Uabout.h"
#include "app/Ucimlap.h"
#include "app/Ufomenu.h"
#include "app/Umentes.h"
#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using apptest::SoundPlayer;
using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;

// QTest data columns need registered metatypes; these two let the colours and settingsRecord rows
// carry lists of records.
Q_DECLARE_METATYPE(QList<QVariantMap>)
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

QList<quint32> colourSettings()
{
    QList<quint32> colours;
    // Follows the pointers in settings::szinek in order, so the result lines up with the nine
    // texts of a colour record and with defaultColours.
    for (const ColourValue *colour : settings::szinek)
        colours << *colour;
    return colours;
}

QList<quint32> defaults()
{
    // Copied into a QList so it compares directly with colourSettings.
    return {defaultColours.begin(), defaultColours.end()};
}

QStringList statusTexts()
{
    // Order is print mode, discount, then barcode search. The texts lists in statusLines_data and
    // firstStartInEmptyFolder follow this order.
    return {fomenu->lleporello->text(), fomenu->lbizonylaton_kell_kedvezmenysor->text(),
            fomenu->lvonalkodolvaso->text()};
}

// The menu as the user reads it: one line per item, sub-items indented.
void dumpMenu(const QList<QAction *> &actions, int depth, QStringList &lines)
{
    // Each item becomes its object name, a blank and its text, indented two blanks per level. For
    // example, an item inside a sub-menu of a top menu is at depth 2 and gets four blanks.
    for (QAction *action : actions) {
        // Separators are left out, so the expected listing does not depend on them.
        if (action->isSeparator())
            continue;
        lines << QString(depth * 2, QLatin1Char(' ')) + action->objectName() + QLatin1Char(' ') + action->text();
        if (action->menu())
            dumpMenu(action->menu()->actions(), depth + 1, lines);
    }
}

// --- copies of the program as processes of their own ---

// Set in the environment of this test's own executable when it is started
// as a copy of the program (see main below): "stay" or "close".
const char *const programCopy = "STARTUP_TEST_PROGRAM_COPY";
// Written after every text a copy sends to its output. The texts may span lines, so a line of its
// own marks where each one ends.
const QString boxEnd = QStringLiteral("\n---\n");
// A staying copy writes this once its main window is visible. waitUntilReady looks for it, and
// waitUntilEnded removes it from the boxes.
const QString readyMark = QStringLiteral("main window shown");

// True while a process holds the lock of the data folder `folder`.
bool folderLocked(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(DataFolderLock::fileName()));
    // If the lock file cannot be opened, for example because it does not exist yet, the folder
    // counts as not locked.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // flock locks belong to the open file, so this new descriptor conflicts with a lock held by
    // another process or by another open in this one. Only EWOULDBLOCK counts as held; any other
    // failure counts as free.
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// A copy of the program started in `folder` as a process of its own, killed
// at the end of the test at the latest: the program's own executable, or
// this test's executable running the same start (see runAsProgramCopy),
// which answers every box at once and writes it to its output, and whose
// main window stays open or closes as soon as it shows.
class ProgramProcess
{
public:
    // Executable runs the real program with both output channels passed through, so nothing is
    // read back. The other two rerun this executable with programCopy set; their standard output
    // is captured for the ready mark and the box texts.
    enum class Kind { Executable, StaysOpen, ClosesAtOnce };

    ProgramProcess(const QString &folder, Kind kind)
    {
        // The working directory is the data folder the copy starts in; folderLocked is then
        // checked on this same folder.
        m_process.setWorkingDirectory(folder);
        if (kind == Kind::Executable) {
            m_process.setProgram(QStringLiteral(MEROVALD_PROGRAM));
            m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        } else {
            m_process.setProgram(QCoreApplication::applicationFilePath());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(programCopy),
                               kind == Kind::StaysOpen ? QStringLiteral("stay") : QStringLiteral("close"));
            m_process.setProcessEnvironment(environment);
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        m_process.start();
    }
    // Killing here means a test that returns early on a failed check leaves no copy running.
    ~ProgramProcess() { kill(); }
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Returns true only if the ready mark arrived. The final check tells an exit apart from
    // readiness, since the wait also stops when the process ends. Standard output is consumed as
    // it is read, so it is collected in m_output for waitUntilEnded.
    bool waitUntilReady()
    {
        return QTest::qWaitFor(
            [this] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput());
                return m_output.contains(readyMark) || m_process.state() == QProcess::NotRunning;
            },
            120000)
               && m_output.contains(readyMark);
    }

    // The exit code (-1 after a crash or a time-out) and every box shown.
    std::pair<int, QStringList> waitUntilEnded()
    {
        // On a two-minute time-out the copy is killed and reported as -1 with no boxes.
        if (!m_process.waitForFinished(120000)) {
            kill();
            return {-1, {}};
        }
        // Only what arrived after any earlier waitUntilReady is left to read; the earlier output
        // is already in m_output.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        // The output ends with boxEnd, so the piece after the last one is empty and dropped. For
        // example, "A\n---\nB\n---\n" gives ["A", "B"].
        QStringList boxes = m_output.split(boxEnd, Qt::SkipEmptyParts);
        boxes.removeAll(readyMark);
        // After a crash, any exit code is ignored and -1 is returned.
        return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1, boxes};
    }

    void kill()
    {
        // Does nothing once the process has ended, so the destructor is harmless after
        // waitUntilEnded.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    QString m_output;
};

void writeOutput(const QString &text)
{
    // Flushed at once. Standard output to a pipe is buffered, and without the flush the ready mark
    // of a copy that stays in its event loop would not reach the parent.
    std::fputs((text + boxEnd).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int runAsProgramCopy(int argc, char *argv[])
{
    // The copy builds its own application object; main calls this before creating the test's
    // QApplication.
    ui::Application application(argc, argv);
    // Eight Ok answers are queued, so up to eight boxes are answered without a user. The boxes are
    // still recorded for the report after exec.
    for (int i = 0; i < 8; ++i)
        ui::MessageBox::setNextAnswer(Answer::Ok);
    const bool stays = qgetenv(programCopy) == "stay";
    QTimer watch;
    // Checks every 20 ms until the main window exists and is visible, then stops. A staying copy
    // reports readiness and keeps running until it is killed; a closing copy closes the window so
    // exec returns.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!fomenu || !fomenu->isVisible())
            return;
        watch.stop();
        if (stays)
            writeOutput(readyMark);
        else
            fomenu->close();
    });
    watch.start(20);
    // secondCopyOnAFolderInUse expects this to return EXIT_FAILURE for a copy started on a folder
    // another copy holds.
    const int exitCode = Program::exec();
    // Boxes are written only after exec returns, so only closing copies report them; a staying
    // copy is killed before this point.
    for (const auto &box : ui::MessageBox::shown())
        writeOutput(box.text);
    return exitCode;
}

// Every file of the folder `folder` and its contents.
QMap<QString, QByteArray> folderFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included too. The QMap is keyed by name, so two snapshots compare
    // regardless of listing order.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, testsupport::readFile(QDir(folder).filePath(name)));
    return files;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }
    void init() { apptest::resetProgramState(); }

    void applicationObject();
    void firstStartInEmptyFolder();
    void secondStartAddsNoRecord();
    void settingsRecord_data();
    void settingsRecord();
    void statusLines_data();
    void statusLines();
    void colours_data();
    void colours();
    void badColourTextGoesToTheErrorReport();
    void unreadableSettingsTable();
    void vtszTableMissingAtALaterStart();
    void dateFormat();
    void mainWindow();
    void menuBar();
    void buttons_data();
    void buttons();
    void captionsFit_data();
    void captionsFit();
    void secondCopyOnAFolderInUse();
    void startAfterACopyWasKilled_data();
    void startAfterACopyWasKilled();
};

void TestStartup::applicationObject()
{
    // Sets the application's name and icon, and loads the translation that makes Qt's own dialog
    // texts Hungarian.
    Program::prepareApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Merovald számla V 3.0.0"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!QIcon(QStringLiteral(":/MAINICON")).isNull());
    // Qt's own dialogs speak Hungarian.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Mégse"));
}

void TestStartup::firstStartInEmptyFolder()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false); // a start that tried to play would fail loudly
    // The sample record takes its year from this date, which is why AKTEV is "2031".
    const shell::FixedToday today(QDate(2031, 3, 4));
    auto program = apptest::startProgram();

    QVERIFY(fomenu && adat && fforras);
    QVERIFY(!cimlap);
    // Checks the top-level windows as well as the global pointer, so no splash window exists at
    // all.
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Tcimlap *>(window));
    QVERIFY(ui::MessageBox::shown().isEmpty());

    for (const QString &name : apptest::tableFileNames())
        QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));

    // The sample issuer.
    const QString system = folder.file(QStringLiteral("System.DBF"));
    // The empty folder gets exactly one settings record, holding the sample issuer.
    QCOMPARE(datatest::recordCount(system), 1u);
    const QList<std::pair<const char *, QString>> sample{
        {"AKTEV", "2031"},
        {"TULAJDONOS", "Demó KFT"},
        {"TULAJDON1", "Bemutató"},
        {"ADOSZAM", "12345678-1-11"},
        {"EUADOSZAM", "HU12345678"},
        {"IRSZAM", "9999"},
        {"VAROS", "9999 Üveghegy"},
        {"CIM", "seholsincs utca -3"},
        {"BANK", "12345678-12345678-12345678"},
        {"ALAIRAS", "Kiállította"},
        {"EUBANK", "XX-12345678-12345678"},
        {"BF_SZAM", "BF 00000000"},
        {"SWIFTKOD", "SW 99999999"},
        {"KELLKESES", "T"},
        {"KELLSZOVEG", "T"},
        {"KELLSOUND", ""},
        {"LEPORELLO", ""},
        {"TELEFON", ""},
    };
    for (const auto &[field, value] : sample)
        QCOMPARE(apptest::storedTexts(system, field), QStringList{value});

    QCOMPARE(settings::aktev, QStringLiteral("2031"));
    QCOMPARE(settings::tulajdonos, QStringLiteral("Demó KFT"));
    QCOMPARE(settings::adoszam, QStringLiteral("12345678-1-11"));
    QCOMPARE(settings::irszam, QStringLiteral("9999"));
    // irszvaros is the postcode, a blank and the stored city: "9999" + " " + "9999 Üveghegy".
    QCOMPARE(settings::irszvaros, QStringLiteral("9999 9999 Üveghegy"));
    QCOMPARE(settings::cim, QStringLiteral("seholsincs utca -3"));
    QCOMPARE(settings::eubank, QStringLiteral("XX-12345678-12345678"));
    QCOMPARE(settings::peldanysz, 2);
    QVERIFY(settings::keseskell && settings::szovegkell);
    QVERIFY(!settings::hangkell && !settings::leporello && !settings::kerekites && !settings::vonalkodkereses
            && !settings::kedvezmenysor && !settings::logokell && !settings::jelszokell);
    QCOMPARE(settings::szszoveg, QStringLiteral("Köszönjük hogy nálunk vásárolt."));
    QCOMPARE(settings::kszoveg,
             QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese. Ezt érvényesítjük."));
    QVERIFY(settings::keresopcio.caseInsensitive && settings::keresopcio.partialKey);

    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Demó KFT 9999 9999 Üveghegy seholsincs utca -3"));
    QCOMPARE(statusTexts(), (QStringList{QStringLiteral("Nyomtatás: leporellóra."),
                                         QStringLiteral("A kedvezmény: nem látható."),
                                         QStringLiteral("Vonalkód keresés: kikapcsolva.")}));

    // Default colours, and the data module has stored them.
    QCOMPARE(colourSettings(), defaults());
    // 0x815E3D is the first default colour. The data module stores it as the text "$00815E3D" in
    // SZIN01.
    QCOMPARE(fomenu->color(), 0x815E3Du);
    QCOMPARE(apptest::storedTexts(folder.file(QStringLiteral("szinek.dbf")), "SZIN01"),
             QStringList{QStringLiteral("$00815E3D")});

    // The registers take the colours the main window loaded; the VTSZ
    // register's table, which it never creates, is there for it.
    for (ui::Form *registerWindow : std::initializer_list<ui::Form *>{fforaktar, fugyfelek, itjsztj, varosok}) {
        QVERIFY(registerWindow);
        QCOMPARE(registerWindow->color(), 0x815E3Du);
    }
    // This table is active because the first start creates itjsztj.dbf; see
    // vtszTableMissingAtALaterStart.
    QVERIFY(itjsztj->table1->isActive());

    // The main window keeps its settings and colour tables open.
    QVERIFY(fomenu->table1->isActive());
    QVERIFY(fomenu->tszinek->isActive());
    QVERIFY(!fomenu->tptabla->isActive());

    // Ending the program clears every global window and module pointer checked here.
    program.reset();
    QVERIFY(!fomenu && !adat && !fforras && !fforaktar && !fugyfelek && !itjsztj && !varosok);
}

void TestStartup::secondStartAddsNoRecord()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    {
        const shell::FixedToday today(QDate(2031, 3, 4));
        // The returned program is discarded, so the first start ends as soon as it has run.
        apptest::startProgram();
    }
    const QString system = folder.file(QStringLiteral("System.DBF"));
    const QByteArray first = testsupport::readFile(system);
    // Values are cleared so the second start must read them back from the table.
    settings::reset();
    const shell::FixedToday nextYear(QDate(2032, 1, 2));
    auto program = apptest::startProgram();
    QCOMPARE(datatest::recordCount(system), 1u);
    // The file is byte for byte the same, and the year stays 2031 although the new date falls in
    // 2032.
    QCOMPARE(testsupport::readFile(system), first);
    QCOMPARE(settings::aktev, QStringLiteral("2031"));
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestStartup::settingsRecord_data()
{
    QTest::addColumn<QList<QVariantMap>>("records");
    QTest::addColumn<QStringList>("storedYears");
    QTest::addColumn<QString>("issuerLine");

    // With a settings table present but empty, the added record gets 2012. In
    // firstStartInEmptyFolder, by contrast, the sample record takes the year of the date. The
    // issuer line is three blanks because all four of its parts are empty.
    QTest::newRow("no record: one is added with the year 2012")
        << QList<QVariantMap>{} << QStringList{"2012"} << "   ";
    QTest::newRow("empty year becomes 2012 and is stored")
        << QList<QVariantMap>{{{"TULAJDONOS", "Kis Bt"}, {"IRSZAM", "1011"}, {"VAROS", "Budapest"}, {"CIM", "Fő utca 1"}}}
        << QStringList{"2012"} << "Kis Bt 1011 Budapest Fő utca 1";
    QTest::newRow("a year is kept whatever the date")
        << QList<QVariantMap>{{{"AKTEV", "2009"}, {"TULAJDONOS", "Kis Bt"}}} << QStringList{"2009"} << "Kis Bt   ";
    QTest::newRow("a year that is no number is kept")
        << QList<QVariantMap>{{{"AKTEV", "20x9"}}} << QStringList{"20x9"} << "   ";
    // Only the first record supplies the settings. Its empty year becomes 2012 and is written
    // back, while the second record's "2011" is left as it was.
    QTest::newRow("the first of several records")
        << QList<QVariantMap>{{{"TULAJDONOS", "Első Kft"}}, {{"AKTEV", "2011"}, {"TULAJDONOS", "Második Kft"}}}
        << QStringList{"2012", "2011"} << "Első Kft   ";
}

void TestStartup::settingsRecord()
{
    QFETCH(QList<QVariantMap>, records);
    QFETCH(QStringList, storedYears);
    QFETCH(QString, issuerLine);

    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    const shell::FixedToday today(QDate(2031, 3, 4));
    apptest::writeSettings(records);
    auto program = apptest::startProgram();

    const QString system = folder.file(QStringLiteral("System.DBF"));
    QCOMPARE(apptest::storedTexts(system, "AKTEV"), storedYears);
    QCOMPARE(settings::aktev, storedYears.first());
    QCOMPARE(fomenu->labtulajdonos->text(), issuerLine);
    // Only the row without records checks that the added record's other fields are empty.
    if (records.isEmpty()) // every other field of the added record is empty
        QCOMPARE(apptest::storedTexts(system, "TULAJDONOS"), QStringList{QString()});
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

// barcode, singleSheets and discount go to LOGIKA2, LEPORELLO and LOGIKA5. The texts follow
// statusTexts' order, and the single-sheet text keeps its trailing blank.
void TestStartup::statusLines_data()
{
    QTest::addColumn<bool>("barcode");
    QTest::addColumn<bool>("singleSheets");
    QTest::addColumn<bool>("discount");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("all off") << false << false << false
                             << QStringList{"Nyomtatás: leporellóra.", "A kedvezmény: nem látható.",
                                            "Vonalkód keresés: kikapcsolva."};
    QTest::newRow("all on") << true << true << true
                            << QStringList{"Nyomtatás: egy lapos papirra. ", "A kedvezmény: látható.",
                                           "Vonalkód keresés: bekapcsolva."};
    QTest::newRow("single sheets only") << false << true << false
                                        << QStringList{"Nyomtatás: egy lapos papirra. ",
                                                       "A kedvezmény: nem látható.",
                                                       "Vonalkód keresés: kikapcsolva."};
}

void TestStartup::statusLines()
{
    QFETCH(bool, barcode);
    QFETCH(bool, singleSheets);
    QFETCH(bool, discount);
    QFETCH(QStringList, texts);

    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // LOGIKA4 and PELDANYSZ are the same in every row; they are checked as kerekites and
    // peldanysz.
    apptest::writeSettings({{{"AKTEV", "2020"}, {"LOGIKA2", barcode}, {"LEPORELLO", singleSheets},
                             {"LOGIKA5", discount}, {"LOGIKA4", true}, {"PELDANYSZ", 3}}});
    auto program = apptest::startProgram();
    QCOMPARE(statusTexts(), texts);
    QCOMPARE(settings::vonalkodkereses, barcode);
    QCOMPARE(settings::leporello, singleSheets);
    QCOMPARE(settings::kedvezmenysor, discount);
    QVERIFY(settings::kerekites);
    QCOMPARE(settings::peldanysz, 3);
}

void TestStartup::colours_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<quint32>>("expected");

    QTest::newRow("no colour table: created empty, defaults used") << false << QList<QStringList>{} << defaults();
    QTest::newRow("empty colour table: defaults, nothing written") << true << QList<QStringList>{} << defaults();
    // The texts mix colour names in any letter case, "$00" hex texts and decimal numbers. For
    // example, "16711680" is decimal for 0xFF0000, and "clRed" is expected as 0x0000FF.
    const QStringList texts{"clRed",     "$00123456", "clwhite", "255",     "$000000FF",
                            "CLSKYBLUE", "clBlack",   "$00FFFFFF", "16711680"};
    const QList<quint32> values{0x0000FF, 0x123456, 0xFFFFFF, 255, 0xFF, 0xF0CAA6, 0, 0xFFFFFF, 0xFF0000};
    QTest::newRow("a record: its nine texts") << true << QList<QStringList>{texts} << values;
    // The second record, all clGreen, is never read; only the first record counts.
    QTest::newRow("two records: the first") << true << QList<QStringList>{texts, QStringList(9, "clGreen")} << values;
}

void TestStartup::colours()
{
    QFETCH(bool, fileExists);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<quint32>, expected);

    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // A later start: the data module does not run its first start.
    if (fileExists)
        apptest::writeColours(records);
    else
        apptest::markFirstStartDone();
    const QString szinek = folder.file(QStringLiteral("szinek.dbf"));
    // The snapshot shows that reading the colours never rewrites an existing table.
    const QByteArray before = fileExists ? testsupport::readFile(szinek) : QByteArray();

    auto program = apptest::startProgram();
    QCOMPARE(colourSettings(), expected);
    QCOMPARE(fomenu->color(), expected.first());
    QVERIFY(ui::MessageBox::shown().isEmpty());
    QVERIFY(QFileInfo::exists(szinek));
    if (fileExists)
        QCOMPARE(testsupport::readFile(szinek), before);
    else
        QCOMPARE(datatest::recordCount(szinek), 0u);
}

void TestStartup::badColourTextGoesToTheErrorReport()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // The third text is not a colour name, so reading stops there after clRed and clLime.
    apptest::writeColours({{"clRed", "clLime", "kék", "clWhite", "clBlack", "clWhite", "clWhite", "clBlack", "clBlue"}});
    auto program = apptest::startProgram();

    QCOMPARE(ui::MessageBox::shown().size(), 1);
    const auto report = ui::MessageBox::shown().first();
    QCOMPARE(report.kind, Kind::ErrorReport);
    QVERIFY2(report.text.contains(QStringLiteral("kék")), qPrintable(report.text));
    // The handler ended at the bad text: the colours before it are read,
    // the rest and the window's background are not.
    QCOMPARE(colourSettings(), (QList<quint32>{0x0000FF, 0x00FF00, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(fomenu->color() != 0x0000FFu);
    // What came before the colours is done, and start-up went on.
    QCOMPARE(statusTexts().last(), QStringLiteral("Vonalkód keresés: kikapcsolva."));
    QVERIFY(adat && fforras && !cimlap);
}

void TestStartup::unreadableSettingsTable()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    const QString system = folder.file(QStringLiteral("System.DBF"));
    {
        QFile damaged(system);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Only these plain bytes are written, so the file cannot be read as a table.
        damaged.write("not a table at all");
    }
    auto program = apptest::startProgram();

    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::shown().first().kind, Kind::ErrorReport);
    QVERIFY(fomenu);
    // The empty year and empty status line show the handler stopped at the settings table.
    QVERIFY(settings::aktev.isEmpty());
    QCOMPARE(fomenu->lleporello->text(), QString());
    // The damaged file is left for the user to rescue; everything after the
    // main window was created as usual.
    QCOMPARE(testsupport::readFile(system), QByteArray("not a table at all"));
    for (const QString &name : apptest::tableFileNames())
        QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));
    QCOMPARE(colourSettings(), defaults());
}

void TestStartup::vtszTableMissingAtALaterStart()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // Only the system1 table is created, so this is a later start and the data module skips its
    // first start.
    datatest::openAndClose(data::tables::system1());
    auto program = apptest::startProgram();

    // Only the first start creates itjsztj.dbf; later, its register's open
    // fails into the error report and the start goes on.
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::shown().first().kind, Kind::ErrorReport);
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("itjsztj.dbf"))));
    QVERIFY(itjsztj && !itjsztj->table1->isActive());
    QVERIFY(varosok && varosok->table1->isActive());
    QVERIFY(fforras && !cimlap);
}

void TestStartup::dateFormat()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    // A different format is set beforehand, so the checks show that start-up replaces it.
    format::setDateSettings({QStringLiteral("dd/mm/yyyy"), QLatin1Char('/'), QStringLiteral("hh:nn"), QLatin1Char('-')});
    auto program = apptest::startProgram();

    const QDate date(2012, 6, 20);
    QCOMPARE(format::dateToStr(date), QStringLiteral("2012.06.20"));
    QCOMPARE(format::strToDate(QStringLiteral("2012.06.20")), date);
    QCOMPARE(format::dateSettings().longTimeFormat, QStringLiteral("yyyy.mm.dd"));
    QCOMPARE(format::dateSettings().timeSeparator, QLatin1Char(':'));
}

void TestStartup::mainWindow()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    auto program = apptest::startProgram();
    fomenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(fomenu));

    QCOMPARE(fomenu->windowTitle(), QStringLiteral("Dravenko V 3.0.0 (  2012.06.20 )"));
    // These are fixed pixel sizes; main sets 96 DPI so they do not depend on the screen.
    QCOMPARE(fomenu->size(), QSize(793, 340));
    // Placed before it shows, while its frame is not known yet: centred to
    // within the frame's width.
    const QRect desktop = fomenu->screen()->availableGeometry();
    // The frame's left width serves as the tolerance. With a 5-pixel frame, for example, each
    // centre may be off by up to 6 pixels.
    const int frame = fomenu->geometry().left() - fomenu->frameGeometry().left();
    QVERIFY(qAbs(fomenu->frameGeometry().center().x() - desktop.center().x()) <= frame + 1);
    QVERIFY(qAbs(fomenu->frameGeometry().center().y() - desktop.center().y()) <= frame + 1);
    QCOMPARE(fomenu->focusWidget(), fomenu->Panel1);
    QCOMPARE(fomenu->Panel1->size(), QSize(96, 90));
    QVERIFY(!fomenu->Image1->pixmap().isNull());
    QVERIFY(fomenu->Image1->hasScaledContents());
    QCOMPARE(fomenu->Panel2->size(), QSize(774, 45));
    QVERIFY(!fomenu->uzenet->isVisible());
    QVERIFY(fomenu->labtulajdonos->font().bold());
    QVERIFY(fomenu->labtulajdonos->font().pointSizeF() > fomenu->Label1->font().pointSizeF());
    QVERIFY(!fomenu->Label1->text().isEmpty());
    for (QLabel *status : {fomenu->lleporello, fomenu->lbizonylaton_kell_kedvezmenysor, fomenu->lvonalkodolvaso})
        QCOMPARE(status->parentWidget(), fomenu->Panel2);
}

void TestStartup::menuBar()
{
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    auto program = apptest::startProgram();
    QStringList lines;
    // Texts are compared exactly, including the trailing blank of MenuItem27.
    dumpMenu(fomenu->MainMenu1->actions(), 0, lines);
    const QStringList expected{
        "MenuItem1 Alapadatok",
        "  MenuItem4 Naptár",
        "  MenuItem5 Számlatétel szótár",
        "  MenuItem6 Ügyfelek",
        "  MenuItem7 Települések",
        "  MenuItem8 VTSZ számok",
        "MenuItem2 Forgalmazás",
        "  MenuItem9 Számlázás",
        "MenuItem10 Listák",
        "  MenuItem11 Kiállított számlák",
        "  MenuItem12 Kifizetetlen számlák",
        "MenuItem16 Special",
        "  MenuItem17 Üzembehelyezés",
        "    MenuItem18 Számlák törlése",
        "  MenuItem24 Áfa konvertálása 25%-ról-ről 27%-ra",
        "MenuItem19 Konverzió",
        "  MenuItem27 Vemplar 1.0.4 ",
        "    MenuItem28 Rendszeradatok",
        "    MenuItem29 Ügyfelek",
        "    MenuItem30 Számlatétel szótár",
        "    MenuItem31 Naptár",
        "    MenuItem32 Települések",
        "MenuItem13 Adatmentések",
        "  MenuItem14 Mentés",
        "  MenuItem15 Betöltés",
        "MenuItem3 Befejezés",
        "  MenuItem23 Kilépés",
    };
    QCOMPARE(lines, expected);
}

void TestStartup::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const QList<std::pair<const char *, const char *>> buttons{
        {"BitBtn1", "Ügyfelek"},   {"Button1", "Számlatétel szótár"},  {"Button3", "Települések"},
        {"Button4", "VTSZ számok"}, {"Button2", "Esemény karton"},     {"BitBtn2", "Beállítás"},
        {"BitBtn4", "Szinek"},     {"BitBtn3", "Információ"},          {"BitBtn5", "Hang"},
        {"Button5", "Számlázás (belföld)"}, {"BitBtn6", "Számlázás (EU)"},
    };
    // Each row is named after the button's object name. Captions are read as UTF-8 for their
    // accents.
    for (const auto &[name, caption] : buttons)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
}

void TestStartup::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    auto program = apptest::startProgram();
    const QAbstractButton *button = testsupport::findButton(fomenu, name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
}

void TestStartup::captionsFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "fomenu";
    QTest::newRow("splash window") << "cimlap";
    QTest::newRow("about box") << "about";
    QTest::newRow("backup window") << "mentes";
}

void TestStartup::captionsFit()
{
    QFETCH(QString, window);
    const testsupport::DataFolder folder;
    const SoundPlayer noPlayer(false);
    auto program = apptest::startProgram();
    // Declared after program, so these windows are destroyed before the program is torn down.
    std::optional<ui::OwnedForm<Tcimlap>> splash;
    std::optional<ui::OwnedForm<Tabout>> aboutBox;
    std::optional<ui::OwnedForm<Tmentes>> backup;
    ui::Form *shown = fomenu;
    if (window == QLatin1String("cimlap"))
        shown = splash.emplace(ui::createForm(cimlap)).get();
    else if (window == QLatin1String("about"))
        shown = aboutBox.emplace(ui::createForm(about, fomenu)).get();
    else if (window == QLatin1String("mentes"))
        shown = backup.emplace(ui::createForm(mentes, fomenu)).get();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    // Every caption is shown whole at the window's own size.
    int checked = 0;
    // Only visible captions count: non-empty labels that do not wrap, and every button.
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        const bool caption = (label && !label->text().isEmpty() && !label->wordWrap())
                             || qobject_cast<QAbstractButton *>(widget);
        if (!caption)
            continue;
        ++checked;
        const QSize needed = widget->sizeHint();
        // A caption is whole if its widget is at least its size hint in both directions. The
        // message names the widget and both sizes.
        QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 shown, %4x%5 needed")
                                .arg(widget->objectName())
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(needed.width())
                                .arg(needed.height())));
        // The whole widget must also lie inside the window.
        QVERIFY(shown->rect().contains(QRect(widget->mapTo(shown, QPoint(0, 0)), widget->size())));
    }
    // At least one caption must have been checked, so an empty window cannot pass.
    QVERIFY(checked > 0);
}

void TestStartup::secondCopyOnAFolderInUse()
{
    const testsupport::DataFolder folder;
    ProgramProcess first(folder.path(), ProgramProcess::Kind::StaysOpen);
    // The first copy has shown its main window, so it holds the folder's lock and has created its
    // tables.
    QVERIFY(first.waitUntilReady());
    QVERIFY(folderLocked(folder.path()));
    const auto before = folderFiles(folder.path());
    QVERIFY(before.contains(QStringLiteral("system1.dbf")));

    ProgramProcess second(folder.path(), ProgramProcess::Kind::ClosesAtOnce);
    // The second copy closes at once. Its one box names the reason and the folder.
    const auto [exitCode, boxes] = second.waitUntilEnded();
    QCOMPARE(exitCode, EXIT_FAILURE);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("A program már fut ezen az adatmappán")), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(folder.path()), qPrintable(boxes.first()));
    // It read and wrote nothing; the first copy goes on with the folder.
    QCOMPARE(folderFiles(folder.path()), before);
    QVERIFY(first.isRunning());
    QVERIFY(folderLocked(folder.path()));
}

void TestStartup::startAfterACopyWasKilled_data()
{
    QTest::addColumn<bool>("soundStillPlaying");
    QTest::newRow("killed") << false;
    // The player it started outlives it and must not keep the folder locked.
    QTest::newRow("killed while its welcome sound plays") << true;
}

void TestStartup::startAfterACopyWasKilled()
{
    QFETCH(bool, soundStillPlaying);
    const testsupport::DataFolder folder;
    // A data folder in use for some time: the kill meets a start that only reads.
    apptest::startProgram();
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", soundStillPlaying}}});
    // A player can be found only in the row that plays sound.
    const SoundPlayer player(soundStillPlaying);
    {
        ProgramProcess killed(folder.path(), ProgramProcess::Kind::Executable);
        // Waits up to two minutes for the real program to take the lock before killing it.
        QVERIFY(QTest::qWaitFor([&] { return folderLocked(folder.path()); }, 120000));
        if (soundStillPlaying)
            QVERIFY(player.waitUntilStarted());
        killed.kill();
    }
    // A flock lock lasts while any descriptor of the open file stays open. A player that inherited
    // that descriptor would keep the folder locked after the kill, which this check rules out.
    QVERIFY(!folderLocked(folder.path()));
    if (soundStillPlaying)
        QVERIFY(!player.finished());
    // The next copy plays no sound of its own.
    apptest::writeSettings({{{"AKTEV", "2012"}, {"KELLSOUND", false}}});

    // The next copy must start cleanly, with no box and a normal exit, and must give up the lock
    // when it closes.
    ProgramProcess next(folder.path(), ProgramProcess::Kind::ClosesAtOnce);
    const auto [exitCode, boxes] = next.waitUntilEnded();
    QCOMPARE(boxes, QStringList());
    QCOMPARE(exitCode, EXIT_SUCCESS);
    QVERIFY(!folderLocked(folder.path()));
}

int main(int argc, char *argv[])
{
    // A copy started by ProgramProcess runs the program's start instead of the tests, before a
    // second application object could be created.
    if (qEnvironmentVariableIsSet(programCopy))
        return runAsProgramCopy(argc, argv);
    QApplication application(argc, argv);
    // Fonts are measured at 96 DPI, so the pixel sizes in mainWindow and captionsFit do not depend
    // on the display.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
