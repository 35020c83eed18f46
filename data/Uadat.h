/*
 * Builds every table component and its field objects in default member initializers, in
 * declaration order: each table() line creates and sets up a component from its definition, and
 * the field() lines under it type each column from that component's stored layout. The constructor
 * body then points each component's before-open step at a member handler, and DataModuleCreate is
 * called afterwards to open and close them. The field pointers are const and the components are
 * the module's children, so the set is fixed for the module's life. Outside code reaches them
 * through adat, a QPointer that turns null once the module is gone.
 */
#pragma once

#include "data/TableDefinitions.h"
#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"

#include <QObject>
#include <QPointer>

#include <initializer_list>

// The data module: one table component for every table file of the data
// folder but System.DBF. At the first start in a data folder its creation
// handler creates every file that is still missing and writes the default
// colours; for the rest of the run it lends its components to the commands
// that work on whole tables (maintenance, conversion, stock card, barcode
// lookup), which open and close them themselves.
//
// Each component lists a field object for every stored column, named after
// the component and the column; those of tcikktorzs read AFA, ITJSZTJ and
// MEGYSEG as the narrower texts the windows use and SZAM as an integer.
class Tadat : public QObject
{
    Q_OBJECT

public:
    // By the time the body runs, every table() and field() initializer below has already run; the
    // body only installs the member before-open handlers. Neither the body nor table() and field()
    // call open().
    explicit Tadat(QObject *parent = nullptr);
    // Defaulted: each component was created with the module as parent and goes with it, after
    // which every pointer member here, and any copy a command kept, no longer refers to a live
    // object.
    ~Tadat() override;

    // The creation handler, run once by the program entry right after the
    // module is created into `adat`. Nothing in it is guarded: a file that
    // cannot be created or opened ends it with the table error.
    void DataModuleCreate();

    // Each component's before-open handler gives it the data folder.
    void tcikktorzsBeforeOpen(dbase::Table &DataSet);
    // Each handler is bound in the constructor to the component of the same prefix, and each gives
    // only the data folder, so a borrowed component opens in the data folder however the command
    // that borrows it opens it.
    void tugyfelekBeforeOpen(dbase::Table &DataSet);
    void tforg100BeforeOpen(dbase::Table &DataSet);
    void tmszkifejBeforeOpen(dbase::Table &DataSet);
    void tmktetBeforeOpen(dbase::Table &DataSet);
    void tmszkifej_devizaBeforeOpen(dbase::Table &DataSet);
    void tmktet_devizaBeforeOpen(dbase::Table &DataSet);
    void tnaptarBeforeOpen(dbase::Table &DataSet);
    void tvarosokBeforeOpen(dbase::Table &DataSet);
    void titjsztjBeforeOpen(dbase::Table &DataSet);
    void tkulbefejBeforeOpen(dbase::Table &DataSet);
    void tkbtetBeforeOpen(dbase::Table &DataSet);
    void tkbtetworkBeforeOpen(dbase::Table &DataSet);
    void tmktet_devizaworkBeforeOpen(dbase::Table &DataSet);
    void tmktetworkBeforeOpen(dbase::Table &DataSet);
    void tsystem1BeforeOpen(dbase::Table &DataSet);
    void tptablaBeforeOpen(dbase::Table &DataSet);
    void tszinekBeforeOpen(dbase::Table &DataSet);
    void thangBeforeOpen(dbase::Table &DataSet);

private:
    // Creates a component with the module as parent, gives it the member's name as object name and
    // applies the definition through setUpTable. It runs from member initializers, where this is
    // already a constructed QObject because the base class is built before any member; the
    // component's member must be declared above the field() lines that use it, or they receive an
    // uninitialized pointer.
    dbase::Table *table(const QString &name, const data::TableDefinition &definition);
    // Forwards to addLayoutField, which takes the kind and width from the component's stored
    // layout; a name missing from that layout asserts in debug builds and otherwise gives a text
    // field of width 0. Static, since it needs only the component passed.
    static dbase::Field *field(dbase::Table *table, const char *name);

    // Opens and closes the components in list order; if an open ends the call with an error, the
    // components after it are never reached, so a place earlier in the list means the file is
    // created sooner.
    static void openAndClose(std::initializer_list<dbase::Table *> tables);
    // Called between the two batches of DataModuleCreate; it also overwrites the nine settings
    // colour values with the defaults, so the running program uses the colours it has just
    // written.
    void writeDefaultColours();

public:
    // Components in the module's order, each followed by its field objects.

    // products and services
    dbase::Table *const tcikktorzs = table(QStringLiteral("tcikktorzs"), data::tables::productRegister());
    // Each component's field() lines follow its table() line; field() reads that component's
    // stored layout, so KOD takes its kind and width from the productRegister layout (a C column
    // becomes text of its stored width, an N column without decimals a small, ordinary or large
    // integer by width).
    dbase::Field *const tcikktorzsKOD = field(tcikktorzs, "KOD");
    dbase::Field *const tcikktorzsNEV = field(tcikktorzs, "NEV");
    dbase::Field *const tcikktorzsSZURO = field(tcikktorzs, "SZURO");
    dbase::Field *const tcikktorzsFKOD = field(tcikktorzs, "FKOD");
    dbase::Field *const tcikktorzsINFORMACIO = field(tcikktorzs, "INFORMACIO");
    // AFA, ITJSZTJ, MEGYSEG and SZAM are added with addField directly, bypassing the layout
    // lookup: their kind and width come from these lines alone, and no assertion checks that the
    // stored layout still has a column of that name.
    dbase::Field *const tcikktorzsAFA = tcikktorzs->addField(QStringLiteral("AFA"), dbase::Field::Kind::Text, 2);
    dbase::Field *const tcikktorzsKESZLET = field(tcikktorzs, "KESZLET");
    dbase::Field *const tcikktorzsBESZAR = field(tcikktorzs, "BESZAR");
    dbase::Field *const tcikktorzsELADAR = field(tcikktorzs, "ELADAR");
    // Text of 12 bytes, fixed here; changing the stored width of ITJSZTJ in the layout does not
    // change this object.
    dbase::Field *const tcikktorzsITJSZTJ = tcikktorzs->addField(QStringLiteral("ITJSZTJ"), dbase::Field::Kind::Text, 12);
    // Text of 5 bytes, fixed here in the same way as AFA and ITJSZTJ.
    dbase::Field *const tcikktorzsMEGYSEG = tcikktorzs->addField(QStringLiteral("MEGYSEG"), dbase::Field::Kind::Text, 5);
    dbase::Field *const tcikktorzsOKESZLET = field(tcikktorzs, "OKESZLET");
    // Integer whatever the stored width: fieldKind would give LargeInt for an N column wider than
    // 9 and Float for one with decimals, but this line never asks it.
    dbase::Field *const tcikktorzsSZAM = tcikktorzs->addField(QStringLiteral("SZAM"), dbase::Field::Kind::Integer);
    dbase::Field *const tcikktorzsERTEK = field(tcikktorzs, "ERTEK");
    dbase::Field *const tcikktorzsOERTEK = field(tcikktorzs, "OERTEK");
    dbase::Field *const tcikktorzsEGYSEGAR = field(tcikktorzs, "EGYSEGAR");
    dbase::Field *const tcikktorzsMAXBESZAR = field(tcikktorzs, "MAXBESZAR");
    dbase::Field *const tcikktorzsUTBESZAR = field(tcikktorzs, "UTBESZAR");
    dbase::Field *const tcikktorzsBIZOMANYOS = field(tcikktorzs, "BIZOMANYOS");
    dbase::Field *const tcikktorzsVONALKOD = field(tcikktorzs, "VONALKOD");

