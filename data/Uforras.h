/*
 * Declares the earlier program's five tables and their columns as const pointer members built in
 * declaration order: each table by table(), then each of its fields by field() against the table
 * declared above it. Since default member initializers run in that order, a field moved above its
 * table would hand field() a pointer not yet set. The constructor, running after all of them,
 * hooks each table's beforeOpen to its handler, and the global fforras points to the instance.
 */
#pragma once

#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/FieldTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The earlier invoicing program's five tables, read from the subfolder
// forras of the data folder by the conversion commands. Every component
// opens an existing file only (it never creates one) and only reads it;
// nothing is opened until a conversion asks, so a data folder without that
// subfolder starts normally. The text of these files is the earlier
// program's 8-bit text; the field objects hand it over as it is stored.
//
// Towns and calendar days come in the order of their KOD tag (record order
// when the file has no such tag); the other three in stored order.
class Tfforras : public QObject
{
    Q_OBJECT

public:
    explicit Tfforras(QObject *parent = nullptr);
    ~Tfforras() override;

    // Each gives its component the folder ".\forras".
    void fsystemBeforeOpen(dbase::Table &DataSet);
    void fvevokBeforeOpen(dbase::Table &DataSet);
    void fcikktorzsBeforeOpen(dbase::Table &DataSet);
    void fvarosokBeforeOpen(dbase::Table &DataSet);
    void fnaptarBeforeOpen(dbase::Table &DataSet);

private:
    // Makes one component with this object as parent, in normal open mode and read-only, with the
    // given tags. An empty indexName, the default, selects no tag, which is why only the two
    // tables passing KOD get tag order.
    dbase::Table *table(const QString &name, const QString &fileName, int level, const dbase::TagDefs &indexDefs,
                        const QString &indexName = {});
    // Static because it needs no state: it only forwards to the table's addField with the name
    // converted from Latin-1, and a size of 0, the default, is what every field other than text
    // passes here.
    static dbase::Field *field(dbase::Table *table, const char *name, dbase::Field::Kind kind, int size = 0);

public:
    // The index definitions are the earlier program's own; they matter only
    // as far as the stored files carry them.
    dbase::Table *const fsystem = table(QStringLiteral("fsystem"), QStringLiteral("system.dbf"), 3, {});
    // Three tags, of which only SZAM has the third flag set, as in fcikktorzs; no index name is
    // passed.
    dbase::Table *const fvevok =
        table(QStringLiteral("fvevok"), QStringLiteral("ugyfelek.dbf"), 3,
              {{"NEV1", "UPPER(NEV1)", false, false}, {"KOD", "KOD", false, false}, {"SZAM", "SZAM", true, false}});
    // Level 4 like fvarosok; the other three tables pass 3 to setTableLevel.
    dbase::Table *const fcikktorzs = table(QStringLiteral("fcikktorzs"), QStringLiteral("cikktorzs.dbf"), 4,
                                           {{"KOD", "KOD", false, false},
                                            {"NEV", "UPPER(NEV)", false, false},
                                            {"SZAM", "SZAM", true, false},
                                            {"VONALKOD", "VONALKOD", false, false}});
    // The index name KOD is one of the two tags defined here, so the component reads in that tag's
    // order; the NEV tag is defined but not selected.
    dbase::Table *const fvarosok =
        table(QStringLiteral("fvarosok"), QStringLiteral("varosok.dbf"), 4,
              {{"NEV", "UPPER(NEV)", false, false}, {"KOD", "KOD", false, false}}, QStringLiteral("KOD"));
    // Same tags and index name as fvarosok, against naptar1.dbf at level 3.
    dbase::Table *const fnaptar =
        table(QStringLiteral("fnaptar"), QStringLiteral("naptar1.dbf"), 3,
              {{"NEV", "UPPER(NEV)", false, false}, {"KOD", "KOD", false, false}}, QStringLiteral("KOD"));

