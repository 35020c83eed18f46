/*
 * Turns exceptions into the user's error report. The text comes from what(), and the report box
 * lets the user go on or end the process. A set shared for the whole run records the texts of
 * damaged values, so that each is told only once.
 */
#include "platform/ui/Error.h"

#include "platform/dbase/Field.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

// The damaged values the user has been told of in this run.
QSet<QString> &toldDamage()
{
    static QSet<QString> told;
    return told;
}

} // namespace

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void reportCurrentException()
{
    QString text;
    try {
        // Rethrows the exception being handled to sort it by type. A damaged value told here is
        // also recorded, so reportDamagedValue stays silent about it later.
        throw;
    } catch (const dbase::DamagedValueError &error) {
        text = errorText(error);
        toldDamage().insert(text);
    } catch (const std::exception &error) {
        text = errorText(error);
    } catch (...) {
        text = QStringLiteral("Ismeretlen hiba történt.");
    }
    if (MessageBox::errorReport(text) == MessageBox::Answer::End)
        endProgram();
}

void reportDamagedValue(const dbase::DamagedValueError &error)
{
    const QString text = errorText(error);
    if (toldDamage().contains(text))
        return;
    toldDamage().insert(text);
    // The zero-delay single shot opens the box from the event loop after the current painting is
    // over.
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        if (MessageBox::errorReport(text) == MessageBox::Answer::End)
            endProgram();
    });
}

bool runGuarded(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void endProgram()
{
    std::fflush(nullptr);
    // _Exit skips destructors and atexit handlers, so every C output stream is flushed just
    // before.
    std::_Exit(EXIT_FAILURE);
}

} // namespace ui
