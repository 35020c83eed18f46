/*
 * Catches any exception that escapes Qt's event delivery and hands it to reportCurrentException(),
 * and loads Qt's Hungarian translation for its own dialogs.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Error.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        // Qt then counts the event as unhandled.
        return false;
    }
}

bool installHungarianTranslation()
{
    auto *translator = new QTranslator(qApp); // lives as long as the application
    if (!translator->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load is never installed.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace ui