    // customers
    dbase::Table *const tugyfelek = table(QStringLiteral("tugyfelek"), data::tables::dataModuleUgyfelek());
    // dataModuleUgyfelek: ugyfelek.dbf with ugyfelekTags and no tag selected at open;
    // customerRegister defines the same file with ugyfelekRegisterTags and selects "kod". Both are
    // AutoCreate, so a missing file gets the tags of whichever component opens it first;
    // DataModuleCreate opens this one in its first batch.
    dbase::Field *const tugyfelekKOD = field(tugyfelek, "KOD");
    dbase::Field *const tugyfelekNEV1 = field(tugyfelek, "NEV1");
    dbase::Field *const tugyfelekNEV2 = field(tugyfelek, "NEV2");
    dbase::Field *const tugyfelekIRSZAM = field(tugyfelek, "IRSZAM");
    dbase::Field *const tugyfelekTAVOLSAG = field(tugyfelek, "TAVOLSAG");
    dbase::Field *const tugyfelekVAROS = field(tugyfelek, "VAROS");
    dbase::Field *const tugyfelekCIM = field(tugyfelek, "CIM");
    dbase::Field *const tugyfelekBANK = field(tugyfelek, "BANK");
    dbase::Field *const tugyfelekTELEFON = field(tugyfelek, "TELEFON");
    dbase::Field *const tugyfelekTELEFAX = field(tugyfelek, "TELEFAX");
    dbase::Field *const tugyfelekMAIL = field(tugyfelek, "MAIL");
    dbase::Field *const tugyfelekWEB = field(tugyfelek, "WEB");
    dbase::Field *const tugyfelekSZURO = field(tugyfelek, "SZURO");
    dbase::Field *const tugyfelekFKOD = field(tugyfelek, "FKOD");
    dbase::Field *const tugyfelekINFORMACIO = field(tugyfelek, "INFORMACIO");
    dbase::Field *const tugyfelekFIZMOD = field(tugyfelek, "FIZMOD");
    dbase::Field *const tugyfelekATUT_HAT = field(tugyfelek, "ATUT_HAT");
    dbase::Field *const tugyfelekKEDVEZMENY = field(tugyfelek, "KEDVEZMENY");
    dbase::Field *const tugyfelekADOSZAM = field(tugyfelek, "ADOSZAM");

    // the stock card's work table
    dbase::Table *const tforg100 = table(QStringLiteral("tforg100"), data::tables::stockCard());
    // stockCard(): forg100.dbf with forg100Tags, AutoCreate and no tag at open; DataModuleCreate
    // opens it in its first batch.
    dbase::Field *const tforg100KOD = field(tforg100, "KOD");
    dbase::Field *const tforg100IDOKOD = field(tforg100, "IDOKOD");
    dbase::Field *const tforg100DATUM = field(tforg100, "DATUM");
    dbase::Field *const tforg100MOZGASNEM = field(tforg100, "MOZGASNEM");
    dbase::Field *const tforg100MOZGASNEV = field(tforg100, "MOZGASNEV");
    dbase::Field *const tforg100VEVOKOD = field(tforg100, "VEVOKOD");
    dbase::Field *const tforg100VEVONEV = field(tforg100, "VEVONEV");
    dbase::Field *const tforg100BE_KESZLET = field(tforg100, "BE_KESZLET");
    dbase::Field *const tforg100KI_KESZLET = field(tforg100, "KI_KESZLET");
    dbase::Field *const tforg100BEEGYSEGAR = field(tforg100, "BEEGYSEGAR");
    dbase::Field *const tforg100KIEGYSEGAR = field(tforg100, "KIEGYSEGAR");
    dbase::Field *const tforg100EGYENLEGME = field(tforg100, "EGYENLEGME");
    dbase::Field *const tforg100EGYENLEGFT = field(tforg100, "EGYENLEGFT");

    // domestic invoice headers
    dbase::Table *const tmszkifej = table(QStringLiteral("tmszkifej"), data::tables::invoiceHeaders(false));
    // invoiceHeaders(false): mszkifej.dbf with headerTags and no tag at open. The 38 objects here
    // match the 38 columns given for mszkifej in the layout list; invoiceListHeaders opens the
    // same file with the same layout and tags in Normal mode.
    dbase::Field *const tmszkifejKOD = field(tmszkifej, "KOD");
    dbase::Field *const tmszkifejNEV = field(tmszkifej, "NEV");
    dbase::Field *const tmszkifejAVKOD = field(tmszkifej, "AVKOD");
    dbase::Field *const tmszkifejUIKOD = field(tmszkifej, "UIKOD");
    dbase::Field *const tmszkifejEGYEDIVEVO = field(tmszkifej, "EGYEDIVEVO");
    dbase::Field *const tmszkifejBIZSZAM = field(tmszkifej, "BIZSZAM");
    dbase::Field *const tmszkifejAFA_ERTEK = field(tmszkifej, "AFA_ERTEK");
    dbase::Field *const tmszkifejSZAMLFT = field(tmszkifej, "SZAMLFT");
    dbase::Field *const tmszkifejKEDVEZMENY = field(tmszkifej, "KEDVEZMENY");
    dbase::Field *const tmszkifejPOTL_FT = field(tmszkifej, "POTL_FT");
    dbase::Field *const tmszkifejPOTL_NKELL = field(tmszkifej, "POTL_NKELL");
    dbase::Field *const tmszkifejDATUM = field(tmszkifej, "DATUM");
    dbase::Field *const tmszkifejTELJ_DAT = field(tmszkifej, "TELJ_DAT");
    dbase::Field *const tmszkifejFIZ_HAT = field(tmszkifej, "FIZ_HAT");
    dbase::Field *const tmszkifejFIZMOD = field(tmszkifej, "FIZMOD");
    dbase::Field *const tmszkifejRENDMOD = field(tmszkifej, "RENDMOD");
    dbase::Field *const tmszkifejRENDNEV = field(tmszkifej, "RENDNEV");
    dbase::Field *const tmszkifejDCSEKKSZAM = field(tmszkifej, "DCSEKKSZAM");
    dbase::Field *const tmszkifejSZLSZAM = field(tmszkifej, "SZLSZAM");
    dbase::Field *const tmszkifejFKOD = field(tmszkifej, "FKOD");
    dbase::Field *const tmszkifejSZURO = field(tmszkifej, "SZURO");
    dbase::Field *const tmszkifejTELJESITVE = field(tmszkifej, "TELJESITVE");
    dbase::Field *const tmszkifejLEZARVA = field(tmszkifej, "LEZARVA");
    dbase::Field *const tmszkifejSTORNO = field(tmszkifej, "STORNO");
    dbase::Field *const tmszkifejAVNEV1 = field(tmszkifej, "AVNEV1");
    dbase::Field *const tmszkifejAVNEV2 = field(tmszkifej, "AVNEV2");
    dbase::Field *const tmszkifejAVCIM = field(tmszkifej, "AVCIM");
    dbase::Field *const tmszkifejAVIRSZAM = field(tmszkifej, "AVIRSZAM");
    dbase::Field *const tmszkifejMEGJEGYZES = field(tmszkifej, "MEGJEGYZES");
    dbase::Field *const tmszkifejNY_PLDANY = field(tmszkifej, "NY_PLDANY");
    dbase::Field *const tmszkifejAVVAROS = field(tmszkifej, "AVVAROS");
    dbase::Field *const tmszkifejMINDOSSZES = field(tmszkifej, "MINDOSSZES");
    dbase::Field *const tmszkifejAVADOSZAM = field(tmszkifej, "AVADOSZAM");
    dbase::Field *const tmszkifejALAP0 = field(tmszkifej, "ALAP0");
    dbase::Field *const tmszkifejALAP5 = field(tmszkifej, "ALAP5");
    dbase::Field *const tmszkifejALAP18 = field(tmszkifej, "ALAP18");
    dbase::Field *const tmszkifejALAP25 = field(tmszkifej, "ALAP25");
    dbase::Field *const tmszkifejALAP27 = field(tmszkifej, "ALAP27");

