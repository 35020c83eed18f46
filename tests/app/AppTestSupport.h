#pragma once

#include "app/Program.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// What the shell's tests share: a program started in the current data folder
// the way the entry starts it, settings and colour tables prepared beforehand,
// and a sound player stand-in on the search path.
namespace apptest {

// Back to the state before any start: settings values, message-box record,
// the date format. Queues a few "go on" answers, so that a box nobody
// expected is recorded (and checked by the test) instead of waiting for a
// click that never comes.
void resetProgramState();

// The entry's creation sequence in the current folder, without the event loop.
std::unique_ptr<Program> startProgram();

// System.DBF with these records (field name -> value) and nothing else.
void writeSettings(const QList<QVariantMap> &records);
// szinek.dbf with one record per list of texts (SZIN01 ... in order); with
// no list, an empty table. Also marks the first start as done (system1.dbf),
// so the data module leaves the colour table alone.
void writeColours(const QList<QStringList> &records);
// Marks the first start as done (system1.dbf), with the VTSZ table that
// only the first start creates; the other tables are left to their windows.
void markFirstStartDone();

// The texts a table file stores in `field`, one per record.
QStringList storedTexts(const QString &dbfPath, const char *field);

// The twenty table files of a data folder.
QStringList tableFileNames();

// Replaces PATH for its lifetime by a folder that holds, when asked for, a
// stand-in `play`: it writes its arguments and its working folder into
// files, then waits for letFinish() before it ends, so a test can see that
// nobody waited for it. Without the stand-in, no `play` can be found.
class SoundPlayer
{
public:
    explicit SoundPlayer(bool installed);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    bool waitUntilStarted(int timeoutMs = 10000) const;
    QStringList arguments() const;
    QString workingFolder() const;
    bool finished() const;
    void letFinish() const;
    bool waitUntilFinished(int timeoutMs = 10000) const;

private:
    QString file(const char *name) const;
    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace apptest
