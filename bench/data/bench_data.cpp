// Figures for the data layer on a 100 000-record register, measured in one
// run: the type-ahead locate (case-insensitive, partial key) through the
// register's tag against the same search by a scan, and
// presenting the 1 000th row of a filtered table, and deleting records one
// by one from the first.
//
// Usage: bench_data [records]   (default 100000)

#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Unullakitolt.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// A product name that spreads over the alphabet, with accented letters and
// mixed case, so that a few letters pick out a handful of products.
QString productName(int n)
{
    static const QStringList words{"alma",  "Árvíztűrő", "bab",    "Csavar", "dió",  "Écset", "fúró",
                                   "Gyűrű", "hordó",     "Ívlámpa", "kés",   "Lánc", "mérleg", "Őrlő",
                                   "papír", "rúd",       "Szög",   "tű",     "Ülés", "zsák"};
    return words.at(n % words.size()) + QLatin1Char(' ') + words.at((n / 20) % words.size()) + QLatin1Char(' ')
           + QString::number(n);
}

double millisecondsPer(int repeats, const std::function<void(int)> &run)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        run(i);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / repeats;
}

void buildRegister(int records)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::productRegister());
    table.open();
    dbase::Field *const kod = table.fieldByName(QStringLiteral("KOD"));
    dbase::Field *const nev = table.fieldByName(QStringLiteral("NEV"));
    dbase::Field *const afa = table.fieldByName(QStringLiteral("AFA"));
    for (int n = 0; n < records; ++n) {
        table.append();
        kod->setAsString(nullakitolt(n, 5));
        nev->setAsString(productName(n));
        afa->setAsInteger(n % 3 == 0 ? 27 : 5);
        table.post();
    }
    table.close();
}

void report(const char *what, double value, const char *unit)
{
    std::printf("%-62s %12.4f %s\n", what, value, unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "no temporary data folder\n");
        return 1;
    }
    dbase::DbfFile::setSyncWrites(false);
    settings::keresopcio = {true, true};

    QElapsedTimer timer;
    timer.start();
    buildRegister(records);
    std::printf("register of %d products built in %.1f s\n\n", records, static_cast<double>(timer.elapsed()) / 1000);

    // Keys typed into a register's search box: names of products spread
    // over the whole register, in capitals and without their last digit.
    QStringList keys;
    for (int i = 0; i < 50; ++i) {
        const QString name = productName((i * 7919 + 1000) % records).toUpper();
        keys << name.left(name.size() - 1);
    }

    dbase::Table byTag;
    data::setUpTable(byTag, data::tables::productRegister());
    byTag.open();
    byTag.setIndexName(QStringLiteral("nev"));
    dbase::Table byScan;
    data::setUpTable(byScan, data::tables::productRegister());
    byScan.open();

    int found = 0;
    dbase::Field *const taggedName = byTag.fieldByName(QStringLiteral("NEV"));
    const double tagged = millisecondsPer(keys.size(), [&](int i) {
        if (byTag.locate(QStringLiteral("NEV"), keys.at(i), settings::keresopcio)
            && taggedName->asString().startsWith(keys.at(i), Qt::CaseInsensitive))
            ++found;
    });
    // The same search done by hand: every record from the first, as a
    // register without a tag on the name would have to.
    dbase::Field *const scannedName = byScan.fieldByName(QStringLiteral("NEV"));
    const double scanned = millisecondsPer(keys.size(), [&](int i) {
        for (byScan.first(); !byScan.eof(); byScan.next()) {
            if (scannedName->asString().startsWith(keys.at(i), Qt::CaseInsensitive))
                break;
        }
    });
    std::printf("type-ahead locate on NEV, case-insensitive, partial key (%d of %lld keys found)\n", found,
                static_cast<long long>(keys.size()));
    report("  through the tag \"nev\", per key", tagged, "ms");
    report("  by a scan from the first record, per key", scanned, "ms");
    report("  tag / scan", tagged / scanned, "");
    std::printf("  target: under 1 ms a keystroke through the tag: %s\n\n", tagged < 1.0 ? "met" : "NOT met");

    // The 1 000th row of a filtered table, as a grid presents it.
    dbase::Table filtered;
    data::setUpTable(filtered, data::tables::productRegister());
    filtered.setFilter(QStringLiteral("AFA = 27"));
    filtered.setFiltered(true);
    const double opening = millisecondsPer(1, [&](int) { filtered.open(); });
    QString shown;
    const double firstRow = millisecondsPer(1, [&](int) {
        filtered.withRow(999, [&] { shown = filtered.fieldByName(QStringLiteral("NEV"))->asString(); });
    });
    const double againRow = millisecondsPer(20, [&](int) {
        filtered.withRow(999, [&] { shown = filtered.fieldByName(QStringLiteral("NEV"))->asString(); });
    });
    const double counting = millisecondsPer(1, [&](int) { filtered.rowCount(); });
    std::printf("filtered register (AFA = 27, every third product): row 1000 is \"%s\"\n", qPrintable(shown));
    report("  open with the filter on", opening, "ms");
    report("  present row 1000, first time", firstRow, "ms");
    report("  present row 1000 again, each", againRow, "ms");
    report("  count the rows that pass the filter", counting, "ms");
    filtered.close();
    byTag.close();
    byScan.close();

    // Emptying a register record by record from its first record, as the
    // conversions do before they copy: each deletion must cost about the same
    // whatever has been deleted before it.
    constexpr int emptied = 10000;
    dbase::Table deleting;
    data::setUpTable(deleting, data::tables::productRegister());
    deleting.setIndexName(QStringLiteral("kod"));
    deleting.open();
    deleting.first();
    const double firstDeletions = millisecondsPer(emptied / 10, [&](int) { deleting.deleteRecord(); });
    for (int i = emptied / 10; i < emptied - emptied / 10; ++i)
        deleting.deleteRecord();
    const double lastDeletions = millisecondsPer(emptied / 10, [&](int) { deleting.deleteRecord(); });
    std::printf("\ndeleting %d records one by one from the first, in code order\n", emptied);
    report("  per record, the first tenth", firstDeletions, "ms");
    report("  per record, the last tenth", lastDeletions, "ms");
    return 0;
}
