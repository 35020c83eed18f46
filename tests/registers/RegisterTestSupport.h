#pragma once

#include "data/Uadat.h"
#include "platform/ui/Form.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "registers/Uvarosok.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

class QAbstractButton;

#include <functional>
#include <memory>

// What the register tests share: a data folder after the program's start-up,
// records put in as the windows would store them, and modal windows driven
// the way a person uses them.
namespace registertest {

// A fresh data folder, entered as the working folder, after the start-up of
// the program: the settings values as the main window loads them, the
// product register, the data module's first start, then the customer, VTSZ
// and town registers, each created into its instance variable. `prepare`
// runs in the empty folder before any window exists.
class StartedProgram
{
public:
    explicit StartedProgram(const std::function<void()> &prepare = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    const testsupport::DataFolder &folder() const { return *m_folder; }

    // Frees the windows and the data module as the end of the program does;
    // the data folder stays, for its files to be read.
    void stop();

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
    ui::OwnedForm<Tfforaktar> m_products;
    std::unique_ptr<Tadat> m_module;
    ui::OwnedForm<Tfugyfelek> m_customers;
    ui::OwnedForm<Titjsztj> m_vtsz;
    ui::OwnedForm<Tvarosok> m_towns;
};

// Settings every test binary starts with: Hungarian number formats, the
// date format of the main window, no syncing of every write to the disk.
void initTestCase();

// Records put straight into a register's table (its grid catches up once):
// each row is the values of `fields`, in order; "" leaves a field empty.
void addRecords(dbase::Table &table, const QStringList &fields, const QList<QStringList> &rows);

// Every value of `field` in the table's current order, and where the
// cursor stands.
QStringList column(dbase::Table &table, const QString &field);
QString current(const dbase::Table &table, const QString &field);

// What a table file of the data folder holds in `field`, record by record in
// stored order, read through a component of its own.
QStringList stored(const QString &fileName, const QString &field);

// The exit button of a register, which is the pick button while a caller
// picks, and its "Mégse".
QAbstractButton *pickButton(const registers::RegisterForm &window);
QAbstractButton *cancelButton(const registers::RegisterForm &window);

// Leaves a register shown as a picker the way a person does: "pick button",
// "Enter" or "double-click" on the current row pick it; "Mégse", "Escape" or
// "close box" leave without a pick.
void leavePicker(registers::RegisterForm &window, const QString &how);
bool picks(const QString &how);

// Shows `window` modally and runs `action` inside it; a window the action
// leaves open is closed afterwards.
void inModal(ui::Form &window, const std::function<void()> &action);

// Writes a small list template into the data folder: one line per row of
// the data set "table1" with the values of `fields`, separated by " | ".
void writeListTemplate(const QString &fileName, const QStringList &fields);

// The texts of a prepared report's pages, in the order they were laid out.
QStringList preparedTexts(const QWidget &preview);

} // namespace registertest
