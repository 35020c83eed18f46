#include "tests/registers/RegisterTestSupport.h"

#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "registers/RegisterForm.h"
#include "tests/support/ui/GuiTest.h"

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

std::unique_ptr<testsupport::DataFolder> enterFolder(const std::function<void()> &prepare)
{
    auto folder = std::make_unique<testsupport::DataFolder>();
    ui::MessageBox::clear();
    loadSettings();
    if (prepare)
        prepare();
    return folder;
}

std::unique_ptr<Tadat> startDataModule()
{
    auto module = std::make_unique<Tadat>();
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

StartedProgram::~StartedProgram()
{
    m_towns.reset();
    m_vtsz.reset();
    m_customers.reset();
    m_module.reset();
    m_products.reset();
    ui::MessageBox::clear();
    m_folder.reset();
}

void initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    format::setDateSettings(format::DateSettings());
}

void addRecords(dbase::Table &table, const QStringList &fields, const QList<QStringList> &rows)
{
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

void inModal(ui::Form &window, const std::function<void()> &action)
{
    auto shown = testsupport::whenModal([&](QWidget &) {
        action();
        if (window.isVisible())
            window.close();
    });
    window.showModal();
}

} // namespace registertest
