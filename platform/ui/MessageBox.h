#pragma once

#include <QList>
#include <QString>

namespace ui {

// Every message the program shows goes through here: information and errors
// with an OK button, confirmations with Yes and No (only Yes acts), and the
// error report with "go on" and "end the program".
//
// Tests may queue the answers of the next boxes; a box with a queued answer
// is not shown but recorded like a shown one, so a confirmation deep inside
// a command needs no timer.
class MessageBox
{
public:
    enum class Kind { Information, Error, Confirmation, ErrorReport };
    enum class Answer { Ok, Yes, No, GoOn, End };

    struct Record
    {
        Kind kind;
        QString text;
        Answer answer;
        QString details; // the box's details, shown on request; often empty
    };

    MessageBox() = delete;

    // `details`, when given, is a longer text the box shows on request in a
    // scrolling field (a list too long for the box itself).
    static void information(const QString &text, const QString &details = QString());
    static void error(const QString &text);
    // True only when the user answered Yes.
    static bool confirm(const QString &text);
    // The default error report's box; GoOn or End.
    static Answer errorReport(const QString &text);

    // --- test hooks ---
    static void setNextAnswer(Answer answer); // queued: first set, first used
    static int queuedAnswers();
    static const QList<Record> &shown();   // every box since the last clear, oldest first
    static QString lastText();             // text of the newest box, or empty
    static void clear();                   // forgets queued answers and the record
};

} // namespace ui
