#pragma once

#include "platform/ui/Form.h"

#include <memory>
#include <optional>

class Tadat;
class Tfforaktar;
class Tfforras;
class Tfomenu;
class Titjsztj;
class Tfugyfelek;
class Tvarosok;

// The program's run: the windows and data modules that live from the start
// to the end, created in a fixed order with the splash window on the screen,
// then the event loop until the main window closes. Destroying it frees them
// in the reverse order of their creation.
//
// The order matters at the first start in a data folder: the main window
// creates the settings table and loads the settings values and colours before
// any other window exists, the registers colour themselves from those values,
// and the data module creates the remaining tables before the VTSZ register,
// which never creates its own file, opens it.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The application object's title, icon and Hungarian dialog texts.
    static void prepareApplication();

    // The whole run in the working folder, once the application object
    // exists: prepares it, locks the data folder (a second copy on a folder
    // in use says so and ends here), starts and runs the event loop.
    // Returns the process's exit code.
    static int exec();

    // Creates every long-lived window and module into its instance variable,
    // without the event loop. An error in a creation handler goes to the
    // error report; going on there goes on with the next creation.
    void start();

    // Shows the main window and runs the event loop until it closes.
    int run();

private:
    std::optional<ui::OwnedForm<Tfomenu>> m_fomenu;
    std::optional<ui::OwnedForm<Tfforaktar>> m_fforaktar;
    std::unique_ptr<Tadat> m_adat;
    std::optional<ui::OwnedForm<Tfugyfelek>> m_fugyfelek;
    std::optional<ui::OwnedForm<Titjsztj>> m_itjsztj;
    std::optional<ui::OwnedForm<Tvarosok>> m_varosok;
    std::unique_ptr<Tfforras> m_fforras;
};
