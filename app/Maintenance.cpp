#include "app/Maintenance.h"

#include "data/Uadat.h"

#include <QScopeGuard>

namespace maintenance {

namespace {

// Empties a header table and writes the placeholder invoice into it. The
// exclusive switch is off again afterwards, also after an error, so that
// the component opens shared for its other users.
void seedHeaders(dbase::Table &headers, dbase::Field &kod, dbase::Field &avkod, dbase::Field &avnev1,
                 const QString &aktev)
{
    const auto restore = qScopeGuard([&headers] {
        headers.close();
        headers.setExclusive(false);
    });
    headers.setExclusive(true);
    headers.open();
    headers.emptyTable();
    headers.append();
    headers.post();
    headers.edit();
    kod.setAsString(aktev + QStringLiteral("-00001"));
    avkod.setAsString(QStringLiteral("0000"));
    avnev1.setAsString(QStringLiteral("Módosítani kell."));
    headers.post();
}

void emptyLines(dbase::Table &lines)
{
    const auto close = qScopeGuard([&lines] { lines.close(); });
    lines.open();
    lines.emptyTable();
}

} // namespace

void deleteAllInvoices(const QString &aktev)
{
    Tadat &module = *adat;
    const dbase::Table::Batch batch; // synced once, at the end
    seedHeaders(*module.tmszkifej, *module.tmszkifejKOD, *module.tmszkifejAVKOD, *module.tmszkifejAVNEV1, aktev);
    emptyLines(*module.tmktet);
    seedHeaders(*module.tmszkifej_deviza, *module.tmszkifej_devizaKOD, *module.tmszkifej_devizaAVKOD,
                *module.tmszkifej_devizaAVNEV1, aktev);
    emptyLines(*module.tmktet_deviza);
}

void changeVat25To27()
{
    Tadat &module = *adat;
    dbase::Table &products = *module.tcikktorzs;
    const auto close = qScopeGuard([&products] { products.close(); });
    products.open();
    const dbase::Table::Batch batch; // synced once, at the end
    while (!products.eof()) {
        if (module.tcikktorzsAFA->asString() == QStringLiteral("25")) {
            products.edit();
            module.tcikktorzsAFA->setAsString(QStringLiteral("27"));
            products.post();
        }
        products.next();
    }
}

} // namespace maintenance
