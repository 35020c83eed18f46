#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The backup of the data folder's tables.
namespace backup {

// The table files of `dataFolder`: every .dbf with its memo (.dbt) and index
// (.mdx) file, whatever the letter case of the names, sorted by name.
// Subfolders (the earlier program's tables, the backups) are not part of it.
QStringList tableFiles(const QDir &dataFolder);

// The file inside every backup folder that marks it as one this program
// made. Only such a folder is ever replaced by a later backup of its name.
QString markFileName();

// Copies the table files of `dataFolder` into the folder `identifier` inside
// the folder `target` (relative to the data folder, or absolute; created when
// missing). The files are copied into a folder of their own first, which
// gets its name only when every file has arrived whole, so a backup under
// that name is always complete; a backup of the same name made earlier is
// replaced only then, and kept when anything fails.
//
// Nothing but an earlier backup is ever replaced: a file or a folder of that
// name that the program did not make as a backup, the data folder, a folder
// that holds it and anything in it are refused before anything is copied.
//
// Returns an empty text on success, else a message for the user that names
// the file or folder that failed.
QString copyTables(const QDir &dataFolder, const QString &target, const QString &identifier);

} // namespace backup
