#include "app/Program.h"

#include "app/Ucimlap.h"
#include "app/Ufomenu.h"
#include "data/Uadat.h"
#include "data/Uforras.h"
#include "platform/ui/Application.h"
#include "platform/ui/Error.h"

#include <QApplication>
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
    m_adat.reset();
    m_fomenu.reset();
}

void Program::prepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Merovald számla V 3.0.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    ui::installHungarianTranslation();
}

void Program::start()
{
    m_fomenu.emplace(ui::createForm(fomenu));

    auto splash = ui::createForm(cimlap);
    cimlap->show();
    repaintSplash();

    createProductRegister();
    repaintSplash();

    m_adat = std::make_unique<Tadat>();
    adat = m_adat.get();
    ui::runGuarded([] { adat->DataModuleCreate(); });
    repaintSplash();

    createCustomerRegister();
    repaintSplash();
    createVtszRegister();
    repaintSplash();
    createTownRegister();
    repaintSplash();

    m_fforras = std::make_unique<Tfforras>();
    fforras = m_fforras.get();

    cimlap->hide();
    splash.reset();
}

// --- the registers ---
// Created here once they are part of the program; until then these steps
// create nothing.

void Program::createProductRegister()
{
    // Before the data module: opens (and at the first start creates)
    // cikktorzs.dbf with the register's own layout and tags.
}

void Program::createCustomerRegister()
{
}

void Program::createVtszRegister()
{
    // After the data module, which creates itjsztj.dbf at the first start.
}

void Program::createTownRegister()
{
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