    // domestic invoice lines
    dbase::Table *const tmktet = table(QStringLiteral("tmktet"), data::tables::invoiceLines(false));
    // invoiceLines(false): mktet.dbf with the mktet layout and lineTags. tmktet_deviza and tkbtet
    // use the same layout, so these 31 names recur under each of the three prefixes.
    dbase::Field *const tmktetKOD = field(tmktet, "KOD");
    dbase::Field *const tmktetNEV = field(tmktet, "NEV");
    dbase::Field *const tmktetITJ = field(tmktet, "ITJ");
    dbase::Field *const tmktetRAKKOD = field(tmktet, "RAKKOD");
    dbase::Field *const tmktetAVKOD = field(tmktet, "AVKOD");
    dbase::Field *const tmktetGYARTO = field(tmktet, "GYARTO");
    dbase::Field *const tmktetSZALLITO = field(tmktet, "SZALLITO");
    dbase::Field *const tmktetSORSZAM = field(tmktet, "SORSZAM");
    dbase::Field *const tmktetKESZLET = field(tmktet, "KESZLET");
    dbase::Field *const tmktetBESZAR = field(tmktet, "BESZAR");
    dbase::Field *const tmktetEGYSEGAR = field(tmktet, "EGYSEGAR");
    dbase::Field *const tmktetVEVOKOD = field(tmktet, "VEVOKOD");
    dbase::Field *const tmktetAFA = field(tmktet, "AFA");
    dbase::Field *const tmktetDOLGOZO1 = field(tmktet, "DOLGOZO1");
    dbase::Field *const tmktetSZAZALEK1 = field(tmktet, "SZAZALEK1");
    dbase::Field *const tmktetDOLGOZO2 = field(tmktet, "DOLGOZO2");
    dbase::Field *const tmktetSZAZALEK2 = field(tmktet, "SZAZALEK2");
    dbase::Field *const tmktetDOLGOZO3 = field(tmktet, "DOLGOZO3");
    dbase::Field *const tmktetSZAZALEK3 = field(tmktet, "SZAZALEK3");
    dbase::Field *const tmktetEGYEDIVEVO = field(tmktet, "EGYEDIVEVO");
    dbase::Field *const tmktetMEGYSEG = field(tmktet, "MEGYSEG");
    dbase::Field *const tmktetCIKKSZAM = field(tmktet, "CIKKSZAM");
    dbase::Field *const tmktetERTEK = field(tmktet, "ERTEK");
    dbase::Field *const tmktetSZURO = field(tmktet, "SZURO");
    dbase::Field *const tmktetAFAERTEK = field(tmktet, "AFAERTEK");
    // KEDVEZMENY is listed on the line components (tmktet, tmktet_deviza, tkbtet) but on none of
    // the three work components, which list 30 objects each; code copying a line into a work row
    // has no KEDVEZMENY object there to write.
    dbase::Field *const tmktetKEDVEZMENY = field(tmktet, "KEDVEZMENY");
    dbase::Field *const tmktetTELADADAR = field(tmktet, "TELADADAR");
    dbase::Field *const tmktetDATUM = field(tmktet, "DATUM");
    dbase::Field *const tmktetTELJ_DAT = field(tmktet, "TELJ_DAT");
    dbase::Field *const tmktetFIZHAT = field(tmktet, "FIZHAT");
    dbase::Field *const tmktetVONALKOD = field(tmktet, "VONALKOD");

    // foreign-currency invoice headers
    dbase::Table *const tmszkifej_deviza = table(QStringLiteral("tmszkifej_deviza"), data::tables::invoiceHeaders(true));
    // invoiceHeaders(true): mszkifej_deviza.dbf with its own 43-column layout but the same
    // headerTags as the domestic headers. Besides the domestic names it lists STELJESITV, BANK,
    // NYELV, ARFOLYAM and DEVIZAKOD, so code shared by the two header components must leave those
    // five out for tmszkifej.
    dbase::Field *const tmszkifej_devizaKOD = field(tmszkifej_deviza, "KOD");
    dbase::Field *const tmszkifej_devizaNEV = field(tmszkifej_deviza, "NEV");
    dbase::Field *const tmszkifej_devizaAVKOD = field(tmszkifej_deviza, "AVKOD");
    dbase::Field *const tmszkifej_devizaUIKOD = field(tmszkifej_deviza, "UIKOD");
    dbase::Field *const tmszkifej_devizaEGYEDIVEVO = field(tmszkifej_deviza, "EGYEDIVEVO");
    dbase::Field *const tmszkifej_devizaBIZSZAM = field(tmszkifej_deviza, "BIZSZAM");
    dbase::Field *const tmszkifej_devizaAFA_ERTEK = field(tmszkifej_deviza, "AFA_ERTEK");
    dbase::Field *const tmszkifej_devizaSZAMLFT = field(tmszkifej_deviza, "SZAMLFT");
    dbase::Field *const tmszkifej_devizaKEDVEZMENY = field(tmszkifej_deviza, "KEDVEZMENY");
    dbase::Field *const tmszkifej_devizaPOTL_FT = field(tmszkifej_deviza, "POTL_FT");
    dbase::Field *const tmszkifej_devizaPOTL_NKELL = field(tmszkifej_deviza, "POTL_NKELL");
    dbase::Field *const tmszkifej_devizaDATUM = field(tmszkifej_deviza, "DATUM");
    dbase::Field *const tmszkifej_devizaTELJ_DAT = field(tmszkifej_deviza, "TELJ_DAT");
    dbase::Field *const tmszkifej_devizaFIZ_HAT = field(tmszkifej_deviza, "FIZ_HAT");
    dbase::Field *const tmszkifej_devizaFIZMOD = field(tmszkifej_deviza, "FIZMOD");
    dbase::Field *const tmszkifej_devizaRENDMOD = field(tmszkifej_deviza, "RENDMOD");
    dbase::Field *const tmszkifej_devizaRENDNEV = field(tmszkifej_deviza, "RENDNEV");
    dbase::Field *const tmszkifej_devizaDCSEKKSZAM = field(tmszkifej_deviza, "DCSEKKSZAM");
    dbase::Field *const tmszkifej_devizaSZLSZAM = field(tmszkifej_deviza, "SZLSZAM");
    dbase::Field *const tmszkifej_devizaFKOD = field(tmszkifej_deviza, "FKOD");
    dbase::Field *const tmszkifej_devizaSZURO = field(tmszkifej_deviza, "SZURO");
    dbase::Field *const tmszkifej_devizaTELJESITVE = field(tmszkifej_deviza, "TELJESITVE");
    // STELJESITV sits between TELJESITVE and LEZARVA here and in tkulbefej; tmszkifej has no such
    // object.
    dbase::Field *const tmszkifej_devizaSTELJESITV = field(tmszkifej_deviza, "STELJESITV");
    dbase::Field *const tmszkifej_devizaLEZARVA = field(tmszkifej_deviza, "LEZARVA");
    dbase::Field *const tmszkifej_devizaSTORNO = field(tmszkifej_deviza, "STORNO");
    dbase::Field *const tmszkifej_devizaAVNEV1 = field(tmszkifej_deviza, "AVNEV1");
    dbase::Field *const tmszkifej_devizaAVNEV2 = field(tmszkifej_deviza, "AVNEV2");
    dbase::Field *const tmszkifej_devizaAVCIM = field(tmszkifej_deviza, "AVCIM");
    dbase::Field *const tmszkifej_devizaAVIRSZAM = field(tmszkifej_deviza, "AVIRSZAM");
    dbase::Field *const tmszkifej_devizaMEGJEGYZES = field(tmszkifej_deviza, "MEGJEGYZES");
    dbase::Field *const tmszkifej_devizaNY_PLDANY = field(tmszkifej_deviza, "NY_PLDANY");
    dbase::Field *const tmszkifej_devizaAVVAROS = field(tmszkifej_deviza, "AVVAROS");
    dbase::Field *const tmszkifej_devizaMINDOSSZES = field(tmszkifej_deviza, "MINDOSSZES");
    dbase::Field *const tmszkifej_devizaAVADOSZAM = field(tmszkifej_deviza, "AVADOSZAM");
    dbase::Field *const tmszkifej_devizaALAP0 = field(tmszkifej_deviza, "ALAP0");
    dbase::Field *const tmszkifej_devizaALAP5 = field(tmszkifej_deviza, "ALAP5");
    dbase::Field *const tmszkifej_devizaALAP18 = field(tmszkifej_deviza, "ALAP18");
    dbase::Field *const tmszkifej_devizaALAP25 = field(tmszkifej_deviza, "ALAP25");
    dbase::Field *const tmszkifej_devizaBANK = field(tmszkifej_deviza, "BANK");
    dbase::Field *const tmszkifej_devizaNYELV = field(tmszkifej_deviza, "NYELV");
    dbase::Field *const tmszkifej_devizaARFOLYAM = field(tmszkifej_deviza, "ARFOLYAM");
    dbase::Field *const tmszkifej_devizaDEVIZAKOD = field(tmszkifej_deviza, "DEVIZAKOD");
    dbase::Field *const tmszkifej_devizaALAP27 = field(tmszkifej_deviza, "ALAP27");

