/*
 * Sets up the component view of the forras tables. The header's member initializers build each
 * read-only table and its fields through table() and field(). The constructor then hooks every
 * table's beforeOpen to a handler that points it at the forras subfolder, so the folder is set
 * only when a table opens, not when it is built.
 */
#include "data/Uforras.h"

QPointer<Tfforras> fforras;

namespace {

const QString forrasFolder = QStringLiteral(".\\forras");

} // namespace

Tfforras::Tfforras(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fforras"));
    // The table members are already set here, since default member initializers run before the
    // constructor body.
    fsystem->beforeOpen = [this](dbase::Table &t) { fsystemBeforeOpen(t); };
    fvevok->beforeOpen = [this](dbase::Table &t) { fvevokBeforeOpen(t); };
    fcikktorzs->beforeOpen = [this](dbase::Table &t) { fcikktorzsBeforeOpen(t); };
    fvarosok->beforeOpen = [this](dbase::Table &t) { fvarosokBeforeOpen(t); };
    fnaptar->beforeOpen = [this](dbase::Table &t) { fnaptarBeforeOpen(t); };
}

Tfforras::~Tfforras() = default;

dbase::Table *Tfforras::table(const QString &name, const QString &fileName, int level,
                              const dbase::TagDefs &indexDefs, const QString &indexName)
{
    auto *component = new dbase::Table(this);
    component->setObjectName(name);
    component->setTableName(fileName);
    component->setTableLevel(level);
    component->setOpenMode(dbase::OpenMode::Normal);
    component->setReadOnly(true);
    component->setIndexDefs(indexDefs);
    component->setIndexName(indexName);
    return component;
}

dbase::Field *Tfforras::field(dbase::Table *table, const char *name, dbase::Field::Kind kind, int size)
{
    return table->addField(QString::fromLatin1(name), kind, size);
}

void Tfforras::fsystemBeforeOpen(dbase::Table &DataSet)
{
    DataSet.setFilePath(forrasFolder);
}

void Tfforras::fvevokBeforeOpen(dbase::Table &DataSet)
{
    DataSet.setFilePath(forrasFolder);
}

void Tfforras::fcikktorzsBeforeOpen(dbase::Table &DataSet)
{
    DataSet.setFilePath(forrasFolder);
}

void Tfforras::fvarosokBeforeOpen(dbase::Table &DataSet)
{
    DataSet.setFilePath(forrasFolder);
}

void Tfforras::fnaptarBeforeOpen(dbase::Table &DataSet)
{
    DataSet.setFilePath(forrasFolder);
}
