#include "app/Conversion.h"

#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/dbase/Table.h"
#include "platform/ui/Error.h"

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cmath>

namespace conversion {

namespace {

// How one field is carried over.
// Every text of the earlier program is 8-bit Hungarian (code page 1250) and
// is re-encoded as UTF-8, the text of this program's windows and tables:
// copied byte for byte, an accented letter would show as a replacement mark
// and be lost for good the first time its record is saved from a card.
enum class Copy {
    Text,    // the earlier program's 8-bit text as UTF-8
    Number,  // a floating-point value unchanged
    Rounded, // to the nearest whole number, a half to the even neighbour
    Integer,
    Logical,
    Memo,    // the whole memo text, as UTF-8
};

struct FieldCopy
{
    const dbase::Field *source;
    dbase::Field *target;
    Copy copy;
};

// Qt reaches the code page through ICU; a build without ICU has no decoder
// for it, and the conversions stop before they change anything.
QStringDecoder earlierTextDecoder()
{
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        throw ui::Error(QStringLiteral("A korábbi program szövegeinek kódlapja (windows-1250) nem érhető el."));
    return decoder;
}

QString fromEarlierText(const QByteArray &bytes)
{
    QStringDecoder decoder = earlierTextDecoder();
    return decoder.decode(bytes);
}

double roundHalfToEven(double value)
{
    // std::round alone takes a half away from zero; half of the value is
    // then a quarter off a whole number and rounds to half the even neighbour.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

// Writes the fields of the source's current record into the target's
// record being appended, in the order of the list. A blank source value
// leaves the target field blank.
void copyFields(const QList<FieldCopy> &fields)
{
    for (const FieldCopy &field : fields) {
        if (field.source->isNull()) {
            field.target->clear();
            continue;
        }
        switch (field.copy) {
        case Copy::Text:
        case Copy::Memo: field.target->setAsString(fromEarlierText(field.source->asBytes())); break;
        case Copy::Number: field.target->setAsFloat(field.source->asFloat()); break;
        case Copy::Rounded: field.target->setAsFloat(roundHalfToEven(field.source->asFloat())); break;
        case Copy::Integer: field.target->setAsLargeInt(field.source->asLargeInt()); break;
        case Copy::Logical: field.target->setAsBoolean(field.source->asBoolean()); break;
        }
    }
}

// Deletes every record of `target` one by one, then appends one record per
// record of `source` in the source's order. The progress line is repainted
// at once for every record, since the event loop does not run meanwhile.
void replaceRecords(dbase::Table &source, const dbase::Field &sourceKod, dbase::Table &target,
                    const QList<FieldCopy> &fields, QLabel &progress)
{
    earlierTextDecoder(); // stops here, before anything changes, without the code page
    const auto finish = qScopeGuard([&] {
        source.close();
        target.close();
        progress.clear();
        progress.repaint();
        progress.hide();
    });
    progress.show();
    // The source first: a missing one stops the conversion before the target
    // loses anything.
    source.open();
    target.open();
    // One sync at the end instead of one per record; done when it returns.
    const dbase::Table::Batch batch;
    target.first();
    while (!target.isEmpty())
        target.deleteRecord();
    for (source.first(); !source.eof(); source.next()) {
        progress.setText(fromEarlierText(sourceKod.asBytes()));
        progress.repaint();
        target.append();
        copyFields(fields);
        target.post();
    }
}

} // namespace

void convertSettings(dbase::Table &settings)
{
    Tfforras &earlier = *fforras;
    const auto field = [&settings](const char *name) { return settings.fieldByName(QLatin1String(name)); };
    const QList<FieldCopy> fields{
        {earlier.fsystemAKTEV, field("AKTEV"), Copy::Text},
        {earlier.fsystemAKTHO, field("AKTHO"), Copy::Text},
        {earlier.fsystemTULAJDONOS, field("TULAJDONOS"), Copy::Text},
        {earlier.fsystemADOSZAM, field("ADOSZAM"), Copy::Text},
        {earlier.fsystemCIM, field("CIM"), Copy::Text},
        {earlier.fsystemBANK, field("BANK"), Copy::Text},
        {earlier.fsystemVAROS, field("VAROS"), Copy::Text},
        {earlier.fsystemIRSZAM, field("IRSZAM"), Copy::Text},
        {earlier.fsystemBDENEV, field("BDENEV"), Copy::Text},
        {earlier.fsystemBDEUTVONAL, field("BDEUTVONAL"), Copy::Text},
        {earlier.fsystemALAIRAS, field("ALAIRAS"), Copy::Text},
        {earlier.fsystemKELLJELSZO, field("KELLJELSZO"), Copy::Logical},
        {earlier.fsystemKELLKESES, field("KELLKESES"), Copy::Logical},
        {earlier.fsystemSZ_SZOVEG, field("SZ_SZOVEG"), Copy::Memo},
        {earlier.fsystemK_SZOVEG, field("K_SZOVEG"), Copy::Memo},
        {earlier.fsystemJELSZO, field("JELSZO"), Copy::Text},
        {earlier.fsystemKELLSZOVEG, field("KELLSZOVEG"), Copy::Logical},
        {earlier.fsystemTULAJDON1, field("TULAJDON1"), Copy::Text},
        {earlier.fsystemLEPORELLO, field("LEPORELLO"), Copy::Logical},
        {earlier.fsystemPELDANYSZ, field("PELDANYSZ"), Copy::Integer},
    };
    dbase::Table &source = *earlier.fsystem;
    const auto close = qScopeGuard([&source] { source.close(); });
    source.open();
    // The settings component belongs to the main window and stays open.
    settings.open();
    settings.first();
    while (!settings.isEmpty())
        settings.deleteRecord();
    settings.append();
    // An empty source has no first record: the new record stays blank.
    if (!source.isEmpty())
        copyFields(fields);
    settings.post();
}

void convertCustomers(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    replaceRecords(*earlier.fvevok, *earlier.fvevokKOD, *module.tugyfelek,
                   {
                       {earlier.fvevokKOD, module.tugyfelekKOD, Copy::Text},
                       {earlier.fvevokNEV1, module.tugyfelekNEV1, Copy::Text},
                       {earlier.fvevokNEV2, module.tugyfelekNEV2, Copy::Text},
                       {earlier.fvevokIRSZAM, module.tugyfelekIRSZAM, Copy::Text},
                       {earlier.fvevokTAVOLSAG, module.tugyfelekTAVOLSAG, Copy::Integer},
                       {earlier.fvevokVAROS, module.tugyfelekVAROS, Copy::Text},
                       // The street address goes with the rest of the address.
                       {earlier.fvevokCIM, module.tugyfelekCIM, Copy::Text},
                       {earlier.fvevokBANK, module.tugyfelekBANK, Copy::Text},
                       {earlier.fvevokTELEFON, module.tugyfelekTELEFON, Copy::Text},
                       {earlier.fvevokTELEFAX, module.tugyfelekTELEFAX, Copy::Text},
                       {earlier.fvevokMAIL, module.tugyfelekMAIL, Copy::Text},
                       {earlier.fvevokWEB, module.tugyfelekWEB, Copy::Text},
                       {earlier.fvevokINFORMACIO, module.tugyfelekINFORMACIO, Copy::Memo},
                       {earlier.fvevokFIZMOD, module.tugyfelekFIZMOD, Copy::Text},
                       {earlier.fvevokATUT_HAT, module.tugyfelekATUT_HAT, Copy::Number},
                       {earlier.fvevokKEDVEZMENY, module.tugyfelekKEDVEZMENY, Copy::Number},
                       {earlier.fvevokADOSZAM, module.tugyfelekADOSZAM, Copy::Text},
                   },
                   progress);
}

void convertProducts(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    replaceRecords(*earlier.fcikktorzs, *earlier.fcikktorzsKOD, *module.tcikktorzs,
                   {
                       {earlier.fcikktorzsKOD, module.tcikktorzsKOD, Copy::Text},
                       {earlier.fcikktorzsNEV, module.tcikktorzsNEV, Copy::Text},
                       {earlier.fcikktorzsINFORMACIO, module.tcikktorzsINFORMACIO, Copy::Memo},
                       {earlier.fcikktorzsAFA, module.tcikktorzsAFA, Copy::Text},
                       {earlier.fcikktorzsKESZLET, module.tcikktorzsKESZLET, Copy::Rounded},
                       {earlier.fcikktorzsBESZAR, module.tcikktorzsBESZAR, Copy::Number},
                       {earlier.fcikktorzsELADAR, module.tcikktorzsELADAR, Copy::Rounded},
                       {earlier.fcikktorzsITJSZTJ, module.tcikktorzsITJSZTJ, Copy::Text},
                       {earlier.fcikktorzsMEGYSEG, module.tcikktorzsMEGYSEG, Copy::Text},
                       {earlier.fcikktorzsOKESZLET, module.tcikktorzsOKESZLET, Copy::Rounded},
                       {earlier.fcikktorzsSZAM, module.tcikktorzsSZAM, Copy::Integer},
                       {earlier.fcikktorzsERTEK, module.tcikktorzsERTEK, Copy::Number},
                       {earlier.fcikktorzsOERTEK, module.tcikktorzsOERTEK, Copy::Number},
                       {earlier.fcikktorzsEGYSEGAR, module.tcikktorzsEGYSEGAR, Copy::Number},
                       {earlier.fcikktorzsMAXBESZAR, module.tcikktorzsMAXBESZAR, Copy::Number},
                       {earlier.fcikktorzsUTBESZAR, module.tcikktorzsUTBESZAR, Copy::Number},
                   },
                   progress);
}

void convertCalendar(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    replaceRecords(*earlier.fnaptar, *earlier.fnaptarKOD, *module.tnaptar,
                   {
                       {earlier.fnaptarKOD, module.tnaptarKOD, Copy::Text},
                       {earlier.fnaptarNEV, module.tnaptarNEV, Copy::Text},
                   },
                   progress);
}

void convertTowns(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    replaceRecords(*earlier.fvarosok, *earlier.fvarosokKOD, *module.tvarosok,
                   {
                       {earlier.fvarosokKOD, module.tvarosokKOD, Copy::Text},
                       {earlier.fvarosokNEV, module.tvarosokNEV, Copy::Text},
                   },
                   progress);
}

} // namespace conversion
