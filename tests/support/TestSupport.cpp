/*
 * Helpers shared by the tests. DataFolder makes the current directory a fresh temporary folder for
 * as long as it lives and then restores the one before. Shared fixtures and the external dbfdump
 * and dbfbuild tools are found through environment variables, and an empty path means they are not
 * available. The run functions start those tools with a 60 second limit and report any failure
 * through QTest::qFail. FileSizeLimit lowers the file size limit so that an oversized write fails
 * with an error instead of ending the process.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace testsupport {

// The previous directory is captured in the initializer list, before the switch. When the
// temporary folder could not be made, the current directory is left as it was.
DataFolder::DataFolder() : m_previous(QDir::currentPath())
{
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

// Restores the directory captured at construction even when the constructor did not switch, so
// nesting two DataFolders unwinds in reverse order.
DataFolder::~DataFolder()
{
    QDir::setCurrent(m_previous);
}

QString DataFolder::path() const
{
    return m_dir.path();
}

QString DataFolder::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

bool DataFolder::isValid() const
{
    return m_dir.isValid();
}

// Only the exact value "1" counts; "yes", "true" or an unset variable all give false.
bool sharedRequired()
{
    return qEnvironmentVariable("MEROVALD_REQUIRE_SHARED") == QLatin1String("1");
}

// A folder counts only if it has a fixtures subfolder. The canonical path resolves links, so paths
// built from it compare equal to canonical paths elsewhere.
QString sharedDir()
{
    const QString dir = qEnvironmentVariable("MEROVALD_SHARED_DIR");
    if (dir.isEmpty() || !QFileInfo(dir + QStringLiteral("/fixtures")).isDir())
        return {};
    return QFileInfo(dir).canonicalFilePath();
}

// Empty when there is no shared folder, so callers can skip rather than open a path that cannot
// exist.
QString fixturePath(const QString &relative)
{
    const QString shared = sharedDir();
    if (shared.isEmpty())
        return {};
    return shared + QStringLiteral("/fixtures/") + relative;
}

// Empty unless the variable names an executable file; tests use that to decide whether to skip.
QString dbfdumpPath()
{
    const QString path = qEnvironmentVariable("MEROVALD_DBFDUMP");
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return {};
    return path;
}

// The file to dump is passed after the caller's arguments. On failure qFail records the error and
// an empty array comes back; the calling test still has to return itself.
QByteArray runDbfdump(const QString &dbfPath, const QStringList &arguments)
{
    QProcess process;
    process.start(dbfdumpPath(), QStringList(arguments) << dbfPath);
    if (!process.waitForFinished(60000)) {
        QTest::qFail("dbfdump did not finish", __FILE__, __LINE__);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QByteArray message = "dbfdump failed on " + dbfPath.toUtf8() + ": " + process.readAllStandardError();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return {};
    }
    return process.readAllStandardOutput();
}

QString dbfbuildPath()
{
    const QString path = qEnvironmentVariable("MEROVALD_DBFBUILD");
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return {};
    return path;
}

// The script goes into a temporary file that is deleted when the folder goes out of scope, which
// is after the process has finished. A short write counts as a failure.
bool runDbfbuild(const QByteArray &script)
{
    QTemporaryDir dir;
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        QTest::qFail("cannot write the dbfbuild script", __FILE__, __LINE__);
        return false;
    }
    file.close();
    QProcess process;
    process.start(dbfbuildPath(), {scriptPath});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QByteArray message = "dbfbuild failed: " + process.readAllStandardError();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The old limit is kept so the destructor can restore it, and only the soft limit is changed. With
// SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test process.
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previous);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

// Undoes the constructor in reverse order: the limit first, then the signal handler.
FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_handler);
}

// An unreadable file and an empty file both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
