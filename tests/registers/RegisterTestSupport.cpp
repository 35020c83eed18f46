/*
 * Shared setup and helpers for the register tests. StartedProgram rebuilds the program's start-up
 * in a fresh data folder: settings, the settings table and an optional prepare hook run first,
 * then the register forms and the data module are created, and stop() or the destructor tears them
 * down again before the folder goes. The other helpers fill and read dbase tables, drive each way
 * of leaving a picker window, run a form modally, write a list report template and collect the
 * text of a prepared preview.
 */
#include "tests/registers/RegisterTestSupport.h"

#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/MessageBox.h"
#include "registers/RegisterForm.h"
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace registertest {

namespace {

// The parts of the main window's start-up the registers read.
void loadSettings()
{
    settings::reset();
    settings::keresopcio = {true, true};
    settings::setColours(defaultColours);
}

// The settings table with one record, as the main window leaves it before
// any register exists (the lists print its issuer).
void createSettingsTable()
{
    // Creates the settings file in the current data folder with a single record.
    dbase::Table table1;
    data::setUpTable(table1, data::tables::settings());
    table1.open();
    table1.append();
    table1.fieldByName(QStringLiteral("TULAJDONOS"))->setAsString(QStringLiteral("Demó KFT "));
    table1.post();
}

// The folder is entered first so the settings table and anything prepare writes land in it; a null
// prepare is skipped.
std::unique_ptr<testsupport::DataFolder> enterFolder(const std::function<void()> &prepare)
{
    auto folder = std::make_unique<testsupport::DataFolder>();
    ui::MessageBox::clear();
    loadSettings();
    createSettingsTable();
    if (prepare)
        prepare();
    return folder;
}

std::unique_ptr<Tadat> startDataModule()
{
    auto module = std::make_unique<Tadat>();
    // adat is set before DataModuleCreate runs, so the module is reachable through the global
    // while it is created.
    adat = module.get();
    module->DataModuleCreate();
    return module;
}

} // namespace

StartedProgram::StartedProgram(const std::function<void()> &prepare)
    : m_folder(enterFolder(prepare)), m_products(ui::createForm(fforaktar)), m_module(startDataModule()),
      m_customers(ui::createForm(fugyfelek)), m_vtsz(ui::createForm(itjsztj)), m_towns(ui::createForm(varosok))
{
}

// Forms and module go first and the folder last, so no open table outlives its files.
StartedProgram::~StartedProgram()
{
    stop();
    ui::MessageBox::clear();
    m_folder.reset();
}

void StartedProgram::stop()
{
    // Destroyed in the reverse of the order listed in the constructor.
    m_towns.reset();
    m_vtsz.reset();
    m_customers.reset();
    m_module.reset();
    m_products.reset();
}

void initTestCase()
{
    // Sync writes are turned off, the default locale becomes Hungarian and date settings are
    // reset, so every test reads and writes values the same way.
    dbase::DbfFile::setSyncWrites(false);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    format::setDateSettings(format::DateSettings());
}

void addRecords(dbase::Table &table, const QStringList &fields, const QList<QStringList> &rows)
{
    // Controls stay disabled for the whole fill. An empty cell leaves its field unset, cells
    // beyond the field list are ignored, and the table ends on its first record.
    const registers::ControlsDisabled quiet(table);
    for (const QStringList &row : rows) {
        table.append();
        for (qsizetype i = 0; i < fields.size() && i < row.size(); ++i) {
            if (!row.at(i).isEmpty())
                table.fieldByName(fields.at(i))->setAsString(row.at(i));
        }
        table.post();
    }
    table.first();
}

QStringList column(dbase::Table &table, const QString &field)
{
    QStringList values;
    const dbase::Field *source = table.fieldByName(field);
    for (int row = 0; row < table.rowCount(); ++row)
        table.withRow(row, [&] { values.append(source->asString()); });
    return values;
}

QString current(const dbase::Table &table, const QString &field)
{
    return table.fieldByName(field)->asString();
}

// Opens the file on its own in Normal mode, so it reads what is on disk, apart from any table a
// form holds open.
QStringList stored(const QString &fileName, const QString &field)
{
    dbase::Table table;
    table.setTableName(fileName);
    table.setOpenMode(dbase::OpenMode::Normal);
    table.open();
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values.append(table.fieldByName(field)->asString());
    return values;
}

QAbstractButton *pickButton(const registers::RegisterForm &window)
{
    // The customers window uses button2 for picking, every other window button1.
    return testsupport::findButton(&window, &window == fugyfelek ? QStringLiteral("button2") : QStringLiteral("button1"));
}

QAbstractButton *cancelButton(const registers::RegisterForm &window)
{
    // The customers and products windows use button3 to cancel, the others button2.
    const bool cards = &window == fugyfelek || &window == fforaktar;
    return testsupport::findButton(&window, cards ? QStringLiteral("button3") : QStringLiteral("button2"));
}

void leavePicker(registers::RegisterForm &window, const QString &how)
{
    if (how == QStringLiteral("pick button")) {
        testsupport::clickButton(&window, pickButton(window)->objectName());
    } else if (how == QStringLiteral("Enter")) {
        testsupport::pressEnter(window.DBGrid1);
    } else if (how == QStringLiteral("double-click")) {
        // The cell in column 1 of the current row; a single click selects it before the
        // double-click.
        const QRect row = window.DBGrid1->visualRect(window.DBGrid1->model()->index(window.table1->currentRow(), 1));
        QTest::mouseClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
    } else if (how == QStringLiteral("Mégse")) {
        testsupport::clickButton(&window, cancelButton(window)->objectName());
    } else if (how == QStringLiteral("Escape")) {
        testsupport::pressEscape(window.DBGrid1);
    } else {
        // Any other text fails here, naming the unknown way, unless it is "close box".
        QCOMPARE(how, QStringLiteral("close box"));
        window.close();
    }
}

bool picks(const QString &how)
{
    // The three ways that pick a record; Mégse, Escape and the close box do not.
    return how == QStringLiteral("pick button") || how == QStringLiteral("Enter") || how == QStringLiteral("double-click");
}

void inModal(ui::Form &window, const std::function<void()> &action)
{
    // The driver runs the action, then closes the window if it is still open, so showModal always
    // returns.
    auto shown = testsupport::whenModal([&](QWidget &) {
        action();
        if (window.isVisible())
            window.close();
    });
    window.showModal();
}

void writeListTemplate(const QString &fileName, const QStringList &fields)
{
    QStringList values;
    for (const QString &field : fields)
        values.append(QStringLiteral("[table1.%1]").arg(field));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <band type="title" height="8"><text x="0" y="0" width="150" height="6">Lista [soka]</text></band>
  <band type="masterData" dataset="table1" height="6">
    <text x="0" y="0" width="180" height="6" format="0.00">%1</text>
  </band>
</report>
)")
                   .arg(values.join(QStringLiteral(" | ")))
                   .toUtf8());
}

QStringList preparedTexts(const QWidget &preview)
{
    QStringList texts;
    const auto *window = qobject_cast<const report::PreviewWindow *>(&preview);
    // Anything other than a PreviewWindow yields an empty list.
    if (!window)
        return texts;
    // Texts come page by page in item order; other item kinds are skipped.
    for (const report::PreparedPage &page : window->report().pages) {
        for (const report::PageItem &item : page.items) {
            if (const auto *text = std::get_if<report::TextItem>(&item))
                texts.append(text->text);
        }
    }
    return texts;
}

} // namespace registertest
