#pragma once

#include "app/Program.h"
#include "tests/support/TestSupport.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace apptest {

class SoundPlayer;

// The program started the way its entry starts it, in a fresh data folder,
// with the main window shown; `prepare` runs in the empty folder first. No
// sound player can be found.
class StartedShell
{
public:
    explicit StartedShell(const std::function<void()> &prepare = {});
    ~StartedShell();
    StartedShell(const StartedShell &) = delete;
    StartedShell &operator=(const StartedShell &) = delete;

    const testsupport::DataFolder &folder() const { return *m_folder; }

    // Frees the program's windows as its end does; the data folder stays,
    // for its files to be read.
    void stop();

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<SoundPlayer> m_noPlayer;
    std::unique_ptr<Program> m_program;
};

// A menu item or a button of the main window, by its name.
void trigger(const QString &name);

// Replaces what an edit shows by `text` the way a person does: into the
// edit, select everything, type.
void retype(QWidget *edit, const QString &text);

// The stored text of `field` in every record of a table file of the data folder.
QStringList stored(const QString &fileName, const char *field);

} // namespace apptest