    // fsystem
    dbase::Field *const fsystemAKTEV = field(fsystem, "AKTEV", dbase::Field::Kind::Text, 4);
    // AKTEV and AKTHO are text of 4 and 2 characters, not numbers, so whoever reads them gets text
    // and must convert it.
    dbase::Field *const fsystemAKTHO = field(fsystem, "AKTHO", dbase::Field::Kind::Text, 2);
    dbase::Field *const fsystemTULAJDONOS = field(fsystem, "TULAJDONOS", dbase::Field::Kind::Text, 50);
    dbase::Field *const fsystemADOSZAM = field(fsystem, "ADOSZAM", dbase::Field::Kind::Text, 11);
    dbase::Field *const fsystemCIM = field(fsystem, "CIM", dbase::Field::Kind::Text, 40);
    dbase::Field *const fsystemBANK = field(fsystem, "BANK", dbase::Field::Kind::Text, 40);
    dbase::Field *const fsystemSZAMLASZAM = field(fsystem, "SZAMLASZAM", dbase::Field::Kind::Text, 5);
    dbase::Field *const fsystemVAROS = field(fsystem, "VAROS", dbase::Field::Kind::Text, 20);
    dbase::Field *const fsystemIRSZAM = field(fsystem, "IRSZAM", dbase::Field::Kind::Text, 4);
    dbase::Field *const fsystemBDENEV = field(fsystem, "BDENEV", dbase::Field::Kind::Text, 20);
    dbase::Field *const fsystemBDEUTVONAL = field(fsystem, "BDEUTVONAL", dbase::Field::Kind::Text, 40);
    dbase::Field *const fsystemALAIRAS = field(fsystem, "ALAIRAS", dbase::Field::Kind::Text, 40);
    // Every non-text kind here passes no size and so takes field()'s default of 0.
    dbase::Field *const fsystemKELLLOGO = field(fsystem, "KELLLOGO", dbase::Field::Kind::Logical);
    dbase::Field *const fsystemKELLSOUND = field(fsystem, "KELLSOUND", dbase::Field::Kind::Logical);
    dbase::Field *const fsystemKELLJELSZO = field(fsystem, "KELLJELSZO", dbase::Field::Kind::Logical);
    dbase::Field *const fsystemKELLKESES = field(fsystem, "KELLKESES", dbase::Field::Kind::Logical);
    // Two memo fields, whose text comes from the table's memo file rather than from the record
    // itself.
    dbase::Field *const fsystemSZ_SZOVEG = field(fsystem, "SZ_SZOVEG", dbase::Field::Kind::Memo);
    dbase::Field *const fsystemK_SZOVEG = field(fsystem, "K_SZOVEG", dbase::Field::Kind::Memo);
    dbase::Field *const fsystemJELSZO = field(fsystem, "JELSZO", dbase::Field::Kind::Text, 8);
    dbase::Field *const fsystemKELLSZOVEG = field(fsystem, "KELLSZOVEG", dbase::Field::Kind::Logical);
    dbase::Field *const fsystemTULAJDON1 = field(fsystem, "TULAJDON1", dbase::Field::Kind::Text, 50);
    dbase::Field *const fsystemLEPORELLO = field(fsystem, "LEPORELLO", dbase::Field::Kind::Logical);
    dbase::Field *const fsystemPELDANYSZ = field(fsystem, "PELDANYSZ", dbase::Field::Kind::SmallInt);
    // Every column name here is at most ten characters, the longest a dBASE header stores; these
    // two use all ten.
    dbase::Field *const fsystemNET_UTVONA = field(fsystem, "NET_UTVONA", dbase::Field::Kind::Text, 100);
    dbase::Field *const fsystemLOK_UTVONA = field(fsystem, "LOK_UTVONA", dbase::Field::Kind::Text, 100);

