/*
 * Splits a command line into words, looks the first up on PATH and starts it detached with the
 * rest as arguments. Each failure throws ui::Error, and all but the empty command name the
 * program.
 */
#include "platform/ui/Process.h"

#include "platform/ui/Error.h"

#include <QProcess>
#include <QStandardPaths>

namespace ui {

void startDetached(const QString &commandLine)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        throw Error(QStringLiteral("Nincs megadva indítandó program."));
    const QString program = words.takeFirst();
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw Error(QStringLiteral("A(z) „%1” program nem található.").arg(program));
    if (!QProcess::startDetached(path, words))
        throw Error(QStringLiteral("A(z) „%1” program nem indítható el.").arg(program));
}

} // namespace ui
