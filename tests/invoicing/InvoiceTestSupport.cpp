/*
 * Helpers for the invoice GUI tests. StartedRegister resets the program state, starts the program
 * over a fresh data folder, and shows the domestic or foreign invoice register form. addInvoice,
 * addProduct, addCustomer and addVtsz write records straight into the tables, then refresh
 * whatever is open so that the forms see them. inEntry and inForeignEntry arm a modal-window
 * expectation before running the command that shows the entry window; the action then runs, and
 * the window is left as Leave says. storedInvoice flattens a header and its lines into one map,
 * which differences compares before and after a step; dateBoxCase and lettersInANumberBox both
 * return that comparison.
 */
#include "tests/invoicing/InvoiceTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "invoicing/InvoiceRules.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uitjsztj.h"
#include "registers/Uraktar.h"
#include "registers/Uugyfelek.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <map>

namespace invoicetest {

namespace {

void writeRecord(dbase::Table &table, const QVariantMap &fields)
{
    // Every key must name a field of the table, because fieldByName's result is used without a
    // check.
    table.append();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        table.fieldByName(it.key())->setValue(it.value());
    table.post();
}

void addTo(dbase::Table &table, const QVariantMap &fields)
{
    // The table's state is restored afterwards. A table that was already open is refreshed
    // instead, so a form showing it sees the new record.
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
    // The result may be null when that register form does not exist; addInvoice tests it before
    // use.
    if (foreign(invoices))
        return eladasok_deviza;
    return eladasok;
}

template <typename Entry>
void inEntryWindow(Entry *const &instance, const std::function<void()> &command,
                   const std::function<void(Entry &)> &action, Leave leave)
{
    // The expectation is armed before command runs, because command does not return while the
    // modal window is open.
    auto shown = testsupport::whenModal([&](QWidget &window) {
        auto *entry = qobject_cast<Entry *>(&window);
        QVERIFY2(entry, "the entry window did not come");
        // The window that came must be the global entry form the test names.
        QVERIFY(entry == instance);
        // Keys typed without a target go to the focus, which an inactive window has not.
        QVERIFY(QTest::qWaitForWindowActive(entry));
        // A window that refused to close is abandoned, so that the test
        // fails instead of waiting for it.
        const auto mustHaveClosed = qScopeGuard([entry] {
            // A window that the action or the leave step closed needs nothing more.
            if (!entry->isVisible())
                return;
            // The last message is captured before abandoning, so the failure text says what the
            // window reported.
            const QString said = ui::MessageBox::lastText();
            testsupport::clickButton(entry, QStringLiteral("BitBtn2"));
            // The failure is added only when the test has not failed yet, so the first reason
            // stays the reported one.
            if (!QTest::currentTestFailed())
                QTest::qFail(qPrintable(QStringLiteral("the entry window stayed open: ") + said), __FILE__, __LINE__);
        });
        action(*entry);
        // The action may already have closed the window itself. The Leave step applies only to a
        // window still shown.
        if (entry->isVisible()) {
            switch (leave) {
            case Leave::Done: testsupport::clickButton(entry, QStringLiteral("BitBtn1")); break;
            case Leave::CloseBox: entry->close(); break;
            case Leave::Abandon: testsupport::clickButton(entry, QStringLiteral("BitBtn2")); break;
            }
        }
    });
    // Run last, after the expectation above is armed.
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
        // The default kod is a null string, which matches every record; an empty but non-null kod
        // would match only records with an empty KOD.
        if (kod.isNull() || table.fieldByName(QStringLiteral("KOD"))->asString() == kod)
            result.append(table.fieldByName(field)->asString());
    }
    return result;
}

} // namespace

void initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
    // With C as the default locale, formatted numbers and dates do not depend on the machine
    // running the tests.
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
    // When openRegister is false, the test calls reopen() itself later.
    if (openRegister)
        reopen();
}

