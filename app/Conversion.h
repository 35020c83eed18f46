#pragma once

class QLabel;

namespace dbase {
class Table;
} // namespace dbase

// Taking over the data of the earlier invoicing program from the tables in
// the subfolder forras. Every conversion replaces the whole content of its
// target; the source is opened before anything is deleted, so a missing
// source leaves the target as it was. The earlier program kept its text in
// the Hungarian Windows code page (1250): calendar and town names are
// re-encoded as UTF-8, every other text is copied as its stored bytes.
namespace conversion {

// The five conversions. The settings record goes into `settings` (the main
// window's System.DBF component, which stays open); the others into the
// data module's components, showing the code of the record being copied in
// `progress`, which is hidden again at the end, also after an error.
void convertSettings(dbase::Table &settings);
void convertCustomers(QLabel &progress);
void convertProducts(QLabel &progress);
void convertCalendar(QLabel &progress);
void convertTowns(QLabel &progress);

} // namespace conversion
