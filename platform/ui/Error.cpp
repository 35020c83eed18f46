#include "platform/ui/Error.h"

#include "platform/ui/MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void reportCurrentException()
{
    QString text;
    try {
        throw;
    } catch (const std::exception &error) {
        text = errorText(error);
    } catch (...) {
        text = QStringLiteral("Ismeretlen hiba történt.");
    }
    if (MessageBox::errorReport(text) == MessageBox::Answer::End)
        endProgram();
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
    std::_Exit(EXIT_FAILURE);
}

} // namespace ui
