#include "platform/ui/Keys.h"

#include "platform/ui/Error.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace ui {

namespace {

// The key-press and exit handlers of one control, living as its child.
class ControlHooks : public QObject
{
    Q_OBJECT

public:
    explicit ControlHooks(QWidget *control) : QObject(control), m_control(control)
    {
        control->installEventFilter(this);
    }

    static ControlHooks *find(QWidget *control)
    {
        return control->findChild<ControlHooks *>(QString(), Qt::FindDirectChildrenOnly);
    }
    static ControlHooks &of(QWidget *control)
    {
        if (ControlHooks *hooks = find(control))
            return *hooks;
        return *new ControlHooks(control); // owned by the control
    }

    // Runs the key handler; true when `receiver` must not get the event.
    bool onKey(QWidget *receiver, QKeyEvent *event)
    {
        if (m_resending || !keyHandler)
            return false;
        const QChar typed = typedCharacter(*event);
        if (typed.isNull())
            return false;
        QChar key = typed;
        const KeyPressHandler handler = keyHandler; // the handler may replace itself
        if (!runGuarded([&] { handler(key); }))
            return true;
        if (key.isNull())
            return true;
        if (key != typed) {
            // The control receives the character the handler made of the key.
            QKeyEvent changed(QEvent::KeyPress, key.isLetter() ? int(key.toUpper().unicode()) : int(Qt::Key_unknown),
                              event->modifiers(), QString(key), event->isAutoRepeat(), 1);
            const QPointer<ControlHooks> alive(this);
            m_resending = true;
            QApplication::sendEvent(receiver, &changed);
            if (alive)
                m_resending = false;
            return true;
        }
        return false;
    }

    KeyPressHandler keyHandler;
    std::function<void()> exitHandler;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control)
            return false;
        if (event->type() == QEvent::KeyPress)
            return onKey(m_control, static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusOut && exitHandler)
            onFocusOut(static_cast<QFocusEvent *>(event));
        return false;
    }

private:
    void onFocusOut(const QFocusEvent *event)
    {
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return;
        // Only a move to another control of the same window is an exit; a
        // list popping up, or a focus move inside the control, is none.
        QWidget *next = QApplication::focusWidget();
        if (!next || next->window() != m_control->window() || next == m_control || m_control->isAncestorOf(next)
            || decidesPendingEdits(next))
            return;
        const std::function<void()> handler = exitHandler; // the handler may replace itself
        runGuarded(handler);
    }

    QWidget *m_control;
    bool m_resending = false;
};

} // namespace

QChar typedCharacter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(key::Enter);
    case Qt::Key_Escape:
        return QChar(key::Escape);
    case Qt::Key_Backspace:
        return QChar(key::Backspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() != 1)
        return {};
    const QChar c = text.front();
    // Control characters typed with Ctrl (^C is 3) count, other non-printing ones not.
    if (c.unicode() < 32 || c.isPrint())
        return c;
    return {};
}

void onKeyPress(QWidget *control, KeyPressHandler handler)
{
    ControlHooks::of(control).keyHandler = std::move(handler);
}

bool hasKeyPressHandler(const QWidget *control)
{
    const ControlHooks *hooks = ControlHooks::find(const_cast<QWidget *>(control));
    return hooks && hooks->keyHandler;
}

bool dispatchKeyPress(QWidget *control, QWidget *receiver, QKeyEvent *event)
{
    ControlHooks *hooks = ControlHooks::find(control);
    return hooks && hooks->onKey(receiver, event);
}

void onExit(QWidget *control, std::function<void()> handler)
{
    ControlHooks::of(control).exitHandler = std::move(handler);
}

void enterChain(std::initializer_list<QWidget *> controls)
{
    const std::vector<QWidget *> chain(controls);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        QPointer<QWidget> next = chain[i + 1];
        onKeyPress(chain[i], [next](QChar &key) {
            if (key == QChar(key::Enter) && next)
                next->setFocus(Qt::OtherFocusReason);
        });
    }
}

} // namespace ui

#include "Keys.moc"
