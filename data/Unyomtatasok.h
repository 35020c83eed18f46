#pragma once

#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSet.h"

#include <QObject>
#include <QPointer>

// The invoice lists' data module: the domestic invoice headers for the list
// templates and the report that shows them. Each list command creates its
// own instance and frees it when the list's preview closes.
//
// The header table opens only when the report is prepared. It never creates
// mszkifej.dbf (the first start has made it), selects no tag, so the
// templates see the headers in stored order, and has no filter until the
// list command sets one before the table opens.
class Tnyomtatasok : public QObject
{
    Q_OBJECT

public:
    explicit Tnyomtatasok(QObject *parent = nullptr);
    ~Tnyomtatasok() override;

    void tmszkifejBeforeOpen(dbase::Table &DataSet);

private:
    dbase::Table *headerTable();
    dbase::Field *field(const char *name);
    report::Report *listReport();

public:
    dbase::Table *const tmszkifej = headerTable();
    // Every stored column of the domestic header but ALAP27: the templates
    // read nothing else.
    dbase::Field *const tmszkifejKOD = field("KOD");
    dbase::Field *const tmszkifejNEV = field("NEV");
    dbase::Field *const tmszkifejAVKOD = field("AVKOD");
    dbase::Field *const tmszkifejUIKOD = field("UIKOD");
    dbase::Field *const tmszkifejEGYEDIVEVO = field("EGYEDIVEVO");
    dbase::Field *const tmszkifejBIZSZAM = field("BIZSZAM");
    dbase::Field *const tmszkifejAFA_ERTEK = field("AFA_ERTEK");
    dbase::Field *const tmszkifejSZAMLFT = field("SZAMLFT");
    dbase::Field *const tmszkifejKEDVEZMENY = field("KEDVEZMENY");
    dbase::Field *const tmszkifejPOTL_FT = field("POTL_FT");
    dbase::Field *const tmszkifejPOTL_NKELL = field("POTL_NKELL");
    dbase::Field *const tmszkifejDATUM = field("DATUM");
    dbase::Field *const tmszkifejTELJ_DAT = field("TELJ_DAT");
    dbase::Field *const tmszkifejFIZ_HAT = field("FIZ_HAT");
    dbase::Field *const tmszkifejFIZMOD = field("FIZMOD");
    dbase::Field *const tmszkifejRENDMOD = field("RENDMOD");
    dbase::Field *const tmszkifejRENDNEV = field("RENDNEV");
    dbase::Field *const tmszkifejDCSEKKSZAM = field("DCSEKKSZAM");
    dbase::Field *const tmszkifejSZLSZAM = field("SZLSZAM");
    dbase::Field *const tmszkifejFKOD = field("FKOD");
    dbase::Field *const tmszkifejSZURO = field("SZURO");
    dbase::Field *const tmszkifejTELJESITVE = field("TELJESITVE");
    dbase::Field *const tmszkifejLEZARVA = field("LEZARVA");
    dbase::Field *const tmszkifejSTORNO = field("STORNO");
    dbase::Field *const tmszkifejAVNEV1 = field("AVNEV1");
    dbase::Field *const tmszkifejAVNEV2 = field("AVNEV2");
    dbase::Field *const tmszkifejAVCIM = field("AVCIM");
    dbase::Field *const tmszkifejAVIRSZAM = field("AVIRSZAM");
    dbase::Field *const tmszkifejMEGJEGYZES = field("MEGJEGYZES");
    dbase::Field *const tmszkifejNY_PLDANY = field("NY_PLDANY");
    dbase::Field *const tmszkifejAVVAROS = field("AVVAROS");
    dbase::Field *const tmszkifejMINDOSSZES = field("MINDOSSZES");
    dbase::Field *const tmszkifejAVADOSZAM = field("AVADOSZAM");
    dbase::Field *const tmszkifejALAP0 = field("ALAP0");
    dbase::Field *const tmszkifejALAP5 = field("ALAP5");
    dbase::Field *const tmszkifejALAP18 = field("ALAP18");
    dbase::Field *const tmszkifejALAP25 = field("ALAP25");

    // The headers as the templates read them, under the name "tmszkifej";
    // preparing the report opens the table.
    report::TableDataSet frDBDataSet1{tmszkifej};
    // Loads a list template by file name from the data folder; its preview
    // does not hold up the program, so several lists can be open at once.
    report::Report *const frreport = listReport();
};

// The newest invoice-list module; null once its preview has closed.
extern QPointer<Tnyomtatasok> nyomtatasok;
