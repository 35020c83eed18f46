// Reversal of an invoice in both registers: the credit note names the buyer
// as the invoice did, an invoice is reversed once only, and a credit note is
// not reversed; a refused reversal shows no entry window and stores nothing.
#include "platform/ui/MessageBox.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

using invoicetest::Invoices;

QVariantMap header(const QString &kod)
{
    return {{QStringLiteral("KOD"), kod},
            {QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
            {QStringLiteral("DATUM"), QStringLiteral("2012.03.15")},
            {QStringLiteral("AVKOD"), QStringLiteral("00012")},
            {QStringLiteral("AVNEV1"), QStringLiteral("Őrző Árpád")},
            {QStringLiteral("AVVAROS"), QStringLiteral("Győr")},
            {QStringLiteral("AVADOSZAM"), QStringLiteral("12345678-2-08")},
            {QStringLiteral("LEZARVA"), QStringLiteral("L")}};
}

const QList<invoicetest::Line> lines{{QStringLiteral("00001"), QStringLiteral("Alma"), 2, 100.5, 27},
                                     {QStringLiteral("00002"), QStringLiteral("Könyv"), 1, 50, 5}};

invoicing::InvoiceRegisterForm &shownRegister(Invoices invoices)
{
    if (invoices == Invoices::Foreign)
        return *eladasok_deviza;
    return *eladasok;
}

// Closes an entry window that a refused command must not have shown, with
// "Mégsem", so that the test fails instead of waiting for it.
class NoEntryWindow
{
public:
    NoEntryWindow()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *entry = qobject_cast<invoicing::InvoiceEntryForm *>(QApplication::activeModalWidget())) {
                m_shown = true;
                testsupport::clickButton(entry, QStringLiteral("BitBtn2"));
            }
        });
        m_timer.start(20);
    }
    bool shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};

} // namespace

class TestReversal : public QObject
{
    Q_OBJECT

    std::unique_ptr<invoicetest::StartedRegister> m_started;

    void start(Invoices invoices)
    {
        m_started = std::make_unique<invoicetest::StartedRegister>(true, invoices);
        invoicetest::answerBoxes();
        invoicetest::addInvoice(header(QStringLiteral("2012-00007")), lines, invoices);
    }

    // Reverses the current invoice through the entry window, with "Kész".
    static void reverse(Invoices invoices)
    {
        invoicing::InvoiceRegisterForm &shown = shownRegister(invoices);
        if (invoices == Invoices::Foreign)
            invoicetest::inForeignEntry([&] { shown.BitBtn5Click(); }, [](Tszamlaimp1_deviza &) {});
        else
            invoicetest::inEntry([&] { shown.BitBtn5Click(); }, [](Tszamlaimp1 &) {});
    }

