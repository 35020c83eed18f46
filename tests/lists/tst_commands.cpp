// The list commands as the user meets them: the main window's two invoice
// lists (each a preview of its own beside the main window, with its own
// data module, the settings table closed again) and the list buttons of the
// product and VTSZ registers.
#include "app/Program.h"
#include "app/Ufomenu.h"
#include "data/Unyomtatasok.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "tests/lists/ListTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using ui::MessageBox;

namespace {

QString invoiceNumber(int serial)
{
    return QStringLiteral("2024-%1").arg(serial, 5, 10, QLatin1Char('0'));
}

// The open list previews of the main window, oldest first.
QList<report::PreviewWindow *> previews()
{
    QList<report::PreviewWindow *> open;
    for (report::PreviewWindow *window : fomenu->findChildren<report::PreviewWindow *>()) {
        if (window->isVisible())
            open << window;
    }
    return open;
}

QList<Tnyomtatasok *> modules()
{
    return fomenu->findChildren<Tnyomtatasok *>();
}

// The text of a preview's pages, saved as PDF and read back.
QString previewText(const report::PreviewWindow &preview)
{
    preview.saveAsPdf(QStringLiteral("preview.pdf"));
    QString text = reporttest::pdfText(QStringLiteral("preview.pdf"));
    return text.replace(QChar(0x00a0), QLatin1Char(' '));
}

QAction *menuItem(const char *name)
{
    return fomenu->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class ListCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        listtest::prepareProcess();
        REPORTTEST_REQUIRE_PDFTOTEXT();
    }

    // A program started on a data folder with the issuer, the templates,
    // three products, two VTSZ codes and three invoices, one paid in cash.
    void init()
    {
        m_folder = std::make_unique<testsupport::DataFolder>();
        listtest::writeProducts({
            {QStringLiteral("00003"), QStringLiteral("Csavar Őrlő"), QStringLiteral("db"), QStringLiteral("27"), 1000},
            {QStringLiteral("00001"), QStringLiteral("Tűzőgép Űrlap"), QStringLiteral("csom"), QStringLiteral("5"), 200},
            {QStringLiteral("00002"), QStringLiteral("Alma"), QStringLiteral("kg"), QStringLiteral("18"), 250},
        });
        listtest::writeVtsz({{QStringLiteral("8471"), QStringLiteral("Számítógépek, Űrtechnika")},
                             {QStringLiteral("0101"), QStringLiteral("Lovak, élő")}});
        m_program = listtest::startProgram();
        QVERIFY(fomenu);
        for (const char *name : {"szamlak.lrf", "szamlak_fizetetlen.lrf", "raklistakod.lrf", "vtszlista.lrf"})
            QVERIFY(listtest::copyTemplate(QLatin1String(name)));
        listtest::writeInvoices({
            {invoiceNumber(2), QStringLiteral("Őszi Űrlap Zrt."), QStringLiteral("Átutalás"), 1000, 270, 1270, QDate()},
            {invoiceNumber(1), QStringLiteral("Készpénzes Ödön"), QStringLiteral("Készpénz"), 500, 135, 635,
             QDate(2024, 3, 4)},
            {invoiceNumber(3), QStringLiteral("Tűzőgép Bt."), QStringLiteral("kp"), 2000, 540, 2540, QDate()},
        });
    }

    void cleanup()
    {
        for (report::PreviewWindow *preview : previews())
            preview->close();
        QTRY_VERIFY(modules().isEmpty());
        m_program.reset();
        m_folder.reset();
    }

