/*
 * Creates the invoice-list module's members in declaration order. headerTable sets tmszkifej up
 * from the invoice-header definition with no filter, field passes each column name to
 * data::addLayoutField, and listReport registers frDBDataSet1, declared just above frreport so it
 * already exists. The constructor then makes the table take the data folder on opening.
 */
#include "data/Unyomtatasok.h"

#include "data/TableDefinitions.h"

QPointer<Tnyomtatasok> nyomtatasok;

Tnyomtatasok::Tnyomtatasok(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("nyomtatasok"));
    tmszkifej->beforeOpen = [this](dbase::Table &t) { tmszkifejBeforeOpen(t); };
}

Tnyomtatasok::~Tnyomtatasok() = default;

dbase::Table *Tnyomtatasok::headerTable()
{
    auto *component = new dbase::Table(this);
    component->setObjectName(QStringLiteral("tmszkifej"));
    data::setUpTable(*component, data::tables::invoiceListHeaders());
    component->setFilter(QString());
    component->setFiltered(false);
    return component;
}

dbase::Field *Tnyomtatasok::field(const char *name)
{
    return data::addLayoutField(*tmszkifej, name);
}

report::Report *Tnyomtatasok::listReport()
{
    auto *component = new report::Report(this);
    component->setObjectName(QStringLiteral("frreport"));
    component->setModalPreview(false);
    component->addDataSet(QStringLiteral("tmszkifej"), &frDBDataSet1);
    return component;
}

void Tnyomtatasok::tmszkifejBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}
