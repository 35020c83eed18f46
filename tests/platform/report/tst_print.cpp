// Real print jobs through a private CUPS scheduler whose default queue writes
// PDF files: printing without a dialog, and from the preview's printer dialog
// with its choices of copies and pages; the report's own paper and
// orientation whatever the queue's default paper is (Letter).
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/platform/report/PrivateCups.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using report::PreparedReport;
using report::Report;
using reporttest::PdfWord;
using reporttest::PrivateCups;

namespace {

// Where a word of an upright landscape page lies on the sheet that CUPS
// turned a quarter to the left to print it: pdftotext gives the places on the
// sheet as it lies before the turn.
QRectF turnedLeft(const QRectF &box, const QSizeF &sheet)
{
    return QRectF(box.top(), std::max(sheet.width(), sheet.height()) - box.right(), box.height(), box.width());
}

bool near(const QRectF &a, const QRectF &b)
{
    // pdftotext measures turned text a little differently (up to a point
    // along a line); paper scaled to fit another size moves words by many.
    constexpr double tolerance = 1.5; // points
    return qAbs(a.left() - b.left()) < tolerance && qAbs(a.top() - b.top()) < tolerance
           && qAbs(a.right() - b.right()) < tolerance && qAbs(a.bottom() - b.bottom()) < tolerance;
}

// Empty when every word of the reference PDF stands on the same page of the
// printed one, at the same place of the sheet and in the same size (`turned`:
// on a sheet turned a quarter); else the first word that does not.
QString compareWords(const QList<PdfWord> &reference, const QList<PdfWord> &printed, bool turned)
{
    if (reference.isEmpty())
        return QStringLiteral("the reference PDF has no words");
    for (const PdfWord &word : reference) {
        bool found = false;
        QString candidates;
        for (const PdfWord &other : printed) {
            if (other.page != word.page || other.text != word.text)
                continue;
            found = found || near(turned ? turnedLeft(word.box, other.sheet) : word.box, other.box);
            candidates += QStringLiteral(" (%1, %2 %3x%4)")
                              .arg(other.box.left())
                              .arg(other.box.top())
                              .arg(other.box.width())
                              .arg(other.box.height());
        }
        if (!found) {
            return QStringLiteral("page %1: \"%2\" at (%3, %4 %5x%6)%7 not printed there; printed at:%8")
                .arg(word.page + 1)
                .arg(word.text)
                .arg(word.box.left())
                .arg(word.box.top())
                .arg(word.box.width())
                .arg(word.box.height())
                .arg(turned ? QStringLiteral(", turned,") : QString())
                .arg(candidates.isEmpty() ? QStringLiteral(" nowhere") : candidates);
        }
    }
    return {};
}

// Empty when the printed PDF has every word where the reference has it, on
// the sheet as it is or turned as CUPS turns landscape pages; else why not.
QString sameWordsOnSheet(const QString &referencePdf, const QString &printedPdf)
{
    const QList<PdfWord> reference = reporttest::pdfWords(referencePdf);
    const QList<PdfWord> printed = reporttest::pdfWords(printedPdf);
    const QString upright = compareWords(reference, printed, false);
    if (upright.isEmpty())
        return {};
    const QString turned = compareWords(reference, printed, true);
    return turned.isEmpty() ? QString() : upright + QStringLiteral("\n") + turned;
}

// The page numbers in the feet of the printed pages, in order.
QStringList pageNumbers(const QStringList &pages)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)\\. oldal / \\d+"));
    QStringList result;
    for (const QString &page : pages)
        result << number.match(page).captured(1);
    return result;
}

} // namespace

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

    // Every page on the report's own A4 paper and orientation, its items 1:1
    // where the engine's own PDF has them (the page numbers at the foot
    // included), whatever paper the queue would give: without a dialog, and
    // from the preview's printer dialog, which puts the queue's Letter on
    // the printer.
    void ownPaperAndOrientation_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("throughDialog");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("rightEdge");

        QTest::newRow("portrait without dialog") << "lista.lrf" << false << "595 x 842" << "50,000.00";
        QTest::newRow("portrait from the printer dialog") << "lista.lrf" << true << "595 x 842" << "50,000.00";
        QTest::newRow("landscape without dialog") << "fekvo.lrf" << false << "842 x 595" << "J-2024-00050";
        QTest::newRow("landscape from the printer dialog") << "fekvo.lrf" << true << "842 x 595" << "J-2024-00050";
    }

    void ownPaperAndOrientation()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, throughDialog);
        QFETCH(QString, pageSize);
        QFETCH(QString, rightEdge);
        if (QPrinterInfo::defaultPrinter().isNull())
            QSKIP("the private print queue did not start (see printsWithoutDialog)");
        QVERIFY(reporttest::copyTemplate(templateName));
        const std::shared_ptr<const PreparedReport> prepared = prepare(templateName);
        report::writePdf(*prepared, QStringLiteral("sajat.pdf"));
        m_cups.clearOutput();

        if (throughDialog) {
            QString dialogName;
            printFromPreview(prepared, [&](QPrintDialog *dialog) {
                dialogName = dialog->objectName();
                return true;
            });
            QCOMPARE(dialogName, QStringLiteral("printDialog"));
        } else {
            report::printOnDefaultPrinter(*prepared);
        }

        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), pageSize);
        const QStringList pages = reporttest::pdfPages(reporttest::pdfText(m_cups.outputFile()));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pageNumbers(pages), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY2(pages.at(1).contains(rightEdge), qPrintable(pages.at(1)));
        const QString mismatch = sameWordsOnSheet(QStringLiteral("sajat.pdf"), m_cups.outputFile());
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The printer dialog's copies and page range go into the job; the dialog
    // offers the report's pages only.
    void printerDialogChoices_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("fromPage"); // 0: all pages
        QTest::addColumn<int>("toPage");
        QTest::addColumn<QStringList>("printed");

        QTest::newRow("all pages, one copy") << 1 << 0 << 0 << QStringList{"1", "2"};
        QTest::newRow("two copies") << 2 << 0 << 0 << QStringList{"1", "2", "1", "2"};
        QTest::newRow("second page") << 1 << 2 << 2 << QStringList{"2"};
        QTest::newRow("first page, three copies") << 3 << 1 << 1 << QStringList{"1", "1", "1"};
    }

    void printerDialogChoices()
    {
        QFETCH(int, copies);
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        QFETCH(QStringList, printed);
        if (QPrinterInfo::defaultPrinter().isNull())
            QSKIP("the private print queue did not start (see printsWithoutDialog)");
        m_cups.clearOutput();
        int lastPage = 0;
        printFromPreview(m_report.preparedReport(), [&](QPrintDialog *dialog) {
            auto *copiesBox = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            auto *collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
            auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
            auto *from = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
            auto *to = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
            if (!copiesBox || !collate || !range || !from || !to)
                return false;
            lastPage = to->maximum();
            copiesBox->setValue(copies);
            collate->setChecked(true);
            if (fromPage > 0) {
                range->setChecked(true);
                from->setValue(fromPage);
                to->setValue(toPage);
            }
            return true;
        });
        QCOMPARE(lastPage, 2);
        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        const QStringList pages = reporttest::pdfPages(reporttest::pdfText(m_cups.outputFile()));
        QCOMPARE(pageNumbers(pages), printed);
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("595 x 842"));
    }

    // A prepared report opened from its file prints like a fresh one, on its
    // own paper and orientation.
    void printsAnOpenedPreparedReport()
    {
        if (QPrinterInfo::defaultPrinter().isNull())
            QSKIP("the private print queue did not start (see printsWithoutDialog)");
        QVERIFY(reporttest::copyTemplate(QStringLiteral("fekvo.lrf")));
        const std::shared_ptr<const PreparedReport> landscape = prepare(QStringLiteral("fekvo.lrf"));
        report::writePreparedFile(*landscape, QStringLiteral("fekvo.lrp"));
        report::writePdf(*landscape, QStringLiteral("fekvo.pdf"));
        m_cups.clearOutput();

        report::PreviewWindow preview(m_report.preparedReport()); // the portrait list
        preview.openPrepared(QStringLiteral("fekvo.lrp"));
        printFromPreview(preview, [](QPrintDialog *) { return true; });

        QVERIFY2(m_cups.waitForOutput(60000), qPrintable(m_cups.log()));
        QCOMPARE(reporttest::pdfPageSize(m_cups.outputFile()), QStringLiteral("842 x 595"));
        const QString mismatch = sameWordsOnSheet(QStringLiteral("fekvo.pdf"), m_cups.outputFile());
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Pages that the report does not have are refused before any job starts.
    void rangeBeyondTheReport()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("tartomany.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(3, 5);
        try {
            report::printPages(*m_report.preparedReport(), printer);
            QFAIL("printing pages 3 to 5 of two reported no error");
        } catch (const report::ReportError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("„lista.lrf” jelentés 2 oldalas")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("3-5")), qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(QStringLiteral("tartomany.pdf")));
    }

