#include "tests/invoicing/InvoiceTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QFile>
#include <QLocale>
#include <QTest>

namespace invoicetest {

namespace {

void writeRecord(dbase::Table &table, const QVariantMap &fields)
{
    table.append();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        table.fieldByName(it.key())->setValue(it.value());
    table.post();
}

void addTo(dbase::Table &table, const QVariantMap &fields)
{
    const bool wasOpen = table.isActive();
    table.open();
    writeRecord(table, fields);
    if (!wasOpen)
        table.close();
    else
        table.refresh();
}

QStringList values(const data::TableDefinition &definition, const QString &field, const QString &kod = {})
{
    dbase::Table table;
    data::setUpTable(table, definition);
    table.setOpenMode(dbase::OpenMode::Normal);
    table.open();
    QStringList result;
    for (table.first(); !table.eof(); table.next()) {
        if (kod.isNull() || table.fieldByName(QStringLiteral("KOD"))->asString() == kod)
            result.append(table.fieldByName(field)->asString());
    }
    return result;
}

} // namespace

void initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
    QLocale::setDefault(QLocale::c());
}

StartedRegister::StartedRegister(bool openRegister) : m_folder(std::make_unique<testsupport::DataFolder>())
{
    apptest::resetProgramState();
    m_program = apptest::startProgram();
    format::setDateSettings({});
    ui::MessageBox::clear();
    settings::aktev = QStringLiteral("2012");
    if (openRegister)
        reopen();
}

StartedRegister::~StartedRegister()
{
    m_register.reset();
    m_program.reset();
    ui::MessageBox::clear();
    m_folder.reset();
}

void StartedRegister::reopen()
{
    m_register.reset();
    m_register.emplace(ui::createForm(eladasok, fomenu, invoicing::PrintTables{fomenu->table1, fomenu->tptabla}));
    (*m_register)->table1->last();
}

void addInvoice(const QVariantMap &fields, const QList<Line> &lines)
{
    {
        dbase::Table headers;
        data::setUpTable(headers, data::tables::invoiceHeaders(false));
        headers.open();
        writeRecord(headers, fields);
        dbase::Table stored;
        data::setUpTable(stored, data::tables::invoiceLines(false));
        stored.open();
        for (const Line &line : lines) {
            writeRecord(stored, {{QStringLiteral("KOD"), fields.value(QStringLiteral("KOD"))},
                                 {QStringLiteral("CIKKSZAM"), line.code},
                                 {QStringLiteral("NEV"), line.name},
                                 {QStringLiteral("KESZLET"), line.quantity},
                                 {QStringLiteral("EGYSEGAR"), line.price},
                                 {QStringLiteral("AFA"), line.rate},
                                 {QStringLiteral("MEGYSEG"), line.unit}});
        }
    }
    eladasok->table1->refresh();
    eladasok->table2->refresh();
    eladasok->table1->last();
}

void addProduct(const QVariantMap &fields)
{
    addTo(*fforaktar->table1, fields);
}

void addCustomer(const QVariantMap &fields)
{
    addTo(*fugyfelek->table1, fields);
}

void addVtsz(const QString &kod, const QString &nev)
{
    addTo(*itjsztj->table1, {{QStringLiteral("KOD"), kod}, {QStringLiteral("NEV"), nev}});
}

QStringList storedLines(const QString &kod, const QString &field)
{
    return values(data::tables::invoiceLines(false), field, kod);
}

QStringList storedNumbers()
{
    return values(data::tables::invoiceHeaders(false), QStringLiteral("KOD"));
}

QVariant storedHeader(const QString &kod, const QString &field)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::invoiceHeaders(false));
    table.setOpenMode(dbase::OpenMode::Normal);
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        if (table.fieldByName(QStringLiteral("KOD"))->asString() == kod)
            return table.fieldByName(field)->value();
    }
    return {};
}

void inEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1 &)> &action, bool finish)
{
    auto shown = testsupport::whenModal([&](QWidget &window) {
        auto *entry = qobject_cast<Tszamlaimp1 *>(&window);
        QVERIFY2(entry, "the entry window did not come");
        QVERIFY(entry == szamlaimp1);
        // Keys typed without a target go to the focus, which an inactive window has not.
        QVERIFY(QTest::qWaitForWindowActive(entry));
        action(*entry);
        if (entry->isVisible()) {
            if (finish)
                testsupport::clickButton(entry, QStringLiteral("BitBtn1"));
            else
                entry->close();
        }
    });
    command();
}

bool copyTemplate(const QString &name)
{
    QFile::remove(name);
    return QFile::copy(qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/reports/") + name, name);
}

void answerBoxes(int count)
{
    for (int i = 0; i < count; ++i)
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::Ok);
}

QStringList shownTexts()
{
    QStringList texts;
    for (const auto &record : ui::MessageBox::shown())
        texts.append(record.text);
    return texts;
}

} // namespace invoicetest
