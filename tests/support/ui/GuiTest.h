#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

// Driving windows the way a person does, for offscreen GUI tests.
namespace testsupport {

class ModalWait;

// What whenModal() returns: while it lives, it waits for the next modal
// window. When it goes out of scope it fails the test if no window came
// (and stops waiting), so an expectation never leaks into a later test.
class [[nodiscard]] ModalExpectation
{
public:
    explicit ModalExpectation(ModalWait *wait);
    ModalExpectation(ModalExpectation &&other) noexcept;
    ModalExpectation &operator=(ModalExpectation &&) = delete;
    ModalExpectation(const ModalExpectation &) = delete;
    ModalExpectation &operator=(const ModalExpectation &) = delete;
    ~ModalExpectation();

    bool handled() const; // the window came and the action has run
    // Runs the event loop until the window has come and been handled, or
    // `timeoutMs` passed (then the test fails). For windows opened later.
    bool wait(int timeoutMs = 10000);

private:
    QPointer<ModalWait> m_wait;
};

// Runs `action` on the next modal window that opens after this call (the
// active modal widget that is not the one active now), inside that window's
// own event loop, once it is shown and active. Arm it before the click that
// opens the window. Nested windows: arm the next wait inside the action,
// before the click that opens the inner window.
//
// When a check inside the action fails, the window is rejected (closed), so
// the test fails instead of hanging in the window's event loop. When no
// window comes within `timeoutMs`, the test fails.
ModalExpectation whenModal(std::function<void(QWidget &modal)> action, int timeoutMs = 10000);

// Types `text` into `widget` (the focus widget when null), every character a
// key press and release that carries its text, accented letters included.
// Keys go where the keyboard would deliver them: to the focus widget when it
// lies inside `widget` (a cell editor a grid opened at the first key).
void typeText(QWidget *widget, const QString &text);
void typeText(const QString &text);

// Presses a key that types no character or a control character (Enter,
// Escape, Backspace, arrows, Tab) on `widget`, or the focus widget when null.
void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressEnter(QWidget *widget = nullptr);
void pressEscape(QWidget *widget = nullptr);

// A button below `root` by object name, else by its text without the '&'
// of the mnemonic; null when there is none.
QAbstractButton *findButton(const QWidget *root, const QString &nameOrText);
// Clicks it with the mouse; fails the test when it is missing, hidden or disabled.
bool clickButton(const QWidget *root, const QString &nameOrText);

// A widget below `root` by object name; fails the test when there is none.
template <typename T = QWidget>
T *findWidget(const QWidget *root, const QString &name);

QWidget *findWidgetByName(const QWidget *root, const QString &name, const QMetaObject &type);

template <typename T>
T *findWidget(const QWidget *root, const QString &name)
{
    return static_cast<T *>(findWidgetByName(root, name, T::staticMetaObject));
}

} // namespace testsupport
