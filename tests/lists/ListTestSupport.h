#pragma once

#include "platform/dbase/Table.h"
#include "platform/report/TableDataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Program;

namespace report {
class Report;
}

// A data folder as the lists meet it: the settings record with an issuer,
// the data module's tables of the first start, and invoices, products and
// VTSZ codes written through the table component.
namespace listtest {

// The issuer of the settings record that writeSettings stores.
inline const QString issuerName = QStringLiteral("Őrző és Űrhajó Kft.");
inline const QString issuerPostcode = QStringLiteral("7621");
inline const QString issuerTown = QStringLiteral("Pécs");
inline const QString issuerAddress = QStringLiteral("Tűzoltó utca 5.");
inline const QString issuerTaxNumber = QStringLiteral("12345678-2-02");

struct Invoice
{
    QString kod;
    QString vevo;
    QString fizmod = QStringLiteral("Átutalás");
    double netto = 0;
    double afa = 0;
    double brutto = 0;
    QDate fizetve; // TELJESITVE; null: not paid
    QString datum = QStringLiteral("2024.03.04");
    QString fizhat = QStringLiteral("2024.03.12");
};

struct Product
{
    QString kod;
    QString nev;
    QString megyseg;
    QString afa; // the VAT rate as the register's field object reads it
    double eladar = 0;
};

// What every list test runs with: Hungarian number formats and table
// writes without waiting for the disk.
void prepareProcess();

// The program started in the working folder on a settings record with the
// issuer below (the first start creates the other tables), with the message
// box record cleared.
std::unique_ptr<Program> startProgram();

// The data module's first start in the working folder, after the settings
// record (as the main window creates it before the module exists).
void firstStart();
void writeSettings();
// Puts another issuer into the settings record.
void changeIssuer(const QString &name, const QString &postcode, const QString &town, const QString &address,
                  const QString &taxNumber);
void writeInvoices(const QList<Invoice> &invoices);
void writeProducts(const QList<Product> &products);
void writeVtsz(const QList<QPair<QString, QString>> &codes);

// Copies a template of the program (reports/) into the working folder.
bool copyTemplate(const QString &name);

// The main window's settings table, closed, and the data set the list
// commands bind it through.
struct Settings
{
    Settings();
    dbase::Table table1;
    report::TableDataSet dataSet{&table1};
    void bindTo(report::Report &report);
};

// The text of the report rendered to PDF, with the locale's non-breaking
// thousands separator read as a blank.
QString render(report::Report &report);

// Amounts as the templates print them in the test's locale.
QString amount(double value);

// The invoice numbers (yyyy-nnnnn) of a text, in the order they stand.
QStringList invoiceNumbers(const QString &text);

} // namespace listtest