private:
    std::shared_ptr<const PreparedReport> prepare(const QString &templateName)
    {
        Report report;
        report.addDataSet(QStringLiteral("szamlak"), &m_invoices);
        report.addDataSet(QStringLiteral("kibocsato"), &m_issuer);
        report.loadFromFile(templateName);
        report.prepareReport();
        return report.preparedReport();
    }

    // Clicks the print button of a preview of `prepared`; `choose` sets the
    // printer dialog up (false when it cannot), then the dialog is accepted.
    static void printFromPreview(const std::shared_ptr<const PreparedReport> &prepared,
                                 const std::function<bool(QPrintDialog *)> &choose)
    {
        report::PreviewWindow preview(prepared);
        printFromPreview(preview, choose);
    }

    static void printFromPreview(report::PreviewWindow &preview, const std::function<bool(QPrintDialog *)> &choose)
    {
        preview.show();
        bool chosen = false;
        reporttest::onNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<QPrintDialog *>(window);
            chosen = dialog && choose(dialog);
            if (chosen)
                dialog->accept();
            else
                window->close();
        });
        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("print")), Qt::LeftButton);
        QVERIFY2(chosen, "the printer dialog did not open, or lacks the controls for copies and pages");
    }

    testsupport::DataFolder m_folder;
    PrivateCups m_cups;
    report::MemoryDataSet m_invoices{{QStringLiteral("KOD"), QStringLiteral("AVNEV1"), QStringLiteral("DATUM"),
                                      QStringLiteral("SZAMLFT")}};
    report::MemoryDataSet m_issuer{{QStringLiteral("NEV")}};
    Report m_report;
};

QTEST_MAIN(PrintTest)
#include "tst_print.moc"
