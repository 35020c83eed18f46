/*
 * Every message box of the program goes through one function, ask, which either takes the oldest
 * answer a test queued or builds a QMessageBox for the box's kind and runs it modally. In both
 * cases the answer is bent to the ones the kind allows. It is then appended, with the text and
 * details, to a record that tests read through shown and lastText. The queue and the record live
 * in one function-local static, so they last across calls until clear empties both.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace ui {

namespace {

// State shared by every box: the answers tests queued, used from the front, and the record of
// boxes in the order they were shown or answered.
struct Hooks
{
    std::deque<MessageBox::Answer> queued;
    QList<MessageBox::Record> shown;
};

Hooks &hooks()
{
    // Created on first use and kept until the program ends.
    static Hooks instance;
    return instance;
}

QWidget *boxParent()
{
    // An open modal window is the parent, so the box stacks above it; otherwise the active window
    // is the parent, and that may be null.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Texts of the program may break lines with a carriage return alone.
QString displayText(QString text)
{
    // "\r\n" must go first: replacing a lone "\r" first would turn each "\r\n" into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

MessageBox::Answer ask(MessageBox::Kind kind, const QString &text, const QString &details = QString())
{
    Hooks &state = hooks();
    MessageBox::Answer answer;
    // A queued answer skips the dialog entirely, so a test never waits in a modal loop.
    if (!state.queued.empty()) {
        answer = state.queued.front();
        state.queued.pop_front();
    } else {
        QMessageBox box(boxParent());
        box.setObjectName(QStringLiteral("MessageBox"));
        box.setWindowTitle(kind == MessageBox::Kind::ErrorReport ? QStringLiteral("Hiba")
                                                                 : QGuiApplication::applicationDisplayName());
        // Plain text: a "<" or "&" in a message is shown as typed, not read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(displayText(text));
        if (!details.isEmpty())
            box.setDetailedText(displayText(details));
        QList<std::pair<QAbstractButton *, MessageBox::Answer>> buttons;
        // Pairs each button with the answer it stands for and returns it, so the same call can
        // make it the escape or default button.
        const auto add = [&](QAbstractButton *button, const char *name, MessageBox::Answer meaning) {
            button->setObjectName(QLatin1String(name));
            buttons.append({button, meaning});
            return button;
        };
        switch (kind) {
        case MessageBox::Kind::Information:
        case MessageBox::Kind::Error:
            box.setIcon(kind == MessageBox::Kind::Information ? QMessageBox::Information : QMessageBox::Critical);
            box.setEscapeButton(add(box.addButton(QMessageBox::Ok), "ok", MessageBox::Answer::Ok));
            break;
        case MessageBox::Kind::Confirmation: {
            box.setIcon(QMessageBox::Question);
            QPushButton *yes = box.addButton(QMessageBox::Yes);
            add(yes, "yes", MessageBox::Answer::Yes);
            box.setEscapeButton(add(box.addButton(QMessageBox::No), "no", MessageBox::Answer::No));
            box.setDefaultButton(yes);
            break;
        }
        case MessageBox::Kind::ErrorReport: {
            box.setIcon(QMessageBox::Critical);
            QPushButton *goOn = box.addButton(QStringLiteral("Folytatás"), QMessageBox::AcceptRole);
            add(goOn, "goOn", MessageBox::Answer::GoOn);
            add(box.addButton(QStringLiteral("Program befejezése"), QMessageBox::DestructiveRole), "end",
                MessageBox::Answer::End);
            box.setDefaultButton(goOn);
            // Going on is both the default and the escape button, so Enter, Escape and the close
            // box all continue, and only a click on the second button ends.
            box.setEscapeButton(goOn);
            break;
        }
        }
        execModal(box);
        // Closing the box by its close box counts as its escape button,
        // which QMessageBox reports as the clicked one. Should nothing be
        // reported, no action is taken (normalised below).
        answer = MessageBox::Answer::No;
        // Each clicked button is matched against the recorded pairs; with no match the answer
        // stays No.
        for (const auto &[button, meaning] : buttons) {
            if (box.clickedButton() == button)
                answer = meaning;
        }
    }
    // An answer queued for another kind of box still closes it: OK boxes
    // take any, a confirmation takes anything but Yes as No, the error report
    // anything but End as going on.
    switch (kind) {
    case MessageBox::Kind::Information:
    case MessageBox::Kind::Error:
        answer = MessageBox::Answer::Ok;
        break;
    case MessageBox::Kind::Confirmation:
        if (answer != MessageBox::Answer::Yes)
            answer = MessageBox::Answer::No;
        break;
    case MessageBox::Kind::ErrorReport:
        if (answer != MessageBox::Answer::End)
            answer = MessageBox::Answer::GoOn;
        break;
    }
    // The normalised answer is recorded, not the queued one: a queued End for a confirmation is
    // recorded as No.
    state.shown.append({kind, text, answer, details});
    return answer;
}

} // namespace

void MessageBox::information(const QString &text, const QString &details)
{
    ask(Kind::Information, text, details);
}

void MessageBox::error(const QString &text)
{
    ask(Kind::Error, text);
}

bool MessageBox::confirm(const QString &text)
{
    // Only Yes counts, since normalisation turns every other answer into No.
    return ask(Kind::Confirmation, text) == Answer::Yes;
}

MessageBox::Answer MessageBox::errorReport(const QString &text)
{
    return ask(Kind::ErrorReport, text);
}

void MessageBox::setNextAnswer(Answer answer)
{
    // Used by the next box of any kind, whatever kind the answer was meant for.
    hooks().queued.push_back(answer);
}

int MessageBox::queuedAnswers()
{
    return static_cast<int>(hooks().queued.size());
}

const QList<MessageBox::Record> &MessageBox::shown()
{
    return hooks().shown;
}

QString MessageBox::lastText()
{
    const QList<Record> &records = hooks().shown;
    return records.isEmpty() ? QString() : records.last().text;
}

void MessageBox::clear()
{
    hooks().queued.clear();
    hooks().shown.clear();
}

} // namespace ui
