/*
 * Sets up the town register window on InPlaceRegisterForm, which takes the table, captions, sort
 * tags and grid columns from the constructor's settings. This class adds only the data folder hook
 * and the Enter step from code to name.
 */
#include "registers/Uvarosok.h"

#include "data/TableDefinitions.h"
#include "platform/ui/Keys.h"

namespace {

// Postcode and town-name search keys, each as an index tag and a field name.
const registers::SearchKeys kSearch{
    QStringLiteral("kod"), QStringLiteral("KOD"), QStringLiteral("cnev"),
    QStringLiteral("NEV"), QStringLiteral("ckod"), QStringLiteral("cnev"),
};

} // namespace

Tvarosok::Tvarosok(QWidget *parent)
    : InPlaceRegisterForm(parent, kSearch,
                          {data::tables::townRegister(), QStringLiteral("Települések táblázata"),
                           QStringLiteral("Rendezettség váltás"), QStringLiteral("Javít"),
                           QStringLiteral(" Valoban akarja törölni az adatsort ?"),
                           QStringLiteral("kod"), QStringLiteral("cnev"), 4, 25,
                           {{QStringLiteral("KOD"), QStringLiteral("Irszám"), 70, {}, false, {}, {}},
                            {QStringLiteral("NEV"), QStringLiteral("Település neve"), 380, {}, false, {}, {}}}})
{
    setObjectName(QStringLiteral("varosok"));
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    // Enter in the postcode box moves on to the name box, the order in which a town is typed.
    ui::onKeyPress(DBE_kod, [this](QChar &key) { DBE_kodKeyPress(key); });
    // Keys that no control of the window takes search as well.
    ui::onKeyPress(this, [this](QChar &key) { DBGrid1KeyPress(key); });
}

Tvarosok::~Tvarosok() = default;

void Tvarosok::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Tvarosok::DBE_kodKeyPress(QChar &Key)
{
    if (Key == QChar(ui::key::Enter))
        DBE_nev->setFocus(Qt::OtherFocusReason);
}