    // foreign-currency invoice lines
    dbase::Table *const tmktet_deviza = table(QStringLiteral("tmktet_deviza"), data::tables::invoiceLines(true));
    // invoiceLines(true): mktet_deviza.dbf with the same mktet layout and lineTags as tmktet, so
    // its 31 objects carry the same names.
    dbase::Field *const tmktet_devizaKOD = field(tmktet_deviza, "KOD");
    dbase::Field *const tmktet_devizaNEV = field(tmktet_deviza, "NEV");
    dbase::Field *const tmktet_devizaITJ = field(tmktet_deviza, "ITJ");
    dbase::Field *const tmktet_devizaRAKKOD = field(tmktet_deviza, "RAKKOD");
    dbase::Field *const tmktet_devizaAVKOD = field(tmktet_deviza, "AVKOD");
    dbase::Field *const tmktet_devizaGYARTO = field(tmktet_deviza, "GYARTO");
    dbase::Field *const tmktet_devizaSZALLITO = field(tmktet_deviza, "SZALLITO");
    dbase::Field *const tmktet_devizaSORSZAM = field(tmktet_deviza, "SORSZAM");
    dbase::Field *const tmktet_devizaKESZLET = field(tmktet_deviza, "KESZLET");
    dbase::Field *const tmktet_devizaBESZAR = field(tmktet_deviza, "BESZAR");
    dbase::Field *const tmktet_devizaEGYSEGAR = field(tmktet_deviza, "EGYSEGAR");
    dbase::Field *const tmktet_devizaVEVOKOD = field(tmktet_deviza, "VEVOKOD");
    dbase::Field *const tmktet_devizaAFA = field(tmktet_deviza, "AFA");
    dbase::Field *const tmktet_devizaDOLGOZO1 = field(tmktet_deviza, "DOLGOZO1");
    dbase::Field *const tmktet_devizaSZAZALEK1 = field(tmktet_deviza, "SZAZALEK1");
    dbase::Field *const tmktet_devizaDOLGOZO2 = field(tmktet_deviza, "DOLGOZO2");
    dbase::Field *const tmktet_devizaSZAZALEK2 = field(tmktet_deviza, "SZAZALEK2");
    dbase::Field *const tmktet_devizaDOLGOZO3 = field(tmktet_deviza, "DOLGOZO3");
    dbase::Field *const tmktet_devizaSZAZALEK3 = field(tmktet_deviza, "SZAZALEK3");
    dbase::Field *const tmktet_devizaEGYEDIVEVO = field(tmktet_deviza, "EGYEDIVEVO");
    dbase::Field *const tmktet_devizaMEGYSEG = field(tmktet_deviza, "MEGYSEG");
    dbase::Field *const tmktet_devizaCIKKSZAM = field(tmktet_deviza, "CIKKSZAM");
    dbase::Field *const tmktet_devizaERTEK = field(tmktet_deviza, "ERTEK");
    dbase::Field *const tmktet_devizaSZURO = field(tmktet_deviza, "SZURO");
    dbase::Field *const tmktet_devizaAFAERTEK = field(tmktet_deviza, "AFAERTEK");
    dbase::Field *const tmktet_devizaKEDVEZMENY = field(tmktet_deviza, "KEDVEZMENY");
    dbase::Field *const tmktet_devizaTELADADAR = field(tmktet_deviza, "TELADADAR");
    dbase::Field *const tmktet_devizaDATUM = field(tmktet_deviza, "DATUM");
    dbase::Field *const tmktet_devizaTELJ_DAT = field(tmktet_deviza, "TELJ_DAT");
    dbase::Field *const tmktet_devizaFIZHAT = field(tmktet_deviza, "FIZHAT");
    dbase::Field *const tmktet_devizaVONALKOD = field(tmktet_deviza, "VONALKOD");

    // name days (created without tags)
    dbase::Table *const tnaptar = table(QStringLiteral("tnaptar"), data::tables::dataModuleNaptar());
    // dataModuleNaptar: naptar1.dbf with no tags and no tag at open. The calendar's definition of
    // the same file has naptarCalendarTags and selects "kod"; a naptar1.dbf first created through
    // this component, which DataModuleCreate opens in its first batch, carries no tags.
    dbase::Field *const tnaptarKOD = field(tnaptar, "KOD");
    dbase::Field *const tnaptarNEV = field(tnaptar, "NEV");
    dbase::Field *const tnaptarSZURO = field(tnaptar, "SZURO");
    dbase::Field *const tnaptarFKOD = field(tnaptar, "FKOD");
    dbase::Field *const tnaptarINFORMACIO = field(tnaptar, "INFORMACIO");

