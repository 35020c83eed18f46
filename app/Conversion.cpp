#include "app/Conversion.h"

#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cmath>
#include <exception>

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

// The source record being copied, as messages name it.
struct SourceRecord
{
    int number = 0;
    QString code;

    QString text() const
    {
        const QString record = QStringLiteral("%1. rekord").arg(number);
        return code.isEmpty() ? record : record + QStringLiteral(" (kód: %1)").arg(code);
    }
};

// A message lists at most this many records; a damaged table could hold
// thousands of them.
constexpr int maxListedRecords = 20;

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

bool isTextColumn(const dbase::Field &field)
{
    const auto file = field.table()->file();
    return file && field.column() >= 0 && field.column() < file->fields().size()
           && file->fields().at(field.column()).type == dbase::FieldType::Character;
}

// True when the text field `field` holds less of `text` than was written:
// the table component cuts a text to the field's width.
bool storedShorter(const dbase::Field &field, const QString &text)
{
    if (!isTextColumn(field))
        return false;
    QByteArray whole = text.toUtf8();
    while (whole.endsWith(' '))
        whole.chop(1);
    return field.asBytes() != whole;
}

// Writes the fields of the source's current record into the target's
// record being appended, in the order of the list. A blank source value
// leaves the target field blank. Texts that did not fit go to `shortened`.
void copyFields(const QList<FieldCopy> &fields, const SourceRecord &record, QList<ShortenedText> *shortened)
{
    for (const FieldCopy &field : fields) {
        if (field.source->isNull()) {
            field.target->clear();
            continue;
        }
        switch (field.copy) {
        case Copy::Text: {
            const QString text = fromEarlierText(field.source->asBytes());
            field.target->setAsString(text);
            if (shortened && storedShorter(*field.target, text))
                shortened->append({record.number, record.code, field.target->fieldName(), text});
            break;
        }
        case Copy::Memo: field.target->setAsString(fromEarlierText(field.source->asBytes())); break;
        case Copy::Number: field.target->setAsFloat(field.source->asFloat()); break;
        case Copy::Rounded: field.target->setAsFloat(roundHalfToEven(field.source->asFloat())); break;
        case Copy::Integer: field.target->setAsLargeInt(field.source->asLargeInt()); break;
        case Copy::Logical: field.target->setAsBoolean(field.source->asBoolean()); break;
        }
    }
}

SourceRecord currentRecord(const dbase::Table &source, const dbase::Field *sourceKod)
{
    return {source.recNo(), sourceKod ? fromEarlierText(sourceKod->asBytes()).trimmed() : QString()};
}

// Tries every record of `source` (every one from the current on when
// `onlyCurrent` is false) against the fields of `target` in a record that is
// never posted, and stops the conversion with the list of the records whose
// values the target cannot take. Nothing is written.
void checkRecords(dbase::Table &source, const dbase::Field *sourceKod, dbase::Table &target,
                  const QList<FieldCopy> &fields, bool onlyCurrent)
{
    QStringList refused;
    int count = 0;
    target.disableControls();
    const auto enable = qScopeGuard([&target] {
        target.cancel();
        target.enableControls();
    });
    const auto tryCurrent = [&] {
        target.append();
        try {
            copyFields(fields, {}, nullptr);
        } catch (const std::exception &error) {
            if (++count <= maxListedRecords)
                refused.append(currentRecord(source, sourceKod).text() + QStringLiteral(": ") + ui::errorText(error));
        }
        target.cancel();
    };
    if (onlyCurrent) {
        tryCurrent();
    } else {
        for (source.first(); !source.eof(); source.next())
            tryCurrent();
    }
    if (count == 0)
        return;
    if (count > maxListedRecords)
        refused.append(QStringLiteral("… és további %1 rekord.").arg(count - maxListedRecords));
    throw ui::Error(QStringLiteral("A(z) „%1” nem változott: a korábbi program %2 rekordjának egy-egy értéke nem fér "
                                   "el a mezőjében, ezért az átvétel el sem kezdődött.\n%3")
                        .arg(target.tableName())
                        .arg(count)
                        .arg(refused.join(QLatin1Char('\n'))));
}

// The error of a table operation while the target is being replaced, with
// what the target holds at that point.
[[noreturn]] void failHalfWay(const dbase::Table &target, const QString &what, const std::exception &error)
{
    throw ui::Error(QStringLiteral("A(z) „%1” átvétele megszakadt: %2\n%3\nA konverzió a hiba elhárítása után "
                                   "újra futtatható.")
                        .arg(target.tableName(), ui::errorText(error), what));
}

