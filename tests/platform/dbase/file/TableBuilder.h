/*
 * Supplies fixed sample data for the dBase tests: a field layout, a tag layout, sixteen sample
 * names, and a record image and memo text derived from a record index `i`, so the same `i` always
 * yields the same bytes. sampleRecord fills a blank image from an already open file, so it relies
 * on the field order of sampleFields (f[0] KOD through f[7] DATUM). tagOrder and tagMismatch walk
 * a TagCursor over an open shared DbfFile. tagMismatch recomputes every key from the stored
 * record, so it catches entries that an update left behind.
 */
#pragma once

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace dbase::testing {

// Sixteen names with duplicates, case variants, accents and a leading blank,
// like the data the fixtures were made from.
inline const QList<QByteArray> &sampleNames()
{
    // Built once on first call, so the returned reference stays valid. It has exactly sixteen
    // entries, which sampleRecord relies on when it takes an index modulo 16.
    static const QList<QByteArray> names = {
        "Bankkártya", "Őrült Ürüm", "alma", "Alma", "ALMA", "árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
        "Zsák", "zab", "Étel", "ecet", "Öntöző", "űrhajó", "Ügyfél", "Kész", " Szóköz"};
    return names;
}

// The layout used by the writing tests: every type this engine writes.
inline FieldDefs sampleFields()
{
    // sampleRecord writes f[0]..f[5] and f[7] by position, so reordering these breaks it. MEGJ
    // (f[6]) stays blank in the image, and its text comes from sampleMemo.
    return {{"KOD", FieldType::Character, 10, 0}, {"NEV", FieldType::Character, 40, 0},
            {"DARAB", FieldType::Numeric, 9, 0},  {"AFA", FieldType::Numeric, 4, 0},
            {"EGYSAR", FieldType::Numeric, 18, 8}, {"AKTIV", FieldType::Logical, 1, 0},
            {"MEGJ", FieldType::Memo, 10, 0},     {"DATUM", FieldType::Date, 8, 0}};
}

inline TagDefs sampleTags()
{
    // KODNEV joins a character key, a date turned to text and another character key. EGYSAR is the
    // only tag with its first flag set.
    return {{"KOD", "KOD", false, false},
            {"NEV", "UPPER(NEV)", false, false},
            {"DARAB", "DARAB", false, false},
            {"KODNEV", "KOD+DTOS(DATUM)+NEV", false, false},
            {"EGYSAR", "EGYSAR", true, false}};
}

// Record `i` of a sample table (memo text separately).
inline QByteArray sampleRecord(const DbfFile &file, int i)
{
    QByteArray image = file.blankRecord();
    const auto &f = file.fields();
    const auto &names = sampleNames();
    // Every 41st record leaves KOD blank. The others get "K" and (i*37)%300 padded to four digits:
    // i=1 gives "K0037" and i=10 gives 370%300=70, so "K0070". Values repeat every few hundred
    // records, so keys have duplicates.
    if (i % 41 != 0)
        codec::setText(image, f[0], QByteArray("K" + QByteArray::number((i * 37) % 300).rightJustified(4, '0')));
    // i=1 picks names[13] and gives "Ügyfél 1". Because 13 is odd, sixteen consecutive `i` use
    // every name once.
    codec::setText(image, f[1], QByteArray(names[(i * 13) % 16] + ' ' + QByteArray::number(i % 7)));
    // DARAB is blank every 50th record. Otherwise it lies in -500000..500002, for example i=1
    // gives 7919-500000 = -492081.
    if (i % 50 != 0)
        codec::setInteger(image, f[2], (i * 7919) % 1000003 - 500000);
    codec::setInteger(image, f[3], (i % 4) * 9);
    // Blank every 5th record. Even `i` get a value with four decimals below 10000, and odd `i` get
    // -i/8, so i=3 gives -0.375.
    if (i % 5 != 0)
        codec::setNumber(image, f[4], i % 2 == 0 ? ((qint64(i) * 1234567) % 99999999) / 10000.0 : -i / 8.0);
    // AKTIV is blank when i%3 is 2, true when it is 1 and false when it is 0.
    if (i % 3 != 2)
        codec::setLogical(image, f[5], i % 3 == 1);
    // Blank when i%30 is 7. Otherwise it is up to 1499 days after 2020-01-01, so i=1 gives
    // 2020-01-12.
    if (i % 30 != 7)
        codec::setDate(image, f[7], QDate(2020, 1, 1).addDays((i * 11) % 1500));
    return image;
}

// Record numbers in the order a cursor walks tag `tag`.
inline QList<quint32> tagOrder(const std::shared_ptr<DbfFile> &file, int tag)
{
    QList<quint32> recnos;
    TagCursor cursor(file, tag);
    for (bool more = cursor.first(); more; more = cursor.next())
        recnos.append(cursor.recno());
    return recnos;
}

// Empty when tag `tag` lists every record once with its current key, in
// key order; else what is wrong.
inline QString tagMismatch(const std::shared_ptr<DbfFile> &file, int tag)
{
    // Indexed by record number, so slot 0 is never used and there are recordCount+1 slots.
    QList<bool> seen(qsizetype(file->recordCount()) + 1, false);
    TagCursor cursor(file, tag);
    QByteArray previous;
    quint32 entries = 0;
    const bool descending = file->tag(tag).descending;
    for (bool more = cursor.first(); more; more = cursor.next(), ++entries) {
        const quint32 recno = cursor.recno();
        // Record number 0, a number past the count, or a record seen before all fail here.
        if (recno == 0 || recno > file->recordCount() || seen[recno])
            return QStringLiteral("record %1 listed wrongly").arg(recno);
        seen[recno] = true;
        // The key is computed from the stored record, so an entry that was not moved after an edit
        // shows up as stale.
        const QByteArray key = file->keyFor(tag, file->readRecord(recno));
        if (cursor.key() != key)
            return QStringLiteral("record %1 under a stale key").arg(recno);
        // The first entry has nothing to compare with. compareKeys uses the tag's own ordering,
        // and a descending tag must never rise.
        const int c = entries == 0 ? 0 : file->compareKeys(tag, previous, key);
        if (descending ? c < 0 : c > 0)
            return QStringLiteral("record %1 out of order").arg(recno);
        previous = key;
    }
    // Each record must be listed, so a record missing from the tag shows up only here.
    if (entries != file->recordCount())
        return QStringLiteral("%1 entries for %2 records").arg(entries).arg(file->recordCount());
    return {};
}

// Every 10th `i` gets a long text of exactly 600+i bytes. Other multiples of 3 get one short line,
// and every other `i` gets an empty text. i=30 takes the long branch, because the first test wins.
inline QByteArray sampleMemo(int i)
{
    if (i % 10 == 0) {
        QByteArray text;
        // Adds accented CRLF-terminated lines until there are at least 600+i bytes. The cut that
        // follows may fall anywhere inside a line.
        for (int line = 1; text.size() < 600 + i; ++line)
            text += QByteArray(QByteArray::number(i) + '/' + QByteArray::number(line) + ": árvíztűrő ŐÜ \r\n");
        return text.left(600 + i);
    }
    if (i % 3 == 0)
        return QByteArray("Megjegyzés " + QByteArray::number(i));
    return {};
}

} // namespace dbase::testing
