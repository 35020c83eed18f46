#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QLabel;

namespace dbase {
class Field;
class Table;
} // namespace dbase

// Taking over the data of the earlier invoicing program from the tables in
// the subfolder forras. Every conversion replaces the whole content of its
// target; the source is opened before anything is deleted, so a missing
// source leaves the target as it was.
namespace conversion {

// How one field is carried over.
enum class Copy {
    Text,    // the stored bytes unchanged
    Utf8,    // the earlier program's 8-bit text re-encoded as UTF-8
    Number,  // a floating-point value unchanged
    Rounded, // to the nearest whole number, a half to the even neighbour
    Integer,
    Logical,
    Memo,    // the whole memo text, bytes unchanged
};

struct FieldCopy
{
    const dbase::Field *source;
    dbase::Field *target;
    Copy copy;
};

// The earlier program kept its text in the Hungarian Windows code page
// (1250); this is that text as Unicode. Throws when the code page is not
// available on this system.
QString fromEarlierText(const QByteArray &bytes);

// 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfToEven(double value);

// Writes the fields of the source's current record into the target's record
// being appended or edited, in the order of the list. A blank source value
// leaves the target field blank.
void copyFields(const QList<FieldCopy> &fields);

// Deletes every record of `target` one by one, then appends one record per
// record of `source` (in the source's order), showing each source record's
// `sourceKod` in `progress`, repainted at once since the event loop does not
// run meanwhile. Both tables are closed and the progress line hidden again
// at the end, also after an error.
void replaceRecords(dbase::Table &source, const dbase::Field &sourceKod, dbase::Table &target,
                    const QList<FieldCopy> &fields, QLabel &progress);

// The five conversions of the earlier program's tables. The settings record
// goes into `settings` (the main window's System.DBF component, which stays
// open); the others into the data module's components.
void convertSettings(dbase::Table &settings);
void convertCustomers(QLabel &progress);
void convertProducts(QLabel &progress);
void convertCalendar(QLabel &progress);
void convertTowns(QLabel &progress);

} // namespace conversion
