#pragma once

#include <QApplication>

namespace ui {

// The program's application object. An exception that leaves an event
// handler ends that handler and goes to the error report, where the user may
// go on or end the program at once.
//
// This is the last line: Qt's widget code is not built to be unwound through,
// so window handlers are connected through ui::guarded() and the layer's own
// helpers, which report the error before it reaches Qt.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Gives Qt's own dialogs and buttons their Hungarian texts ("Igen", "Nem",
// "Mégse") from qtbase_hu.qm of Qt's translations folder (Debian package
// qt6-translations-l10n). Returns false when the file is not there.
bool installHungarianTranslation();

} // namespace ui