StartedRegister::~StartedRegister()
{
    // Forms go first, then the program, and the data folder last, after everything that may use
    // its files.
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
    // Both register kinds share the main menu's print tables.
    const invoicing::PrintTables printTables{fomenu->table1, fomenu->tptabla};
    if (foreign(m_invoices))
        m_foreignRegister.emplace(ui::createForm(eladasok_deviza, fomenu, printTables));
    else
        m_register.emplace(ui::createForm(eladasok, fomenu, printTables));
    // The last header record becomes current, so the newest invoice is selected.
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
            // Each line carries the header's KOD, which is how storedLines and storedInvoice find
            // it again.
            writeRecord(stored, {{QStringLiteral("KOD"), fields.value(QStringLiteral("KOD"))},
                                 {QStringLiteral("CIKKSZAM"), line.code},
                                 {QStringLiteral("NEV"), line.name},
                                 {QStringLiteral("KESZLET"), line.quantity},
                                 {QStringLiteral("EGYSEGAR"), line.price},
                                 {QStringLiteral("AFA"), line.rate},
                                 {QStringLiteral("MEGYSEG"), line.unit}});
        }
    }
    // Both of the register's tables are refreshed, then the last header is selected, so the new
    // invoice becomes current.
    if (invoicing::InvoiceRegisterForm *shown = registerOf(invoices)) {
        shown->table1->refresh();
        shown->table2->refresh();
        shown->table1->last();
    }
}

QVariantMap product(const QString &kod, const QString &nev, const QVariant &afa, double eladar,
                    const QString &vonalkod, const QString &itj)
{
    // Every product gets the unit kg.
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
    // Only lines whose KOD equals kod are returned, in record order.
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
        // The first header with a matching KOD wins. An invoice that is absent gives an invalid
        // QVariant.
        if (table.fieldByName(QStringLiteral("KOD"))->asString() == kod)
            return table.fieldByName(field)->value();
    }
    return {};
}

void inEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1 &)> &action, Leave leave)
{
    inEntryWindow(szamlaimp1, command, action, leave);
}

void inForeignEntry(const std::function<void()> &command, const std::function<void(Tszamlaimp1_deviza &)> &action,
                    Leave leave)
{
    inEntryWindow(szamlaimp1_deviza, command, action, leave);
}

void typeALine(invoicing::InvoiceEntryForm &entry, int row)
{
    // The row gets quantity 2, unit price 100 and rate 27.
    setRow(entry, row, {{QStringLiteral("NEV"), QStringLiteral("Tétel")}, {QStringLiteral("KESZLET"), 2},
                        {QStringLiteral("EGYSEGAR"), 100}, {QStringLiteral("AFA"), 27}});
}

QString enterInvoice(const QVariantMap &fields, Invoices invoices)
{
    invoicing::InvoiceRegisterForm *invoiceRegister = registerOf(invoices);
    QString kod;
    const auto write = [&](invoicing::InvoiceEntryForm &entry) {
        // The code is read once the entry window is up, from the register's current header record.
        kod = invoiceRegister->table1KOD->asString();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            invoiceRegister->table1->fieldByName(it.key())->setValue(it.value());
        typeALine(entry);
    };
    // The entry window is opened through BitBtn2Click, and left with the default Leave.
    const auto command = [invoiceRegister] { invoiceRegister->BitBtn2Click(); };
    if (foreign(invoices))
        inForeignEntry(command, write);
    else
        inEntry(command, write);
    // The result stays empty if the entry window never came.
    return kod;
}

