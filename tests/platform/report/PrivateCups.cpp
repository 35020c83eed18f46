/*
 * Runs a CUPS scheduler of its own inside a temporary folder and drives it with the cupsd, lpadmin
 * and lpstat programs found in fixed system folders. prepare() builds the folder tree and two
 * configuration files, then points CUPS_SERVER at the folder's socket. start() calls prepare() if
 * that is still needed, launches cupsd in the foreground, waits for its socket and adds the queue
 * with lpadmin. The m_cupsd process and the saved CUPS_SERVER value are shared between these steps
 * and the destructor, which stops the scheduler and restores the variable only if prepare()
 * changed it.
 */
#include "tests/platform/report/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace reporttest {

namespace {

// Searches only these four folders, not PATH; an empty result means the program is in none of
// them, which installed() treats as not installed.
QString findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// An existing file is truncated first, so a second prepare() replaces the configuration instead of
// appending to it; false means the open failed or write() reported an error.
bool writeText(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

} // namespace

PrivateCups::PrivateCups()
{
    // Merging stderr into stdout lets start() report everything cupsd printed with a single
    // readAll() when the socket never appears.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
}

PrivateCups::~PrivateCups()
{
    // Asks cupsd to quit with terminate() and waits up to 10 s, then kills it and waits 5 s more;
    // this runs in the destructor body, before the members are destroyed, so QTemporaryDir removes
    // the folder only after cupsd has been stopped.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // m_hadServer tells an earlier empty value apart from no value, so a variable that was unset
    // before prepare() is unset again rather than set to an empty string.
    if (m_prepared) {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_previousServer);
        else
            qunsetenv("CUPS_SERVER");
    }
}

// All three programs must be found; lpstat is needed by waitForOutput() and completedJobs().
bool PrivateCups::installed()
{
    return !findProgram(QStringLiteral("cupsd")).isEmpty() && !findProgram(QStringLiteral("lpadmin")).isEmpty()
           && !findProgram(QStringLiteral("lpstat")).isEmpty();
}

// Joins a relative path onto the temporary folder, e.g. "etc/cupsd.conf" becomes
// <folder>/etc/cupsd.conf.
QString PrivateCups::path(const QString &relative) const
{
    return m_dir.filePath(relative);
}

bool PrivateCups::prepare(QString *error)
{
    // QTemporaryDir creates its folder in the constructor and may fail there; nothing can be
    // placed under it then.
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return false;
    }
    // Filters and backends run as the scheduler's own user, which must reach
    // the spool and output folders inside this one (a temporary folder is
    // private to its owner).
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // mkpath also succeeds when a folder already exists, so calling prepare() a second time does
    // not fail here.
    for (const char *folder : {"etc", "spool", "tmp", "cache", "state", "log", "out"}) {
        if (!QDir().mkpath(path(QLatin1String(folder)))) {
            *error = QStringLiteral("cannot create %1").arg(path(QLatin1String(folder)));
            return false;
        }
    }
    // The queue's backend writes the PDF here as the scheduler's user, so this folder alone is
    // opened to everyone: the mask sets every read, write and execute flag of Qt's permission set.
    QFile::setPermissions(path(QStringLiteral("out")), QFileDevice::Permissions(0x7777));
    const bool written =
        writeText(path(QStringLiteral("etc/cupsd.conf")),
                  QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                      .arg(path(QStringLiteral("cups.sock"))))
        && writeText(path(QStringLiteral("etc/cups-files.conf")),
                     QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                    "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                    "PageLog %1/log/page_log\nFileDevice Yes\n")
                         .arg(m_dir.path()));
    if (!written) {
        *error = QStringLiteral("cannot write the configuration under %1").arg(m_dir.path());
        return false;
    }
    // The raw type and conversion rules are copied from the system configuration only when
    // present; a missing source is skipped, and the result of the copy is not checked.
    for (const char *name : {"raw.types", "raw.convs"}) {
        const QString source = QStringLiteral("/etc/cups/") + QLatin1String(name);
        if (QFileInfo::exists(source))
            QFile::copy(source, path(QStringLiteral("etc/") + QLatin1String(name)));
    }
    // The earlier value is saved before it is overwritten so the destructor can restore it.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", path(QStringLiteral("cups.sock")).toLocal8Bit());
    // Marks the environment as changed, so start() skips preparation and the destructor knows it
    // must restore CUPS_SERVER.
    m_prepared = true;
    return true;
}

