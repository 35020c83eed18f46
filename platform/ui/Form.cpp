#include "platform/ui/Form.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

namespace ui {

namespace {

// Follows which window of the program became active last, so that a form's
// activation handler runs when the activation comes from another window of
// the program (or is the first), not when the user comes back from another
// program.
class ActivationTracker : public QObject
{
public:
    explicit ActivationTracker(QObject *parent) : QObject(parent) {}

    static void ensureInstalled()
    {
        static QPointer<ActivationTracker> tracker;
        if (!tracker && qApp) {
            tracker = new ActivationTracker(qApp);
            qApp->installEventFilter(tracker);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || window == m_last)
            return false;
        m_last = window;
        if (auto *form = qobject_cast<Form *>(window))
            runGuarded([form] { form->FormActivate(); });
        return false;
    }

private:
    QPointer<QWidget> m_last;
};

} // namespace

QColor toQColor(quint32 value)
{
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

quint32 fromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8)
           | (static_cast<quint32>(rgb.blue()) << 16);
}

int execModal(QDialog &dialog)
{
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const int result = dialog.exec();
    if (previous && previous->isVisible() && QApplication::activeWindow() != previous)
        previous->activateWindow();
    return result;
}

namespace {

void forEachPendingEdit(QWidget *root, void (PendingEdit::*act)())
{
    if (!root)
        return;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (auto *pending = dynamic_cast<PendingEdit *>(child))
            (pending->*act)();
    }
}

} // namespace

void writePendingEdits(QWidget *root)
{
    forEachPendingEdit(root, &PendingEdit::writePending);
}

void discardPendingEdits(QWidget *root)
{
    forEachPendingEdit(root, &PendingEdit::discardPending);
}

namespace {

constexpr char decidesProperty[] = "ui_decidesPendingEdits";

// Swallows the second click of a double-click: without its press the
// release that follows presses nothing.
class DoubleClickAsOne : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::MouseButtonDblClick; }
};

} // namespace

void setDecidesPendingEdits(QAbstractButton *button)
{
    button->setProperty(decidesProperty, true);
}

bool decidesPendingEdits(const QWidget *widget)
{
    return widget && widget->property(decidesProperty).toBool();
}

void pressOnceOnDoubleClick(QAbstractButton *button)
{
    button->installEventFilter(new DoubleClickAsOne(button));
}

Form::Form(QWidget *parent) : QDialog(parent)
{
    ActivationTracker::ensureInstalled();
    // Windows carry no "?" button and keep their own size unless told.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
}

Form::~Form() = default;

int Form::showModal()
{
    return execModal(*this);
}

void Form::setColor(quint32 value)
{
    setWindowColour(this, toQColor(value));
    setAutoFillBackground(true);
}

quint32 Form::color() const
{
    return fromQColor(palette().color(QPalette::Window));
}

void Form::setClientSize(int width, int height)
{
    m_clientSize = QSize(width, height);
    resize(m_clientSize);
}

void Form::setCentredOnDesktop(bool centred)
{
    m_centred = centred;
}

void Form::setBorderless(bool borderless)
{
    setWindowFlag(Qt::FramelessWindowHint, borderless);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Skip QDialog's handling: Escape would reject the window and Enter would
    // press its default button.
    QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a focused button presses it, as a person expects at the end of
    // an Enter chain ("Kész"), unless the button's own key handler takes
    // Enter (an Enter chain that passes over the button).
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier && !hasKeyPressHandler(button) && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form::showEvent(QShowEvent *event)
{
    // No button is the window's default: Enter elsewhere never presses one.
    // A focused button is pressed by Enter (see eventFilter).
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->removeEventFilter(this);
        button->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

void Form::setVisible(bool visible)
{
    if (visible && m_centred && !isVisible())
        placeCentred();
    QDialog::setVisible(visible);
}

void Form::placeCentred()
{
    // Placed before the window exists on the screen, never moved while it
    // shows: a window that moves itself as it appears can be mapped by the
    // window manager elsewhere than the toolkit believes, and the lists of
    // its combo boxes then open far from their boxes.
    if (QLayout *own = layout())
        own->activate();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    QMargins frame; // not known before the window shows: taken to be the owner's
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
        const QRect inner = owner->geometry();
        if (!windowFlags().testFlag(Qt::FramelessWindowHint))
            frame = QMargins(inner.left() - area.left(), inner.top() - area.top(), area.right() - inner.right(),
                             area.bottom() - inner.bottom());
    } else if (const QScreen *desktop = owner ? owner->screen() : screen()) {
        area = desktop->availableGeometry();
    }
    if (!area.isValid())
        return;
    QRect placed(QPoint(), size().grownBy(frame));
    placed.moveCenter(area.center());
    move(placed.topLeft()); // where the frame goes
}

void Form::done(int result)
{
    // A typed text its field refuses keeps the window open, with the box
    // focused, so the user may mend it (or drop it where the window offers
    // that) instead of losing it behind an error message.
    if (!runGuarded([this] { writePendingEdits(this); }))
        return;
    runGuarded([this] { FormClose(); });
    QDialog::done(result);
}

} // namespace ui
