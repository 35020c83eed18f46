// The set-up scripts, run as a user runs them, with stand-ins for the
// package tools and for CMake on the search path: the missing packages are
// installed as root or through sudo, or named when neither can be done; the
// program is configured for Release once and starts in a data folder whose
// path holds blanks and accented letters.

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empty when the variable is unset; initTestCase then fails before any test runs.
QString sourceDir()
{
    return qEnvironmentVariable("MEROVALD_SOURCE_DIR");
}

// The shell line is put in front so the body runs under /bin/sh. The owner execute bit lets the
// search path find the command. Returns false when the file cannot be opened or its permissions
// cannot be set.
bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + text);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// QFile::copy neither creates folders nor overwrites, so the parent is made first, and a target
// that already exists makes the copy fail.
bool copyInto(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

// A checkout of the scripts and the data files the program takes with it,
// and a folder of stand-in commands that write what they were asked into a log.
class Checkout
{
public:
    // Each step is joined with &&, so after the first failure the later steps are skipped and
    // isValid stays false.
    Checkout()
    {
        m_valid = m_dir.isValid() && QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        const QDir source(sourceDir());
        // The scripts keep their relative paths, which are the paths the tests later pass to
        // start().
        for (const char *script : {"scripts/run.sh", "scripts/packages.sh"})
            m_valid = m_valid && copyInto(source.filePath(QLatin1String(script)), root(QLatin1String(script)));
        // Only .lrf files are copied; an empty reports folder adds nothing and leaves m_valid as
        // it was.
        for (const QString &name : QDir(source.filePath(QStringLiteral("reports"))).entryList({"*.lrf"}, QDir::Files))
            m_valid = m_valid && copyInto(source.filePath(QStringLiteral("reports/") + name), root(QStringLiteral("reports/") + name));
        m_valid = m_valid && copyInto(source.filePath(QStringLiteral("resources/start.wav")), root(QStringLiteral("resources/start.wav")));
        // Packages are installed when their name is in the file "installed".
        m_valid = m_valid && tool("dpkg-query", "for last; do :; done\n"
                                                "/bin/grep -qx \"$last\" \"$FAKE_ROOT/installed\" || exit 1\n"
                                                "printf 'ii '\n");
        // apt-get only logs its arguments, so a test can compare the log with the expected
        // commands in order.
        m_valid = m_valid && tool("apt-get", "echo \"apt-get $*\" >> \"$FAKE_ROOT/log\"\n");
        // id prints FAKE_UID whatever it is asked, so a uid of "0" makes the script act as root.
        m_valid = m_valid && tool("id", "echo \"$FAKE_UID\"\n");
        // sudo logs its own line and then runs the command, so each apt-get run through it shows
        // as "sudo" followed by the apt-get line.
        m_valid = m_valid && tool("sudo", "echo sudo >> \"$FAKE_ROOT/log\"\nexec \"$@\"\n");
        // CMake: the configure step writes the cache as CMake does, the build
        // step puts the program where the build puts it.
        m_valid = m_valid && tool("cmake", "echo \"cmake $*\" >> \"$FAKE_ROOT/log\"\n"
                                           "case \"$1\" in\n"
                                           "-S) mkdir -p \"$4\" && echo 'CMAKE_BUILD_TYPE:STRING=Release' > \"$4/CMakeCache.txt\" ;;\n"
                                           "--build) mkdir -p \"$2/app\" && ln -sf \"$FAKE_PROGRAM\" \"$2/app/merovald\" ;;\n"
                                           "esac\n");
        // PATH holds only bin, so every real command the scripts use must be linked here. An
        // unfound tool gives an empty path, the link fails and the checkout is invalid.
        for (const char *real : {"bash", "env", "grep", "mkdir", "cp", "dirname", "basename", "nproc", "ln", "rm"})
            m_valid = m_valid && QFile::link(QStandardPaths::findExecutable(QLatin1String(real)), bin(QLatin1String(real)));
    }

    bool isValid() const { return m_valid; }
    // With no argument this is the temporary folder itself, which becomes FAKE_ROOT.
    QString root(const QString &relative = {}) const { return QDir(m_dir.path()).filePath(relative); }
    QString bin(const QString &name) const { return root(QStringLiteral("bin/") + name); }
    // Because PATH holds only bin, a removed command cannot be found anywhere.
    void removeTool(const char *name) const { QFile::remove(bin(QLatin1String(name))); }

    // One name per line with a closing newline, to suit the whole-line grep in dpkg-query. An
    // empty list writes one blank line, so no package matches.
    void setInstalled(const QStringList &packages) const
    {
        QFile file(root(QStringLiteral("installed")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(packages.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    // A missing log means nothing was run and gives an empty list. Empty lines are dropped so that
    // this compares equal to QStringList().
    QStringList log() const
    {
        QFile file(root(QStringLiteral("log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The script started with only the stand-ins and the plain tools above on the search path.
    void start(QProcess &process, const QString &script, const QStringList &arguments, const QString &uid,
               const QProcessEnvironment &extra = {}) const
    {
        // Other variables are kept, but PATH is replaced outright rather than extended.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), root(QStringLiteral("bin")));
        environment.insert(QStringLiteral("FAKE_ROOT"), root());
        environment.insert(QStringLiteral("FAKE_UID"), uid);
        environment.insert(QStringLiteral("FAKE_PROGRAM"), QStringLiteral(MEROVALD_PROGRAM));
        // The extra variables come last, so they can override those above, as HOME does.
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        process.setProcessEnvironment(environment);
        // The call does not wait; each caller decides how long to wait and when to kill.
        process.start(root(script), arguments);
    }

private:
    bool tool(const char *name, const QByteArray &body) const { return writeScript(bin(QLatin1String(name)), body); }

    // Removed together with everything in it when the Checkout is destroyed.
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The packages needed to build and start the program.
const QStringList runPackages{"build-essential",       "cmake",             "ninja-build", "qt6-base-dev",
                              "qt6-translations-l10n", "fonts-dejavu-core", "sox"};
// The packages needed only for the tests; a "test" run needs these as well as runPackages.
const QStringList testPackages{"poppler-utils", "cups",         "cups-client",  "cups-filters",
                               "fp-compiler",   "fp-units-rtl", "fp-units-fcl", "fp-units-db"};

// The list is taken by value, so the caller's list stays unchanged. For example, without(all,
// {"cmake", "sox"}) leaves 13 of the 15 names.
QStringList without(QStringList packages, const QStringList &removed)
{
    for (const QString &package : removed)
        packages.removeAll(package);
    return packages;
}

// Stops as soon as the file appears, the process ends or the time runs out; qWait keeps events
// flowing meanwhile. The last check also counts a file written just before the process ended.
bool waitForFile(const QString &path, QProcess &process, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && process.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
        QTest::qWait(100);
    return QFile::exists(path);
}

} // namespace

class TestScripts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!sourceDir().isEmpty(), "MEROVALD_SOURCE_DIR is not set"); }

    void missingPackagesAreInstalled_data();
    void missingPackagesAreInstalled();
    void runStartsInAnyDataFolder_data();
    void runStartsInAnyDataFolder();
};

// Each row gives the uses passed to the script, the uid id reports, whether sudo exists, the
// installed packages, then the expected exit code and log. apt-get update always comes before
// install, and each missing package is listed in the order of the package lists.
void TestScripts::missingPackagesAreInstalled_data()
{
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("sudo");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("named"); // in the message when nothing could be installed

    const QStringList all = runPackages + testPackages;
    QTest::newRow("nothing missing: nothing run") << QStringList{"test"} << "1000" << false << all << 0 << QStringList()
                                                 << QStringList();
    QTest::newRow("as root: apt-get installs what is missing")
        << QStringList{"run"} << "0" << false << without(all, {"cmake", "sox"}) << 0
        << QStringList{"apt-get update -qq", "apt-get install -y --no-install-recommends cmake sox"} << QStringList();
    QTest::newRow("another user: through sudo")
        << QStringList{"run"} << "1000" << true << without(all, {"qt6-base-dev"}) << 0
        << QStringList{"sudo", "apt-get update -qq", "sudo", "apt-get install -y --no-install-recommends qt6-base-dev"}
        << QStringList();
    QTest::newRow("tests need their own packages and those of the program")
        << QStringList{"test"} << "0" << false << without(all, {"cmake", "poppler-utils"}) << 0
        << QStringList{"apt-get update -qq", "apt-get install -y --no-install-recommends cmake poppler-utils"}
        << QStringList();
    QTest::newRow("starting the program needs none of the tests' packages")
        << QStringList{"run"} << "0" << false << runPackages << 0 << QStringList() << QStringList();
    QTest::newRow("neither root nor sudo: the packages are named")
        << QStringList{"run"} << "1000" << false << without(all, {"cmake", "sox"}) << 1 << QStringList()
        << QStringList{"cmake", "sox"};
    QTest::newRow("a use the script does not know") << QStringList{"tests"} << "0" << false << QStringList() << 2
                                                    << QStringList() << QStringList();
}

// The installed list and the removal of sudo must be in place before the script starts, since the
// script reads them while it runs.
void TestScripts::missingPackagesAreInstalled()
{
    QFETCH(QStringList, uses);
    QFETCH(QString, uid);
    QFETCH(bool, sudo);
    QFETCH(QStringList, installed);
    QFETCH(int, exitCode);
    QFETCH(QStringList, log);
    QFETCH(QStringList, named);

    const Checkout checkout;
    QVERIFY(checkout.isValid());
    checkout.setInstalled(installed);
    if (!sudo)
        checkout.removeTool("sudo");
    QProcess process;
    checkout.start(process, QStringLiteral("scripts/packages.sh"), uses, uid);
    QVERIFY(process.waitForFinished(30000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(checkout.log(), log);
    // The blank before each name requires it to appear as its own word in the message.
    for (const QString &package : named)
        QVERIFY2(errors.contains(QLatin1Char(' ') + package), qPrintable(errors));
    // When nothing could be installed, the message must also show the install command the user
    // should run.
    if (!named.isEmpty())
        QVERIFY2(errors.contains(QStringLiteral("apt-get install")), qPrintable(errors));
}

void TestScripts::runStartsInAnyDataFolder_data()
{
    QTest::addColumn<QString>("data"); // DATA, relative to a fresh folder; empty: the default under HOME
    QTest::newRow("blanks") << "Számlázó adatok/2024 év";
    QTest::newRow("accented letters") << "Árvíztűrő/tükörfúrógép.őszi";
    QTest::newRow("the default folder under a home with blanks") << "";
}

// HOME gets a blank and accented letters in its name, so even the default data folder has such a
// path. DATA is set only when the row gives one, so that the script falls back to its default.
void TestScripts::runStartsInAnyDataFolder()
{
    QFETCH(QString, data);
    const Checkout checkout;
    QVERIFY(checkout.isValid());
    checkout.setInstalled(runPackages);
    QTemporaryDir place;
    const QString home = QDir(place.path()).filePath(QStringLiteral("Kovács Éva"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("HOME"), home);
    const QString folder = data.isEmpty() ? QDir(home).filePath(QStringLiteral("merovald-adatok"))
                                          : QDir(place.path()).filePath(data);
    if (!data.isEmpty())
        extra.insert(QStringLiteral("DATA"), folder);

    // A second start checks that an existing build is reused rather than configured again.
    for (int start = 0; start < 2; ++start) {
        // Removing the file makes the wait below see this start's file, not the one left by the
        // previous start.
        QFile::remove(QDir(folder).filePath(QStringLiteral("System.DBF")));
        QProcess program;
        checkout.start(program, QStringLiteral("scripts/run.sh"), {}, QStringLiteral("1000"), extra);
        const bool started = waitForFile(QDir(folder).filePath(QStringLiteral("System.DBF")), program, 120000);
        // The program keeps running once it has started, so it is killed and then reaped before
        // its error output is read.
        program.kill();
        program.waitForFinished();
        QVERIFY2(started, program.readAllStandardError().constData());
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("szamla.lrf"))));
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("start.wav"))));
    }
    // Configured for Release at the first start only; built at each.
    const QStringList log = checkout.log();
    // Two starts give exactly one configure step and two build steps.
    QCOMPARE(log.filter(QStringLiteral("cmake -S")).size(), 1);
    QVERIFY(log.filter(QStringLiteral("cmake -S")).first().contains(QStringLiteral("-DCMAKE_BUILD_TYPE=Release")));
    QCOMPARE(log.filter(QStringLiteral("cmake --build")).size(), 2);
}

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
