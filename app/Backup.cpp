/*
 * Makes a backup of the data folder's table files. tableFiles picks each .dbf file with the .dbt
 * and .mdx files of the same base name. copyTables copies them into a hidden temporary folder
 * inside the target folder, writes the mark file there, then renames that folder to its final
 * name. collision and isBackupFolder decide whether an existing entry of that name may be
 * replaced: only a folder whose mark file holds exactly the mark text, and never one that is or
 * holds the data folder.
 */
#include "app/Backup.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

namespace backup {

namespace {

QString suffixOf(const QString &name)
{
    // Lower-cased so that TABLE.DBF and table.dbf match alike; a name without a dot has an empty
    // suffix.
    return QFileInfo(name).suffix().toLower();
}

QString baseOf(const QString &name)
{
    // completeBaseName keeps everything before the last dot, so a.b.dbf has the base a.b and pairs
    // with a.b.mdx.
    return QFileInfo(name).completeBaseName().toLower();
}

// Appended to every failure message of copyTables, after the specific reason.
const QString notMade = QStringLiteral("\nA mentés nem készült el.");

// What the mark file says; a folder is taken for a backup of this program
// only when its mark holds exactly this.
const QByteArray markText = QByteArrayLiteral("Adatmentés: ezt a mappát a számlázó program készítette.\n");

bool isBackupFolder(const QString &path)
{
    const QFileInfo folder(path);
    // A link is refused here and for the mark file below, so a link cannot make some other folder
    // pass as a backup.
    if (folder.isSymLink() || !folder.isDir())
        return false;
    const QFileInfo mark(QDir(path).filePath(markFileName()));
    if (mark.isSymLink() || !mark.isFile())
        return false;
    QFile file(mark.filePath());
    // Reading one byte more than the mark means a file with anything after the mark text compares
    // unequal.
    return file.open(QIODevice::ReadOnly) && file.read(markText.size() + 1) == markText;
}

// True when `path` is the data folder or a folder that holds it, also when
// reached through a link.
bool holdsDataFolder(const QString &path, const QString &dataFolder)
{
    // canonicalFilePath resolves links and is empty for a path that does not exist, which then
    // counts as not holding the data folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || dataFolder.isEmpty())
        return false;
    // The slash keeps /data/a from being taken as holding /data/ab; a root path already ends in
    // one.
    const QString prefix = canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
    return canonical == dataFolder || dataFolder.startsWith(prefix);
}

// Why the backup may not take the name `path`, or an empty text when the
// name is free or holds an earlier backup of this program.
QString collision(const QString &path, const QString &dataFolder)
{
    const QFileInfo existing(path);
    // A dangling link does not exist yet still occupies the name, so it goes on to the checks
    // below and is refused.
    if (!existing.exists() && !existing.isSymLink())
        return {};
    // Checked before the mark, so even a marked folder is refused when it is or holds the data
    // folder.
    if (holdsDataFolder(path, dataFolder)) {
        return QStringLiteral("A(z) „%1” az adatmappa, vagy az adatmappa van benne: a mentés nem írhatja felül.")
            .arg(path);
    }
    if (isBackupFolder(path))
        return {};
    return QStringLiteral("A(z) „%1” már létezik, és nem a program korábbi mentése, ezért a mentés nem írja "
                          "felül. Adjon meg más mentési azonosítót vagy más helyet.")
        .arg(path);
}

bool writeMark(const QString &folder)
{
    QFile mark(QDir(folder).filePath(markFileName()));
    // NewOnly fails when a mark file is already there; every byte must be written and flushed
    // before the folder passes isBackupFolder.
    return mark.open(QIODevice::WriteOnly | QIODevice::NewOnly) && mark.write(markText) == markText.size()
           && mark.flush();
}

} // namespace

QString markFileName()
{
    return QStringLiteral(".adatmentes");
}

QStringList tableFiles(const QDir &dataFolder)
{
    // Hidden is included so tables with dot names count too; the sort gives the order of the
    // returned list.
    const QStringList names = dataFolder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QSet<QString> tables;
    // A first pass collects the .dbf bases, so x.mdx without an x.dbf is left out.
    for (const QString &name : names) {
        if (suffixOf(name) == QLatin1String("dbf"))
            tables.insert(baseOf(name));
    }
    QStringList files;
    for (const QString &name : names) {
        const QString suffix = suffixOf(name);
        const bool tablePart = suffix == QLatin1String("dbf") || suffix == QLatin1String("dbt")
                               || suffix == QLatin1String("mdx");
        if (tablePart && tables.contains(baseOf(name)))
            files.append(name);
    }
    return files;
}

QString copyTables(const QDir &dataFolder, const QString &target, const QString &identifier)
{
    if (target.isEmpty())
        return QStringLiteral("Nincs megadva, hova készüljön a mentés.") + notMade;
    // "." and ".." would name the target folder or its parent rather than a new folder inside it.
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')) || identifier == QLatin1String(".")
        || identifier == QLatin1String(".."))
        return QStringLiteral("A mentési azonosító nem lehet üres, és nem tartalmazhat „/” jelet.") + notMade;

