/*
 * Tests the testsupport GUI helpers themselves: that typed text reaches the widget focused by a
 * form's activation handler, and that a failing check in a whenModal callback, or a whenModal
 * whose window never opens, ends a test with a failure instead of hanging. The failing cases live
 * in FailingGuiTests, which main runs in a child process when started with --failing and a
 * function name. The parent test then reads the child's summary line.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/support/ui/GuiTest.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Tmodal : public ui::Form
{
    Q_OBJECT

public:
    explicit Tmodal(QWidget *parent) : ui::Form(parent)
    {
        auto *layout = new QVBoxLayout(this);
        betuk = new QLineEdit(this);
        betuk->setObjectName(QStringLiteral("betuk"));
        layout->addWidget(betuk);
    }
    // The focus goes to betuk on activation, so text typed with no target widget lands there.
    void FormActivate() override { betuk->setFocus(); }
    QLineEdit *betuk;
};

// Set by createForm to the window it builds.
Tmodal *fmodal = nullptr;

// Tests that must fail, run in a child process: the helper has to end them
// with a failure instead of leaving them hanging in a window's event loop.
class FailingGuiTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkFailsInsideTheWindow()
    {
        auto form = ui::createForm(fmodal);
        // The comparison fails on purpose.
        auto expectation = testsupport::whenModal([](QWidget &) { QCOMPARE(1, 2); });
        form->showModal();
    }
    void checkFailsInsideANestedWindow()
    {
        auto form = ui::createForm(fmodal);
        auto outer = testsupport::whenModal([](QWidget &window) {
            Tmodal *inner = nullptr;
            auto innerForm = ui::createForm(inner, &window);
            auto expectation = testsupport::whenModal([](QWidget &) { QVERIFY(false); });
            innerForm->showModal();
        });
        form->showModal();
    }
    // No window ever opens, so the unmet expectation must count as this function's failure.
    void noWindowOpens()
    {
        auto expectation = testsupport::whenModal([](QWidget &) {});
    }
};

} // namespace

class TestGuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typesIntoTheWindowAfterItsActivation()
    {
        auto form = ui::createForm(fmodal);
        auto expectation = testsupport::whenModal([](QWidget &window) {
            // The activation handler has put the focus into the search box.
            testsupport::typeText(QStringLiteral("Őz és Ünő"));
            QCOMPARE(static_cast<Tmodal &>(window).betuk->text(), QStringLiteral("Őz és Ünő"));
            window.close();
        });
        form->showModal();
    }

    void failingChecksEndTheTestInsteadOfHanging_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("in the window") << "checkFailsInsideTheWindow";
        QTest::newRow("in a nested window") << "checkFailsInsideANestedWindow";
        QTest::newRow("no window") << "noWindowOpens";
    }
    void failingChecksEndTheTestInsteadOfHanging()
    {
        QFETCH(QString, function);
        QProcess child;
        // The child is this same executable, started in --failing mode with one function name.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--failing"), function});
        // A callback stuck in a window's event loop would show up here as a timeout after 60
        // seconds.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QByteArray output = child.readAllStandardOutput();
        // The totals count initTestCase and cleanupTestCase as passes, so one failing test
        // function gives 2 passed, 1 failed.
        QVERIFY2(output.contains("Totals: 2 passed, 1 failed"), output.constData());
    }
};

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--failing") == 0) {
        FailingGuiTests failing;
        // Only the program name and the function name go to qExec, which would not accept
        // --failing as one of its options.
        char *arguments[] = {argv[0], argv[2]};
        return QTest::qExec(&failing, 2, arguments);
    }
    TestGuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guitest.moc"