    void listCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("Kiállított számlák") << "MenuItem11" << false << "Kiállított számlák"
                                            << QStringList{invoiceNumber(2), invoiceNumber(1), invoiceNumber(3)};
        QTest::newRow("Kifizetetlen számlák") << "MenuItem12" << true << "Kifizetetlen számlák"
                                              << QStringList{invoiceNumber(2), invoiceNumber(3)};
    }

    // The command returns with the preview open beside the main window (not
    // modal), the newest module in `nyomtatasok` with the filtering the list
    // asks for, the settings table closed, and the issuer already on the pages.
    void listCommand()
    {
        QFETCH(QString, item);
        QFETCH(bool, filtered);
        QFETCH(QString, title);
        QFETCH(QStringList, listed);

        menuItem(qPrintable(item))->trigger();

        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
        QCOMPARE(previews().size(), 1);
        report::PreviewWindow *preview = previews().first();
        QVERIFY(!preview->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(modules().size(), 1);
        QCOMPARE(nyomtatasok.data(), modules().first());
        QCOMPARE(nyomtatasok->tmszkifej->isFiltered(), filtered);
        QVERIFY(nyomtatasok->tmszkifej->filter().isEmpty());
        QVERIFY(!fomenu->table1->isActive());

        const QString text = previewText(*preview);
        QVERIFY2(text.contains(title) && text.contains(listtest::issuerName)
                     && text.contains(QStringLiteral("Adószám: ") + listtest::issuerTaxNumber),
                 qPrintable(text));
        QCOMPARE(listtest::invoiceNumbers(text), listed);
    }

    // The same list twice: two previews, each with a module of its own;
    // closing one frees its module and leaves the other list open.
    void twoPreviews()
    {
        menuItem("MenuItem12")->trigger();
        const QPointer<Tnyomtatasok> first = nyomtatasok;
        menuItem("MenuItem12")->trigger();
        const QPointer<Tnyomtatasok> second = nyomtatasok;

        QVERIFY(first && second && first != second);
        QCOMPARE(modules().size(), 2);
        const QList<report::PreviewWindow *> open = previews();
        QCOMPARE(open.size(), 2);
        QVERIFY(!fomenu->table1->isActive());

        open.first()->close();
        QTRY_VERIFY(!first);
        QVERIFY(second);
        QCOMPARE(nyomtatasok.data(), second.data());
        QCOMPARE(previews(), QList<report::PreviewWindow *>{open.last()});
        QVERIFY(listtest::invoiceNumbers(previewText(*open.last())).contains(invoiceNumber(3)));

        open.last()->close();
        QTRY_VERIFY(!second);
        QVERIFY(!nyomtatasok);
    }

    // Without any invoice both lists show their empty preview, no error.
    void noInvoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Kiállított számlák") << "MenuItem11";
        QTest::newRow("Kifizetetlen számlák") << "MenuItem12";
    }

    void noInvoice()
    {
        QFETCH(QString, item);
        QVERIFY(QFile::remove(QStringLiteral("mszkifej.dbf")));
        listtest::writeInvoices({});

        menuItem(qPrintable(item))->trigger();

        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
        QCOMPARE(previews().size(), 1);
        const QString text = previewText(*previews().first());
        QVERIFY(listtest::invoiceNumbers(text).isEmpty());
        QVERIFY2(text.contains(QStringLiteral("0 db számla")), qPrintable(text));
    }

    // A missing template: the engine's error names it in the error report;
    // no preview, no module left behind, the settings table closed.
    void missingTemplate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("templateName");
        QTest::newRow("Kiállított számlák") << "MenuItem11" << "szamlak.lrf";
        QTest::newRow("Kifizetetlen számlák") << "MenuItem12" << "szamlak_fizetetlen.lrf";
    }

    void missingTemplate()
    {
        QFETCH(QString, item);
        QFETCH(QString, templateName);
        QVERIFY(QFile::remove(templateName));
        MessageBox::setNextAnswer(MessageBox::Answer::GoOn);

        menuItem(qPrintable(item))->trigger();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::ErrorReport);
        QVERIFY2(MessageBox::lastText().contains(templateName) && MessageBox::lastText().contains(QStringLiteral("nem található")),
                 qPrintable(MessageBox::lastText()));
        QVERIFY(previews().isEmpty());
        QVERIFY(modules().isEmpty());
        QVERIFY(!nyomtatasok);
        QVERIFY(!fomenu->table1->isActive());
    }

    // The registers' list buttons: the preview of the register's records in
    // the order the register shows them, shown over the modal register.
    void registerList_data()
    {
        QTest::addColumn<QString>("registerName");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("products, record order") << "fforaktar" << "BitBtn3" << "" << "Számlatétel szótár"
                                                << QStringList{"00003 Csavar Őrlő db 27 1 000,00 1 270,00",
                                                               "00001 Tűzőgép Űrlap csom 5 200,00 210,00",
                                                               "00002 Alma kg 18 250,00 295,00"};
        QTest::newRow("products, name order") << "fforaktar" << "BitBtn3" << "cnev" << "Számlatétel szótár"
                                              << QStringList{"00002 Alma", "00003 Csavar Őrlő", "00001 Tűzőgép Űrlap"};
        QTest::newRow("VTSZ, record order") << "itjsztj" << "button22" << "" << "VTSZ számok"
                                            << QStringList{"8471 Számítógépek, Űrtechnika", "0101 Lovak, élő"};
        QTest::newRow("VTSZ, code order") << "itjsztj" << "button22" << "ckod" << "VTSZ számok"
                                          << QStringList{"0101 Lovak, élő", "8471 Számítógépek, Űrtechnika"};
    }

    void registerList()
    {
        QFETCH(QString, registerName);
        QFETCH(QString, button);
        QFETCH(QString, tag);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);

        registers::RegisterForm *window = registerName == QLatin1String("fforaktar") ? static_cast<registers::RegisterForm *>(fforaktar)
                                                                                    : static_cast<registers::RegisterForm *>(itjsztj);
        window->table1->setIndexName(tag);
        window->table1->first();
        QString text;
        reporttest::onNextModal([&](QWidget *modal) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(modal))
                text = previewText(*preview);
            modal->close();
        });
        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);

        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
        QVERIFY2(text.contains(title), qPrintable(text));
        // The issuer of the settings record heads the list.
        QVERIFY2(text.contains(listtest::issuerName), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Adószám: ") + listtest::issuerTaxNumber), qPrintable(text));
        QStringList printed;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString simplified = line.simplified();
            if (!simplified.isEmpty() && simplified.at(0).isDigit() && !simplified.contains(QStringLiteral("oldal"))
                && !simplified.startsWith(listtest::issuerPostcode))
                printed << simplified;
        }
        QCOMPARE(printed.size(), rows.size());
        for (int row = 0; row < rows.size(); ++row)
            QVERIFY2(printed.at(row).startsWith(rows.at(row)), qPrintable(printed.at(row)));
    }

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<Program> m_program;
};

QTEST_MAIN(ListCommandsTest)
#include "tst_commands.moc"
