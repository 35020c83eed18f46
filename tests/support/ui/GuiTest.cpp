/*
 * Helpers that drive offscreen GUI tests the way a person would, and fail the running test through
 * QTest::qFail when something is missing. whenModal() creates a ModalWait owned by the
 * application. The ModalWait polls on a timer for a new modal window and runs the test's action on
 * it. The returned ModalExpectation refers to the wait only through a QPointer, and its destructor
 * or wait() reports a window that never came. The key, button and widget helpers find their target
 * below a root widget or at the focus before they act.
 */
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace testsupport {

// One armed wait; lives as a child of the application until it is done.
class ModalWait : public QObject
{
public:
    // The baseline is the modal widget active at arming time, so only a window opened afterwards
    // triggers the action; the application as parent keeps the wait alive even after the
    // expectation is gone.
    ModalWait(std::function<void(QWidget &)> action, int timeoutMs)
        : QObject(qApp), m_action(std::move(action)), m_timeout(timeoutMs),
          m_baseline(QApplication::activeModalWidget())
    {
        m_clock.start();
        // Polling from a timer lets the action run inside the modal window's own nested event
        // loop, which exec() would otherwise block.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalWait::poll);
        m_timer.start();
    }

    bool handled() const { return m_handled; }
    bool finished() const { return m_handled || m_timedOut; }

    // Stops polling; while the action is still running, the object is not scheduled for deletion
    // here.
    void cancel()
    {
        m_timer.stop();
        if (!m_running)
            deleteLater();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_baseline.data() && modal->isVisible()) {
            // Give the window its activation first, so its activation handler
            // has run (and set the focus) before the action types into it.
            if (!m_seen.isValid())
                m_seen.start();
            // Waits up to 1000 ms for activation, then runs the action even on a window that never
            // became active.
            if (!modal->isActiveWindow() && m_seen.elapsed() < 1000)
                return;
            m_timer.stop();
            run(modal);
            return;
        }
        // The timeout counts from construction, not from the first poll.
        if (m_clock.elapsed() > m_timeout) {
            m_timer.stop();
            QTest::qFail("no modal window opened in time", __FILE__, __LINE__);
            m_timedOut = true;
        }
    }

    void run(QWidget *modal)
    {
        // Guarded, because the action may close or delete the window.
        const QPointer<QWidget> window(modal);
        m_running = true;
        m_action(*modal);
        m_running = false;
        m_handled = true;
        // After a failed check the window is rejected or closed, so its exec() returns instead of
        // hanging the test.
        if (QTest::currentTestFailed() && window && window->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else
                window->close();
        }
    }

    std::function<void(QWidget &)> m_action;
    int m_timeout;
    QPointer<QWidget> m_baseline;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_seen;
    bool m_handled = false;
    bool m_timedOut = false;
    bool m_running = false;
};

ModalExpectation::ModalExpectation(ModalWait *wait) : m_wait(wait) {}

ModalExpectation::ModalExpectation(ModalExpectation &&other) noexcept : m_wait(std::move(other.m_wait))
{
    // Only the moved-to expectation may cancel or report, so the source is emptied.
    other.m_wait.clear();
}

ModalExpectation::~ModalExpectation()
{
    if (!m_wait)
        return;
    // A timeout was already reported by poll(), and an already failed test gets no second failure.
    if (!m_wait->finished() && !QTest::currentTestFailed())
        QTest::qFail("the expected modal window never opened", __FILE__, __LINE__);
    m_wait->cancel();
}

bool ModalExpectation::handled() const
{
    return m_wait && m_wait->handled();
}

bool ModalExpectation::wait(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // QTest::qWait keeps the event loop running, so the timer keeps polling while this loop waits.
    while (m_wait && !m_wait->finished() && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (!handled()) {
        // Finished without being handled means it timed out, which poll() has already reported.
        if (m_wait && m_wait->finished())
            return false; // already reported
        QTest::qFail("the expected modal window never opened", __FILE__, __LINE__);
        return false;
    }
    return true;
}

ModalExpectation whenModal(std::function<void(QWidget &modal)> action, int timeoutMs)
{
    return ModalExpectation(new ModalWait(std::move(action), timeoutMs)); // owned by the application
}

namespace {

// Where the keyboard delivers a key meant for `widget`: the focus widget when
// that is `widget` or lies inside it (a grid's cell editor), else `widget`
// itself (its focus proxy, when it has one).
QWidget *keyTarget(QWidget *widget)
{
    QWidget *focus = QApplication::focusWidget();
    // With a null widget the focus widget is returned, which may itself be null.
    if (!widget || (focus && (focus == widget || widget->isAncestorOf(focus))))
        return focus;
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

} // namespace

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The target is looked up again for each character, because the first key may open an
        // editor that takes the focus.
        QWidget *target = keyTarget(widget);
        if (!target) {
            QTest::qFail("no widget to type into", __FILE__, __LINE__);
            return;
        }
        // QTest::keyClicks refuses characters outside ASCII; a key event that
        // carries the character as its text is what a keyboard delivers.
        const auto code = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, target, code, QString(c), Qt::NoModifier);
    }
}

void typeText(const QString &text)
{
    typeText(nullptr, text);
}

void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = keyTarget(widget);
    if (!target) {
        QTest::qFail("no widget to press a key on", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

void pressEnter(QWidget *widget)
{
    pressKey(widget, Qt::Key_Return);
}

void pressEscape(QWidget *widget)
{
    pressKey(widget, Qt::Key_Escape);
}

QAbstractButton *findButton(const QWidget *root, const QString &nameOrText)
{
    if (!root)
        return nullptr;
    // A match on object name wins over a match on text. The text match ignores mnemonics, so
    // "&Save" matches "Save".
    if (auto *named = root->findChild<QAbstractButton *>(nameOrText))
        return named;
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text().remove(QLatin1Char('&')) == nameOrText)
            return button;
    }
    return nullptr;
}

bool clickButton(const QWidget *root, const QString &nameOrText)
{
    QAbstractButton *button = findButton(root, nameOrText);
    const QByteArray what = nameOrText.toUtf8();
    if (!button) {
        QTest::qFail(QByteArray("no button " + what).constData(), __FILE__, __LINE__);
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        QTest::qFail(QByteArray("button " + what + " is hidden or disabled").constData(), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QWidget *findWidgetByName(const QWidget *root, const QString &name, const QMetaObject &type)
{
    if (root) {
        for (QWidget *widget : root->findChildren<QWidget *>(name)) {
            // The first child with that name whose class is the type or derives from it is
            // returned.
            if (type.cast(widget))
                return widget;
        }
    }
    // This failure is also reported when root is null.
    const QByteArray message = "no widget " + name.toUtf8() + " of class " + type.className();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    return nullptr;
}

} // namespace testsupport