QVariantMap storedInvoice(const QString &kod, Invoices invoices)
{
    QVariantMap stored;
    dbase::Table headers;
    data::setUpTable(headers, data::tables::invoiceHeaders(foreign(invoices)));
    headers.setOpenMode(dbase::OpenMode::Normal);
    headers.open();
    for (headers.first(); !headers.eof(); headers.next()) {
        // Header fields are stored under their bare names.
        if (headers.fieldByName(QStringLiteral("KOD"))->asString() != kod)
            continue;
        for (const dbase::Field *field : headers.fields())
            stored.insert(field->fieldName(), field->value());
    }
    dbase::Table lines;
    data::setUpTable(lines, data::tables::invoiceLines(foreign(invoices)));
    lines.setOpenMode(dbase::OpenMode::Normal);
    lines.open();
    int n = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.fieldByName(QStringLiteral("KOD"))->asString() != kod)
            continue;
        ++n;
        for (const dbase::Field *field : lines.fields())
            stored.insert(QStringLiteral("%1.%2").arg(n).arg(field->fieldName()), field->value());
    }
    return stored;
}

QStringList differences(const QVariantMap &before, const QVariantMap &after)
{
    // Keys are merged, deduplicated and sorted. A key missing on one side reads as an empty
    // string, so missing and empty count as equal.
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    QStringList found;
    for (const QString &key : std::as_const(keys)) {
        const QString was = before.value(key).toString();
        const QString is = after.value(key).toString();
        if (was != is)
            found.append(QStringLiteral("%1: %2 -> %3").arg(key, was, is));
    }
    return found;
}

QString cell(const invoicing::InvoiceEntryForm &entry, int column)
{
    // The text shown in the grid's given column, at the entry table's current row.
    return entry.DBGrid1->cellText(entry.table1->currentRow(), column);
}

void setRow(invoicing::InvoiceEntryForm &entry, int row, const QVariantMap &fields)
{
    // The row is changed through edit and post on the entry form's table, not by typing into the
    // grid.
    entry.table1->moveToRow(row);
    entry.table1->edit();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        entry.table1->fieldByName(it.key())->setValue(it.value());
    entry.table1->post();
}

void enterIn(invoicing::InvoiceEntryForm &entry, int column)
{
    // The grid gets the focus and the column is selected before Enter, so the key acts on that
    // cell.
    entry.DBGrid1->setFocus();
    entry.DBGrid1->setSelectedColumn(column);
    testsupport::pressEnter(entry.DBGrid1);
}

void retype(QLineEdit *box, const QString &text)
{
    // Selecting all and deleting clears the box first, so the typed text replaces it. Empty text
    // leaves the box empty.
    box->setFocus();
    box->selectAll();
    testsupport::pressKey(box, Qt::Key_Delete);
    testsupport::typeText(box, text);
}

