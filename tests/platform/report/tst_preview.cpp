// The preview window: non-modal and modal showing, the close notification,
// zoom, find, save as PDF or as a prepared report, open a prepared report,
// help, offscreen.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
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

// Every text of the pages, page by page.
QStringList pageTexts(const report::PreparedReport &prepared)
{
    QStringList pages;
    for (const report::PreparedPage &page : prepared.pages) {
        QStringList texts;
        for (const report::PageItem &item : page.items) {
            if (const auto *text = std::get_if<report::TextItem>(&item))
                texts << text->text;
        }
        pages << texts.join(QLatin1Char('|'));
    }
    return pages;
}

// Clicks `buttonName` of the preview and answers the file dialog that opens
// with `fileName`, typed into its name box, in the file type `filter` when
// one is given; `beforeAnswer` may arm the wait for a window that the answer
// opens. Returns the name the dialog suggested.
QString answerFileDialog(PreviewWindow *preview, const char *buttonName, const QString &fileName,
                         const QString &filter = QString(), const std::function<void()> &beforeAnswer = {})
{
    QString suggested;
    reporttest::onNextModal([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) {
            window->close();
            return;
        }
        suggested = dialog->selectedFiles().value(0);
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        if (beforeAnswer)
            beforeAnswer();
        name->setText(fileName);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(button(preview, buttonName), Qt::LeftButton);
    return suggested;
}

QByteArray fileStart(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(5);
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

    // "Mentés" writes the prepared report as well; "Megnyitás" opens it in
    // another preview, where it is viewed, searched and saved like a fresh one.
    void saveAndOpenAPreparedReport()
    {
        ListModule saved(60);
        PreviewWindow *first = saved.report.showReport();
        const QString target = m_folder->file(QStringLiteral("mentett lista.lrp"));
        answerFileDialog(first, "save", target);
        QCOMPARE(fileStart(target), QByteArray("<?xml"));

        ListModule other(1);
        PreviewWindow *second = other.report.showReport();
        QVERIFY(second->findNext(QStringLiteral("Vevő 1 Őrség")));
        answerFileDialog(second, "load", target);
        QCOMPARE(pageTexts(second->report()), pageTexts(first->report()));
        QCOMPARE(second->report().pages.size(), std::size_t(2));
        QCOMPARE(second->windowTitle(), QStringLiteral("Nyomtatási előnézet – lista.lrf"));
        QCOMPARE(second->foundPage(), -1); // the find starts over on the new pages

        // The pages are painted at their new size and count.
        auto *pages = second->findChild<QWidget *>(QStringLiteral("pages"));
        QCOMPARE(pages->size(), first->findChild<QWidget *>(QStringLiteral("pages"))->size());

        QVERIFY(second->findNext(QStringLiteral("vevő 60 őrség")));
        QCOMPARE(second->foundPage(), 1);
        second->saveAsPdf(QStringLiteral("megnyitott.pdf"));
        REPORTTEST_PDF_TEXT(text, QStringLiteral("megnyitott.pdf"));
        const QStringList printed = reporttest::pdfPages(text);
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(1).contains(QStringLiteral("Vevő 60 Őrség")), qPrintable(printed.at(1)));
        QVERIFY2(printed.at(1).contains(QStringLiteral("2. oldal / 2")), qPrintable(printed.at(1)));
    }

    // The name's ending chooses the file's kind; without a known one, the
    // file type chosen in the dialog, whose ending the name gets.
    void saveChoosesTheKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter"); // 0: PDF, 1: prepared report
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PDF by its ending") << "kimenet.pdf" << 1 << "kimenet.pdf" << QByteArray("%PDF-");
        QTest::newRow("prepared report by its ending") << "kimenet.LRP" << 0 << "kimenet.LRP" << QByteArray("<?xml");
        QTest::newRow("PDF by the file type") << "kimenet" << 0 << "kimenet.pdf" << QByteArray("%PDF-");
        QTest::newRow("prepared report by the file type") << "kimenet" << 1 << "kimenet.lrp" << QByteArray("<?xml");
        QTest::newRow("other ending") << "kimenet.txt" << 1 << "kimenet.txt.lrp" << QByteArray("<?xml");
    }

    void saveChoosesTheKind()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        ListModule module(3);
        PreviewWindow *preview = module.report.showReport();
        const QStringList filters{QStringLiteral("PDF-fájl (*.pdf)"), QStringLiteral("Előkészített jelentés (*.lrp)")};
        const QString suggested = answerFileDialog(preview, "save", m_folder->file(typed), filters.at(filter));
        QVERIFY2(suggested.endsWith(QStringLiteral("/lista.pdf")), qPrintable(suggested));
        QCOMPARE(fileStart(m_folder->file(written)), start);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).filter(QStringLiteral("kimenet")).size(), 1);
    }

    // A file that is not a prepared report is refused in a box that names it
    // and the place; the preview keeps its pages.
    void openingABadFile()
    {
        reporttest::writeFile(QStringLiteral("hibas.lrp"), "<preparedReport version=\"1\">\n<page>\n<kep/>\n</page>\n</preparedReport>\n");
        ListModule module(3);
        PreviewWindow *preview = module.report.showReport();
        const QStringList before = pageTexts(preview->report());
        QString boxName;
        QString message;
        answerFileDialog(preview, "load", m_folder->file(QStringLiteral("hibas.lrp")), QString(), [&] {
            reporttest::onNextModal([&](QWidget *box) {
                boxName = box->objectName();
                if (auto *messageBox = qobject_cast<QMessageBox *>(box))
                    message = messageBox->text();
                box->close();
            });
        });
        QCOMPARE(boxName, QStringLiteral("errorBox"));
        QVERIFY2(message.contains(QStringLiteral("hibas.lrp” előkészített jelentés, 3. sor")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("ismeretlen elem: „kep”")), qPrintable(message));
        QCOMPARE(pageTexts(preview->report()), before);
        QVERIFY(preview->isVisible());
    }

    // The buttons from left to right: zoom, open, save, print, find, help,
    // close, with their Hungarian captions.
    void buttons()
    {
        ListModule module(1);
        PreviewWindow *preview = module.report.showReport();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QList<QPushButton *> buttons = preview->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
        std::sort(buttons.begin(), buttons.end(), [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
        QStringList captions;
        for (const QPushButton *each : std::as_const(buttons))
            captions << each->objectName() + QLatin1Char('=') + each->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("zoomOut=Kicsinyítés"), QStringLiteral("zoomIn=Nagyítás"),
                                        QStringLiteral("load=Megnyitás"), QStringLiteral("save=Mentés"),
                                        QStringLiteral("print=Nyomtatás"), QStringLiteral("find=Keresés"),
                                        QStringLiteral("help=Súgó"), QStringLiteral("close=Bezárás")}));
    }

    // "Súgó" tells what every button and key of the preview does.
    void help()
    {
        ListModule module(1);
        PreviewWindow *preview = module.report.showReport();
        QString boxName;
        QString text;
        reporttest::onNextModal([&](QWidget *window) {
            boxName = window->objectName();
            if (auto *box = qobject_cast<QMessageBox *>(window))
                text = box->text();
            window->close();
        });
        QTest::mouseClick(button(preview, "help"), Qt::LeftButton);
        QCOMPARE(boxName, QStringLiteral("helpBox"));
        for (QPushButton *each : preview->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(text.contains(each->text()), qPrintable(each->text()));
        for (const QString &key : {QStringLiteral("Esc"), QStringLiteral("Enter"), QStringLiteral("Page Down"),
                                   QStringLiteral(".lrp"), QStringLiteral("PDF")})
            QVERIFY2(text.contains(key), qPrintable(key));
        QVERIFY(preview->isVisible());
    }

    // The keys that the help names do what it says.
    void keysOfTheHelp()
    {
        ListModule module(120);
        PreviewWindow *preview = module.report.showReport();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        auto *field = preview->findChild<QLineEdit *>(QStringLiteral("findText"));
        field->setText(QStringLiteral("Vevő 70 "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(preview->foundText(), QStringLiteral("Vevő 70 Őrség"));

        auto *scroll = preview->findChild<QScrollArea *>(QStringLiteral("scroll"));
        scroll->verticalScrollBar()->setValue(0);
        QTest::mouseClick(scroll->viewport(), Qt::LeftButton);
        QTest::keyClick(scroll, Qt::Key_PageDown);
        const int paged = scroll->verticalScrollBar()->value();
        QVERIFY(paged > 0);
        QTest::keyClick(scroll, Qt::Key_Down);
        QVERIFY(scroll->verticalScrollBar()->value() > paged);
        QTest::keyClick(scroll, Qt::Key_PageUp);
        QVERIFY(scroll->verticalScrollBar()->value() < paged);
    }

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