    // "Stornózás" on the current invoice is refused with `message`: no entry
    // window, no number, no line.
    static void verifyRefused(Invoices invoices, const QString &message)
    {
        const QStringList numbers = invoicetest::storedNumbers(invoices);
        ui::MessageBox::clear();
        invoicetest::answerBoxes();
        const NoEntryWindow guard;
        shownRegister(invoices).BitBtn5Click();
        QVERIFY(!guard.shown());
        QCOMPARE(invoicetest::shownTexts(), QStringList{message});
        QCOMPARE(invoicetest::storedNumbers(invoices), numbers);
        QVERIFY(invoicetest::storedLines(QStringLiteral("2012-00009"), QStringLiteral("KOD"), invoices).isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { invoicetest::initTestCase(); }
    void cleanup() { m_started.reset(); }

    void reversal_data()
    {
        QTest::addColumn<Invoices>("invoices");
        QTest::newRow("domestic") << Invoices::Domestic;
        QTest::newRow("foreign currency") << Invoices::Foreign;
    }

    // The credit note carries the buyer's tax number, as every other
    // customer field; the reversed invoice keeps its own.
    void reversal()
    {
        QFETCH(Invoices, invoices);
        start(invoices);
        reverse(invoices);
        const auto stored = [invoices](const QString &kod, const char *field) {
            return invoicetest::storedHeader(kod, QLatin1String(field), invoices).toString();
        };
        QCOMPARE(invoicetest::storedNumbers(invoices), (QStringList{"2012-00007", "2012-00008"}));
        QCOMPARE(stored(QStringLiteral("2012-00008"), "STORNO"), QStringLiteral("2012-00007"));
        QCOMPARE(stored(QStringLiteral("2012-00008"), "AVADOSZAM"), QStringLiteral("12345678-2-08"));
        QCOMPARE(stored(QStringLiteral("2012-00008"), "AVNEV1"), QStringLiteral("Őrző Árpád"));
        QCOMPARE(stored(QStringLiteral("2012-00007"), "AVADOSZAM"), QStringLiteral("12345678-2-08"));
    }

    void reversalIsRefused_data() { reversal_data(); }

    // A reversed invoice is not reversed again, and a credit note is not
    // reversed; the message names the credit note there is.
    void reversalIsRefused()
    {
        QFETCH(Invoices, invoices);
        start(invoices);
        reverse(invoices);
        invoicing::InvoiceRegisterForm &shown = shownRegister(invoices);
        QCOMPARE(shown.table1KOD->asString(), QStringLiteral("2012-00008"));
        verifyRefused(invoices, QStringLiteral("A(z) 2012-00008 számla a(z) 2012-00007 számla stornója: stornó számlát "
                                               "nem lehet stornózni."));
        shown.table1->first();
        QCOMPARE(shown.table1KOD->asString(), QStringLiteral("2012-00007"));
        verifyRefused(invoices, QStringLiteral("A(z) 2012-00007 számlát már stornózta a(z) 2012-00008 számla: egy "
                                               "számlát csak egyszer lehet stornózni."));
        // The register stands where it stood.
        QCOMPARE(shown.table1KOD->asString(), QStringLiteral("2012-00007"));
    }

    void reversedInvoiceIsNotChanged_data() { reversal_data(); }

    // An invoice that a credit note reverses is not changed, even before it
    // is printed: the two would no longer cancel out. The credit note itself
    // can still be corrected until it is printed.
    void reversedInvoiceIsNotChanged()
    {
        QFETCH(Invoices, invoices);
        m_started = std::make_unique<invoicetest::StartedRegister>(true, invoices);
        invoicetest::answerBoxes();
        QVariantMap unprinted = header(QStringLiteral("2012-00007"));
        unprinted.remove(QStringLiteral("LEZARVA"));
        invoicetest::addInvoice(unprinted, lines, invoices);
        reverse(invoices);
        invoicing::InvoiceRegisterForm &shown = shownRegister(invoices);
        shown.table1->first();
        QCOMPARE(shown.table1KOD->asString(), QStringLiteral("2012-00007"));
        const QStringList quantities =
            invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET"), invoices);
        ui::MessageBox::clear();
        invoicetest::answerBoxes();
        {
            const NoEntryWindow guard;
            shown.BitBtn4Click();
            QVERIFY(!guard.shown());
        }
        QCOMPARE(invoicetest::shownTexts(),
                 QStringList{QStringLiteral("A(z) 2012-00007 számlát már stornózta a(z) 2012-00008 számla, nem "
                                            "módosítható.")});
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET"), invoices),
                 quantities);
        QVERIFY(shown.table1->state() == dbase::DataSetState::Browse);

        // The unprinted credit note opens for correction.
        shown.table1->last();
        ui::MessageBox::clear();
        bool opened = false;
        const auto cancel = [&opened](auto &entry) {
            opened = true;
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        };
        if (invoices == Invoices::Foreign)
            invoicetest::inForeignEntry([&] { shown.BitBtn4Click(); }, cancel);
        else
            invoicetest::inEntry([&] { shown.BitBtn4Click(); }, cancel);
        QVERIFY(opened);
    }

    void abandonedReversalDoesNotCount_data() { reversal_data(); }

    // A reversal abandoned with "Mégsem" stores nothing and leaves the
    // invoice free to be reversed.
    void abandonedReversalDoesNotCount()
    {
        QFETCH(Invoices, invoices);
        start(invoices);
        invoicing::InvoiceRegisterForm &shown = shownRegister(invoices);
        if (invoices == Invoices::Foreign) {
            invoicetest::inForeignEntry([&] { shown.BitBtn5Click(); }, [](Tszamlaimp1_deviza &entry) {
                testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
            });
        } else {
            invoicetest::inEntry([&] { shown.BitBtn5Click(); }, [](Tszamlaimp1 &entry) {
                testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
            });
        }
        QCOMPARE(invoicetest::storedNumbers(invoices), QStringList{"2012-00007"});
        reverse(invoices);
        QCOMPARE(invoicetest::storedNumbers(invoices), (QStringList{"2012-00007", "2012-00008"}));
    }
};

QTEST_MAIN(TestReversal)
#include "tst_reversal.moc"
