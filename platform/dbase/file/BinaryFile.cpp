/*
 * Implements the offset-addressed file over POSIX descriptors. Each change (write, truncate, sync,
 * rename, folder sync) is first reported as an IoEvent to the process-wide observer and then made
 * by the system call. Any failure becomes a DbaseError that carries the display name and a message
 * chosen from errno. Reads and writes loop over pread/pwrite, retrying on EINTR and carrying on
 * after partial transfers. Callers therefore get every byte they asked for or an exception; read
 * alone returns short at end of file. The file also holds the header date helper.
 */
#include "platform/dbase/file/BinaryFile.h"

#include <QDate>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbase::detail {

namespace {

// A function-local static is built on first use, so setIoObserver and observe reach the same
// instance whichever runs first.
IoObserver &observer()
{
    static IoObserver instance;
    return instance;
}

// The data is copied into a QByteArray only when an observer is set, because the argument list is
// evaluated inside the if.
void observe(IoEvent::Kind kind, const QString &path, qint64 offset = 0, QByteArrayView data = {},
             const QString &target = {})
{
    if (observer())
        observer()(IoEvent{kind, path, offset, data.toByteArray(), target});
}

// Common errno values get fixed messages, and ENOSPC and EDQUOT share one. Any other value falls
// back to a message that embeds strerror's text.
QString systemError(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("a fájl nem található");
    case EACCES:
    case EPERM: return QStringLiteral("nincs jogosultság a fájlhoz");
    case EEXIST: return QStringLiteral("a fájl már létezik");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("betelt a lemez");
    case EFBIG: return QStringLiteral("a fájl elérte a megengedett legnagyobb méretet");
    case EROFS: return QStringLiteral("a fájlrendszer csak olvasható");
    case EISDIR: return QStringLiteral("ez egy mappa, nem fájl");
    default: return QStringLiteral("a fájl nem érhető el (%1)").arg(QString::fromLocal8Bit(strerror(error)));
    }
}

} // namespace

void setIoObserver(IoObserver o)
{
    observer() = std::move(o);
}

// ReadWrite needs the file to exist, and CreateNew fails with EEXIST when it does. O_CLOEXEC keeps
// the descriptor out of child processes.
BinaryFile::BinaryFile(const QString &path, const QString &displayName, Mode mode)
    : m_writable(mode != Mode::Read), m_name(displayName), m_path(path)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const QByteArray native = QFile::encodeName(path);
    // The truncate is reported before open, because opening with O_TRUNC is itself the change a
    // replay must see.
    if (mode == Mode::CreateTruncate)
        observe(IoEvent::Kind::Truncate, path, 0);
    m_fd = ::open(native.constData(), flags, 0666);
    if (m_fd < 0)
        fail(systemError(errno));
    // A folder can be opened read-only, so fstat rejects it. The descriptor is closed first
    // because the destructor does not run when a constructor throws.
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close();
        fail(systemError(EISDIR));
    }
}

BinaryFile::~BinaryFile()
{
    close();
}

// The source is left at -1, so only one object ever closes the descriptor.
BinaryFile::BinaryFile(BinaryFile &&other) noexcept
    : m_fd(other.m_fd), m_writable(other.m_writable), m_name(std::move(other.m_name)), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

BinaryFile &BinaryFile::operator=(BinaryFile &&other) noexcept
{
    if (this != &other) {
        // The object's own descriptor is closed before it takes the other's; the self-check keeps
        // a self-move from closing the descriptor it would keep.
        close();
        m_fd = other.m_fd;
        m_writable = other.m_writable;
        m_name = std::move(other.m_name);
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

// Setting -1 makes a second call, or the destructor after an explicit close, do nothing.
void BinaryFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 BinaryFile::size() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail(systemError(errno));
    return st.st_size;
}

QByteArray BinaryFile::read(qint64 offset, qint64 length) const
{
    QByteArray out;
    // A negative offset or a non-positive length yields an empty array without touching the file.
    if (length <= 0 || offset < 0)
        return out;
    out.resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, out.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(systemError(errno));
        }
        // pread returning 0 means end of file. For 100 bytes at offset 950 of a 1000-byte file,
        // the loop stops at 50, and the result is truncated to those 50.
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(done);
    return out;
}