QStringList dateBoxCase(Invoices invoices, const QString &field, DateStep step, const QString &stored)
{
    QVariantMap fields{{QStringLiteral("FIZMOD"), QStringLiteral("Átutalás")},
                       {QStringLiteral("TELJ_DAT"), QStringLiteral("2024.01.10")},
                       {QStringLiteral("DATUM"), QStringLiteral("2024.01.15")},
                       {QStringLiteral("FIZ_HAT"), QStringLiteral("2024.01.23")}};
    // The tested field's value is replaced with stored, which may be empty.
    fields.insert(field, stored);
    const QString kod = enterInvoice(fields, invoices);
    // This snapshot is what the returned differences are measured against.
    const QVariantMap before = storedInvoice(kod, invoices);
    invoicing::InvoiceRegisterForm *invoiceRegister = registerOf(invoices);

    const auto act = [&](invoicing::InvoiceEntryForm &entry) {
        ui::MessageBox::clear();
        answerBoxes();
        // Maps each date field to its box on the entry form and the button that opens its
        // calendar.
        const std::map<QString, std::pair<QLineEdit *, QString>> boxes{
            {QStringLiteral("TELJ_DAT"), {entry.deliveryDate, QStringLiteral("BitBtn4")}},
            {QStringLiteral("DATUM"), {entry.invoiceDate, QStringLiteral("BitBtn5")}},
            {QStringLiteral("FIZ_HAT"), {entry.dueDate, QStringLiteral("BitBtn6")}}};
        // at() throws for a field not in the map.
        const auto [box, button] = boxes.at(field);
        const dbase::Field *header = invoiceRegister->table1->fieldByName(field);
        switch (step) {
        case DateStep::CalendarCancelled:
        case DateStep::CalendarConfirmed: {
            const bool confirm = step == DateStep::CalendarConfirmed;
            // The calendar should open on the stored date, or on today when none is stored.
            const QDate opensOn = stored.isEmpty() ? QDate::currentDate() : format::strToDate(stored);
            auto calendar = testsupport::whenModal([&](QWidget &window) {
                auto *days = window.findChild<QCalendarWidget *>();
                QVERIFY(days);
                QCOMPARE(days->selectedDate(), opensOn);
                QVERIFY(days->isNavigationBarVisible()); // the month and the year
                // 2024-05-10 is chosen, then confirmed or cancelled.
                days->setSelectedDate(QDate(2024, 5, 10));
                testsupport::clickButton(&window, confirm ? QStringLiteral("okButton") : QStringLiteral("cancelButton"));
            });
            testsupport::clickButton(&entry, button);
            QVERIFY(calendar.handled());
            // Confirming writes the chosen date as 2024.05.10; cancelling leaves the stored text.
            QCOMPARE(box->text(), confirm ? QStringLiteral("2024.05.10") : stored);
            QVERIFY(ui::MessageBox::shown().isEmpty());
            break;
        }
        case DateStep::ImpossibleDate:
        case DateStep::EmptiedBox: {
            const bool impossible = step == DateStep::ImpossibleDate;
            const QString said = impossible ? QStringLiteral("„2026.13.45” nem érvényes dátum.")
                                            : QStringLiteral("A dátum nem maradhat üres: írja be éééé.hh.nn alakban.");
            retype(box, impossible ? QStringLiteral("2026.13.45") : QString());
            // Moving the focus away from the box is what triggers its check.
            entry.Dbe_rendmod->setFocus(); // leaves the box
            QCOMPARE(shownTexts(), QStringList{said});
            // QTRY waits, because the focus returns to the box only after the message.
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QCOMPARE(header->asString(), stored);
            // "Kész" says it again and stores nothing; so does the close box.
            testsupport::clickButton(&entry, QStringLiteral("BitBtn1"));
            entry.close();
            // The same message three times: once on leaving the box, once for BitBtn1 and once for
            // the close box.
            QCOMPARE(shownTexts(), (QStringList{said, said, said}));
            QVERIFY(entry.isVisible());
            QCOMPARE(QApplication::focusWidget(), box);
            QCOMPARE(header->asString(), stored);
            // Abandoning closes the window, so inEntryWindow's leave step finds nothing to do.
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
            break;
        }
        }
    };
    // BitBtn4Click opens the entry window on the current invoice, the one enterInvoice just
    // stored.
    const auto command = [invoiceRegister] { invoiceRegister->BitBtn4Click(); };
    if (foreign(invoices))
        inForeignEntry(command, act);
    else
        inEntry(command, act);
    // An empty list means nothing in the header or its lines changed.
    return differences(before, storedInvoice(kod, invoices));
}

