#include "platform/dbase/file/BinaryFile.h"

#include <QDate>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbase::detail {

namespace {

QString systemError(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("a fájl nem található");
    case EACCES:
    case EPERM: return QStringLiteral("nincs jogosultság a fájlhoz");
    case EEXIST: return QStringLiteral("a fájl már létezik");
    case ENOSPC: return QStringLiteral("betelt a lemez");
    case EISDIR: return QStringLiteral("ez egy mappa, nem fájl");
    default: return QStringLiteral("a fájl nem érhető el (%1)").arg(QString::fromLocal8Bit(strerror(error)));
    }
}

} // namespace

BinaryFile::BinaryFile(const QString &path, const QString &displayName, Mode mode)
    : m_name(displayName)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const QByteArray native = QFile::encodeName(path);
    m_fd = ::open(native.constData(), flags, 0666);
    if (m_fd < 0)
        fail(systemError(errno));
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

BinaryFile::BinaryFile(BinaryFile &&other) noexcept
    : m_fd(other.m_fd), m_name(std::move(other.m_name))
{
    other.m_fd = -1;
}

BinaryFile &BinaryFile::operator=(BinaryFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        other.m_fd = -1;
    }
    return *this;
}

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
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(done);
    return out;
}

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
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(m_fd, data.data() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("írási hiba: ") + systemError(errno));
        }
        done += n;
    }
}

void BinaryFile::truncate(qint64 newSize)
{
    if (::ftruncate(m_fd, off_t(newSize)) != 0)
        fail(QStringLiteral("írási hiba: ") + systemError(errno));
}

void BinaryFile::sync()
{
    if (::fdatasync(m_fd) != 0)
        fail(QStringLiteral("írási hiba: ") + systemError(errno));
}

void putHeaderDate(char *p)
{
    const QDate today = QDate::currentDate();
    p[0] = char(qBound(0, today.year() - 1900, 255));
    p[1] = char(today.month());
    p[2] = char(today.day());
}

} // namespace dbase::detail
