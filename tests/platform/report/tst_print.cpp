// Real print jobs through a private CUPS scheduler whose default queue writes
// PDF files: printing without a dialog, and from the preview's printer dialog.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/platform/report/PrivateCups.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <memory>

using report::Report;
using reporttest::PrivateCups;

// The CUPS library keeps the option tables of every printer it has read a
// PPD for until the process ends; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_ppdCacheCreateWithPPD\n";
}

class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        if (!PrivateCups::installed())
            QSKIP("cupsd is not installed (Debian packages cups, cups-client, cups-filters): no print queue to test with");
        REPORTTEST_REQUIRE_PDFTOTEXT();
        QString error;
        QVERIFY2(m_cups.prepare(&error), qPrintable(error));
        QVERIFY2(reporttest::copyTemplate(QStringLiteral("lista.lrf")), "the test template is missing");
        for (int serial = 1; serial <= 50; ++serial) {
            m_invoices.appendRow({QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0')),
                                  QStringLiteral("Tűzőgép Őrző %1").arg(serial), QStringLiteral("2024.03.04"), 1000});
        }
        m_issuer.appendRow({QStringLiteral("Példa Ödön Kft.")});
        m_report.addDataSet(QStringLiteral("szamlak"), &m_invoices);
        m_report.addDataSet(QStringLiteral("kibocsato"), &m_issuer);
        m_report.loadFromFile(QStringLiteral("lista.lrf"));
        m_report.prepareReport();
    }

    // Runs before the scheduler is started: the desktop has no printer yet.
    void withoutPrinterTheErrorIsClear()
    {
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        try {
            m_report.printPreparedReport();
            QFAIL("printing without a printer reported no error");
        } catch (const report::ReportError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("Nincs alapértelmezett nyomtató")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("lista.lrf")), qPrintable(error.message()));
        }
    }

    // All pages, one copy, on the current printer, with no dialog.
    void printsWithoutDialog()
    {
        QString error;
        QVERIFY2(m_cups.start(&error), qPrintable(error));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), PrivateCups::printerName());
        m_cups.clearOutput();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());

        m_report.printPreparedReport();

        QVERIFY(QApplication::topLevelWidgets().isEmpty()); // no dialog was shown
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        const QString text = reporttest::pdfText(m_cups.outputFile());
        const QStringList pages = reporttest::pdfPages(text);
        QCOMPARE(pages.size(), 2); // one copy of each page
        QVERIFY2(pages.at(0).contains(QStringLiteral("Kiállított számlák")), qPrintable(pages.at(0)));
        QVERIFY2(pages.at(0).contains(QStringLiteral("Tűzőgép Őrző 1 ")), qPrintable(pages.at(0)));
        QVERIFY2(pages.at(1).contains(QStringLiteral("Tűzőgép Őrző 50")), qPrintable(pages.at(1)));
        QVERIFY2(pages.at(1).contains(QStringLiteral("2. oldal / 2")), qPrintable(pages.at(1)));
        QVERIFY2(pages.at(1).contains(QStringLiteral("50,000.00")), qPrintable(pages.at(1)));
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("595 x 842")); // A4
    }

    // The preview's print button goes through the printer dialog.
    void printsFromThePreview()
    {
        if (QPrinterInfo::defaultPrinter().isNull())
            QSKIP("the private print queue did not start (see printsWithoutDialog)");
        m_cups.clearOutput();
        m_report.setModalPreview(false);
        std::unique_ptr<report::PreviewWindow> preview(m_report.showPreparedReport());
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        QString printer;
        reporttest::onNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<QDialog *>(window);
            printer = window->objectName();
            if (dialog)
                dialog->accept();
            else
                window->close();
        });
        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("print")), Qt::LeftButton);
        QCOMPARE(printer, QStringLiteral("printDialog"));
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        const QStringList pages = reporttest::pdfPages(reporttest::pdfText(m_cups.outputFile()));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.at(1).contains(QStringLiteral("Tűzőgép Őrző 50")));
    }

private:
    testsupport::DataFolder m_folder;
    PrivateCups m_cups;
    report::MemoryDataSet m_invoices{{QStringLiteral("KOD"), QStringLiteral("AVNEV1"), QStringLiteral("DATUM"),
                                      QStringLiteral("SZAMLFT")}};
    report::MemoryDataSet m_issuer{{QStringLiteral("NEV")}};
    Report m_report;
};

QTEST_MAIN(PrintTest)
#include "tst_print.moc"
