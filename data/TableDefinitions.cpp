/*
 * Turns each file's name, layout and tag list into a TableDefinition, applies one to a table
 * component, and builds field objects typed from the component's stored layout. define supplies
 * AutoCreate and no selected tag unless told otherwise, so most definitions differ only in file,
 * layout and tags; the registers and the calendar add "kod", and a few choose Normal or Temporary
 * mode. setUpTable has to run before the field helpers, which read the stored definitions it
 * installs.
 */
#include "data/TableDefinitions.h"

#include "data/Layouts.h"

#include <QtGlobal>

#include <algorithm>

namespace data {

void setDataFolder(dbase::Table &table)
{
    table.setFilePath(dataFolder);
}

void setUpTable(dbase::Table &table, const TableDefinition &definition)
{
    table.setTableName(definition.tableName);
    table.setTableLevel(4);
    table.setStoredDefs(definition.fields);
    table.setIndexDefs(definition.tags);
    table.setOpenMode(definition.openMode);
    table.setIndexName(definition.indexName);
    // Assigned last and simply overwritten: a caller that installs its own handler after this call
    // replaces setDataFolder, so that handler must give the folder itself, as each Tadat handler
    // does.
    table.beforeOpen = setDataFolder;
}

// Worked cases for Numeric or Float: width 12 with 2 decimals gives Float; width 4 without
// decimals gives SmallInt; width 7 gives Integer; width 10 gives LargeInt, since only widths up to
// 9 stay Integer. Decimals are tested first, so N(4,2) is Float, not SmallInt.
dbase::Field::Kind fieldKind(const dbase::FieldDef &def)
{
    using Kind = dbase::Field::Kind;
    switch (def.type) {
    case dbase::FieldType::Character:
        return Kind::Text;
    case dbase::FieldType::Numeric:
    case dbase::FieldType::Float:
        if (def.decimals > 0)
            return Kind::Float;
        if (def.width <= 4)
            return Kind::SmallInt;
        return def.width <= 9 ? Kind::Integer : Kind::LargeInt;
    case dbase::FieldType::Logical:
        return Kind::Logical;
    case dbase::FieldType::Memo:
        return Kind::Memo;
    case dbase::FieldType::Date:
        return Kind::Date;
    }
    // Reached only for a type value the switch does not name; such a column reads as text.
    return Kind::Text;
}

namespace {

dbase::Field *addFieldFor(dbase::Table &table, const dbase::FieldDef &def)
{
    const auto kind = fieldKind(def);
    // Only the text kind passes the stored width (C 30 gives text of 30); every other kind passes
    // 0.
    return table.addField(QString::fromLatin1(def.name), kind, kind == dbase::Field::Kind::Text ? def.width : 0);
}

} // namespace

// A linear search of the stored definitions by exact name; a table not yet given its layout by
// setUpTable has nothing to search.
dbase::Field *addLayoutField(dbase::Table &table, QByteArrayView name)
{
    const auto &defs = table.storedDefs();
    const auto def = std::find_if(defs.cbegin(), defs.cend(),
                                  [name](const dbase::FieldDef &d) { return d.name == name; });
    Q_ASSERT_X(def != defs.cend(), "addLayoutField", "the field is not in the table's layout");
    // With assertions compiled out, an unknown name still yields a field object: a text one of
    // width 0.
    if (def == defs.cend())
        return table.addField(QString::fromLatin1(name), dbase::Field::Kind::Text, 0);
    return addFieldFor(table, *def);
}

QList<dbase::Field *> addLayoutFields(dbase::Table &table)
{
    QList<dbase::Field *> fields;
    for (const auto &def : table.storedDefs())
        fields.append(addFieldFor(table, def));
    return fields;
}

namespace tables {

namespace {

TableDefinition define(const char *fileName, const dbase::FieldDefs &fields, const dbase::TagDefs &tags = {},
                       dbase::OpenMode mode = dbase::OpenMode::AutoCreate, const char *indexName = "")
{
    return {QString::fromUtf8(fileName), fields, tags, mode, QString::fromUtf8(indexName)};
}

} // namespace

TableDefinition settings() { return define("System.DBF", layout::system()); }
TableDefinition ptabla() { return define("ptabla.dbf", layout::ptabla()); }
TableDefinition szinek()
{
    // Temporary mode, where dataModuleSzinek gives the same file and layout AutoCreate.
    return define("szinek.dbf", layout::szinek(), {}, dbase::OpenMode::Temporary);
}

TableDefinition system1() { return define("system1.dbf", layout::system1()); }
TableDefinition dataModuleSzinek() { return define("szinek.dbf", layout::szinek()); }
TableDefinition hang() { return define("hang.dbf", layout::hang()); }
TableDefinition dataModuleUgyfelek() { return define("ugyfelek.dbf", layout::ugyfelek(), layout::ugyfelekTags()); }
TableDefinition dataModuleVarosok()
{
    return define("varosok.dbf", layout::varosok(), layout::varosokTags(), dbase::OpenMode::Temporary);
}
TableDefinition dataModuleItjsztj() { return define("itjsztj.dbf", layout::itjsztj(), layout::itjsztjTags()); }
TableDefinition dataModuleNaptar() { return define("naptar1.dbf", layout::naptar()); }
TableDefinition kulbefej() { return define("kulbefej.dbf", layout::kulbefej(), layout::headerTags()); }
TableDefinition kbtet() { return define("kbtet.dbf", layout::mktet(), layout::kbtetTags()); }
TableDefinition kbtetwork() { return define("kbtetwork.dbf", layout::mktetwork(), layout::kbtetTags()); }

TableDefinition productRegister() { return define("cikktorzs.dbf", layout::cikktorzs(), layout::cikktorzsTags()); }
// customerRegister and townRegister select "kod" at open and carry register tag lists, unlike the
// data module's definitions of the same files, which select no tag.
TableDefinition customerRegister()
{
    return define("ugyfelek.dbf", layout::ugyfelek(), layout::ugyfelekRegisterTags(), dbase::OpenMode::AutoCreate,
                  "kod");
}
TableDefinition vtszRegister()
{
    // Normal mode, so of the two definitions of itjsztj.dbf only dataModuleItjsztj is AutoCreate.
    return define("itjsztj.dbf", layout::itjsztj(), layout::itjsztjTags(), dbase::OpenMode::Normal);
}
TableDefinition townRegister()
{
    return define("varosok.dbf", layout::varosok(), layout::varosokRegisterTags(), dbase::OpenMode::AutoCreate,
                  "kod");
}
TableDefinition calendar()
{
    return define("naptar1.dbf", layout::naptar(), layout::naptarCalendarTags(), dbase::OpenMode::AutoCreate, "kod");
}
TableDefinition stockCard() { return define("forg100.dbf", layout::forg100(), layout::forg100Tags()); }

TableDefinition invoiceHeaders(bool foreign)
{
    return foreign ? define("mszkifej_deviza.dbf", layout::mszkifejDeviza(), layout::headerTags())
                   : define("mszkifej.dbf", layout::mszkifej(), layout::headerTags());
}

TableDefinition invoiceLines(bool foreign)
{
    // Both line files share the mktet layout and lineTags; only the file name depends on foreign.
    return define(foreign ? "mktet_deviza.dbf" : "mktet.dbf", layout::mktet(), layout::lineTags());
}

TableDefinition invoiceWork(bool foreign)
{
    return define(foreign ? "mktetwork_deviza.dbf" : "mktetwork.dbf", layout::mktetwork(), layout::lineTags());
}

TableDefinition domesticEntryWork()
{
    // Same file as invoiceWork(false) but entryWorkTags instead of lineTags, so the tags a missing
    // mktetwork.dbf gets depend on which of the two definitions opens it first.
    return define("mktetwork.dbf", layout::mktetwork(), layout::entryWorkTags());
}

TableDefinition invoiceListHeaders()
{
    // Keeps file, layout and tags of the domestic header definition and changes only the open
    // mode.
    auto definition = invoiceHeaders(false);
    definition.openMode = dbase::OpenMode::Normal;
    return definition;
}

TableDefinition withIndex(TableDefinition definition, const QString &indexName)
{
    // Takes the definition by value, so the caller's copy keeps its own tag;
    // withIndex(invoiceLines(false), "kod") selects "kod" on mktet.dbf.
    definition.indexName = indexName;
    return definition;
}

} // namespace tables

} // namespace data
