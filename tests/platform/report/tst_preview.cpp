// The preview window: non-modal and modal showing, the close notification,
// zoom, find and save as PDF, offscreen.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using report::PreviewWindow;

namespace {

// What a list command holds: the data and the report, freed when its
// preview closes.
struct ListModule
{
    report::MemoryDataSet invoices{{QStringLiteral("KOD"), QStringLiteral("AVNEV1"), QStringLiteral("DATUM"),
                                    QStringLiteral("SZAMLFT")}};
    report::MemoryDataSet issuer{{QStringLiteral("NEV")}};
    report::Report report;

    explicit ListModule(int rows)
    {
        for (int serial = 1; serial <= rows; ++serial) {
            invoices.appendRow({QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0')),
                                QStringLiteral("Vevő %1 Őrség").arg(serial), QStringLiteral("2024.02.03"), serial});
        }
        issuer.appendRow({QStringLiteral("Példa Ödön Kft.")});
        report.addDataSet(QStringLiteral("szamlak"), &invoices);
        report.addDataSet(QStringLiteral("kibocsato"), &issuer);
        report.setModalPreview(false);
        report.loadFromFile(QStringLiteral("lista.lrf"));
    }
};

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        m_folder = std::make_unique<testsupport::DataFolder>();
        QVERIFY(reporttest::copyTemplate(QStringLiteral("lista.lrf")));
    }

    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<PreviewWindow *>(window))
                delete window;
        }
        m_folder.reset();
    }

    // The same list opened twice gives two windows that live on their own;
    // closing one tells its owner, which frees its data, and leaves the other
    // open. The pages stay with the window after the data is gone.
    void twoNonModalPreviews()
    {
        auto first = std::make_unique<ListModule>(3);
        auto second = std::make_unique<ListModule>(3);
        QPointer<PreviewWindow> one = first->report.showReport();
        QPointer<PreviewWindow> two = second->report.showReport();
        QVERIFY(one && two && one != two);
        QVERIFY(one->isVisible() && two->isVisible());
        QVERIFY(!one->isModal() && !two->isModal());

        QSignalSpy closedOne(one.data(), &PreviewWindow::closed);
        QSignalSpy reportClosed(&first->report, &report::Report::previewClosed);
        QSignalSpy closedTwo(two.data(), &PreviewWindow::closed);
        // The list command frees its module when the preview closes.
        QObject::connect(one.data(), &PreviewWindow::closed, [&first] { first.reset(); });

        QTest::mouseClick(button(one, "close"), Qt::LeftButton);
        QCOMPARE(closedOne.count(), 1);
        QCOMPARE(reportClosed.count(), 1);
        QVERIFY(!first);
        QTRY_VERIFY(!one);
        QCOMPARE(closedTwo.count(), 0);
        QVERIFY(two->isVisible());

        // Printing from the remaining preview after its module is gone still
        // prints the prepared list.
        second.reset();
        two->saveAsPdf(QStringLiteral("maradt.pdf"));
        REPORTTEST_PDF_TEXT(text, QStringLiteral("maradt.pdf"));
        QVERIFY2(text.contains(QStringLiteral("Vevő 3 Őrség")), qPrintable(text));

        two->close();
        QCOMPARE(closedTwo.count(), 1);
        QTRY_VERIFY(!two);
    }

    // Escape closes through reject(): the owner hears of it as well.
    void escapeAlsoNotifies()
    {
        ListModule module(1);
        QPointer<PreviewWindow> preview = module.report.showReport();
        QSignalSpy closed(preview.data(), &PreviewWindow::closed);
        QTest::keyClick(preview, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(!preview);
    }

    // The modal preview returns only when it has been closed.
    void modalPreview()
    {
        ListModule module(2);
        module.report.setModalPreview(true);
        QSignalSpy closed(&module.report, &report::Report::previewClosed);
        bool wasModal = false;
        QString title;
        reporttest::onNextModal([&](QWidget *window) {
            wasModal = qobject_cast<PreviewWindow *>(window) && window->isModal();
            title = window->windowTitle();
            window->close();
        });
        QCOMPARE(module.report.showReport(), nullptr);
        QVERIFY(wasModal);
        QCOMPARE(title, QStringLiteral("Nyomtatási előnézet – lista.lrf"));
        QCOMPARE(closed.count(), 1);
    }

    void zoom()
    {
        ListModule module(3);
        PreviewWindow *preview = module.report.showReport();
        QWidget *pages = preview->findChild<QWidget *>(QStringLiteral("pages"));
        QVERIFY(pages);
        QCOMPARE(preview->zoom(), 1.0);
        const int width = pages->width();

        QTest::mouseClick(button(preview, "zoomIn"), Qt::LeftButton);
        QCOMPARE(preview->zoom(), 1.25);
        preview->setZoom(2.0);
        QVERIFY(qAbs(pages->width() - (2 * width)) < 30);
        QCOMPARE(preview->findChild<QComboBox *>(QStringLiteral("zoom"))->currentText(), QStringLiteral("200%"));
        QTest::mouseClick(button(preview, "zoomOut"), Qt::LeftButton);
        QTest::mouseClick(button(preview, "zoomOut"), Qt::LeftButton);
        QCOMPARE(preview->zoom(), 1.25);
        preview->setZoom(100); // beyond the largest step
        QCOMPARE(preview->zoom(), 4.0);

        // The page is painted, text included.
        preview->setZoom(1.0);
        const QImage image = pages->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height() / 4; ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 80;
        }
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    // Find goes from one hit to the next across pages, and scrolls to it.
    void find()
    {
        ListModule module(120);
        PreviewWindow *preview = module.report.showReport();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        auto *field = preview->findChild<QLineEdit *>(QStringLiteral("findText"));
        auto *scroll = preview->findChild<QScrollArea *>(QStringLiteral("scroll"));
        field->setText(QStringLiteral("vevő 100 ő")); // any letter case
        QTest::mouseClick(button(preview, "find"), Qt::LeftButton);
        QCOMPARE(preview->foundPage(), 2);
        QCOMPARE(preview->foundText(), QStringLiteral("Vevő 100 Őrség"));
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        QVERIFY(preview->findNext(QStringLiteral("oldal / 3")));
        QCOMPARE(preview->foundPage(), 2);
        QCOMPARE(preview->foundText(), QStringLiteral("3. oldal / 3"));
        QVERIFY(preview->findNext(QStringLiteral("oldal / 3"))); // from the top again
        QCOMPARE(preview->foundText(), QStringLiteral("1. oldal / 3"));
        QVERIFY(preview->findNext(QStringLiteral("oldal / 3")));
        QCOMPARE(preview->foundText(), QStringLiteral("2. oldal / 3"));

        QVERIFY(!preview->findNext(QStringLiteral("nincs ilyen")));
        QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("Nincs találat: „nincs ilyen”"));
    }

    // "Mentés PDF-be" asks for a file name and writes every page there.
    void saveAsPdf()
    {
        ListModule module(60);
        PreviewWindow *preview = module.report.showReport();
        const QString target = m_folder->file(QStringLiteral("mentett lista.pdf"));
        QString suggested;
        reporttest::onNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog) {
                window->close();
                return;
            }
            suggested = dialog->selectedFiles().value(0);
            // Type the name as a user does: the name box has the focus.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                window->close();
                return;
            }
            name->setText(target);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(button(preview, "save"), Qt::LeftButton);
        QVERIFY2(suggested.endsWith(QStringLiteral("lista.pdf")), qPrintable(suggested));
        REPORTTEST_PDF_TEXT(text, target);
        const QStringList pages = reporttest::pdfPages(text);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.at(1).contains(QStringLiteral("Vevő 60 Őrség")));
        QVERIFY(pages.at(1).contains(QStringLiteral("2. oldal / 2")));
    }

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