// Unlike read, running out of file before `length` bytes is an error, so callers can parse
// fixed-size structures without checking a count.
void BinaryFile::readExact(qint64 offset, char *buffer, qint64 length) const
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(systemError(errno));
        }
        if (n == 0)
            fail(QStringLiteral("a fájl csonka (váratlan fájlvég)"));
        done += n;
    }
}

void BinaryFile::write(qint64 offset, QByteArrayView data)
{
    // The event goes out before any byte is written, so a replaying test can cut the sequence at
    // this write.
    observe(IoEvent::Kind::Write, m_path, offset, data);
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(m_fd, data.data() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("írási hiba: ") + systemError(errno));
        }
        // pwrite may write fewer bytes than asked; the next pass resumes at offset + done.
        done += n;
    }
}

void BinaryFile::truncate(qint64 newSize)
{
    observe(IoEvent::Kind::Truncate, m_path, newSize);
    if (::ftruncate(m_fd, off_t(newSize)) != 0)
        fail(QStringLiteral("írási hiba: ") + systemError(errno));
}

void BinaryFile::sync()
{
    observe(IoEvent::Kind::Sync, m_path);
    // fdatasync flushes the data and only the metadata needed to read it back.
    if (::fdatasync(m_fd) != 0)
        fail(QStringLiteral("írási hiba: ") + systemError(errno));
}

void BinaryFile::lock(bool exclusive)
{
    // LOCK_NB makes flock return at once with EWOULDBLOCK when a conflicting lock is held, and
    // only EINTR repeats the call. Because fail never returns, the cases need no break.
    while (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        switch (errno) {
        case EINTR: continue;
        case EWOULDBLOCK: fail(QStringLiteral("a táblát egy másik program használja"));
        case ENOLCK:
        case ENOSYS:
        case EOPNOTSUPP:
        case EINVAL: fail(QStringLiteral("a fájlrendszer nem támogatja a fájlzárolást, ezért a tábla nem nyitható meg"));
        default: fail(QStringLiteral("a tábla nem zárolható (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
        }
    }
}

qint64 BinaryFile::modified() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail(systemError(errno));
    // Seconds and nanoseconds are folded into one count: 1 s and 500 ns give 1000000500.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void BinaryFile::setModified(qint64 nanoseconds)
{
    // UTIME_OMIT leaves the access time alone. The count is split back into seconds and remainder,
    // so 1000000500 becomes 1 s and 500 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)}};
    if (::futimens(m_fd, times) != 0)
        fail(QStringLiteral("írási hiba: ") + systemError(errno));
}

void BinaryFile::rename(const QString &from, const QString &to, const QString &displayName)
{
    // The call is static, so it throws with the caller's display name rather than through fail.
    observe(IoEvent::Kind::Rename, from, 0, {}, to);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbaseError(displayName, QStringLiteral("írási hiba: ") + systemError(errno));
}

void BinaryFile::syncFolder(const QString &folder, const QString &displayName)
{
    observe(IoEvent::Kind::FolderSync, folder);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw DbaseError(displayName, QStringLiteral("írási hiba: ") + systemError(errno));
    const int result = ::fsync(fd);
    // errno is saved before close, since close may overwrite it.
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) // some file systems cannot sync a folder; nothing more to do there
        throw DbaseError(displayName, QStringLiteral("írási hiba: ") + systemError(error));
}

void putHeaderDate(char *p)
{
    const QDate today = QDate::currentDate();
    // One byte holds the year minus 1900, so the value is clamped to 0..255.
    p[0] = char(qBound(0, today.year() - 1900, 255));
    p[1] = char(today.month());
    p[2] = char(today.day());
}

} // namespace dbase::detail
