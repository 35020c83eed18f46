/*
 * Implements the data module: the constructor routes each component's before-open step to a member
 * handler, two helpers build the components and fields for the member initializers, and
 * DataModuleCreate runs the first-start sequence. That sequence opens and closes components in two
 * batches, writes the default colours between them, and does nothing at all once system1.dbf
 * exists.
 */
#include "data/Uadat.h"

#include "data/Colours.h"
#include "data/SettingsValues.h"

#include <QFileInfo>

#include <array>

// A QPointer, so it reads as null once the module is destroyed instead of pointing at freed
// memory.
QPointer<Tadat> adat;

// Runs after every member initializer, so all components already exist; each lambda replaces the
// setDataFolder handler that setUpTable installed, and the captured this stays valid as long as
// the components, which were created with the module as parent.
Tadat::Tadat(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("adat"));
    tcikktorzs->beforeOpen = [this](dbase::Table &t) { tcikktorzsBeforeOpen(t); };
    tugyfelek->beforeOpen = [this](dbase::Table &t) { tugyfelekBeforeOpen(t); };
    tforg100->beforeOpen = [this](dbase::Table &t) { tforg100BeforeOpen(t); };
    tmszkifej->beforeOpen = [this](dbase::Table &t) { tmszkifejBeforeOpen(t); };
    tmktet->beforeOpen = [this](dbase::Table &t) { tmktetBeforeOpen(t); };
    tmszkifej_deviza->beforeOpen = [this](dbase::Table &t) { tmszkifej_devizaBeforeOpen(t); };
    tmktet_deviza->beforeOpen = [this](dbase::Table &t) { tmktet_devizaBeforeOpen(t); };
    tnaptar->beforeOpen = [this](dbase::Table &t) { tnaptarBeforeOpen(t); };
    tvarosok->beforeOpen = [this](dbase::Table &t) { tvarosokBeforeOpen(t); };
    titjsztj->beforeOpen = [this](dbase::Table &t) { titjsztjBeforeOpen(t); };
    tkulbefej->beforeOpen = [this](dbase::Table &t) { tkulbefejBeforeOpen(t); };
    tkbtet->beforeOpen = [this](dbase::Table &t) { tkbtetBeforeOpen(t); };
    tkbtetwork->beforeOpen = [this](dbase::Table &t) { tkbtetworkBeforeOpen(t); };
    tmktet_devizawork->beforeOpen = [this](dbase::Table &t) { tmktet_devizaworkBeforeOpen(t); };
    tmktetwork->beforeOpen = [this](dbase::Table &t) { tmktetworkBeforeOpen(t); };
    tsystem1->beforeOpen = [this](dbase::Table &t) { tsystem1BeforeOpen(t); };
    tptabla->beforeOpen = [this](dbase::Table &t) { tptablaBeforeOpen(t); };
    tszinek->beforeOpen = [this](dbase::Table &t) { tszinekBeforeOpen(t); };
    thang->beforeOpen = [this](dbase::Table &t) { thangBeforeOpen(t); };
}

Tadat::~Tadat() = default;

dbase::Table *Tadat::table(const QString &name, const data::TableDefinition &definition)
{
    // The module is the parent, so the component lives as long as the module; the object name
    // repeats the member name.
    auto *component = new dbase::Table(this);
    component->setObjectName(name);
    data::setUpTable(*component, definition);
    return component;
}

dbase::Field *Tadat::field(dbase::Table *table, const char *name)
{
    // The component must already be set up by table(), since the lookup reads its stored
    // definitions.
    return data::addLayoutField(*table, name);
}

void Tadat::openAndClose(std::initializer_list<dbase::Table *> tables)
{
    // Opening creates a missing file from the component's own layout and
    // tags; a file that exists is left as it is, tags included.
    for (dbase::Table *component : tables) {
        component->open();
        component->close();
    }
}

// Opens tszinek (AutoCreate, so a missing szinek.dbf is created here), sets the nine settings
// colours to defaultColours, then replaces the table's contents with one record whose SZIN01 to
// SZIN09 hold those values as text.
void Tadat::writeDefaultColours()
{
    tszinek->open();
    settings::setColours(defaultColours);
    // Emptying before the append keeps the table at one record even when szinek.dbf already held
    // rows.
    tszinek->emptyTable();
    tszinek->append();
    const std::array<dbase::Field *, 9> texts{tszinekSZIN01, tszinekSZIN02, tszinekSZIN03, tszinekSZIN04, tszinekSZIN05,
                                              tszinekSZIN06, tszinekSZIN07, tszinekSZIN08, tszinekSZIN09};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i]->setAsString(colourToString(*settings::szinek[i]));
    tszinek->post();
    tszinek->close();
}

void Tadat::DataModuleCreate()
{
    // system1.dbf is created below and nothing deletes it: once it exists the
    // first start has been done, whatever else may be missing.
    if (QFileInfo::exists(QStringLiteral("system1.dbf")))
        return;
    // tszinek is in neither list: writeDefaultColours opens it itself, between the two batches.
    openAndClose({tcikktorzs, tugyfelek, tnaptar, tvarosok, titjsztj, tforg100, tsystem1, tptabla});
    writeDefaultColours();
    openAndClose({thang, tmszkifej, tmktet, tmktetwork, tkulbefej, tkbtet, tkbtetwork, tmszkifej_deviza,
                  tmktet_deviza, tmktet_devizawork});
}

// Does the same as the default handler from setUpTable; because the constructor routes each
// component to its own handler, one file's step can change without touching the others.
void Tadat::tcikktorzsBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tugyfelekBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tforg100BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmszkifejBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmktetBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmszkifej_devizaBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmktet_devizaBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tnaptarBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tvarosokBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::titjsztjBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tkulbefejBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tkbtetBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tkbtetworkBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmktet_devizaworkBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tmktetworkBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tsystem1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tptablaBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::tszinekBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tadat::thangBeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}
