/*
 * Builds the dBase layouts of the program's tables: their field lists and index tag lists. Each
 * public function fills a function-local static on its first call and returns a reference to it,
 * so every later call gets the same object. Helpers in the anonymous namespace make one field per
 * type at a fixed width, numbered runs of fields, and shared blocks: the spare slots, the invoice
 * headers, the invoice lines and the code-and-name tables. The public functions join these blocks
 * with FieldDefs operator+, so each table's fields appear in the order of that concatenation.
 */
#include "data/Layouts.h"

#include <QByteArray>

namespace data::layout {

namespace {

using dbase::FieldDef;
using dbase::FieldDefs;
using dbase::FieldType;
using dbase::TagDef;
using dbase::TagDefs;

// The field types the program declares, with the stored widths they imply.
FieldDef text(const QByteArray &name, int width) { return {name, FieldType::Character, width, 0}; }
// Width 9 with no decimal places holds whole numbers only; smallInt below is the same type at
// width 4.
FieldDef integer(const QByteArray &name) { return {name, FieldType::Numeric, 9, 0}; }
FieldDef smallInt(const QByteArray &name) { return {name, FieldType::Numeric, 4, 0}; }
// Width 18 with 8 decimal places, so at most 9 digits and a sign can sit before the point.
FieldDef floating(const QByteArray &name) { return {name, FieldType::Numeric, 18, 8}; }
FieldDef logical(const QByteArray &name) { return {name, FieldType::Logical, 1, 0}; }
// A memo column stores only a 10-character reference in the table, whatever length the memo text
// has.
FieldDef memo(const QByteArray &name) { return {name, FieldType::Memo, 10, 0}; }
// Eight characters hold a dBase date, which is stored as YYYYMMDD.
FieldDef date(const QByteArray &name) { return {name, FieldType::Date, 8, 0}; }

// STEM1 ... STEMn, all of one type.
template<typename Make>
FieldDefs numbered(const char *stem, int count, Make make)
{
    // Names are stem plus the unpadded number, so numbered("SZAM", 9, floating) gives SZAM1 to
    // SZAM9, and a count of zero gives an empty list.
    FieldDefs defs;
    for (int n = 1; n <= count; ++n)
        defs.append(make(QByteArray(stem) + QByteArray::number(n)));
    return defs;
}

// Captures width so the one-argument maker that numbered expects can still call text.
FieldDefs numberedTexts(const char *stem, int count, int width)
{
    return numbered(stem, count, [width](const QByteArray &name) { return text(name, width); });
}

// The spare slots that the settings tables share.
FieldDefs spareTexts() { return numberedTexts("SZOVEG", 9, 40); }
// The count is the only thing that varies: the system tables take 5 memos and ptabla takes 9.
FieldDefs spareMemos(int count) { return numbered("MEMO", count, memo); }
FieldDefs spareFlags() { return numbered("LOGIKA", 9, logical); }
FieldDefs spareNumbers() { return numbered("SZAM", 9, floating); }

// Both trailing flags are false for every tag this file declares.
TagDef tag(const char *name, const char *expression) { return {name, expression, false, false}; }

// Invoice headers: the three header tables agree up to ALAP25, except that
// the foreign-currency ones keep the payment date as text beside the date
// and have a wider RENDMOD.
enum class HeaderKind { Domestic, Foreign };

// The field list is shared up to ALAP25. Each caller then appends its own tail, which starts with
// ALAP27.
FieldDefs headerFieldsUpToAlap25(HeaderKind kind)
{
    const bool foreign = kind == HeaderKind::Foreign;
    FieldDefs defs{
        text("KOD", 10),        text("NEV", 1),          text("AVKOD", 5),
        text("UIKOD", 3),       logical("EGYEDIVEVO"),   text("BIZSZAM", 20),
        floating("AFA_ERTEK"),  floating("SZAMLFT"),     floating("KEDVEZMENY"),
        floating("POTL_FT"),    logical("POTL_NKELL"),   text("DATUM", 12),
        text("TELJ_DAT", 12),   text("FIZ_HAT", 12),     text("FIZMOD", 20),
        text("RENDMOD", foreign ? 40 : 30),              text("RENDNEV", 20),
        text("DCSEKKSZAM", 20), text("SZLSZAM", 20),     integer("FKOD"),
        logical("SZURO"),       date("TELJESITVE"),
    };
    // STELJESITV goes straight after TELJESITVE, so in a foreign header every later field sits one
    // place further on than in a domestic one.
    if (foreign)
        defs.append(text("STELJESITV", 12));
    defs += FieldDefs{
        text("LEZARVA", 1),     text("STORNO", 10),      text("AVNEV1", 50),
        text("AVNEV2", 50),     text("AVCIM", 50),       text("AVIRSZAM", 6),
        memo("MEGJEGYZES"),     floating("NY_PLDANY"),   text("AVVAROS", 30),
        floating("MINDOSSZES"), text("AVADOSZAM", 20),   floating("ALAP0"),
        floating("ALAP5"),      floating("ALAP18"),      floating("ALAP25"),
    };
    return defs;
}

// Invoice lines; the work rows are the same without KEDVEZMENY.
FieldDefs lineFields(bool withDiscount)
{
    // Used for both the stored lines and the work rows. The only difference is the optional
    // KEDVEZMENY in the middle.
    FieldDefs defs{
        text("KOD", 10),        text("NEV", 50),         text("ITJ", 20),
        text("RAKKOD", 3),      text("AVKOD", 5),        text("GYARTO", 2),
        text("SZALLITO", 3),    text("SORSZAM", 5),      floating("KESZLET"),
        floating("BESZAR"),     floating("EGYSEGAR"),    text("VEVOKOD", 3),
        integer("AFA"),         text("DOLGOZO1", 3),     floating("SZAZALEK1"),
        text("DOLGOZO2", 3),    floating("SZAZALEK2"),   text("DOLGOZO3", 3),
        floating("SZAZALEK3"),  logical("EGYEDIVEVO"),   text("MEGYSEG", 20),
        text("CIKKSZAM", 5),    floating("ERTEK"),       logical("SZURO"),
        floating("AFAERTEK"),
    };
    // KEDVEZMENY lands between AFAERTEK and TELADADAR. Without it, every field from TELADADAR on
    // moves up one place.
    if (withDiscount)
        defs.append(floating("KEDVEZMENY"));
    defs += FieldDefs{
        floating("TELADADAR"),  text("DATUM", 12),       text("TELJ_DAT", 12),
        text("FIZHAT", 12),     text("VONALKOD", 20),
    };
    return defs;
}

// Towns, VTSZ codes and name days share one shape: a code, a name and the
// three spare columns.
FieldDefs codeNameFields(int codeWidth, int nameWidth)
{
    // Only the widths of KOD and NEV vary between the tables that use this; SZURO, FKOD and
    // INFORMACIO are the same in each.
    return {text("KOD", codeWidth), text("NEV", nameWidth), logical("SZURO"), integer("FKOD"),
            memo("INFORMACIO")};
}

} // namespace

const FieldDefs &system()
{
    // The named settings come first, then the spare texts, memos, flags and numbers in that order,
    // and TELEPHELYK2 last.
    static const FieldDefs defs = FieldDefs{
        text("AKTEV", 4),        text("AKTHO", 2),        text("TULAJDONOS", 50),
        text("ADOSZAM", 13),     text("EUADOSZAM", 13),   text("CIM", 40),
        text("BANK", 40),        text("BANK1", 40),       text("BANK2", 40),
        text("SZAMLASZAM", 5),   text("VAROS", 20),       text("IRSZAM", 6),
        text("BDENEV", 20),      text("BDEUTVONAL", 40),  text("ALAIRAS", 40),
        logical("KELLOGO"),      logical("KELLSOUND"),    logical("KELLJELSZO"),
        logical("KELLKESES"),    logical("KELLLOGO"),     memo("SZ_SZOVEG"),
        memo("K_SZOVEG"),        text("JELSZO", 8),       logical("KELLSZOVEG"),
        text("TULAJDON1", 50),   logical("LEPORELLO"),    smallInt("PELDANYSZ"),
        text("AKK_TAM", 3),      text("TELEFON", 40),     text("FAX", 40),
        text("EMAIL", 40),       text("WEB", 40),         text("ENG_SZ", 40),
        text("BF_SZAM", 40),     text("EUBANK", 40),      text("EUBANK1", 40),
        text("EUBANK2", 40),     text("VALLIGSZ", 40),    text("TELEPHELYK", 4),
        text("KS_SZAMLA", 5),    text("KS_DSZAMLA", 5),   text("KS_AJANLAT", 5),
        text("IBAN_CODE", 40),   text("SWIFTKOD", 40),    floating("SZAMLATETE"),
    } + spareTexts() + spareMemos(5) + spareFlags() + spareNumbers()
      // Eleven characters: only ten are stored, and a reader that meets the
      // repeated TELEPHELYK gives it back as TELEPHELYK2.
      + FieldDefs{text("TELEPHELYK2", 3)};
    return defs;
}

const FieldDefs &system1()
{
    // The same spare block, in the same order, that closes the field list of system().
    static const FieldDefs defs = spareTexts() + spareMemos(5) + spareFlags() + spareNumbers();
    return defs;
}

const FieldDefs &ptabla()
{
    // Nine 180-character text lines SOR1 to SOR9, followed by the spare flags, numbers and nine
    // memos.
    static const FieldDefs defs = numberedTexts("SOR", 9, 180) + spareFlags() + spareNumbers() + spareMemos(9);
    return defs;
}

const FieldDefs &szinek()
{
    static const FieldDefs defs = [] {
        FieldDefs d;
        // Numbers are padded to two digits, so n = 7 gives SZIN07 and n = 25 gives SZIN25. Twelve
        // characters fit the longest colour text: "clMoneyGreen" has 12 characters and the "$"
        // form has 9.
        for (int n = 1; n <= 25; ++n)
            d.append(text("SZIN" + QByteArray::number(n).rightJustified(2, '0'), 12));
        return d;
    }();
    return defs;
}

const FieldDefs &hang()
{
    // HANGERO is the only numeric column here; the other three are texts.
    static const FieldDefs defs{text("KOD", 8), text("NEV", 40), text("HANGFILE", 60), integer("HANGERO")};
    return defs;
}

const FieldDefs &cikktorzs()
{
    static const FieldDefs defs{
        text("KOD", 5),          text("NEV", 50),         logical("SZURO"),
        integer("FKOD"),         memo("INFORMACIO"),      integer("AFA"),
        floating("KESZLET"),     floating("BESZAR"),      floating("ELADAR"),
        text("ITJSZTJ", 20),     text("MEGYSEG", 20),     floating("OKESZLET"),
        floating("SZAM"),        floating("ERTEK"),       floating("OERTEK"),
        floating("EGYSEGAR"),    floating("MAXBESZAR"),   floating("UTBESZAR"),
        logical("BIZOMANYOS"),   text("VONALKOD", 13),
    };
    return defs;
}

const FieldDefs &ugyfelek()
{
    static const FieldDefs defs{
        text("KOD", 5),          text("NEV1", 80),        text("NEV2", 80),
        text("IRSZAM", 6),       integer("TAVOLSAG"),     text("VAROS", 40),
        text("CIM", 80),         text("BANK", 50),        text("TELEFON", 20),
        text("TELEFAX", 20),     text("MAIL", 40),        text("WEB", 40),
        logical("SZURO"),        integer("FKOD"),         memo("INFORMACIO"),
        text("FIZMOD", 20),      floating("ATUT_HAT"),    floating("KEDVEZMENY"),
        text("ADOSZAM", 20),
    };
    return defs;
}

const FieldDefs &varosok()
{
    // A 6-character code and a 40-character name.
    static const FieldDefs defs = codeNameFields(6, 40);
    return defs;
}

const FieldDefs &itjsztj()
{
    // Same shape as varosok, but the code is 15 characters wide.
    static const FieldDefs defs = codeNameFields(15, 40);
    return defs;
}

const FieldDefs &naptar()
{
    // A 5-character code and a 50-character name.
    static const FieldDefs defs = codeNameFields(5, 50);
    return defs;
}

const FieldDefs &forg100()
{
    // These fields use no spare columns.
    static const FieldDefs defs{
        text("KOD", 10),         text("IDOKOD", 13),      text("DATUM", 12),
        text("MOZGASNEM", 3),    text("MOZGASNEV", 20),   text("VEVOKOD", 5),
        text("VEVONEV", 40),     floating("BE_KESZLET"),  floating("KI_KESZLET"),
        floating("BEEGYSEGAR"),  floating("KIEGYSEGAR"),  floating("EGYENLEGME"),
        floating("EGYENLEGFT"),
    };
    return defs;
}

const FieldDefs &mszkifej()
{
    // ALAP27 of a domestic invoice is a whole number.
    static const FieldDefs defs = headerFieldsUpToAlap25(HeaderKind::Domestic) + FieldDefs{integer("ALAP27")};
    return defs;
}

const FieldDefs &mszkifejDeviza()
{
    // After the shared foreign header come bank, language, exchange rate and currency code. ALAP27
    // here is a floating number, unlike the whole number in the domestic table.
    static const FieldDefs defs = headerFieldsUpToAlap25(HeaderKind::Foreign)
        + FieldDefs{text("BANK", 50), text("NYELV", 20), floating("ARFOLYAM"), text("DEVIZAKOD", 6),
                    floating("ALAP27")};
    return defs;
}

const FieldDefs &kulbefej()
{
    // Uses the same foreign header as mszkifejDeviza but adds only BANK and a floating ALAP27.
    static const FieldDefs defs = headerFieldsUpToAlap25(HeaderKind::Foreign)
        + FieldDefs{text("BANK", 50), floating("ALAP27")};
    return defs;
}

const FieldDefs &mktet()
{
    // Stored invoice lines keep the discount column.
    static const FieldDefs defs = lineFields(true);
    return defs;
}

const FieldDefs &mktetwork()
{
    // Work rows drop KEDVEZMENY.
    static const FieldDefs defs = lineFields(false);
    return defs;
}

const TagDefs &cikktorzsTags()
{
    // KOD and CKOD both index the KOD expression, and NEV and CNEV both index NEV. Each pair
    // therefore orders records the same way under different tag names.
    static const TagDefs tags{tag("KOD", "KOD"), tag("NEV", "NEV"), tag("CKOD", "KOD"), tag("CNEV", "NEV"),
                              tag("CVONALKOD", "VONALKOD")};
    return tags;
}

const TagDefs &ugyfelekTags()
{
    // The tags are the same four as ugyfelekRegisterTags, in a different order.
    static const TagDefs tags{tag("CKOD", "KOD"), tag("CNEV", "NEV1"), tag("KOD", "KOD"), tag("NEV1", "NEV1")};
    return tags;
}

const TagDefs &ugyfelekRegisterTags()
{
    static const TagDefs tags{tag("KOD", "KOD"), tag("NEV1", "NEV1"), tag("CKOD", "KOD"), tag("CNEV", "NEV1")};
    return tags;
}

const TagDefs &varosokTags()
{
    static const TagDefs tags{tag("NEV", "NEV"), tag("KOD", "KOD"), tag("CKOD", "KOD"), tag("CNEV", "NEV")};
    return tags;
}

const TagDefs &varosokRegisterTags()
{
    // Unlike varosokTags, the NEV tag here indexes UPPER(NEV), so names are ordered regardless of
    // letter case. CNEV still indexes NEV as stored.
    static const TagDefs tags{tag("NEV", "UPPER(NEV)"), tag("KOD", "KOD"), tag("CKOD", "KOD"),
                              tag("CNEV", "NEV")};
    return tags;
}

const TagDefs &itjsztjTags()
{
    static const TagDefs tags{tag("CKOD", "KOD"), tag("CNEV", "NEV")};
    return tags;
}

const TagDefs &naptarCalendarTags()
{
    // The same tags as the town register's: a name day is a code and a name too.
    return varosokRegisterTags();
}

const TagDefs &forg100Tags()
{
    // IDOKOD and VEVOKOD are the only keys of the movement table.
    static const TagDefs tags{tag("IDOKOD", "IDOKOD"), tag("VEVOKOD", "VEVOKOD")};
    return tags;
}

const TagDefs &headerTags()
{
    // The three header tables use these tags; CSZLSZAM and CAVKOD index the invoice number and
    // AVKOD.
    static const TagDefs tags{tag("KOD", "KOD"),     tag("NEV", "NEV"),          tag("CKOD", "KOD"),
                              tag("CNEV", "NEV"),    tag("CSZLSZAM", "SZLSZAM"), tag("CAVKOD", "AVKOD")};
    return tags;
}

const TagDefs &lineTags()
{
    // CIKKSZAM and CCIKKSZAM both index CIKKSZAM. CCVONALKOD indexes VONALKOD.
    static const TagDefs tags{tag("KOD", "KOD"),     tag("CIKKSZAM", "CIKKSZAM"),  tag("CKOD", "KOD"),
                              tag("CNEV", "NEV"),    tag("CAVKOD", "AVKOD"),       tag("CCVONALKOD", "VONALKOD"),
                              tag("CCIKKSZAM", "CIKKSZAM")};
    return tags;
}

const TagDefs &entryWorkTags()
{
    // Only the two keys KOD and CIKKSZAM.
    static const TagDefs tags{tag("KOD", "KOD"), tag("CIKKSZAM", "CIKKSZAM")};
    return tags;
}

const TagDefs &kbtetTags()
{
    // Matches lineTags except that the barcode tag is named CVONALKOD here and a VAVKOD tag on
    // AVKOD takes the place of CAVKOD.
    static const TagDefs tags{tag("KOD", "KOD"),     tag("CIKKSZAM", "CIKKSZAM"),  tag("CKOD", "KOD"),
                              tag("CNEV", "NEV"),    tag("CVONALKOD", "VONALKOD"), tag("CCIKKSZAM", "CIKKSZAM"),
                              tag("VAVKOD", "AVKOD")};
    return tags;
}

} // namespace data::layout