    // towns
    dbase::Table *const tvarosok = table(QStringLiteral("tvarosok"), data::tables::dataModuleVarosok());
    // dataModuleVarosok: varosok.dbf with varosokTags, Temporary mode and no tag at open;
    // townRegister gives the same file varosokRegisterTags, AutoCreate and "kod". It is opened in
    // DataModuleCreate's first batch all the same, the one component there whose mode is not
    // AutoCreate.
    dbase::Field *const tvarosokKOD = field(tvarosok, "KOD");
    dbase::Field *const tvarosokNEV = field(tvarosok, "NEV");
    dbase::Field *const tvarosokSZURO = field(tvarosok, "SZURO");
    dbase::Field *const tvarosokFKOD = field(tvarosok, "FKOD");
    dbase::Field *const tvarosokINFORMACIO = field(tvarosok, "INFORMACIO");

    // VTSZ codes
    dbase::Table *const titjsztj = table(QStringLiteral("titjsztj"), data::tables::dataModuleItjsztj());
    // dataModuleItjsztj: itjsztj.dbf with itjsztjTags, AutoCreate. vtszRegister uses the same
    // layout and tags but Normal mode, so this is the AutoCreate definition of the two and the one
    // DataModuleCreate opens at a first start.
    dbase::Field *const titjsztjKOD = field(titjsztj, "KOD");
    dbase::Field *const titjsztjNEV = field(titjsztj, "NEV");
    dbase::Field *const titjsztjSZURO = field(titjsztj, "SZURO");
    dbase::Field *const titjsztjFKOD = field(titjsztj, "FKOD");
    dbase::Field *const titjsztjINFORMACIO = field(titjsztj, "INFORMACIO");

    dbase::Table *const tkulbefej = table(QStringLiteral("tkulbefej"), data::tables::kulbefej());
    // kulbefej(): kulbefej.dbf with its own layout and headerTags; its 40 objects are the domestic
    // header names plus STELJESITV and BANK, without the currency columns of tmszkifej_deviza.
    dbase::Field *const tkulbefejKOD = field(tkulbefej, "KOD");
    dbase::Field *const tkulbefejNEV = field(tkulbefej, "NEV");
    dbase::Field *const tkulbefejAVKOD = field(tkulbefej, "AVKOD");
    dbase::Field *const tkulbefejUIKOD = field(tkulbefej, "UIKOD");
    dbase::Field *const tkulbefejEGYEDIVEVO = field(tkulbefej, "EGYEDIVEVO");
    dbase::Field *const tkulbefejBIZSZAM = field(tkulbefej, "BIZSZAM");
    dbase::Field *const tkulbefejAFA_ERTEK = field(tkulbefej, "AFA_ERTEK");
    dbase::Field *const tkulbefejSZAMLFT = field(tkulbefej, "SZAMLFT");
    dbase::Field *const tkulbefejKEDVEZMENY = field(tkulbefej, "KEDVEZMENY");
    dbase::Field *const tkulbefejPOTL_FT = field(tkulbefej, "POTL_FT");
    dbase::Field *const tkulbefejPOTL_NKELL = field(tkulbefej, "POTL_NKELL");
    dbase::Field *const tkulbefejDATUM = field(tkulbefej, "DATUM");
    dbase::Field *const tkulbefejTELJ_DAT = field(tkulbefej, "TELJ_DAT");
    dbase::Field *const tkulbefejFIZ_HAT = field(tkulbefej, "FIZ_HAT");
    dbase::Field *const tkulbefejFIZMOD = field(tkulbefej, "FIZMOD");
    dbase::Field *const tkulbefejRENDMOD = field(tkulbefej, "RENDMOD");
    dbase::Field *const tkulbefejRENDNEV = field(tkulbefej, "RENDNEV");
    dbase::Field *const tkulbefejDCSEKKSZAM = field(tkulbefej, "DCSEKKSZAM");
    dbase::Field *const tkulbefejSZLSZAM = field(tkulbefej, "SZLSZAM");
    dbase::Field *const tkulbefejFKOD = field(tkulbefej, "FKOD");
    dbase::Field *const tkulbefejSZURO = field(tkulbefej, "SZURO");
    dbase::Field *const tkulbefejTELJESITVE = field(tkulbefej, "TELJESITVE");
    dbase::Field *const tkulbefejSTELJESITV = field(tkulbefej, "STELJESITV");
    dbase::Field *const tkulbefejLEZARVA = field(tkulbefej, "LEZARVA");
    dbase::Field *const tkulbefejSTORNO = field(tkulbefej, "STORNO");
    dbase::Field *const tkulbefejAVNEV1 = field(tkulbefej, "AVNEV1");
    dbase::Field *const tkulbefejAVNEV2 = field(tkulbefej, "AVNEV2");
    dbase::Field *const tkulbefejAVCIM = field(tkulbefej, "AVCIM");
    dbase::Field *const tkulbefejAVIRSZAM = field(tkulbefej, "AVIRSZAM");
    dbase::Field *const tkulbefejMEGJEGYZES = field(tkulbefej, "MEGJEGYZES");
    dbase::Field *const tkulbefejNY_PLDANY = field(tkulbefej, "NY_PLDANY");
    dbase::Field *const tkulbefejAVVAROS = field(tkulbefej, "AVVAROS");
    dbase::Field *const tkulbefejMINDOSSZES = field(tkulbefej, "MINDOSSZES");
    dbase::Field *const tkulbefejAVADOSZAM = field(tkulbefej, "AVADOSZAM");
    dbase::Field *const tkulbefejALAP0 = field(tkulbefej, "ALAP0");
    dbase::Field *const tkulbefejALAP5 = field(tkulbefej, "ALAP5");
    dbase::Field *const tkulbefejALAP18 = field(tkulbefej, "ALAP18");
    dbase::Field *const tkulbefejALAP25 = field(tkulbefej, "ALAP25");
    dbase::Field *const tkulbefejBANK = field(tkulbefej, "BANK");
    dbase::Field *const tkulbefejALAP27 = field(tkulbefej, "ALAP27");

    dbase::Table *const tkbtet = table(QStringLiteral("tkbtet"), data::tables::kbtet());
    // kbtet(): kbtet.dbf with the mktet layout but kbtetTags instead of lineTags; the same 31
    // names as tmktet.
    dbase::Field *const tkbtetKOD = field(tkbtet, "KOD");
    dbase::Field *const tkbtetNEV = field(tkbtet, "NEV");
    dbase::Field *const tkbtetITJ = field(tkbtet, "ITJ");
    dbase::Field *const tkbtetRAKKOD = field(tkbtet, "RAKKOD");
    dbase::Field *const tkbtetAVKOD = field(tkbtet, "AVKOD");
    dbase::Field *const tkbtetGYARTO = field(tkbtet, "GYARTO");
    dbase::Field *const tkbtetSZALLITO = field(tkbtet, "SZALLITO");
    dbase::Field *const tkbtetSORSZAM = field(tkbtet, "SORSZAM");
    dbase::Field *const tkbtetKESZLET = field(tkbtet, "KESZLET");
    dbase::Field *const tkbtetBESZAR = field(tkbtet, "BESZAR");
    dbase::Field *const tkbtetEGYSEGAR = field(tkbtet, "EGYSEGAR");
    dbase::Field *const tkbtetVEVOKOD = field(tkbtet, "VEVOKOD");
    dbase::Field *const tkbtetAFA = field(tkbtet, "AFA");
    dbase::Field *const tkbtetDOLGOZO1 = field(tkbtet, "DOLGOZO1");
    dbase::Field *const tkbtetSZAZALEK1 = field(tkbtet, "SZAZALEK1");
    dbase::Field *const tkbtetDOLGOZO2 = field(tkbtet, "DOLGOZO2");
    dbase::Field *const tkbtetSZAZALEK2 = field(tkbtet, "SZAZALEK2");
    dbase::Field *const tkbtetDOLGOZO3 = field(tkbtet, "DOLGOZO3");
    dbase::Field *const tkbtetSZAZALEK3 = field(tkbtet, "SZAZALEK3");
    dbase::Field *const tkbtetEGYEDIVEVO = field(tkbtet, "EGYEDIVEVO");
    dbase::Field *const tkbtetMEGYSEG = field(tkbtet, "MEGYSEG");
    dbase::Field *const tkbtetCIKKSZAM = field(tkbtet, "CIKKSZAM");
    dbase::Field *const tkbtetERTEK = field(tkbtet, "ERTEK");
    dbase::Field *const tkbtetSZURO = field(tkbtet, "SZURO");
    dbase::Field *const tkbtetAFAERTEK = field(tkbtet, "AFAERTEK");
    dbase::Field *const tkbtetKEDVEZMENY = field(tkbtet, "KEDVEZMENY");
    dbase::Field *const tkbtetTELADADAR = field(tkbtet, "TELADADAR");
    dbase::Field *const tkbtetDATUM = field(tkbtet, "DATUM");
    dbase::Field *const tkbtetTELJ_DAT = field(tkbtet, "TELJ_DAT");
    dbase::Field *const tkbtetFIZHAT = field(tkbtet, "FIZHAT");
    dbase::Field *const tkbtetVONALKOD = field(tkbtet, "VONALKOD");

