#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace reporttest {

// A private CUPS scheduler under a temporary folder, touching nothing in
// /etc, with one queue "PDFFILE" that writes every job as a PDF file into
// the folder, set as the default printer. While it lives, CUPS_SERVER in this
// process points at its socket, so the desktop's current printer is that
// queue. Start it before anything in the process talks to CUPS: the CUPS
// library keeps the server it first talked to.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Whether cupsd and lpadmin are installed (Debian: cups, cups-client,
    // cups-filters); the caller skips when not.
    static bool installed();

    // Writes the configuration and points CUPS_SERVER at the socket, without
    // starting the scheduler: until start(), the process sees no printer.
    bool prepare(QString *error);
    // Starts the scheduler and adds the queue as the default printer.
    bool start(QString *error);

    static QString printerName() { return QStringLiteral("PDFFILE"); }
    QString outputFile() const; // the PDF the queue writes
    // Removes the output of earlier jobs.
    void clearOutput() const;
    // Waits until no job is left and the output file is written; false on timeout.
    bool waitForOutput(int timeoutMs) const;
    // How many jobs the queue has finished since the scheduler started.
    int completedJobs() const;
    QString log() const; // the scheduler's error log, for failure messages

private:
    QString path(const QString &relative) const;
    bool run(const QString &program, const QStringList &arguments, QString *error) const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    bool m_prepared = false;
};

} // namespace reporttest