    // fvevok
    dbase::Field *const fvevokKOD = field(fvevok, "KOD", dbase::Field::Kind::Text, 5);
    // NEV1 is 80 characters and has the UPPER(NEV1) tag; NEV2, of the same width, has none.
    dbase::Field *const fvevokNEV1 = field(fvevok, "NEV1", dbase::Field::Kind::Text, 80);
    dbase::Field *const fvevokNEV2 = field(fvevok, "NEV2", dbase::Field::Kind::Text, 80);
    dbase::Field *const fvevokIRSZAM = field(fvevok, "IRSZAM", dbase::Field::Kind::Text, 6);
    // TAVOLSAG is Integer here but SmallInt in fvarosok; the kind is given per table, so a value
    // moved between them must fit the smaller.
    dbase::Field *const fvevokTAVOLSAG = field(fvevok, "TAVOLSAG", dbase::Field::Kind::Integer);
    dbase::Field *const fvevokVAROS = field(fvevok, "VAROS", dbase::Field::Kind::Text, 40);
    dbase::Field *const fvevokCIM = field(fvevok, "CIM", dbase::Field::Kind::Text, 80);
    dbase::Field *const fvevokBANK = field(fvevok, "BANK", dbase::Field::Kind::Text, 50);
    dbase::Field *const fvevokTELEFON = field(fvevok, "TELEFON", dbase::Field::Kind::Text, 20);
    dbase::Field *const fvevokTELEFAX = field(fvevok, "TELEFAX", dbase::Field::Kind::Text, 20);
    dbase::Field *const fvevokMAIL = field(fvevok, "MAIL", dbase::Field::Kind::Text, 40);
    dbase::Field *const fvevokWEB = field(fvevok, "WEB", dbase::Field::Kind::Text, 40);
    dbase::Field *const fvevokSZURO = field(fvevok, "SZURO", dbase::Field::Kind::Logical);
    // FKOD (Integer) and F_KOD (SmallInt, below) are two separate columns whose names differ only
    // by the underscore; fvarosok has only F_KOD.
    dbase::Field *const fvevokFKOD = field(fvevok, "FKOD", dbase::Field::Kind::Integer);
    dbase::Field *const fvevokINFORMACIO = field(fvevok, "INFORMACIO", dbase::Field::Kind::Memo);
    dbase::Field *const fvevokFIZMOD = field(fvevok, "FIZMOD", dbase::Field::Kind::Text, 20);
    dbase::Field *const fvevokATUT_HAT = field(fvevok, "ATUT_HAT", dbase::Field::Kind::Float);
    dbase::Field *const fvevokKEDVEZMENY = field(fvevok, "KEDVEZMENY", dbase::Field::Kind::Float);
    dbase::Field *const fvevokADOSZAM = field(fvevok, "ADOSZAM", dbase::Field::Kind::Text, 20);
    dbase::Field *const fvevokPENZ_INTEZ = field(fvevok, "PENZ_INTEZ", dbase::Field::Kind::Text, 15);
    dbase::Field *const fvevokSZAMLASZAM = field(fvevok, "SZAMLASZAM", dbase::Field::Kind::Text, 30);
    dbase::Field *const fvevokF_KOD = field(fvevok, "F_KOD", dbase::Field::Kind::SmallInt);
    // SZAM is LargeInt here but Integer in fcikktorzs, though both tables define a SZAM tag with
    // the third flag set.
    dbase::Field *const fvevokSZAM = field(fvevok, "SZAM", dbase::Field::Kind::LargeInt);
    dbase::Field *const fvevokVALUTAKOD = field(fvevok, "VALUTAKOD", dbase::Field::Kind::Text, 3);
    dbase::Field *const fvevokVALLALT_F = field(fvevok, "VALLALT_F", dbase::Field::Kind::Float);
    dbase::Field *const fvevokTENYL_F = field(fvevok, "TENYL_F", dbase::Field::Kind::Float);
    dbase::Field *const fvevokVASARLAS_F = field(fvevok, "VASARLAS_F", dbase::Field::Kind::Float);
    dbase::Field *const fvevokTARTOZAS_F = field(fvevok, "TARTOZAS_F", dbase::Field::Kind::Float);
    dbase::Field *const fvevokMINTA_SZ = field(fvevok, "MINTA_SZ", dbase::Field::Kind::Text, 12);
    dbase::Field *const fvevokSZ_OSSZEG = field(fvevok, "SZ_OSSZEG", dbase::Field::Kind::Float);
    // The only Date field of the five tables.
    dbase::Field *const fvevokSZAMLAZAND = field(fvevok, "SZAMLAZAND", dbase::Field::Kind::Date);
    dbase::Field *const fvevokAKT_SSZ = field(fvevok, "AKT_SSZ", dbase::Field::Kind::Text, 12);
    dbase::Field *const fvevokDATUMSOR = field(fvevok, "DATUMSOR", dbase::Field::Kind::Memo);
    dbase::Field *const fvevokVIGSZAM = field(fvevok, "VIGSZAM", dbase::Field::Kind::Text, 12);
    dbase::Field *const fvevokSGKOD = field(fvevok, "SGKOD", dbase::Field::Kind::Text, 5);

