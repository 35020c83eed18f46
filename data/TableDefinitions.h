#pragma once

#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/FieldTypes.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// How each table component of the program reaches its file: the file name,
// the layout and tags it creates a missing file with, its open mode and the
// tag it selects when it opens. A window sets up its component from one of
// these and then lists its own field objects (or takes the whole layout).
namespace data {

struct TableDefinition
{
    QString tableName;
    dbase::FieldDefs fields;
    dbase::TagDefs tags;
    dbase::OpenMode openMode = dbase::OpenMode::AutoCreate;
    QString indexName; // selected at open; empty: record order
};

// The data folder every component of the program opens its file in.
inline const QString dataFolder = QStringLiteral(".\\");

// The before-open step every component shares: the data folder as its folder.
void setDataFolder(dbase::Table &table);

// Gives `table` the definition: table level 4, stored field and index
// definitions, open mode, selected tag, and a before-open handler that gives
// the data folder (a window that names its own handler replaces it).
void setUpTable(dbase::Table &table, const TableDefinition &definition);

// The field object kind a stored column reads as: C n -> text of n bytes,
// N(9,0) -> integer, N(4,0) -> small integer, N with decimals -> floating
// point, L, M, D as themselves.
dbase::Field::Kind fieldKind(const dbase::FieldDef &def);

// One field object typed by the table's stored layout. The name must be in
// that layout.
dbase::Field *addLayoutField(dbase::Table &table, QByteArrayView name);
// A field object for every stored column, in stored order.
QList<dbase::Field *> addLayoutFields(dbase::Table &table);

// The components that create or open each file. Where a window and the data
// module create the same file alike, they share one definition.
namespace tables {

// The main window.
TableDefinition settings(); // table1: System.DBF, creates it
TableDefinition ptabla();   // tptabla (and the data module's): ptabla.dbf
TableDefinition szinek();   // tszinek: szinek.dbf, temporary mode

// The data module's own.
TableDefinition system1();
TableDefinition dataModuleSzinek(); // auto-create
TableDefinition hang();
TableDefinition dataModuleUgyfelek(); // tags CKOD, CNEV, KOD, NEV1
TableDefinition dataModuleVarosok();  // temporary mode, NEV = NEV
TableDefinition dataModuleItjsztj();  // the only creator of itjsztj.dbf
TableDefinition dataModuleNaptar();   // no tags
TableDefinition kulbefej();
TableDefinition kbtet();
TableDefinition kbtetwork();

// Registers, the calendar and the stock card (the data module creates
// cikktorzs.dbf and forg100.dbf the same way).
TableDefinition productRegister();  // cikktorzs.dbf, no tag at open
TableDefinition customerRegister(); // ugyfelek.dbf, tags KOD, NEV1, CKOD, CNEV; "kod" at open
TableDefinition vtszRegister();     // itjsztj.dbf, normal mode: never creates it
TableDefinition townRegister();     // varosok.dbf, NEV = UPPER(NEV); "kod" at open
TableDefinition calendar();         // naptar1.dbf with four tags; "kod" at open
TableDefinition stockCard();        // forg100.dbf

// Invoices. The registers select "kod" on all three of theirs; the data
// module and the entry windows select no tag. `foreign`: the "_deviza" set.
TableDefinition invoiceHeaders(bool foreign);
TableDefinition invoiceLines(bool foreign);
TableDefinition invoiceWork(bool foreign);      // the data module's and the foreign entry window's
TableDefinition domesticEntryWork();            // the domestic entry window: tags KOD and CIKKSZAM only
TableDefinition invoiceListHeaders();           // the invoice lists: mszkifej.dbf, normal mode

// The same definitions with the tag "kod" selected at open, as the invoice
// registers hold them.
TableDefinition withIndex(TableDefinition definition, const QString &indexName);

} // namespace tables

} // namespace data
