/*
 * Moves one invoice's lines between the stored line table and the work table the entry window
 * edits. tetelbeolv fills the work table from the lines and pads it to workRows, and tetelki
 * writes the non-empty work rows back under the invoice number. copiedBothWays lists the fields
 * that travel in both directions. Each move runs inside a Batch, so the table is synced once at
 * its end.
 */
#include "invoicing/LineTransfer.h"

#include <array>

namespace invoicing {

namespace {

// What travels between a stored line and a work row, both ways.
constexpr std::array copiedBothWays{"KOD", "NEV", "ITJ", "AVKOD", "AFA", "CIKKSZAM", "EGYSEGAR", "MEGYSEG", "KESZLET"};

dbase::Field *field(const dbase::Table &table, const char *name)
{
    return table.fieldByName(QLatin1String(name));
}

// A null source field clears its target instead of copying an empty value, so a blank stays a
// blank.
void copyField(const dbase::Table &from, dbase::Table &to, const char *name)
{
    const dbase::Field *source = field(from, name);
    dbase::Field *target = field(to, name);
    if (source->isNull())
        target->clear();
    else
        target->setValue(source->value());
}

} // namespace

// The appended rows get no field set at all, not even KOD.
void emptyWorkTable(dbase::Table &work, int count)
{
    const dbase::Table::Batch batch; // synced once, at the end
    work.emptyTable();
    for (int i = 0; i < count; ++i) {
        work.append();
        work.post();
    }
}

void tetelbeolv(const QString &kod, dbase::Table &lines, dbase::Table &work)
{
    if (!work.isActive())
        work.open();
    const dbase::Table::Batch batch; // synced once, at the end
    work.emptyTable();

    // The loop also stops at the first line carrying another number, so `lines` must show this
    // invoice's lines together.
    lines.first();
    while (!lines.eof() && field(lines, "KOD")->asString() == kod) {
        work.append();
        for (const char *name : copiedBothWays)
            copyField(lines, work, name);
        // SORSZAM travels only into the work table; tetelki does not copy it back.
        copyField(lines, work, "SORSZAM");
        work.post();
        lines.next();
    }

    int count = work.recordCount();
    // Padding rows carry only KOD. With 80 or more lines nothing is added.
    while (count < workRows) {
        work.append();
        field(work, "KOD")->setAsString(kod);
        work.post();
        ++count;
    }
    work.first();
}

bool isEmptyRow(const dbase::Table &work)
{
    // Blank-only text counts as empty. KOD is not checked, so padding rows from tetelbeolv are
    // empty rows and are skipped.
    for (const char *name : {"CIKKSZAM", "NEV", "ITJ", "MEGYSEG"}) {
        if (!field(work, name)->asString().trimmed().isEmpty())
            return false;
    }
    for (const char *name : {"KESZLET", "EGYSEGAR", "AFA"}) {
        if (field(work, name)->asFloat() != 0)
            return false;
    }
    return true;
}

void tetelki(const QString &kod, const QString &datum, dbase::Table &lines, dbase::Table &entryWork)
{
    const dbase::Table::Batch batch; // synced once, at the end
    lines.first();
    // There is no next() here: the loop keeps deleting for as long as the cursor stands on a line
    // of `kod`.
    while (!lines.eof() && field(lines, "KOD")->asString() == kod)
        lines.deleteRecord();

    entryWork.first();
    while (!entryWork.eof()) {
        if (!isEmptyRow(entryWork)) {
            lines.append();
            for (const char *name : copiedBothWays)
                copyField(entryWork, lines, name);
            // KOD is overwritten after the copy, so a row carrying another number is still filed
            // under `kod`.
            field(lines, "KOD")->setAsString(kod);
            field(lines, "DATUM")->setAsString(datum);
            lines.post();
        }
        entryWork.next();
    }
    entryWork.close();
}

} // namespace invoicing
