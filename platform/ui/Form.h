#pragma once

#include "platform/ui/Error.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <utility>

class QAbstractButton;

namespace ui {

// Colour values: 32 bits, red in the lowest byte, green next, blue next.
QColor toQColor(quint32 value);
quint32 fromQColor(const QColor &colour);

// Shows `dialog` modally and returns its result. When it has closed, the
// window that was active before it is activated again, so that window's
// activation handler runs also where no window manager does this.
int execModal(QDialog &dialog);

// A control that may hold typed text not yet written into its field.
class PendingEdit
{
public:
    virtual ~PendingEdit() = default;
    // Writes the typed text. When the field refuses it, the control keeps
    // the text, takes the focus, and the error goes on to the caller.
    virtual void writePending() = 0;
    // Forgets the typed text: the control shows its field again.
    virtual void discardPending() = 0;
};

// Writes what the data-aware controls below `root` still hold; the first
// refused text stops it (see PendingEdit::writePending).
void writePendingEdits(QWidget *root);
// Forgets what they still hold.
void discardPendingEdits(QWidget *root);

// A command button that writes or drops its window's typed texts itself
// ("Kész", "Mégsem"): the focus moving to it from a data-aware control writes
// nothing, so a text the field refuses neither stops the click nor is
// reported before the command has decided what becomes of it.
void setDecidesPendingEdits(QAbstractButton *button);
bool decidesPendingEdits(const QWidget *widget);

// A double-click on `button` presses it once: the second click of the pair
// does nothing (for a command that must not run twice by a quick hand).
void pressOnceOnDoubleClick(QAbstractButton *button);

// The base of every window. Windows are shown modally (one of them is the
// main window, shown by the event loop); their handlers are virtual
// functions with the names the windows bind.
//
// Unlike a plain dialog, Enter and Escape do nothing by themselves: a window
// closes only through its own buttons or its close box, and Enter on a focused
// button does not press it (the windows give Enter their own meaning).
class Form : public QDialog
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Creation handler: runs inside createForm(), after the instance variable
    // has been assigned.
    virtual void FormCreate() {}
    // Activation handler: every time the window becomes the active one of the
    // program (its first show, and every return from a window shown over it),
    // but not when the user merely returns from another program.
    virtual void FormActivate() {}
    // Close handler: when the window closes, in whatever way.
    virtual void FormClose() {}

    int showModal();
    void done(int result) override; // writes pending edits, runs FormClose, closes
    void setVisible(bool visible) override;

    // Background, inherited by panels, and a text colour that reads well on
    // it, inherited by their labels.
    void setColor(quint32 value);
    quint32 color() const;
    void setClientSize(int width, int height);
    QSize clientSize() const { return m_clientSize; } // as given; invalid when none was
    // Placed at every show, before it is shown: centred on the window that
    // owns it (itself centred on the desktop), or on the desktop when none does.
    void setCentredOnDesktop(bool centred);
    bool isCentredOnDesktop() const { return m_centred; }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    QString caption() const { return windowTitle(); }
    void setBorderless(bool borderless); // no border, title bar or window buttons

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeCentred();

    bool m_centred = false;
    QSize m_clientSize;
};

// Owns a window created into its instance variable and frees it (clearing
// the variable) when it goes out of scope. The window may also have a Qt
// parent; whichever goes first frees it.
template <typename T>
class OwnedForm
{
public:
    OwnedForm(T *&variable, T *form) : m_variable(&variable), m_created(form), m_form(form) { variable = form; }
    OwnedForm(OwnedForm &&other) noexcept
        : m_variable(std::exchange(other.m_variable, nullptr)), m_created(std::exchange(other.m_created, nullptr)),
          m_form(std::move(other.m_form)) {}
    OwnedForm &operator=(OwnedForm &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_variable = std::exchange(other.m_variable, nullptr);
            m_created = std::exchange(other.m_created, nullptr);
            m_form = std::move(other.m_form);
        }
        return *this;
    }
    OwnedForm(const OwnedForm &) = delete;
    OwnedForm &operator=(const OwnedForm &) = delete;
    ~OwnedForm() { reset(); }

    T *get() const { return m_form.data(); }
    T *operator->() const { return m_form.data(); }
    T &operator*() const { return *m_form; }

    void reset()
    {
        // Compared by address only: the window may be gone already.
        if (m_variable && m_created && *m_variable == m_created)
            *m_variable = nullptr;
        m_created = nullptr;
        delete m_form.data();
        m_form.clear();
    }

private:
    T **m_variable = nullptr;
    T *m_created = nullptr;
    QPointer<T> m_form;
};

// Creates a window of class T into its instance variable: the variable is
// assigned first, then the creation handler runs, so that it may already
// reach its window through the variable. An exception from the handler goes
// to the error report and creation goes on (the window keeps what the
// handler set before the error).
template <typename T, typename... Args>
[[nodiscard]] OwnedForm<T> createForm(T *&variable, QWidget *parent = nullptr, Args &&...args)
{
    OwnedForm<T> owned(variable, new T(parent, std::forward<Args>(args)...));
    T *form = owned.get();
    runGuarded([form] { form->FormCreate(); });
    return owned;
}

} // namespace ui