    dbase::Table *const tkbtetwork = table(QStringLiteral("tkbtetwork"), data::tables::kbtetwork());
    // kbtetwork(): kbtetwork.dbf with the mktetwork layout and kbtetTags; 30 objects, the tkbtet
    // names without KEDVEZMENY.
    dbase::Field *const tkbtetworkKOD = field(tkbtetwork, "KOD");
    dbase::Field *const tkbtetworkNEV = field(tkbtetwork, "NEV");
    dbase::Field *const tkbtetworkITJ = field(tkbtetwork, "ITJ");
    dbase::Field *const tkbtetworkRAKKOD = field(tkbtetwork, "RAKKOD");
    dbase::Field *const tkbtetworkAVKOD = field(tkbtetwork, "AVKOD");
    dbase::Field *const tkbtetworkGYARTO = field(tkbtetwork, "GYARTO");
    dbase::Field *const tkbtetworkSZALLITO = field(tkbtetwork, "SZALLITO");
    dbase::Field *const tkbtetworkSORSZAM = field(tkbtetwork, "SORSZAM");
    dbase::Field *const tkbtetworkKESZLET = field(tkbtetwork, "KESZLET");
    dbase::Field *const tkbtetworkBESZAR = field(tkbtetwork, "BESZAR");
    dbase::Field *const tkbtetworkEGYSEGAR = field(tkbtetwork, "EGYSEGAR");
    dbase::Field *const tkbtetworkVEVOKOD = field(tkbtetwork, "VEVOKOD");
    dbase::Field *const tkbtetworkAFA = field(tkbtetwork, "AFA");
    dbase::Field *const tkbtetworkDOLGOZO1 = field(tkbtetwork, "DOLGOZO1");
    dbase::Field *const tkbtetworkSZAZALEK1 = field(tkbtetwork, "SZAZALEK1");
    dbase::Field *const tkbtetworkDOLGOZO2 = field(tkbtetwork, "DOLGOZO2");
    dbase::Field *const tkbtetworkSZAZALEK2 = field(tkbtetwork, "SZAZALEK2");
    dbase::Field *const tkbtetworkDOLGOZO3 = field(tkbtetwork, "DOLGOZO3");
    dbase::Field *const tkbtetworkSZAZALEK3 = field(tkbtetwork, "SZAZALEK3");
    dbase::Field *const tkbtetworkEGYEDIVEVO = field(tkbtetwork, "EGYEDIVEVO");
    dbase::Field *const tkbtetworkMEGYSEG = field(tkbtetwork, "MEGYSEG");
    dbase::Field *const tkbtetworkCIKKSZAM = field(tkbtetwork, "CIKKSZAM");
    dbase::Field *const tkbtetworkERTEK = field(tkbtetwork, "ERTEK");
    dbase::Field *const tkbtetworkSZURO = field(tkbtetwork, "SZURO");
    dbase::Field *const tkbtetworkAFAERTEK = field(tkbtetwork, "AFAERTEK");
    // Where tkbtet has KEDVEZMENY between AFAERTEK and TELADADAR, the work row goes straight on to
    // TELADADAR.
    dbase::Field *const tkbtetworkTELADADAR = field(tkbtetwork, "TELADADAR");
    dbase::Field *const tkbtetworkDATUM = field(tkbtetwork, "DATUM");
    dbase::Field *const tkbtetworkTELJ_DAT = field(tkbtetwork, "TELJ_DAT");
    dbase::Field *const tkbtetworkFIZHAT = field(tkbtetwork, "FIZHAT");
    dbase::Field *const tkbtetworkVONALKOD = field(tkbtetwork, "VONALKOD");

    // foreign-currency work rows
    dbase::Table *const tmktet_devizawork = table(QStringLiteral("tmktet_devizawork"), data::tables::invoiceWork(true));
    // invoiceWork(true): mktetwork_deviza.dbf with the mktetwork layout and lineTags; no tag at
    // open.
    dbase::Field *const tmktet_devizaworkKOD = field(tmktet_devizawork, "KOD");
    dbase::Field *const tmktet_devizaworkNEV = field(tmktet_devizawork, "NEV");
    dbase::Field *const tmktet_devizaworkITJ = field(tmktet_devizawork, "ITJ");
    dbase::Field *const tmktet_devizaworkRAKKOD = field(tmktet_devizawork, "RAKKOD");
    dbase::Field *const tmktet_devizaworkAVKOD = field(tmktet_devizawork, "AVKOD");
    dbase::Field *const tmktet_devizaworkGYARTO = field(tmktet_devizawork, "GYARTO");
    dbase::Field *const tmktet_devizaworkSZALLITO = field(tmktet_devizawork, "SZALLITO");
    dbase::Field *const tmktet_devizaworkSORSZAM = field(tmktet_devizawork, "SORSZAM");
    dbase::Field *const tmktet_devizaworkKESZLET = field(tmktet_devizawork, "KESZLET");
    dbase::Field *const tmktet_devizaworkBESZAR = field(tmktet_devizawork, "BESZAR");
    dbase::Field *const tmktet_devizaworkEGYSEGAR = field(tmktet_devizawork, "EGYSEGAR");
    dbase::Field *const tmktet_devizaworkVEVOKOD = field(tmktet_devizawork, "VEVOKOD");
    dbase::Field *const tmktet_devizaworkAFA = field(tmktet_devizawork, "AFA");
    dbase::Field *const tmktet_devizaworkDOLGOZO1 = field(tmktet_devizawork, "DOLGOZO1");
    dbase::Field *const tmktet_devizaworkSZAZALEK1 = field(tmktet_devizawork, "SZAZALEK1");
    dbase::Field *const tmktet_devizaworkDOLGOZO2 = field(tmktet_devizawork, "DOLGOZO2");
    dbase::Field *const tmktet_devizaworkSZAZALEK2 = field(tmktet_devizawork, "SZAZALEK2");
    dbase::Field *const tmktet_devizaworkDOLGOZO3 = field(tmktet_devizawork, "DOLGOZO3");
    dbase::Field *const tmktet_devizaworkSZAZALEK3 = field(tmktet_devizawork, "SZAZALEK3");
    dbase::Field *const tmktet_devizaworkEGYEDIVEVO = field(tmktet_devizawork, "EGYEDIVEVO");
    dbase::Field *const tmktet_devizaworkMEGYSEG = field(tmktet_devizawork, "MEGYSEG");
    dbase::Field *const tmktet_devizaworkCIKKSZAM = field(tmktet_devizawork, "CIKKSZAM");
    dbase::Field *const tmktet_devizaworkERTEK = field(tmktet_devizawork, "ERTEK");
    dbase::Field *const tmktet_devizaworkSZURO = field(tmktet_devizawork, "SZURO");
    dbase::Field *const tmktet_devizaworkAFAERTEK = field(tmktet_devizawork, "AFAERTEK");
    dbase::Field *const tmktet_devizaworkTELADADAR = field(tmktet_devizawork, "TELADADAR");
    dbase::Field *const tmktet_devizaworkDATUM = field(tmktet_devizawork, "DATUM");
    dbase::Field *const tmktet_devizaworkTELJ_DAT = field(tmktet_devizawork, "TELJ_DAT");
    dbase::Field *const tmktet_devizaworkFIZHAT = field(tmktet_devizawork, "FIZHAT");
    dbase::Field *const tmktet_devizaworkVONALKOD = field(tmktet_devizawork, "VONALKOD");