// Starts a CUPS command by its resolved path and waits up to 30 s; a timeout, a crash or a nonzero
// exit code counts as failure, and the error then holds the command line, its merged output and
// the tail of the scheduler's log.
bool PrivateCups::run(const QString &program, const QStringList &arguments, QString *error) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findProgram(program), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3\n%4")
                     .arg(program, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()), log());
        return false;
    }
    return true;
}

bool PrivateCups::start(QString *error)
{
    // prepare() runs here only if the caller has not already called it, so a test may prepare
    // early to set CUPS_SERVER and start the scheduler later.
    if (!m_prepared && !prepare(error))
        return false;
    // -f keeps cupsd in the foreground as the child held in m_cupsd, so the object can see it exit
    // and stop it; -c and -s point it at the two files prepare() wrote.
    m_cupsd.start(findProgram(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                   path(QStringLiteral("etc/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10000)) {
        *error = QStringLiteral("cupsd does not start: %1").arg(m_cupsd.errorString());
        return false;
    }
    // Polls every 20 ms for up to 20 s until cupsd creates its socket file, and stops early if
    // cupsd has already exited, reporting what it printed and the tail of its log.
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path(QStringLiteral("cups.sock")))) {
        if (deadline.hasExpired() || m_cupsd.state() == QProcess::NotRunning) {
            *error = QStringLiteral("cupsd did not open its socket: %1\n%2")
                         .arg(QString::fromLocal8Bit(m_cupsd.readAll()), log());
            return false;
        }
        QThread::msleep(20);
    }
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), printerName(), QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + outputFile(), QStringLiteral("-m"),
                QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd")},
               error)
           && run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), printerName()}, error);
}

QString PrivateCups::outputFile() const
{
    return path(QStringLiteral("out/print.pdf"));
}

void PrivateCups::clearOutput() const
{
    // waitForOutput() waits for a nonempty file, so removing the old one lets it see only the
    // output of jobs sent afterwards.
    QFile::remove(outputFile());
}

// Each round runs lpstat -o, which lists unfinished jobs; the queue counts as idle when lpstat
// exits normally with nothing on stdout. It returns true only once the queue is idle and the
// output file is larger than zero bytes, and polls every 50 ms until the deadline.
bool PrivateCups::waitForOutput(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QProcess lpstat;
        lpstat.start(findProgram(QStringLiteral("lpstat")), {QStringLiteral("-o")});
        lpstat.waitForFinished(10000);
        const bool idle = lpstat.exitStatus() == QProcess::NormalExit && lpstat.readAllStandardOutput().trimmed().isEmpty();
        if (idle && QFileInfo(outputFile()).size() > 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Counts the nonblank lines that lpstat -W completed -o prints for the queue; if lpstat fails or
// prints nothing, the count is 0.
int PrivateCups::completedJobs() const
{
    QProcess lpstat;
    lpstat.start(findProgram(QStringLiteral("lpstat")), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                         QStringLiteral("-o"), printerName()});
    lpstat.waitForFinished(10000);
    int jobs = 0;
    for (const QByteArray &line : lpstat.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            ++jobs;
    }
    return jobs;
}

// An unopenable log, e.g. before cupsd has written one, gives an empty string; otherwise at most
// the last 3000 bytes are kept, so failure messages stay short.
QString PrivateCups::log() const
{
    QFile file(path(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The end tells why the last job failed.
    return QString::fromLocal8Bit(file.readAll().right(3000));
}

} // namespace reporttest