    const QStringList files = tableFiles(dataFolder);
    if (files.isEmpty())
        return QStringLiteral("Az adatmappában (%1) nincs menthető tábla.").arg(dataFolder.absolutePath()) + notMade;

    // absoluteFilePath keeps an absolute target and resolves a relative one against the data
    // folder.
    const QString targetPath = QDir::cleanPath(dataFolder.absoluteFilePath(target));
    const QString finalPath = QDir(targetPath).filePath(identifier);
    // Canonical, to compare with the canonical paths of holdsDataFolder through links.
    const QString liveFolder = QFileInfo(dataFolder.absolutePath()).canonicalFilePath();
    // Refused before anything is made, and checked again just before the
    // earlier backup is set aside.
    if (const QString refused = collision(finalPath, liveFolder); !refused.isEmpty())
        return refused + notMade;

    if (!QDir().mkpath(targetPath) || !QFileInfo(targetPath).isDir())
        return QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(targetPath) + notMade;
    const QDir targetFolder(targetPath);

    // Inside the target folder, so the final rename stays on one file system; on any early return
    // QTemporaryDir removes the copy with its content.
    QTemporaryDir copy(targetFolder.filePath(QLatin1Char('.') + identifier + QStringLiteral("-XXXXXX")));
    if (!copy.isValid())
        return QStringLiteral("A(z) „%1” mappába nem lehet írni.").arg(targetPath) + notMade;
    for (const QString &name : files) {
        const QString source = dataFolder.filePath(name);
        const QString destination = QDir(copy.path()).filePath(name);
        QFile file(source);
        const bool copied = file.copy(destination);
        // The size check catches a copy that ended short without an error.
        if (!copied || QFileInfo(destination).size() != QFileInfo(source).size()) {
            const QString reason = copied ? QStringLiteral("a másolat hiányos") : file.errorString();
            return QStringLiteral("A(z) „%1” fájl nem menthető ide: %2 (%3).").arg(name, finalPath, reason)
                   + notMade;
        }
    }
    if (!writeMark(copy.path()))
        return QStringLiteral("A(z) „%1” mappába nem lehet írni.").arg(targetPath) + notMade;

    // An earlier backup of the same name is set aside, not deleted, until
    // the new one has its name; it goes when `previous` does.
    std::optional<QTemporaryDir> previous;
    QString previousPath;
    if (QFileInfo::exists(finalPath) || QFileInfo(finalPath).isSymLink()) {
        // Checked again, since the entry may have changed while the files were being copied.
        if (const QString refused = collision(finalPath, liveFolder); !refused.isEmpty())
            return refused + notMade;
        previous.emplace(targetFolder.filePath(QLatin1Char('.') + identifier + QStringLiteral("-regi-XXXXXX")));
        previousPath = QDir(previous->path()).filePath(identifier);
        if (!previous->isValid() || !QDir().rename(finalPath, previousPath))
            return QStringLiteral("A korábbi „%1” mentés nem cserélhető le.").arg(finalPath) + notMade;
    }
    if (!QDir().rename(copy.path(), finalPath)) {
        if (!previousPath.isEmpty())
            QDir().rename(previousPath, finalPath);
        return QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(finalPath) + notMade;
    }
    // The folder now lives at finalPath; this keeps the destructor from acting on its old path.
    copy.setAutoRemove(false);
    return {};
}

} // namespace backup
