#pragma once

#include <QString>

// The bulk changes of the "Special" menu. Both work through the data
// module's table components and leave them closed, whatever happens.
namespace maintenance {

// Deletes every domestic and foreign-currency invoice with its lines, and
// leaves in each header table one placeholder invoice numbered `aktev`
// "-00001", so that the next invoice of either kind gets the serial 00002
// of that year. The header tables are emptied under an exclusive open;
// the tables are done one after the other, so an error leaves the earlier
// ones done.
void deleteAllInvoices(const QString &aktev);

// Moves every product whose VAT rate is 25 to the rate 27, walking the
// products in stored order and posting each change as it goes.
void changeVat25To27();

} // namespace maintenance