QStringList lettersInANumberBox(Invoices invoices, const QString &box, const QString &button)
{
    const QString kod = enterInvoice({}, invoices);
    const QVariantMap before = storedInvoice(kod, invoices);
    invoicing::InvoiceRegisterForm *invoiceRegister = registerOf(invoices);
    const auto act = [&](invoicing::InvoiceEntryForm &entry) {
        ui::MessageBox::clear();
        answerBoxes();
        auto *edit = testsupport::findWidget<QLineEdit>(&entry, box);
        retype(edit, QStringLiteral("sok"));
        // An empty button name means the window's close box is used instead.
        if (button.isEmpty())
            entry.close();
        else
            testsupport::clickButton(&entry, button);
        // Abandoning with BitBtn2 closes at once, with no message about the letters.
        if (button == QLatin1String("BitBtn2")) {
            QVERIFY(!entry.isVisible());
            QVERIFY(ui::MessageBox::shown().isEmpty());
            return;
        }
        QVERIFY(entry.isVisible());
        // Any other way out is refused with exactly one message, and the focus goes back to the
        // box, which still holds the text.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QVERIFY2(ui::MessageBox::lastText().startsWith(QStringLiteral("„sok” nem érvényes")),
                 qPrintable(ui::MessageBox::lastText()));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), QStringLiteral("sok"));
        testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        QVERIFY(!entry.isVisible());
        // The abandon that follows adds no second message.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
    };
    const auto command = [invoiceRegister] { invoiceRegister->BitBtn4Click(); };
    if (foreign(invoices))
        inForeignEntry(command, act);
    else
        inEntry(command, act);
    // muvelet must record the abandon; otherwise the test fails even if no stored value changed.
    if (invoiceRegister->muvelet != invoicing::abandonedInvoice)
        QTest::qFail("the change was not abandoned", __FILE__, __LINE__);
    return differences(before, storedInvoice(kod, invoices));
}

void addDateBoxCases()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<DateStep>("step");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("changes");
    const std::pair<const char *, const char *> dates[] = {
        {"TELJ_DAT", "2024.01.10"}, {"DATUM", "2024.01.15"}, {"FIZ_HAT", "2024.01.23"}};
    for (const auto &[field, date] : dates) {
        const QString name = QLatin1String(field);
        QStringList chosen{name + QStringLiteral(": ") + QLatin1String(date) + QStringLiteral(" -> 2024.05.10")};
        // Changing DATUM also changes the first line's DATUM. 1.DATUM sorts before DATUM in
        // differences' sorted output, so it goes first.
        if (name == QLatin1String("DATUM")) // the lines carry the invoice date
            chosen.prepend(QStringLiteral("1.DATUM: 2024.01.15 -> 2024.05.10"));
        // Cancelling the calendar changes nothing.
        QTest::addRow("%s: calendar cancelled", field) << name << DateStep::CalendarCancelled << date << QStringList();
        QTest::addRow("%s: calendar confirmed", field) << name << DateStep::CalendarConfirmed << date << chosen;
        // With an empty stored date, the calendar opens on today.
        QTest::addRow("%s: empty, calendar cancelled", field) << name << DateStep::CalendarCancelled << ""
                                                             << QStringList();
        // An impossible or emptied date is refused, the window is abandoned, and nothing is
        // stored.
        QTest::addRow("%s: an impossible date", field) << name << DateStep::ImpossibleDate << date << QStringList();
        QTest::addRow("%s: emptied", field) << name << DateStep::EmptiedBox << date << QStringList();
    }
}

testsupport::ModalExpectation closeNextWith(const QString &button, const std::function<void(QWidget &)> &action)
{
    // Captured by value, because the expectation outlives this call's arguments.
    return testsupport::whenModal([=](QWidget &window) {
        // The action is optional; the button is always clicked.
        if (action)
            action(window);
        testsupport::clickButton(&window, button);
    });
}

bool copyTemplate(const QString &name)
{
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(name);
    // The template is copied from the source tree's reports folder, named by MEROVALD_SOURCE_DIR,
    // into the working directory under the same name.
    return QFile::copy(qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/reports/") + name, name);
}

void answerBoxes(int count)
{
    // Queues count Ok answers, used in turn by the next message boxes.
    for (int i = 0; i < count; ++i)
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::Ok);
}

QStringList shownTexts()
{
    QStringList texts;
    // Texts of every recorded message box, in the order they were shown.
    for (const auto &record : ui::MessageBox::shown())
        texts.append(record.text);
    return texts;
}

} // namespace invoicetest