    // domestic work rows
    dbase::Table *const tmktetwork = table(QStringLiteral("tmktetwork"), data::tables::invoiceWork(false));
    // invoiceWork(false): mktetwork.dbf with lineTags. domesticEntryWork defines the same file
    // with entryWorkTags, so a missing mktetwork.dbf gets the tags of whichever component opens it
    // first; DataModuleCreate opens this one in its second batch.
    dbase::Field *const tmktetworkKOD = field(tmktetwork, "KOD");
    dbase::Field *const tmktetworkNEV = field(tmktetwork, "NEV");
    dbase::Field *const tmktetworkITJ = field(tmktetwork, "ITJ");
    dbase::Field *const tmktetworkRAKKOD = field(tmktetwork, "RAKKOD");
    dbase::Field *const tmktetworkAVKOD = field(tmktetwork, "AVKOD");
    dbase::Field *const tmktetworkGYARTO = field(tmktetwork, "GYARTO");
    dbase::Field *const tmktetworkSZALLITO = field(tmktetwork, "SZALLITO");
    dbase::Field *const tmktetworkSORSZAM = field(tmktetwork, "SORSZAM");
    dbase::Field *const tmktetworkKESZLET = field(tmktetwork, "KESZLET");
    dbase::Field *const tmktetworkBESZAR = field(tmktetwork, "BESZAR");
    dbase::Field *const tmktetworkEGYSEGAR = field(tmktetwork, "EGYSEGAR");
    dbase::Field *const tmktetworkVEVOKOD = field(tmktetwork, "VEVOKOD");
    dbase::Field *const tmktetworkAFA = field(tmktetwork, "AFA");
    dbase::Field *const tmktetworkDOLGOZO1 = field(tmktetwork, "DOLGOZO1");
    dbase::Field *const tmktetworkSZAZALEK1 = field(tmktetwork, "SZAZALEK1");
    dbase::Field *const tmktetworkDOLGOZO2 = field(tmktetwork, "DOLGOZO2");
    dbase::Field *const tmktetworkSZAZALEK2 = field(tmktetwork, "SZAZALEK2");
    dbase::Field *const tmktetworkDOLGOZO3 = field(tmktetwork, "DOLGOZO3");
    dbase::Field *const tmktetworkSZAZALEK3 = field(tmktetwork, "SZAZALEK3");
    dbase::Field *const tmktetworkEGYEDIVEVO = field(tmktetwork, "EGYEDIVEVO");
    dbase::Field *const tmktetworkMEGYSEG = field(tmktetwork, "MEGYSEG");
    dbase::Field *const tmktetworkCIKKSZAM = field(tmktetwork, "CIKKSZAM");
    dbase::Field *const tmktetworkERTEK = field(tmktetwork, "ERTEK");
    dbase::Field *const tmktetworkSZURO = field(tmktetwork, "SZURO");
    dbase::Field *const tmktetworkAFAERTEK = field(tmktetwork, "AFAERTEK");
    dbase::Field *const tmktetworkTELADADAR = field(tmktetwork, "TELADADAR");
    dbase::Field *const tmktetworkDATUM = field(tmktetwork, "DATUM");
    dbase::Field *const tmktetworkTELJ_DAT = field(tmktetwork, "TELJ_DAT");
    dbase::Field *const tmktetworkFIZHAT = field(tmktetwork, "FIZHAT");
    dbase::Field *const tmktetworkVONALKOD = field(tmktetwork, "VONALKOD");

    // spare settings slots; its file marks the first start as done
    dbase::Table *const tsystem1 = table(QStringLiteral("tsystem1"), data::tables::system1());
    // system1(): system1.dbf with no tags, AutoCreate. DataModuleCreate opens it in its first
    // batch, before the default colours and the second batch, and returns at once on any later
    // start where the file is found.
    dbase::Field *const tsystem1SZOVEG1 = field(tsystem1, "SZOVEG1");
    dbase::Field *const tsystem1SZOVEG2 = field(tsystem1, "SZOVEG2");
    dbase::Field *const tsystem1SZOVEG3 = field(tsystem1, "SZOVEG3");
    dbase::Field *const tsystem1SZOVEG4 = field(tsystem1, "SZOVEG4");
    dbase::Field *const tsystem1SZOVEG5 = field(tsystem1, "SZOVEG5");
    dbase::Field *const tsystem1SZOVEG6 = field(tsystem1, "SZOVEG6");
    dbase::Field *const tsystem1SZOVEG7 = field(tsystem1, "SZOVEG7");
    dbase::Field *const tsystem1SZOVEG8 = field(tsystem1, "SZOVEG8");
    dbase::Field *const tsystem1SZOVEG9 = field(tsystem1, "SZOVEG9");
    dbase::Field *const tsystem1MEMO1 = field(tsystem1, "MEMO1");
    dbase::Field *const tsystem1MEMO2 = field(tsystem1, "MEMO2");
    dbase::Field *const tsystem1MEMO3 = field(tsystem1, "MEMO3");
    dbase::Field *const tsystem1MEMO4 = field(tsystem1, "MEMO4");
    dbase::Field *const tsystem1MEMO5 = field(tsystem1, "MEMO5");
    dbase::Field *const tsystem1LOGIKA1 = field(tsystem1, "LOGIKA1");
    dbase::Field *const tsystem1LOGIKA2 = field(tsystem1, "LOGIKA2");
    dbase::Field *const tsystem1LOGIKA3 = field(tsystem1, "LOGIKA3");
    dbase::Field *const tsystem1LOGIKA4 = field(tsystem1, "LOGIKA4");
    dbase::Field *const tsystem1LOGIKA5 = field(tsystem1, "LOGIKA5");
    dbase::Field *const tsystem1LOGIKA6 = field(tsystem1, "LOGIKA6");
    dbase::Field *const tsystem1LOGIKA7 = field(tsystem1, "LOGIKA7");
    dbase::Field *const tsystem1LOGIKA8 = field(tsystem1, "LOGIKA8");
    dbase::Field *const tsystem1LOGIKA9 = field(tsystem1, "LOGIKA9");
    dbase::Field *const tsystem1SZAM1 = field(tsystem1, "SZAM1");
    dbase::Field *const tsystem1SZAM2 = field(tsystem1, "SZAM2");
    dbase::Field *const tsystem1SZAM3 = field(tsystem1, "SZAM3");
    dbase::Field *const tsystem1SZAM4 = field(tsystem1, "SZAM4");
    dbase::Field *const tsystem1SZAM5 = field(tsystem1, "SZAM5");
    dbase::Field *const tsystem1SZAM6 = field(tsystem1, "SZAM6");
    dbase::Field *const tsystem1SZAM7 = field(tsystem1, "SZAM7");
    dbase::Field *const tsystem1SZAM8 = field(tsystem1, "SZAM8");
    dbase::Field *const tsystem1SZAM9 = field(tsystem1, "SZAM9");

