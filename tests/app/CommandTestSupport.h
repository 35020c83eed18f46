#pragma once

#include "data/TableDefinitions.h"
#include "platform/dbase/Table.h"
#include "platform/ui/MessageBox.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Program;

namespace testsupport {
class DataFolder;
} // namespace testsupport

// What the tests of the maintenance, conversion and stock-card commands
// share: the program started in a fresh data folder, and tables read and
// written beside it through components of their own.
namespace commandtest {

// Hungarian number formats, no syncing of every write to the disk.
void initTestCase();

// A fresh data folder with the program started in it the way the entry
// starts it, its main window shown. `prepare` runs in the empty folder
// before the start.
class StartedProgram
{
public:
    explicit StartedProgram(const std::function<void()> &prepare = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    const testsupport::DataFolder &folder() const { return *m_folder; }

private:
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<Program> m_program;
};

// A component of its own on a table file of the data folder, opened with
// the file's whole layout (`tag` selected, if any) and closed at the end.
class OpenTable
{
public:
    explicit OpenTable(const data::TableDefinition &definition, const QString &tag = {});
    explicit OpenTable(const QString &fileName, const QString &folder = data::dataFolder);
    ~OpenTable();
    OpenTable(const OpenTable &) = delete;
    OpenTable &operator=(const OpenTable &) = delete;

    dbase::Table *operator->() { return &m_table; }
    dbase::Table &operator*() { return m_table; }

    // Appends one record per row, each with the values of `fields` in order;
    // "" leaves a field blank.
    void add(const QStringList &fields, const QList<QStringList> &rows);
    // The records in the current order, each the texts of `fields`.
    QList<QStringList> rows(const QStringList &fields);
    // The stored bytes of a text or memo field, record by record.
    QList<QByteArray> bytes(const QString &field);

private:
    dbase::Table m_table;
};

// Forgets the boxes shown so far and queues the answers of the next ones:
// `first`, then "go on" for a few more, so that a box nobody expected is
// recorded (and checked by the test) instead of waiting for a click.
void answerNextBoxes(const QList<ui::MessageBox::Answer> &first = {});

// The texts of the boxes shown since, oldest first.
QStringList messages();

} // namespace commandtest
