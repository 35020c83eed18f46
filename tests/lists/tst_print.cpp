// A list printed for real after its command has returned with the preview
// open: the prepared pages to the desktop's current printer, and from the
// preview's print button. The printer is a private CUPS queue whose PDF is
// read back.
#include "app/Program.h"
#include "app/Ufomenu.h"
#include "data/Unyomtatasok.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "tests/lists/ListTestSupport.h"
#include "tests/platform/report/PrivateCups.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <memory>

using reporttest::PrivateCups;

// The CUPS library keeps the option tables of every printer it has read a
// PPD for until the process ends; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_ppdCacheCreateWithPPD\n";
}

class ListPrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        listtest::prepareProcess();
        if (!PrivateCups::installed())
            QSKIP("cupsd is not installed (Debian packages cups, cups-client, cups-filters): no print queue to test with");
        REPORTTEST_REQUIRE_PDFTOTEXT();
        QString error;
        QVERIFY2(m_cups.prepare(&error), qPrintable(error));
        QVERIFY2(m_cups.start(&error), qPrintable(error));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), PrivateCups::printerName());
    }

    // The unpaid list as its command leaves it: prepared, its preview open
    // beside the main window, the settings table closed again.
    void init()
    {
        m_folder = std::make_unique<testsupport::DataFolder>();
        m_program = listtest::startProgram();
        QList<listtest::Invoice> invoices;
        for (int serial = 1; serial <= 120; ++serial) {
            invoices.append({QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0')),
                             QStringLiteral("Tűzőgép Őrző %1").arg(serial),
                             serial % 2 ? QStringLiteral("Átutalás") : QStringLiteral("Készpénz"), 1000, 270, 1270,
                             QDate()});
        }
        listtest::writeInvoices(invoices);
        QVERIFY(listtest::copyTemplate(QStringLiteral("szamlak_fizetetlen.lrf")));

        fomenu->findChild<QAction *>(QStringLiteral("MenuItem12"))->trigger();
        QVERIFY2(ui::MessageBox::shown().isEmpty(), qPrintable(ui::MessageBox::lastText()));
        m_module = nyomtatasok;
        m_preview = fomenu->findChild<report::PreviewWindow *>();
        QVERIFY(m_module && m_preview && m_preview->isVisible());
        QVERIFY(!fomenu->table1->isActive());
        m_cups.clearOutput();
    }

    void cleanup()
    {
        // Closing the preview frees the module with its table and report.
        if (m_preview)
            m_preview->close();
        QTRY_VERIFY(!m_module);
        m_program.reset();
        m_folder.reset();
    }

    // All pages, one copy, on the current printer: the 60 unpaid invoices
    // on two A4 pages, each with the issuer and its page number.
    void printsThePreparedList()
    {
        m_module->frreport->printPreparedReport();
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        const QStringList pages = reporttest::pdfPages(reporttest::pdfText(m_cups.outputFile()));
        QCOMPARE(pages.size(), 2);
        for (int page = 0; page < pages.size(); ++page) {
            QVERIFY2(pages.at(page).contains(listtest::issuerName), qPrintable(pages.at(page)));
            QVERIFY2(pages.at(page).contains(QStringLiteral("Kifizetetlen számlák")), qPrintable(pages.at(page)));
            QVERIFY2(pages.at(page).contains(QStringLiteral("%1. oldal / 2").arg(page + 1)), qPrintable(pages.at(page)));
        }
        checkRows(pages);
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("595 x 842"));
    }

    // The preview's own print button, through the printer dialog, after the
    // command has returned.
    void printsFromThePreview()
    {
        QString dialogName;
        reporttest::onNextModal([&](QWidget *window) {
            dialogName = window->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->accept();
            else
                window->close();
        });
        QTest::mouseClick(m_preview->findChild<QPushButton *>(QStringLiteral("print")), Qt::LeftButton);
        QCOMPARE(dialogName, QStringLiteral("printDialog"));
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        const QStringList pages = reporttest::pdfPages(reporttest::pdfText(m_cups.outputFile()));
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages.at(0).contains(listtest::issuerName), qPrintable(pages.at(0)));
        checkRows(pages);
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("595 x 842"));
    }

private:
    // Every unpaid invoice once, in stored order, and their totals.
    static void checkRows(const QStringList &pages)
    {
        QStringList printed;
        for (const QString &page : pages)
            printed += listtest::invoiceNumbers(page);
        QCOMPARE(printed.size(), 60);
        QCOMPARE(printed.first(), QStringLiteral("2024-00001"));
        QCOMPARE(printed.last(), QStringLiteral("2024-00119"));
        QVERIFY2(pages.last().contains(QStringLiteral("60 db számla")), qPrintable(pages.last()));
        QVERIFY2(pages.last().contains(QStringLiteral("76 200,00")), qPrintable(pages.last()));
    }

    PrivateCups m_cups;
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<Program> m_program;
    QPointer<Tnyomtatasok> m_module;
    QPointer<report::PreviewWindow> m_preview;
};

QTEST_MAIN(ListPrintTest)
#include "tst_print.moc"
