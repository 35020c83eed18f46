/*
 * Writes the data folder that the list tests run on through the dbase table component, and gives
 * those tests helpers around it. Each writer sets up a table from its definition in data::tables,
 * opens it, then appends and posts one record per row through the local set overloads;
 * changeIssuer edits the first settings record instead. The settings record has to exist before
 * the data module's first start and before the program starts, and firstStart and startProgram
 * both write it first. render and amount turn non-breaking spaces into blanks, so rendered reports
 * and expected amounts compare as plain text.
 */
#include "tests/lists/ListTestSupport.h"

#include "app/Program.h"
#include "data/TableDefinitions.h"
#include "data/Uadat.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace listtest {

namespace {

void set(dbase::Table &table, const char *field, const QString &text)
{
    // The overload is picked by the argument type: text goes through setAsString and numbers
    // through setAsFloat, each to the named field.
    table.fieldByName(QLatin1String(field))->setAsString(text);
}

void set(dbase::Table &table, const char *field, double value)
{
    table.fieldByName(QLatin1String(field))->setAsFloat(value);
}

// Writes only the five issuer fields of the current record; the caller puts the record into append
// or edit state and posts it afterwards.
void setIssuer(dbase::Table &settings, const QString &name, const QString &postcode, const QString &town,
               const QString &address, const QString &taxNumber)
{
    set(settings, "TULAJDONOS", name);
    set(settings, "IRSZAM", postcode);
    set(settings, "VAROS", town);
    set(settings, "CIM", address);
    set(settings, "ADOSZAM", taxNumber);
}

// Opens the table and appends one record per row, filled by `fill`.
template <typename Row, typename Fill>
void appendRecords(dbase::Table &table, const QList<Row> &rows, Fill fill)
{
    // With an empty list, the table is only opened and no record is appended.
    table.open();
    for (const Row &row : rows) {
        table.append();
        fill(row);
        table.post();
    }
}

} // namespace

void prepareProcess()
{
    dbase::DbfFile::setSyncWrites(false);
    // Hungarian formats write 1000 as 1 000,00, with a non-breaking group separator that render
    // and amount replace.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

std::unique_ptr<Program> startProgram()
{
    // The settings record is written before the program starts, and the message box record is
    // cleared last, so a test sees only the messages its own steps cause.
    apptest::resetProgramState();
    writeSettings();
    auto program = apptest::startProgram();
    ui::MessageBox::clear();
    return program;
}

void firstStart()
{
    writeSettings();
    // The module is local and lives only for this call.
    Tadat module;
    module.DataModuleCreate();
}

void writeSettings()
{
    dbase::Table table;
    data::setUpTable(table, data::tables::settings());
    // Each call appends a new settings record holding aktev 2024 and the issuer constants from the
    // header.
    table.open();
    table.append();
    set(table, "AKTEV", QStringLiteral("2024"));
    setIssuer(table, issuerName, issuerPostcode, issuerTown, issuerAddress, issuerTaxNumber);
    table.post();
}

void changeIssuer(const QString &name, const QString &postcode, const QString &town, const QString &address,
                  const QString &taxNumber)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::settings());
    table.open();
    // Edits the first settings record, so writeSettings must already have written one.
    table.first();
    table.edit();
    setIssuer(table, name, postcode, town, address, taxNumber);
    table.post();
}

void writeInvoices(const QList<Invoice> &invoices)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::invoiceHeaders(false));
    appendRecords(table, invoices, [&](const Invoice &invoice) {
        set(table, "KOD", invoice.kod);
        set(table, "AVNEV1", invoice.vevo);
        set(table, "FIZMOD", invoice.fizmod);
        set(table, "SZAMLFT", invoice.netto);
        set(table, "AFA_ERTEK", invoice.afa);
        set(table, "MINDOSSZES", invoice.brutto);
        set(table, "DATUM", invoice.datum);
        set(table, "FIZ_HAT", invoice.fizhat);
        // A null paid date leaves TELJESITVE unset, so an unpaid invoice keeps that field empty.
        if (invoice.fizetve.isValid())
            table.fieldByName(QStringLiteral("TELJESITVE"))->setAsDate(invoice.fizetve);
    });
}

void writeProducts(const QList<Product> &products)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::productRegister());
    // The five product fields are declared here with their widths: five characters for codes such
    // as 00003, two for rate texts such as 27, and a currency field for the price.
    table.addField(QStringLiteral("KOD"), dbase::Field::Kind::Text, 5);
    table.addField(QStringLiteral("NEV"), dbase::Field::Kind::Text, 50);
    table.addField(QStringLiteral("AFA"), dbase::Field::Kind::Text, 2);
    table.addField(QStringLiteral("ELADAR"), dbase::Field::Kind::Currency);
    table.addField(QStringLiteral("MEGYSEG"), dbase::Field::Kind::Text, 5);
    appendRecords(table, products, [&](const Product &product) {
        set(table, "KOD", product.kod);
        set(table, "NEV", product.nev);
        set(table, "AFA", product.afa);
        set(table, "ELADAR", product.eladar);
        set(table, "MEGYSEG", product.megyseg);
    });
}

void writeVtsz(const QList<QPair<QString, QString>> &codes)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::dataModuleItjsztj());
    appendRecords(table, codes, [&](const QPair<QString, QString> &code) {
        set(table, "KOD", code.first);
        set(table, "NEV", code.second);
    });
}

bool copyTemplate(const QString &name)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first. The
    // result is false when the template is missing from the reports folder under the directory
    // named by the environment variable.
    QFile::remove(name);
    return QFile::copy(qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/reports/") + name, name);
}

Settings::Settings()
{
    // The table is only set up and left closed.
    data::setUpTable(table1, data::tables::settings());
}

void Settings::bindTo(report::Report &report)
{
    // The report reaches the settings table through the data set named System.
    report.addDataSet(QStringLiteral("System"), &dataSet);
}

QString render(report::Report &report)
{
    QString text = reporttest::renderedText(report);
    // Both U+00A0 and U+202F are replaced, since either can appear as the group separator in
    // rendered amounts.
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text;
}

QString amount(double value)
{
    // Formats with two decimals in the default locale: after prepareProcess, 1000 comes out as 1
    // 000,00 once the separator is a blank.
    QString text = QLocale().toString(value, 'f', 2);
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text;
}

QStringList invoiceNumbers(const QString &text)
{
    // Matches four digits, a hyphen and five digits between word boundaries, such as 2024-00002.
    // The issuer's tax number 12345678-2-02 does not match, because its digits before the first
    // hyphen run past four. The pattern is static, so it is compiled once.
    static const QRegularExpression number(QStringLiteral("\\b\\d{4}-\\d{5}\\b"));
    QStringList found;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        found << match.captured();
    return found;
}

} // namespace listtest
