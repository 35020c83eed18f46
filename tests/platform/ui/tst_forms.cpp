/*
 * Tests the platform Form base class: how createForm builds a window, fills the caller's pointer
 * and reports a throwing creation handler, how that pointer and the returned handle behave when
 * the window is freed, and when the activation and close handlers run. Tprobe counts its handler
 * calls in public fields that the tests read back, and MoveWatch counts Move events after a Show.
 * Further checks cover keys in a modal window, the quint32 colour mapping with red in the low
 * byte, and sizing and centring before a window shows. ui::MessageBox records the boxes it shows
 * and is cleared before each test.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ui/GuiTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Declared ahead so that the global pointer below can name the type.
class Tprobe;
// createForm takes this pointer by reference: it already points at the window while FormCreate
// runs and is reset to null when the window is freed.
Tprobe *probe = nullptr; // the instance variable of the window under test

// A window that records its handlers.
class Tprobe : public ui::Form
{
    Q_OBJECT

public:
    // With failInCreate set, FormCreate throws after recording "before", so a test can see where
    // creation stopped.
    explicit Tprobe(QWidget *parent, bool failInCreate = false) : ui::Form(parent), m_fail(failInCreate)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        layout->addWidget(edit);
        button = new QPushButton(QStringLiteral("Kész"), this);
        button->setObjectName(QStringLiteral("BitBtn1"));
        layout->addWidget(button);
        // Each click of BitBtn1 raises clicks, which the keyboard test reads back.
        connect(button, &QPushButton::clicked, this, ui::guarded([this] { ++clicks; }));
    }

    void FormCreate() override
    {
        // True only if createForm has stored the window in probe before calling this handler.
        variableSetInCreate = probe == this;
        createdSteps.append(QStringLiteral("before"));
        if (m_fail)
            throw std::runtime_error("A létrehozás hibája.");
        createdSteps.append(QStringLiteral("after"));
    }
    void FormActivate() override { ++activations; }
    void FormClose() override { ++closes; }

    QLineEdit *edit;
    QPushButton *button;
    bool variableSetInCreate = false;
    QStringList createdSteps;
    // Raised on each activation; the tests expect it on the first show and again each time a
    // window above this one closes.
    int activations = 0;
    int closes = 0;
    int clicks = 0;

private:
    bool m_fail;
};

// Counts the moves a window makes once it has been told to show.
class MoveWatch : public QObject
{
public:
    // The filter lives as long as this object and is removed in the destructor, so each new watch
    // starts with m_shown false.
    explicit MoveWatch(QWidget &window) : m_window(window) { m_window.installEventFilter(this); }
    ~MoveWatch() override { m_window.removeEventFilter(this); }
    int afterShow = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_shown = true;
        else if (event->type() == QEvent::Move && m_shown)
            ++afterShow;
        // Returning false lets every event reach the window unchanged.
        return false;
    }

private:
    QWidget &m_window;
    bool m_shown = false;
};

} // namespace

class TestForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before each test function, so MessageBox::shown() and lastText() hold only
    // what that test produced.
    void init() { ui::MessageBox::clear(); }

    void createFormAssignsTheVariableBeforeTheCreationHandler()
    {
        {
            // createForm fills probe before returning the handle; leaving the block frees the
            // window.
            auto form = ui::createForm(probe);
            QCOMPARE(probe, form.get());
            QVERIFY(form->variableSetInCreate);
            QCOMPARE(form->createdSteps, QStringList({"before", "after"}));
        }
        QCOMPARE(probe, nullptr); // freed with its owner, variable cleared
    }

    void errorInCreationHandlerIsReportedAndCreationGoesOn()
    {
        // The queued answer goes to the error report that the throwing FormCreate triggers; with
        // GoOn, createForm still returns a window.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        auto form = ui::createForm(probe, nullptr, true);
        QVERIFY(form.get());
        // "after" is missing because FormCreate stopped at its throw.
        QCOMPARE(form->createdSteps, QStringList({"before"}));
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, ui::MessageBox::Kind::ErrorReport);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("A létrehozás hibája."));
    }

    void ownedFormSurvivesItsParentGoingFirst()
    {
        auto parent = std::make_unique<QWidget>();
        auto form = ui::createForm(probe, parent.get());
        parent.reset(); // the Qt parent frees the window
        // The handle reads null once the window is gone, rather than holding a dangling pointer.
        QCOMPARE(form.get(), nullptr);
        form.reset(); // no second free (AddressSanitizer watches)
        QCOMPARE(probe, nullptr);
    }

    void activationOnShowAndAfterAModalChildCloses()
    {
        auto main = ui::createForm(probe);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // QTRY_COMPARE polls, because the activation handler runs from the event loop after the
        // window becomes active.
        QTRY_COMPARE(main->activations, 1);

        // A window shown over it and closed: the main window is active again
        // and its activation handler runs once more.
        Tprobe *child = nullptr;
        auto childForm = ui::createForm(child, main.get());
        {
            auto closing = testsupport::whenModal([](QWidget &modal) {
                // The child's own activation handler has already run once by the time this
                // callback sees it.
                QCOMPARE(static_cast<Tprobe &>(modal).activations, 1);
                static_cast<QDialog &>(modal).accept();
            });
            QCOMPARE(childForm->showModal(), int(QDialog::Accepted));
        }
        QTRY_VERIFY(main->isActiveWindow());
        QTRY_COMPARE(main->activations, 2);
        // closes counts the accept above: FormClose ran once for the modal child.
        QCOMPARE(childForm->closes, 1);

        // A message box over it counts as well.
        {
            // Clicking "ok" ends the information box; main becomes active again and its count goes
            // from 2 to 3.
            auto box = testsupport::whenModal([](QWidget &modal) { testsupport::clickButton(&modal, QStringLiteral("ok")); });
            ui::MessageBox::information(QStringLiteral("Üzenet"));
        }
        QTRY_COMPARE(main->activations, 3);

        // Nested: a second window over the first; each gets its activation back.
        {
            auto outer = testsupport::whenModal([](QWidget &modal) {
                auto &first = static_cast<Tprobe &>(modal);
                Tprobe *second = nullptr;
                // second has first as its parent; when it closes, first is active again and its
                // count rises.
                auto secondForm = ui::createForm(second, &first);
                {
                    auto inner = testsupport::whenModal([](QWidget &innerModal) { static_cast<QDialog &>(innerModal).reject(); });
                    // first's count: 1 from its earlier showModal, 2 from this one, 3 once second
                    // is rejected.
                    secondForm->showModal();
                }
                QTRY_COMPARE(first.activations, 3); // 2 before, and again now
                first.accept();
            });
            childForm->showModal();
        }
        // main's count rises once, after the whole nested chain has closed: 3 becomes 4.
        QTRY_COMPARE(main->activations, 4);
    }

    void reactivatingTheSameWindowIsNoNewActivation()
    {
        auto main = ui::createForm(probe);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QTRY_COMPARE(main->activations, 1);
        // The user comes back from another program: no window of ours was active in between.
        QApplication::setActiveWindow(nullptr);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // The short wait lets any queued activation be delivered before the count is checked.
        QTest::qWait(20);
        QCOMPARE(main->activations, 1);
    }

    void enterAndEscapeDoNotCloseTheWindow()
    {
        auto form = ui::createForm(probe);
        auto expectation = testsupport::whenModal([](QWidget &modal) {
            auto &window = static_cast<Tprobe &>(modal);
            window.edit->setFocus();
            testsupport::pressEnter(window.edit);
            testsupport::pressEscape(window.edit);
            QVERIFY(window.isVisible());
            QCOMPARE(window.clicks, 0); // no default button pressed by Enter
            window.button->setFocus();
            testsupport::pressEnter(window.button);
            QCOMPARE(window.clicks, 1); // Enter on a focused button presses it, as Space does
            testsupport::pressKey(window.button, Qt::Key_Space);
            QCOMPARE(window.clicks, 2);
            window.close();
        });
        // Closing by the close box ends showModal with Rejected, and FormClose runs once.
        QCOMPARE(form->showModal(), int(QDialog::Rejected));
        QCOMPARE(form->closes, 1);
    }

    // Each row pairs a stored quint32 with the QColor it must map to in both directions; red is
    // bits 0 to 7, green 8 to 15, blue 16 to 23.
    void colourValues_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red is the lowest byte") << quint32(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("blue is the third byte") << quint32(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("default window background") << quint32(0x815E3D) << QColor(0x3D, 0x5E, 0x81);
        QTest::newRow("grid background") << quint32(0xCFCFCF) << QColor(0xCF, 0xCF, 0xCF);
    }
    void colourValues()
    {
        QFETCH(quint32, value);
        QFETCH(QColor, colour);
        QCOMPARE(ui::toQColor(value), colour);
        QCOMPARE(ui::fromQColor(colour), value);
        auto form = ui::createForm(probe);
        // setColor also sets the Window role of the form's palette, which the checks below read.
        form->setColor(value);
        QCOMPARE(form->color(), value);
        QCOMPARE(form->palette().color(QPalette::Window), colour);
        QCOMPARE(form->edit->palette().color(QPalette::Window), colour); // panels and children inherit it
    }

    void sizePositionAndFrame()
    {
        auto form = ui::createForm(probe);
        form->setCaption(QStringLiteral("Vevő ügyfelek táblázata"));
        // The client size becomes the widget's own size, the area inside any frame, as the size()
        // check shows.
        form->setClientSize(727, 356);
        form->setCentredOnDesktop(true);
        form->setBorderless(true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->caption(), QStringLiteral("Vevő ügyfelek táblázata"));
        QCOMPARE(form->size(), QSize(727, 356));
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect desktop = form->screen()->availableGeometry();
        // One pixel of tolerance allows for halving an odd size, such as a width of 727, in
        // integer arithmetic.
        QVERIFY(qAbs(form->frameGeometry().center().x() - desktop.center().x()) <= 1);
        QVERIFY(qAbs(form->frameGeometry().center().y() - desktop.center().y()) <= 1);
    }

    // A centred window is placed before it shows and not moved while it
    // shows, at every show: a window manager then maps it where the toolkit
    // believes it is. It is centred on the window that owns it.
    void centredBeforeItShowsOnItsOwner()
    {
        auto owner = ui::createForm(probe);
        owner->setClientSize(800, 500);
        owner->move(40, 30);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        Tprobe *card = nullptr;
        auto form = ui::createForm(card, owner.get());
        form->setClientSize(400, 200);
        // Although the setting names the desktop, the checks below expect the centre of the owning
        // window, because this form has an owner.
        form->setCentredOnDesktop(true);
        for (int show = 0; show < 2; ++show) {
            // A new watch on each pass, made before show, sees this pass's Show and counts only
            // the moves after it.
            MoveWatch moves(*form);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            QCOMPARE(moves.afterShow, 0);
            QVERIFY(qAbs(form->frameGeometry().center().x() - owner->frameGeometry().center().x()) <= 1);
            QVERIFY(qAbs(form->frameGeometry().center().y() - owner->frameGeometry().center().y()) <= 1);
            form->hide();
            form->move(0, 0); // moved away in between: centred again at the next show
        }
    }
};

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // QTest::qExec receives the command line, so single test functions can be chosen on it.
    TestForms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forms.moc"
