#pragma once

#include "data/TableDefinitions.h"
#include "platform/dbase/Table.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the data tests share: reading a created file back through the engine
// and through the reference dumper in one comparable form, and stand-ins for
// the windows that open tables before the data module does.
namespace datatest {

// "NAME C 10 0" per field, in stored order.
QStringList layoutFields(const dbase::FieldDefs &fields);
QStringList storedFields(const QString &dbfPath);
QStringList dumpedFields(const QJsonObject &dump);

// "NAME=EXPRESSION" per tag, joined by blanks.
QString storedTags(const QString &dbfPath);
QString dumpedTags(const QJsonObject &dump);

// The reference dumper's reading of a file.
QJsonObject dump(const QString &dbfPath);

// The text stored in `field` of record `recno`, trailing blanks cut.
QByteArray storedText(const QString &dbfPath, quint32 recno, const char *field);
quint32 recordCount(const QString &dbfPath);

// Opens and closes a component set up from `definition` (which creates a
// missing file in auto-create and temporary mode).
void openAndClose(const data::TableDefinition &definition);

// Every file of the folder with its bytes, for "nothing changed" checks.
QMap<QString, QByteArray> folderContents(const QString &folder);

// What the main window does before the data module exists: creates
// System.DBF with one record when it is missing, and opens szinek.dbf
// (creating it empty); both stay open, as the main window keeps them.
class MainWindowStandIn
{
public:
    MainWindowStandIn();
    dbase::Table table1;
    dbase::Table tszinek;
};

} // namespace datatest