    // the print-parameter record
    dbase::Table *const tptabla = table(QStringLiteral("tptabla"), data::tables::ptabla());
    // tables::ptabla() serves any component that opens this file, so each one creates it with the
    // same layout and no tags.
    dbase::Field *const tptablaSOR1 = field(tptabla, "SOR1");
    dbase::Field *const tptablaSOR2 = field(tptabla, "SOR2");
    dbase::Field *const tptablaSOR3 = field(tptabla, "SOR3");
    dbase::Field *const tptablaSOR4 = field(tptabla, "SOR4");
    dbase::Field *const tptablaSOR5 = field(tptabla, "SOR5");
    dbase::Field *const tptablaSOR6 = field(tptabla, "SOR6");
    dbase::Field *const tptablaSOR7 = field(tptabla, "SOR7");
    dbase::Field *const tptablaSOR8 = field(tptabla, "SOR8");
    dbase::Field *const tptablaSOR9 = field(tptabla, "SOR9");
    dbase::Field *const tptablaLOGIKA1 = field(tptabla, "LOGIKA1");
    dbase::Field *const tptablaLOGIKA2 = field(tptabla, "LOGIKA2");
    dbase::Field *const tptablaLOGIKA3 = field(tptabla, "LOGIKA3");
    dbase::Field *const tptablaLOGIKA4 = field(tptabla, "LOGIKA4");
    dbase::Field *const tptablaLOGIKA5 = field(tptabla, "LOGIKA5");
    dbase::Field *const tptablaLOGIKA6 = field(tptabla, "LOGIKA6");
    dbase::Field *const tptablaLOGIKA7 = field(tptabla, "LOGIKA7");
    dbase::Field *const tptablaLOGIKA8 = field(tptabla, "LOGIKA8");
    dbase::Field *const tptablaLOGIKA9 = field(tptabla, "LOGIKA9");
    dbase::Field *const tptablaSZAM1 = field(tptabla, "SZAM1");
    dbase::Field *const tptablaSZAM2 = field(tptabla, "SZAM2");
    dbase::Field *const tptablaSZAM3 = field(tptabla, "SZAM3");
    dbase::Field *const tptablaSZAM4 = field(tptabla, "SZAM4");
    dbase::Field *const tptablaSZAM5 = field(tptabla, "SZAM5");
    dbase::Field *const tptablaSZAM6 = field(tptabla, "SZAM6");
    dbase::Field *const tptablaSZAM7 = field(tptabla, "SZAM7");
    dbase::Field *const tptablaSZAM8 = field(tptabla, "SZAM8");
    dbase::Field *const tptablaSZAM9 = field(tptabla, "SZAM9");
    dbase::Field *const tptablaMEMO1 = field(tptabla, "MEMO1");
    dbase::Field *const tptablaMEMO2 = field(tptabla, "MEMO2");
    dbase::Field *const tptablaMEMO3 = field(tptabla, "MEMO3");
    dbase::Field *const tptablaMEMO4 = field(tptabla, "MEMO4");
    dbase::Field *const tptablaMEMO5 = field(tptabla, "MEMO5");
    dbase::Field *const tptablaMEMO6 = field(tptabla, "MEMO6");
    dbase::Field *const tptablaMEMO7 = field(tptabla, "MEMO7");
    dbase::Field *const tptablaMEMO8 = field(tptabla, "MEMO8");
    dbase::Field *const tptablaMEMO9 = field(tptabla, "MEMO9");

    // the colours
    dbase::Table *const tszinek = table(QStringLiteral("tszinek"), data::tables::dataModuleSzinek());
    // dataModuleSzinek: szinek.dbf, AutoCreate; tables::szinek() gives the same file and layout in
    // Temporary mode. writeDefaultColours fills the single record through SZIN01 to SZIN09.
    dbase::Field *const tszinekSZIN01 = field(tszinek, "SZIN01");
    dbase::Field *const tszinekSZIN02 = field(tszinek, "SZIN02");
    dbase::Field *const tszinekSZIN03 = field(tszinek, "SZIN03");
    dbase::Field *const tszinekSZIN04 = field(tszinek, "SZIN04");
    dbase::Field *const tszinekSZIN05 = field(tszinek, "SZIN05");
    dbase::Field *const tszinekSZIN06 = field(tszinek, "SZIN06");
    dbase::Field *const tszinekSZIN07 = field(tszinek, "SZIN07");
    dbase::Field *const tszinekSZIN08 = field(tszinek, "SZIN08");
    dbase::Field *const tszinekSZIN09 = field(tszinek, "SZIN09");
    // SZIN10 to SZIN25 are never written by writeDefaultColours, and the settings values hold only
    // nine colours; after its emptyTable and append these columns keep what append leaves them.
    dbase::Field *const tszinekSZIN10 = field(tszinek, "SZIN10");
    dbase::Field *const tszinekSZIN11 = field(tszinek, "SZIN11");
    dbase::Field *const tszinekSZIN12 = field(tszinek, "SZIN12");
    dbase::Field *const tszinekSZIN13 = field(tszinek, "SZIN13");
    dbase::Field *const tszinekSZIN14 = field(tszinek, "SZIN14");
    dbase::Field *const tszinekSZIN15 = field(tszinek, "SZIN15");
    dbase::Field *const tszinekSZIN16 = field(tszinek, "SZIN16");
    dbase::Field *const tszinekSZIN17 = field(tszinek, "SZIN17");
    dbase::Field *const tszinekSZIN18 = field(tszinek, "SZIN18");
    dbase::Field *const tszinekSZIN19 = field(tszinek, "SZIN19");
    dbase::Field *const tszinekSZIN20 = field(tszinek, "SZIN20");
    dbase::Field *const tszinekSZIN21 = field(tszinek, "SZIN21");
    dbase::Field *const tszinekSZIN22 = field(tszinek, "SZIN22");
    dbase::Field *const tszinekSZIN23 = field(tszinek, "SZIN23");
    dbase::Field *const tszinekSZIN24 = field(tszinek, "SZIN24");
    dbase::Field *const tszinekSZIN25 = field(tszinek, "SZIN25");

    // sound signals
    dbase::Table *const thang = table(QStringLiteral("thang"), data::tables::hang());
    // hang(): hang.dbf, no tags, AutoCreate; DataModuleCreate opens it first in its second batch.
    dbase::Field *const thangKOD = field(thang, "KOD");
    dbase::Field *const thangNEV = field(thang, "NEV");
    dbase::Field *const thangHANGFILE = field(thang, "HANGFILE");
    dbase::Field *const thangHANGERO = field(thang, "HANGERO");
};

// The one data module of the run; the program entry creates it.
extern QPointer<Tadat> adat;
