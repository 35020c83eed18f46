/*
 * Sets up the VTSZ register on the in-place register form with its table definition, captions,
 * delete question, sort tags and two grid columns. It adds a "Listáz" button that prints the table
 * through a report template.
 */
#include "registers/Uitjsztj.h"

#include "data/SettingsForReport.h"

#include "data/TableDefinitions.h"

namespace {

// Codes are searched on the tag ckod and names on cnev, and the same two tags are selected again
// for code and name order.
const registers::SearchKeys kSearch{
    QStringLiteral("ckod"), QStringLiteral("KOD"), QStringLiteral("cnev"),
    QStringLiteral("NEV"), QStringLiteral("ckod"), QStringLiteral("cnev"),
};

} // namespace

Titjsztj::Titjsztj(QWidget *parent)
    : InPlaceRegisterForm(parent, kSearch,
                          {data::tables::vtszRegister(), QStringLiteral("VTSZ számok táblázata"),
                           QStringLiteral("Rendezettség"), QStringLiteral("Javítja"),
                           QStringLiteral(" Valóban akarja törölni az adatsort ?"),
                           QStringLiteral("ckod"), QStringLiteral("cnev"),
                           // The code column holds 15 characters: so many can be typed.
                           15, 40,
                           {{QStringLiteral("KOD"), QStringLiteral("Azonosító"), 140, {}, false, {}, {}},
                            {QStringLiteral("NEV"), QStringLiteral("Megnevezése"), 380, {}, false, {}, {}}}}),
      button22(plainButton(QStringLiteral("Listáz"), "button22", this)), frReport1(new report::Report(this))
{
    setObjectName(QStringLiteral("itjsztj"));
    table1->beforeOpen = [this](dbase::Table &t) { table1BeforeOpen(t); };
    frReport1->setObjectName(QStringLiteral("frReport1"));
    frReport1->addDataSet(QStringLiteral("table1"), &frDBDataSet1);
    // The list button goes in at position 3 of the button row the base form builds.
    buttonRow->insertWidget(3, button22);
    connect(button22, &QPushButton::clicked, this, ui::guarded([this] { button22Click(); }));
}

Titjsztj::~Titjsztj() = default;

void Titjsztj::table1BeforeOpen(dbase::Table &DataSet)
{
    data::setDataFolder(DataSet);
}

void Titjsztj::button22Click()
{
    frReport1->loadFromFile(QStringLiteral("vtszlista.lrf"));
    {
        // The settings values are given to the report only while it is prepared; the block ends
        // before the preview is shown.
        const data::SettingsForReport issuer(*frReport1);
        frReport1->prepareReport();
    }
    frReport1->showPreparedReport(this);
}
