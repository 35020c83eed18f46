/*
 * Sets up and tears down a started program in a fresh data folder, and reads and writes table
 * files beside it through Table objects of their own. StartedProgram's construction order matters:
 * state reset, folder, the optional prepare step, the start, then the shown main window; its
 * destruction runs the other way. Message-box answers are queued ahead, and the texts of shown
 * boxes are read back.
 */
#include "tests/app/CommandTestSupport.h"

#include "AppTestSupport.h"

#include "app/Program.h"
#include "app/Ufomenu.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QTest>

namespace commandtest {

void initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

StartedProgram::StartedProgram(const std::function<void()> &prepare)
{
    apptest::resetProgramState();
    m_folder = std::make_unique<testsupport::DataFolder>();
    if (prepare)
        prepare();
    m_program = apptest::startProgram();
    fomenu->show();
    if (!QTest::qWaitForWindowExposed(fomenu))
        QTest::qFail("the main window was never shown", __FILE__, __LINE__);
}

StartedProgram::~StartedProgram()
{
    // The program goes before the folder, so nothing of it still works in the folder when the
    // folder is removed; boxes it showed while ending are forgotten.
    m_program.reset();
    ui::MessageBox::clear();
    m_folder.reset();
}

OpenTable::OpenTable(const data::TableDefinition &definition, const QString &tag)
{
    // The definition gives the file and layout; withIndex adds `tag` as the selected order.
    data::setUpTable(m_table, data::tables::withIndex(definition, tag));
    m_table.open();
}

OpenTable::OpenTable(const QString &fileName, const QString &folder)
{
    m_table.setTableName(fileName);
    m_table.setFilePath(folder);
    m_table.setOpenMode(dbase::OpenMode::Normal);
    m_table.open();
}

OpenTable::~OpenTable() = default;

void OpenTable::add(const QStringList &fields, const QList<QStringList> &rows)
{
    registertest::addRecords(m_table, fields, rows);
}

QList<QStringList> OpenTable::rows(const QStringList &fields)
{
    QList<QStringList> result;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        QStringList values;
        // withRow makes `row` current while the lambda reads its fields, so each list holds one
        // record's texts in the order of `fields`.
        m_table.withRow(row, [&] {
            for (const QString &field : fields)
                values.append(m_table.fieldByName(field)->asString());
        });
        result.append(values);
    }
    return result;
}

QList<QByteArray> OpenTable::bytes(const QString &field)
{
    QList<QByteArray> result;
    // Looked up once; inside withRow the same field gives each row's bytes.
    const dbase::Field *source = m_table.fieldByName(field);
    for (int row = 0; row < m_table.rowCount(); ++row)
        m_table.withRow(row, [&] { result.append(source->asBytes()); });
    return result;
}

void answerNextBoxes(const QList<ui::MessageBox::Answer> &first)
{
    ui::MessageBox::clear();
    for (const ui::MessageBox::Answer answer : first)
        ui::MessageBox::setNextAnswer(answer);
    // The four "go on" answers always come after `first`, whatever its length.
    for (int i = 0; i < 4; ++i)
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
}

QStringList messages()
{
    QStringList texts;
    for (const ui::MessageBox::Record &record : ui::MessageBox::shown())
        texts.append(record.text);
    return texts;
}

} // namespace commandtest