// Deletes every record of `target` one by one, then appends one record per
// record of `source` in the source's order. The progress line is repainted
// at once for every record, since the event loop does not run meanwhile.
QList<ShortenedText> replaceRecords(dbase::Table &source, const dbase::Field &sourceKod, dbase::Table &target,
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
    checkRecords(source, &sourceKod, target, fields, false);

    // One sync at the end instead of one per record; done when it returns.
    const dbase::Table::Batch batch;

    try {
        target.first();
        while (!target.isEmpty())
            target.deleteRecord();
    } catch (const std::exception &error) {
        failHalfWay(target,
                    QStringLiteral("A tábla korábbi rekordjainak egy része törlődött, a korábbi program adataiból "
                                   "semmi sem került át."),
                    error);
    }
    QList<ShortenedText> shortened;
    int copied = 0;
    for (source.first(); !source.eof(); source.next()) {
        const SourceRecord record = currentRecord(source, &sourceKod);
        progress.setText(record.code);
        progress.repaint();
        try {
            target.append();
            copyFields(fields, record, &shortened);
            target.post();
        } catch (const std::exception &error) {
            target.cancel();
            failHalfWay(target,
                        QStringLiteral("A tábla korábbi tartalma törlődött, és csak a korábbi program első %1 "
                                       "rekordja került át; a(z) %2 már nem.")
                            .arg(copied)
                            .arg(record.text()),
                        error);
        }
        ++copied;
    }
    return shortened;
}

} // namespace

QList<ShortenedText> convertSettings(dbase::Table &settings)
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
    earlierTextDecoder();
    const auto close = qScopeGuard([&source] { source.close(); });
    source.open();
    // The settings component belongs to the main window and stays open.
    settings.open();
    // An empty source has no first record: the new record stays blank.
    const bool hasRecord = !source.isEmpty();
    if (hasRecord) {
        source.first();
        checkRecords(source, nullptr, settings, fields, true);
    }
    try {
        settings.first();
        while (!settings.isEmpty())
            settings.deleteRecord();
    } catch (const std::exception &error) {
        failHalfWay(settings, QStringLiteral("A beállítások korábbi rekordjainak egy része törlődött."), error);
    }
    QList<ShortenedText> shortened;
    try {
        settings.append();
        if (hasRecord)
            copyFields(fields, currentRecord(source, nullptr), &shortened);
        settings.post();
    } catch (const std::exception &error) {
        settings.cancel();
        failHalfWay(settings, QStringLiteral("A beállítások táblája üresen maradt."), error);
    }
    return shortened;
}

QList<ShortenedText> convertCustomers(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    return replaceRecords(*earlier.fvevok, *earlier.fvevokKOD, *module.tugyfelek,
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

QList<ShortenedText> convertProducts(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    return replaceRecords(*earlier.fcikktorzs, *earlier.fcikktorzsKOD, *module.tcikktorzs,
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

QList<ShortenedText> convertCalendar(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    return replaceRecords(*earlier.fnaptar, *earlier.fnaptarKOD, *module.tnaptar,
                   {
                       {earlier.fnaptarKOD, module.tnaptarKOD, Copy::Text},
                       {earlier.fnaptarNEV, module.tnaptarNEV, Copy::Text},
                   },
                   progress);
}

QList<ShortenedText> convertTowns(QLabel &progress)
{
    Tfforras &earlier = *fforras;
    Tadat &module = *adat;
    return replaceRecords(*earlier.fvarosok, *earlier.fvarosokKOD, *module.tvarosok,
                   {
                       {earlier.fvarosokKOD, module.tvarosokKOD, Copy::Text},
                       {earlier.fvarosokNEV, module.tvarosokNEV, Copy::Text},
                   },
                   progress);
}

void announceDone(const QList<ShortenedText> &shortened)
{
    if (shortened.isEmpty()) {
        ui::MessageBox::information(QStringLiteral("Elkészült"));
        return;
    }
    QStringList lines;
    for (const ShortenedText &text : shortened) {
        lines.append(QStringLiteral("%1, %2: „%3”")
                         .arg(SourceRecord{text.record, text.code}.text(), text.field, text.original));
    }
    ui::MessageBox::information(
        QStringLiteral("Elkészült\n\n%1 szöveg UTF-8 kódolással hosszabb lett a mezőjénél, ezért rövidítve került "
                       "át (az ékezetes betűk két bájtot foglalnak). A részletek között mindegyiknek ott a rekordja, "
                       "a mezője és a teljes eredeti szövege.")
            .arg(shortened.size()),
        lines.join(QLatin1Char('\n')));
}

} // namespace conversion
