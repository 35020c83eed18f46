#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>

namespace testsupport {

// A fresh, empty data folder that the test enters as its working folder for
// its lifetime, and leaves (and removes) afterwards.
class DataFolder
{
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    QString path() const;
    QString file(const QString &name) const; // absolute path of a file in the folder
    bool isValid() const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The shared folder with the dBase fixtures and the reference dumper, or an
// empty string when this checkout has none (a user's clone). When the
// environment sets MEROVALD_REQUIRE_SHARED=1 (CI), its absence is a failure.
QString sharedDir();
QString fixturePath(const QString &relative); // "dbase/idx4.dbf" -> absolute, or empty
bool sharedRequired();

// The reference dumper's path, or empty when it is not built.
QString dbfdumpPath();
// Runs the dumper on `dbfPath` (extra arguments first) and returns its JSON
// output; fails the calling test on a non-zero exit.
QByteArray runDbfdump(const QString &dbfPath, const QStringList &arguments = {});

// The reference table builder's path (dbfbuild), or empty when it is not built.
QString dbfbuildPath();
// Runs the builder on a script (its line language); fails the calling test
// on a non-zero exit. True when it succeeded.
bool runDbfbuild(const QByteArray &script);

QByteArray readFile(const QString &path);

// Limits the size of every file this process writes while it lives, as a
// full disk would: a write past it fails (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

} // namespace testsupport

// Skips the current test (with the reason) when the shared fixtures are
// absent, or fails it when they are required.
#define MEROVALD_REQUIRE_FIXTURES()                                                     \
    do {                                                                                \
        if (testsupport::sharedDir().isEmpty()) {                                       \
            if (testsupport::sharedRequired())                                          \
                QFAIL("the shared fixtures folder is required here but missing");       \
            QSKIP("the shared fixtures folder is absent (set MEROVALD_SHARED_DIR)");    \
        }                                                                               \
    } while (false)

#define MEROVALD_REQUIRE_DBFBUILD()                                                     \
    do {                                                                                \
        if (testsupport::dbfbuildPath().isEmpty()) {                                    \
            if (testsupport::sharedRequired())                                          \
                QFAIL("the reference builder dbfbuild is required here but not built"); \
            QSKIP("the reference builder dbfbuild is not built (set MEROVALD_DBFBUILD)"); \
        }                                                                               \
    } while (false)

#define MEROVALD_REQUIRE_DBFDUMP()                                                      \
    do {                                                                                \
        if (testsupport::dbfdumpPath().isEmpty()) {                                     \
            if (testsupport::sharedRequired())                                          \
                QFAIL("the reference dumper dbfdump is required here but not built");   \
            QSKIP("the reference dumper dbfdump is not built (set MEROVALD_DBFDUMP)");  \
        }                                                                               \
    } while (false)
