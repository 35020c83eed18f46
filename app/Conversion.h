#pragma once

#include <QList>
#include <QString>

class QLabel;

namespace dbase {
class Table;
} // namespace dbase

// Taking over the data of the earlier invoicing program from the tables in
// the subfolder forras. Every conversion replaces the whole content of its
// target; the source is opened before anything is deleted, so a missing
// source leaves the target as it was. The earlier program kept its text in
// the Hungarian Windows code page (1250): every text is re-encoded as UTF-8.
//
// A conversion changes its target as a whole or not at all: every source
// record is tried against the target's fields before anything is deleted,
// and a value that a field cannot take (a number too large for it) stops the
// conversion there, naming each such record, with the target untouched. An
// error of the table itself while the records are replaced is reported with
// what the target holds then.
namespace conversion {

// A text that grew past its field when it was re-encoded as UTF-8 (an
// accented letter takes two bytes) and was stored cut to the field.
struct ShortenedText
{
    int record = 0; // the source record's number in its table
    QString code;   // its KOD; empty for the settings record
    QString field;
    QString original; // the whole text, as it was in the earlier program
};

// The five conversions. The settings record goes into `settings` (the main
// window's System.DBF component, which stays open); the others into the
// data module's components, showing the code of the record being copied in
// `progress`, which is hidden again at the end, also after an error.
// Each returns the texts it had to shorten.
QList<ShortenedText> convertSettings(dbase::Table &settings);
QList<ShortenedText> convertCustomers(QLabel &progress);
QList<ShortenedText> convertProducts(QLabel &progress);
QList<ShortenedText> convertCalendar(QLabel &progress);
QList<ShortenedText> convertTowns(QLabel &progress);

// The end of a conversion: "Elkészült", and with it every shortened text
// with its record, field and whole original text.
void announceDone(const QList<ShortenedText> &shortened);

} // namespace conversion