    // fcikktorzs
    dbase::Field *const fcikktorzsKOD = field(fcikktorzs, "KOD", dbase::Field::Kind::Text, 5);
    // NEV is 50 characters here, twice the 25 of NEV in fvarosok and fnaptar.
    dbase::Field *const fcikktorzsNEV = field(fcikktorzs, "NEV", dbase::Field::Kind::Text, 50);
    dbase::Field *const fcikktorzsSZURO = field(fcikktorzs, "SZURO", dbase::Field::Kind::Logical);
    dbase::Field *const fcikktorzsINFORMACIO = field(fcikktorzs, "INFORMACIO", dbase::Field::Kind::Memo);
    // AFA is two characters of text, not a number.
    dbase::Field *const fcikktorzsAFA = field(fcikktorzs, "AFA", dbase::Field::Kind::Text, 2);
    dbase::Field *const fcikktorzsKESZLET = field(fcikktorzs, "KESZLET", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsBESZAR = field(fcikktorzs, "BESZAR", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsELADAR = field(fcikktorzs, "ELADAR", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsITJSZTJ = field(fcikktorzs, "ITJSZTJ", dbase::Field::Kind::Text, 12);
    dbase::Field *const fcikktorzsMEGYSEG = field(fcikktorzs, "MEGYSEG", dbase::Field::Kind::Text, 5);
    dbase::Field *const fcikktorzsOKESZLET = field(fcikktorzs, "OKESZLET", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsSZAM = field(fcikktorzs, "SZAM", dbase::Field::Kind::Integer);
    dbase::Field *const fcikktorzsERTEK = field(fcikktorzs, "ERTEK", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsOERTEK = field(fcikktorzs, "OERTEK", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsEGYSEGAR = field(fcikktorzs, "EGYSEGAR", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsMAXBESZAR = field(fcikktorzs, "MAXBESZAR", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsUTBESZAR = field(fcikktorzs, "UTBESZAR", dbase::Field::Kind::Float);
    dbase::Field *const fcikktorzsBIZOMANYOS = field(fcikktorzs, "BIZOMANYOS", dbase::Field::Kind::Logical);
    // VONALKOD, 15 characters, is the last field and has its own tag in the definitions above.
    dbase::Field *const fcikktorzsVONALKOD = field(fcikktorzs, "VONALKOD", dbase::Field::Kind::Text, 15);

    // fvarosok
    dbase::Field *const fvarosokKOD = field(fvarosok, "KOD", dbase::Field::Kind::Text, 4);
    // NEV, 25 characters, is the column of the UPPER(NEV) tag; the KOD above it is 4 characters,
    // one less than KOD in the other tables.
    dbase::Field *const fvarosokNEV = field(fvarosok, "NEV", dbase::Field::Kind::Text, 25);
    dbase::Field *const fvarosokSKOD = field(fvarosok, "SKOD", dbase::Field::Kind::Text, 3);
    dbase::Field *const fvarosokTAVOLSAG = field(fvarosok, "TAVOLSAG", dbase::Field::Kind::SmallInt);
    dbase::Field *const fvarosokF_KOD = field(fvarosok, "F_KOD", dbase::Field::Kind::SmallInt);
    dbase::Field *const fvarosokINFORMACIO = field(fvarosok, "INFORMACIO", dbase::Field::Kind::Memo);
    dbase::Field *const fvarosokSZURO = field(fvarosok, "SZURO", dbase::Field::Kind::Logical);

    // fnaptar
    dbase::Field *const fnaptarKOD = field(fnaptar, "KOD", dbase::Field::Kind::Text, 5);
    // Every field name here also occurs in fvarosok with the same kind; only KOD differs, 5
    // characters against 4.
    dbase::Field *const fnaptarNEV = field(fnaptar, "NEV", dbase::Field::Kind::Text, 25);
    dbase::Field *const fnaptarINFORMACIO = field(fnaptar, "INFORMACIO", dbase::Field::Kind::Memo);
    dbase::Field *const fnaptarSZURO = field(fnaptar, "SZURO", dbase::Field::Kind::Logical);
};

// The one view of the earlier program's tables; the program entry creates it.
extern QPointer<Tfforras> fforras;
