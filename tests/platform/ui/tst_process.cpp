/*
 * Tests ui::startDetached with a script named play placed in a temporary directory at the front of
 * PATH. The script echoes its arguments, writes them one per line to args.tmp and renames it to
 * args, so the test never reads a half-written file, then loops until a go file exists and finally
 * touches done. Finding args while done is still missing shows that startDetached returned without
 * waiting. init() removes the marker files, so each data row starts with none of them.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Error.h"
#include "platform/ui/Process.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// A stand-in player on PATH: it writes its arguments to stdout and to a file,
// then waits for the test's go-ahead before it ends, so the test sees that
// the program did not wait for it.
class TestProcess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_bin;
    // The PATH in force before the test, put back in cleanupTestCase.
    QByteArray m_path;

    QString binFile(const QString &name) const { return QDir(m_bin.path()).filePath(name); }

    // Polls for up to ten seconds while processing events; false if the file never appears.
    static bool waitForFile(const QString &path, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return QFile::exists(path); }, timeoutMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        QFile script(binFile(QStringLiteral("play")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "echo \"play: $*\"\n"
                     "printf '%s\\n' \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args\"\n"
                     "while [ ! -e \"$dir/go\" ]; do sleep 0.05; done\n"
                     "touch \"$dir/done\"\n");
        script.close();
        // The script must be executable to be started from a PATH lookup.
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_path = qgetenv("PATH");
        // Prepended, so "play" resolves to this script before any other program of that name.
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }
    void init()
    {
        for (const char *name : {"args", "go", "done", "out"})
            QFile::remove(binFile(QLatin1String(name)));
    }

    void startsTheProgramFromPathWithoutWaiting_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QByteArray>("arguments");
        QTest::newRow("welcome sound") << "play start.wav" << QByteArray("start.wav\n");
        // No shell runs the line: it is split at blanks into "$HOME;touch" and "x", with no
        // variable expansion and no second command.
        QTest::newRow("no shell: its characters are plain text") << "play $HOME;touch x" << QByteArray("$HOME;touch\nx\n");
        QTest::newRow("quoted argument") << "play \"két szó.wav\"" << QByteArray("két szó.wav\n");
    }
    void startsTheProgramFromPathWithoutWaiting()
    {
        QFETCH(QString, commandLine);
        QFETCH(QByteArray, arguments);
        // folder is where a shell running "touch x" would have created x, which the last check
        // looks for.
        testsupport::DataFolder folder;
        ui::startDetached(commandLine);
        QVERIFY(waitForFile(binFile(QStringLiteral("args"))));
        QCOMPARE(testsupport::readFile(binFile(QStringLiteral("args"))), arguments);
        QVERIFY(!QFile::exists(binFile(QStringLiteral("done")))); // still running: nobody waited for it
        QFile go(binFile(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QVERIFY(waitForFile(binFile(QStringLiteral("done"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("x"))));
    }

    void childWritesToTheProgramsOutput()
    {
        // Point our own standard output at a file while the child starts.
        std::fflush(stdout);
        // Flushing first keeps earlier buffered output out of the file; the duplicate lets the
        // real stdout be put back afterwards.
        const int saved = ::dup(STDOUT_FILENO);
        const QByteArray out = QFile::encodeName(binFile(QStringLiteral("out")));
        const int file = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(saved >= 0 && file >= 0);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
        bool started = true;
        // Caught so that stdout is restored before QVERIFY can end the test.
        try {
            ui::startDetached(QStringLiteral("play start.wav"));
        } catch (...) {
            started = false;
        }
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        QVERIFY(started);
        QFile go(binFile(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QVERIFY(waitForFile(binFile(QStringLiteral("done"))));
        // The child inherited the redirected stdout when it started and kept writing there after
        // the test restored its own.
        QCOMPARE(testsupport::readFile(binFile(QStringLiteral("out"))), QByteArray("play: start.wav\n"));
    }

    void missingProgramFailsNamingIt()
    {
        try {
            // The first word names the program; it is not on PATH, so startDetached throws a
            // ui::Error naming it.
            ui::startDetached(QStringLiteral("nincsilyenlejatszo start.wav"));
            QFAIL("no error for a program that is not on PATH");
        } catch (const ui::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("A(z) „nincsilyenlejatszo” program nem található."));
        }
    }
};

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process.moc"
