/*
 * Helpers for the data tests that describe a table's layout from three sources in one common form,
 * so that they can be compared as string lists: an in-code field definition list, a DBF file's own
 * header, and the JSON that testsupport::runDbfdump prints for that file. Index tags are described
 * the same way, as "name=expression" pairs. The helpers also read one field's stored bytes, count
 * records, open and close a table built from a definition, and take a snapshot of every file in a
 * folder. MainWindowStandIn opens the settings and colour tables. When System.DBF is absent, it
 * first gives the settings table one record.
 */
#include "DataTestSupport.h"

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace datatest {

namespace {

// Gives one line per field as name, type letter, width and decimals separated by blanks; for
// example "KOD", 'C', 10, 0 gives "KOD C 10 0". Each of the three layout readers uses it, so their
// lists compare element by element.
QString describe(const QByteArray &name, char type, int width, int decimals)
{
    return QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(name), QChar::fromLatin1(type)).arg(width).arg(decimals);
}

} // namespace

QStringList layoutFields(const dbase::FieldDefs &fields)
{
    QStringList out;
    for (const auto &f : fields)
        out << describe(f.name, static_cast<char>(f.type), f.width, f.decimals);
    return out;
}

QStringList storedFields(const QString &dbfPath)
{
    const auto file = dbase::DbfFile::open(dbfPath);
    QStringList out;
    for (const auto &f : file->fields())
        out << describe(f.name, static_cast<char>(f.type), f.width, f.decimals);
    return out;
}

QStringList dumpedFields(const QJsonObject &dump)
{
    QStringList out;
    for (const auto &value : dump.value(QLatin1String("fields")).toArray()) {
        const auto f = value.toObject();
        out << describe(f.value(QLatin1String("name")).toString().toLatin1(),
                        f.value(QLatin1String("type")).toString().toLatin1().at(0), f.value(QLatin1String("size")).toInt(),
                        f.value(QLatin1String("decimals")).toInt());
    }
    return out;
}

QString storedTags(const QString &dbfPath)
{
    const auto file = dbase::DbfFile::open(dbfPath);
    QStringList out;
    for (int i = 0; i < file->tagCount(); ++i)
        out << QString::fromLatin1(file->tag(i).name + '=' + file->tag(i).expression);
    // The tags keep the order the file gives them and are joined by single blanks, so the result
    // compares with dumpedTags as a plain string.
    return out.join(QLatin1Char(' '));
}

QString dumpedTags(const QJsonObject &dump)
{
    QStringList out;
    for (const auto &value : dump.value(QLatin1String("tags")).toArray()) {
        const auto t = value.toObject();
        out << t.value(QLatin1String("name")).toString() + QLatin1Char('=')
                + t.value(QLatin1String("expression")).toString();
    }
    return out.join(QLatin1Char(' '));
}

QJsonObject dump(const QString &dbfPath)
{
    return QJsonDocument::fromJson(testsupport::runDbfdump(dbfPath)).object();
}

QByteArray storedText(const QString &dbfPath, quint32 recno, const char *field)
{
    const auto file = dbase::DbfFile::open(dbfPath);
    const int column = file->fieldIndex(field);
    // A field the file lacks gives a readable marker instead of failing, so a mismatch shows up in
    // the test's comparison.
    if (column < 0)
        return "<no such field>";
    return dbase::codec::text(file->readRecord(recno), file->fields().at(column));
}

quint32 recordCount(const QString &dbfPath)
{
    return dbase::DbfFile::open(dbfPath)->recordCount();
}

void openAndClose(const data::TableDefinition &definition)
{
    dbase::Table table;
    data::setUpTable(table, definition);
    table.open();
    table.close();
}

QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        contents.insert(name, testsupport::readFile(dir.filePath(name)));
    return contents;
}

MainWindowStandIn::MainWindowStandIn()
{
    data::setUpTable(table1, data::tables::settings());
    // This is checked before table1.open() so that it reflects the folder as it was before the
    // table was opened.
    const bool missing = !QFileInfo::exists(QStringLiteral("System.DBF"));
    table1.open();
    if (missing) {
        table1.append();
        table1.fieldByName(QStringLiteral("AKTEV"))->setAsString(QStringLiteral("2024"));
        table1.fieldByName(QStringLiteral("TULAJDONOS"))->setAsString(QStringLiteral("Demó KFT "));
        table1.post();
    }
    data::setUpTable(tszinek, data::tables::szinek());
    tszinek.open();
}

} // namespace datatest
