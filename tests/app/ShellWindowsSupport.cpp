/*
 * Starts the program in a fresh data folder with no sound player reachable, fails the test if
 * start-up showed any box, and drives the main window by name or by keystrokes.
 */
#include "ShellWindowsSupport.h"

#include "AppTestSupport.h"

#include "app/Ufomenu.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ui/GuiTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace apptest {

StartedShell::StartedShell(const std::function<void()> &prepare)
{
    resetProgramState();
    m_folder = std::make_unique<testsupport::DataFolder>();
    if (prepare)
        prepare();
    // Created before the start, so PATH already lacks `play` when the program begins, and restored
    // only after the program is gone.
    m_noPlayer = std::make_unique<SoundPlayer>(false);
    m_program = startProgram();
    if (!ui::MessageBox::shown().isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("the start-up showed „%1”").arg(ui::MessageBox::lastText())),
                     __FILE__, __LINE__);
    ui::MessageBox::clear();
    for (int i = 0; i < 4; ++i)
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
    fomenu->show();
    if (!QTest::qWaitForWindowExposed(fomenu))
        QTest::qFail("the main window was not exposed in time", __FILE__, __LINE__);
}

StartedShell::~StartedShell()
{
    stop();
    m_noPlayer.reset();
    m_folder.reset();
}

void StartedShell::stop()
{
    m_program.reset();
}

void trigger(const QString &name)
{
    if (auto *action = fomenu->findChild<QAction *>(name)) {
        action->trigger();
        return;
    }
    // Without an action of that name, a button of that name is clicked.
    testsupport::clickButton(fomenu, name);
}

void retype(QWidget *edit, const QString &text)
{
    edit->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->selectAll();
    else
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Deleting the selection empties the edit; typing no text would leave the old text selected.
    if (text.isEmpty())
        testsupport::pressKey(edit, Qt::Key_Delete);
    else
        testsupport::typeText(edit, text);
}

QStringList stored(const QString &fileName, const char *field)
{
    return storedTexts(QDir::current().filePath(fileName), field);
}

} // namespace apptest
