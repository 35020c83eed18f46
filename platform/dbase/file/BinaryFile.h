#pragma once

#include "platform/dbase/file/DbaseError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <functional>

namespace dbase::detail {

// One change on its way to the disk, as a test that replays a power loss or
// a kill sees it: before the change is made.
struct IoEvent
{
    enum class Kind { Write, Truncate, Sync, Rename, FolderSync };
    Kind kind = Kind::Write;
    QString path;   // the file (for Rename the old name, for FolderSync the folder)
    qint64 offset = 0; // Write: where; Truncate: the new size
    QByteArray data;   // Write: the bytes
    QString target;    // Rename: the new name
};
using IoObserver = std::function<void(const IoEvent &)>;
// Process-wide; an empty function stops observing.
void setIoObserver(IoObserver observer);

// A plain file reached by offset (pread/pwrite), so that no reader keeps a
// shared position and nothing is buffered behind our back: when write()
// returns, the bytes are in the kernel, and sync() puts them on the device.
class BinaryFile
{
public:
    enum class Mode { Read, ReadWrite, CreateNew, CreateTruncate };

    BinaryFile() = default;
    BinaryFile(const QString &path, const QString &displayName, Mode mode);
    ~BinaryFile();
    BinaryFile(BinaryFile &&other) noexcept;
    BinaryFile &operator=(BinaryFile &&other) noexcept;
    BinaryFile(const BinaryFile &) = delete;
    BinaryFile &operator=(const BinaryFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QString &name() const { return m_name; }
    const QString &path() const { return m_path; }
    int handle() const { return m_fd; }
    bool isWritable() const { return m_writable; }

    // A shared or exclusive advisory lock on the whole file, without
    // waiting. Throws when another program holds it or the file system
    // cannot lock at all.
    void lock(bool exclusive);

    qint64 size() const;
    // Up to `length` bytes from `offset`; fewer at the end of the file.
    QByteArray read(qint64 offset, qint64 length) const;
    // Exactly `length` bytes, or DbaseError naming the file.
    void readExact(qint64 offset, char *buffer, qint64 length) const;
    void write(qint64 offset, QByteArrayView data);
    void truncate(qint64 size);
    void sync();
    void close();
    // The modification time, nanoseconds since the epoch; setting it is how
    // a clean close is recognised later (see DbfFile).
    qint64 modified() const;
    void setModified(qint64 nanoseconds);

    // Moves a file over another in the same folder in one step.
    static void rename(const QString &from, const QString &to, const QString &displayName);
    // Makes the folder's entries (files created, renamed) reach the device.
    static void syncFolder(const QString &folder, const QString &displayName);

    [[noreturn]] void fail(const QString &what) const { throw DbaseError(m_name, what); }

private:
    int m_fd = -1;
    bool m_writable = false;
    QString m_name;
    QString m_path;
};

inline quint16 getU16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}
inline quint32 getU32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
        | quint32(quint8(p[3])) << 24;
}
inline void putU16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Today's date as dBase stamps it in headers: year - 1900, month, day.
void putHeaderDate(char *p);

} // namespace dbase::detail
