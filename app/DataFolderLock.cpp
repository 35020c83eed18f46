/*
 * Takes an exclusive, non-blocking flock on a lock file in the data folder when the object is
 * built, and keeps the descriptor open until destruction, when closing it drops the lock. On
 * failure the descriptor stays -1 and a user message tells apart a lock file that cannot be made,
 * a lock held elsewhere, a file system without locking and any other error.
 */
#include "app/DataFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString DataFolderLock::fileName()
{
    return QStringLiteral(".szamla.lock");
}

DataFolderLock::DataFolderLock(const QString &dataFolder)
{
    const QString path = QDir(dataFolder).filePath(fileName());
    // Close-on-exec: a child (the sound player) must not inherit the lock
    // and hold the folder after the program has ended.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        m_failure = QStringLiteral("Az adatmappában (%1) nem hozható létre a zárolófájl (%2): %3.\n"
                                   "A program nem indul el.")
                        .arg(QDir::toNativeSeparators(dataFolder), fileName(), systemError(errno));
        return;
    }
    int result = 0;
    do {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; a call cut
        // short by a signal is retried.
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            m_failure = QStringLiteral("A program már fut ezen az adatmappán: %1\n"
                                       "Egy adatmappán egyszerre csak egy példánya dolgozhat, ez a példány "
                                       "ezért nem indul el.")
                            .arg(QDir::toNativeSeparators(dataFolder));
        } else if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
            m_failure = QStringLiteral("Az adatmappa (%1) fájlrendszere nem támogatja a fájlok zárolását (%2), "
                                       "így nem zárható ki, hogy a program egy másik példánya is dolgozzon rajta.\n"
                                       "A program nem indul el.")
                            .arg(QDir::toNativeSeparators(dataFolder), systemError(error));
        } else {
            m_failure = QStringLiteral("Az adatmappa (%1) nem zárolható: %2.\nA program nem indul el.")
                            .arg(QDir::toNativeSeparators(dataFolder), systemError(error));
        }
        return;
    }
    // Stored only once the lock is held, so isHeld and the destructor see -1 after every failure.
    m_descriptor = descriptor;
}

DataFolderLock::~DataFolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor); // drops the lock
}
