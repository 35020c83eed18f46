// A keystroke of the type-ahead search in a product register of 100 000
// products, as the register window runs it (grid attached, every tag switch
// and locate of the search), against the same search done by a scan of the
// records. Figures of one run.
//
// Usage: bench_registers [products]   (default 100000)

#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "data/Unullakitolt.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/Application.h"
#include "registers/Uraktar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// A kind and a material, in both letter cases and with accents, so that the
// first letters of a name pick out a few hundred products.
QString productName(int n)
{
    static const QStringList kinds{"Csavar", "anyacsavar", "Alátét", "szög", "Zsanér", "ékszíj", "Őrlőkő",
                                   "tömítés", "Rugó", "úszó", "Lánc", "fúrószár", "Ívcső"};
    static const QStringList materials{"acél", "Réz", "műanyag", "Öntvény", "fa", "Gumi", "üveg"};
    return kinds.at(n % kinds.size()) + QLatin1Char(' ') + materials.at(n / kinds.size() % materials.size())
           + QLatin1Char(' ') + QString::number(n);
}

void buildRegister(int products)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::productRegister());
    table.open();
    dbase::Field *const kod = table.fieldByName(QStringLiteral("KOD"));
    dbase::Field *const nev = table.fieldByName(QStringLiteral("NEV"));
    dbase::Field *const afa = table.fieldByName(QStringLiteral("AFA"));
    dbase::Field *const eladar = table.fieldByName(QStringLiteral("ELADAR"));
    for (int n = 1; n <= products; ++n) {
        table.append();
        kod->setAsString(nullakitolt(n, 5));
        nev->setAsString(productName(n));
        afa->setAsInteger(27);
        eladar->setAsFloat(n % 997);
        table.post();
    }
    table.close();
}

// The same search without the tags: every record from the first, the code
// tried first and the name after, as a register without an index would.
class ScanSearch
{
public:
    ScanSearch()
    {
        data::setUpTable(m_table, data::tables::productRegister());
        m_table.open();
        m_kod = m_table.fieldByName(QStringLiteral("KOD"));
        m_nev = m_table.fieldByName(QStringLiteral("NEV"));
    }

    QString search(const QString &text)
    {
        for (const dbase::Field *field : {m_kod, m_nev}) {
            if (text.size() > (field == m_kod ? 5 : 10))
                continue;
            for (m_table.first(); !m_table.eof(); m_table.next()) {
                const QString value = field->asString();
                if (value.startsWith(text, Qt::CaseInsensitive))
                    return value.startsWith(text) ? text : QString();
            }
        }
        return {};
    }

private:
    dbase::Table m_table;
    const dbase::Field *m_kod = nullptr;
    const dbase::Field *m_nev = nullptr;
};

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void figure(const char *what, double value, const char *unit)
{
    std::printf("  %-62s %10.4f %s\n", what, value, unit);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "no temporary data folder\n");
        return 1;
    }
    dbase::DbfFile::setSyncWrites(false);
    settings::keresopcio = {true, true};
    settings::setColours(defaultColours);

    QElapsedTimer timer;
    timer.start();
    buildRegister(products);
    std::printf("register of %d products built in %.1f s\n\n", products, static_cast<double>(timer.elapsed()) / 1000);

    auto window = ui::createForm(fforaktar);
    // What users type: codes digit by digit, and the beginnings of names,
    // spread over the register.
    QStringList typed;
    for (int i = 0; i < 40; ++i) {
        const int n = 1 + (i * 7919 + 1000) % products;
        typed << nullakitolt(n, 5) << productName(n).left(8);
    }

    const auto type = [](const QString &text) {
        fforaktar->betuk->clear();
        for (QChar key : text)
            fforaktar->formKeyPress(key);
        return fforaktar->betuk->text();
    };

    timer.restart();
    type(typed.first().left(1));
    const double firstKey = milliseconds(timer);

    int keys = 0;
    int found = 0;
    double codeTime = 0;
    double nameTime = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString &text = typed.at(i);
        keys += static_cast<int>(text.size());
        timer.restart();
        if (type(text) == text)
            ++found;
        (i % 2 == 0 ? codeTime : nameTime) += milliseconds(timer);
    }
    const double perKey = (codeTime + nameTime) / keys;
    const double perCodeKey = codeTime / (keys / 13 * 5);
    const double perNameKey = nameTime / (keys / 13 * 8);

    // The same keys with the grid switched off: what the table itself costs.
    fforaktar->Datasource1->setDataSet(nullptr);
    timer.restart();
    for (const QString &text : std::as_const(typed))
        type(text);
    const double perKeyTable = milliseconds(timer) / keys;
    fforaktar->Datasource1->setDataSet(fforaktar->table1);

    ScanSearch scan;
    int scanKeys = 0;
    int scanFound = 0;
    timer.restart();
    for (qsizetype i = 0; i < 6; ++i) {
        const QString &text = typed.at(i);
        for (qsizetype n = 1; n <= text.size(); ++n, ++scanKeys) {
            if (n == text.size() && scan.search(text.left(n)) == text)
                ++scanFound;
            else if (n < text.size())
                scan.search(text.left(n));
        }
    }
    const double perScanKey = milliseconds(timer) / scanKeys;

    std::printf("type-ahead search in the product register (%d of %lld texts found through the window, "
                "%d of 6 by the scan)\n",
                found, static_cast<long long>(typed.size()), scanFound);
    figure("first key after opening (orders of both tags built)", firstKey, "ms");
    figure("per key, through the window's handler and its tags", perKey, "ms");
    figure("  a digit of a code", perCodeKey, "ms");
    figure("  a letter of a name", perNameKey, "ms");
    figure("per key, the table alone (no grid)", perKeyTable, "ms");
    figure("per key, by a scan of the records", perScanKey, "ms");
    figure("scan / window", perScanKey / perKey, "");
    std::printf("  target: under 1 ms a keystroke: %s\n", perKey < 1.0 ? "met" : "NOT met");
    return 0;
}
