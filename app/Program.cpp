#include "app/Program.h"

#include "app/DataFolderLock.h"
#include "app/Ucimlap.h"
#include "app/Ufomenu.h"
#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/ui/Application.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace {

// The splash window is painted by hand: the event loop does not run yet, and
// user input must not reach any window before it does.
void repaintSplash()
{
    if (!cimlap)
        return;
    cimlap->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

Program::Program() = default;

Program::~Program()
{
    m_fforras.reset();
    m_varosok.reset();
    m_itjsztj.reset();
    m_fugyfelek.reset();
    m_adat.reset();
    m_fforaktar.reset();
    m_fomenu.reset();
}

void Program::prepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Merovald számla V 3.0.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    ui::installHungarianTranslation();
}

int Program::exec()
{
    prepareApplication();
    // Held until the tables are closed, at the very end.
    const DataFolderLock lock(QDir::currentPath());
    if (!lock.isHeld()) {
        ui::MessageBox::error(lock.failure());
        return EXIT_FAILURE;
    }
    Program program;
    program.start();
    return program.run();
}

void Program::start()
{
    m_fomenu.emplace(ui::createForm(fomenu));

    auto splash = ui::createForm(cimlap);
    cimlap->show();
    repaintSplash();

    // Opens (and at the first start creates) cikktorzs.dbf with the
    // register's own layout and tags, before the data module.
    m_fforaktar.emplace(ui::createForm(fforaktar, fomenu));
    repaintSplash();

    m_adat = std::make_unique<Tadat>();
    adat = m_adat.get();
    ui::runGuarded([] { adat->DataModuleCreate(); });
    repaintSplash();

    m_fugyfelek.emplace(ui::createForm(fugyfelek, fomenu));
    repaintSplash();
    // Its table never creates itjsztj.dbf: the data module has made it at
    // the first start.
    m_itjsztj.emplace(ui::createForm(itjsztj, fomenu));
    repaintSplash();
    m_varosok.emplace(ui::createForm(varosok, fomenu));
    repaintSplash();

    m_fforras = std::make_unique<Tfforras>();
    fforras = m_fforras.get();

    cimlap->hide();
    splash.reset();
}

int Program::run()
{
    if (!fomenu)
        return EXIT_FAILURE;
    // The program ends when its main window closes, whatever other window
    // (a list's preview) is still open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(fomenu, &QDialog::finished, qApp, &QCoreApplication::quit);
    fomenu->show();
    return QApplication::exec();
}
