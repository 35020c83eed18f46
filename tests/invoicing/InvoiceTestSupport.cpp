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

bool foreign(Invoices invoices)
{
    return invoices == Invoices::Foreign;
}

invoicing::InvoiceRegisterForm *registerOf(Invoices invoices)
{
    if (foreign(invoices))
        return eladasok_deviza;
    return eladasok;
}

template <typename Entry>
void inEntryWindow(Entry *const &instance, const std::function<void()> &command,
                   const std::function<void(Entry &)> &action, bool finish)
{
    auto shown = testsupport::whenModal([&](QWidget &window) {
        auto *entry = qobject_cast<Entry *>(&window);
        QVERIFY2(entry, "the entry window did not come");
        QVERIFY(entry == instance);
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

StartedRegister::StartedRegister(bool openRegister, Invoices invoices)
    : m_folder(std::make_unique<testsupport::DataFolder>()), m_invoices(invoices)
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
    m_foreignRegister.reset();
    m_program.reset();
    ui::MessageBox::clear();
    m_folder.reset();
}

void StartedRegister::reopen()
{
    m_register.reset();
    m_foreignRegister.reset();
    const invoicing::PrintTables printTables{fomenu->table1, fomenu->tptabla};
    if (foreign(m_invoices))
        m_foreignRegister.emplace(ui::createForm(eladasok_deviza, fomenu, printTables));
    else
        m_register.emplace(ui::createForm(eladasok, fomenu, printTables));
    registerOf(m_invoices)->table1->last();
}

void addInvoice(const QVariantMap &fields, const QList<Line> &lines, Invoices invoices)
{
    {
        dbase::Table headers;
        data::setUpTable(headers, data::tables::invoiceHeaders(foreign(invoices)));
        headers.open();
        writeRecord(headers, fields);
        dbase::Table stored;
        data::setUpTable(stored, data::tables::invoiceLines(foreign(invoices)));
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
    if (invoicing::InvoiceRegisterForm *shown = registerOf(invoices)) {
        shown->table1->refresh();
        shown->table2->refresh();
        shown->table1->last();
    }
}

QVariantMap product(const QString &kod, const QString &nev, const QVariant &afa, double eladar,
                    const QString &vonalkod, const QString &itj)
{
    return {{QStringLiteral("KOD"), kod},       {QStringLiteral("NEV"), nev},
            {QStringLiteral("AFA"), afa},       {QStringLiteral("ELADAR"), eladar},
            {QStringLiteral("MEGYSEG"), "kg"},  {QStringLiteral("ITJSZTJ"), itj},
            {QStringLiteral("VONALKOD"), vonalkod}};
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

QStringList storedLines(const QString &kod, const QString &field, Invoices invoices)
{
    return values(data::tables::invoiceLines(foreign(invoices)), field, kod);
}

QStringList storedNumbers(Invoices invoices)
{
    return values(data::tables::invoiceHeaders(foreign(invoices)), QStringLiteral("KOD"));
}

QVariant storedHeader(const QString &kod, const QString &field, Invoices invoices)
{
    dbase::Table table;
    data::setUpTable(table, data::tables::invoiceHeaders(foreign(invoices)));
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
    inEntryWindow(szamlaimp1, command, action, finish);
}

void inForeignEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1_deviza &)> &action,
                    bool finish)
{
    inEntryWindow(szamlaimp1_deviza, command, action, finish);
}

QString cell(const invoicing::InvoiceEntryForm &entry, int column)
{
    return entry.DBGrid1->cellText(entry.table1->currentRow(), column);
}

void setRow(invoicing::InvoiceEntryForm &entry, int row, const QVariantMap &fields)
{
    entry.table1->moveToRow(row);
    entry.table1->edit();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        entry.table1->fieldByName(it.key())->setValue(it.value());
    entry.table1->post();
}

void enterIn(invoicing::InvoiceEntryForm &entry, int column)
{
    entry.DBGrid1->setFocus();
    entry.DBGrid1->setSelectedColumn(column);
    testsupport::pressEnter(entry.DBGrid1);
}

void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    testsupport::pressKey(box, Qt::Key_Delete);
    testsupport::typeText(box, text);
}

testsupport::ModalExpectation closeNextWith(const QString &button, const std::function<void(QWidget &)> &action)
{
    return testsupport::whenModal([=](QWidget &window) {
        if (action)
            action(window);
        testsupport::clickButton(&window, button);
    });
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
