#pragma once

#include <QString>

// Keeps a second copy of the program off a data folder in use. Each copy
// keeps the record counts and the cursors of its tables in memory, so two
// copies on one folder would write over each other's records.
//
// The lock is an advisory lock (flock) on a lock file in the data folder,
// held for the life of this object; the operating system drops it when the
// process ends in any way, so a copy that was killed leaves no lock behind.
// The file itself stays: removing it would let a copy that opened it just
// before lock another file of the same name.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString &dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    bool isHeld() const { return m_descriptor >= 0; }
    // Why the lock is not held, for the user; empty when it is.
    const QString &failure() const { return m_failure; }

    // The lock file's name in the data folder.
    static QString fileName();

private:
    int m_descriptor = -1;
    QString m_failure;
};
