// The name-day calendar, opened by "Naptár" on a started program and driven
// as a person uses it: the type-ahead search of its list, Enter in the search
// box, the year box, editing a day, and its two buttons.

#include "AppTestSupport.h"
#include "ShellWindowsSupport.h"

#include "app/Today.h"
#include "app/Unaptar.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Days as the conversion may store them: out of order, codes of more than
// one form (two of them short: "5" begins "55").
const QList<std::pair<QString, QString>> kDays{
    {"01.03", "Genovéva, Benjámin"}, {"01.01", "Fruzsina"}, {"03.19", "József, Bánk"},
    {"07.01", "Tihamér, Annamária"}, {"01.02", "Karina, Ábel"}, {"5", "Ede"},
    {"55", "Edeltrúd"},              {"11.11", "Márton"},
};
const QStringList kStoredOrder{"01.03", "01.01", "03.19", "07.01", "01.02", "5", "55", "11.11"};
const QStringList kCodeOrder{"01.01", "01.02", "01.03", "03.19", "07.01", "11.11", "5", "55"};
const QStringList kNameOrder{"5", "55", "01.01", "01.03", "03.19", "01.02", "11.11", "07.01"};

// naptar1.dbf holding `days`: as the calendar creates it (with its four
// tags), or as the first start does (without tags).
void writeDays(bool withTags, const QList<std::pair<QString, QString>> &days = kDays)
{
    // All three files are removed so that no memo or index file from an earlier run is left next
    // to the table set up below.
    for (const char *name : {"naptar1.dbf", "naptar1.dbt", "naptar1.mdx"})
        QFile::remove(QLatin1String(name));
    dbase::Table table;
    // Which definition is used decides the file: calendar() gives naptar1.dbf its four tags, while
    // dataModuleNaptar() gives the file without tags.
    data::setUpTable(table, withTags ? data::tables::calendar() : data::tables::dataModuleNaptar());
    table.open();
    // Rows are appended in the order of `days`, so a table without tags lists them in that order;
    // for kDays that is kStoredOrder.
    for (const auto &[code, names] : days) {
        table.append();
        table.fieldByName(QStringLiteral("KOD"))->setAsString(code);
        table.fieldByName(QStringLiteral("NEV"))->setAsString(names);
        // Each day is posted before the next append, so every row is written.
        table.post();
    }
}

// "Naptár" with `action` run in the calendar.
void inCalendar(const std::function<void(Tnaptar &)> &action)
{
    // The handler must be registered before trigger(), because opening the modal window blocks
    // until it closes. The handler then runs the action while the calendar is still open.
    auto shown = testsupport::whenModal([&action](QWidget &modal) {
        auto *window = qobject_cast<Tnaptar *>(&modal);
        QVERIFY(window);
        QCOMPARE(naptar, window);
        action(*window);
        // The window is closed only if the action has not already closed it, so that trigger() can
        // return.
        if (window->isVisible())
            window->close();
    });
    apptest::trigger(QStringLiteral("MenuItem4"));
    // handled() proves the modal window really appeared; without this check, a run in which no
    // calendar opened would pass without running any of the action's checks.
    QVERIFY(shown.handled());
    QVERIFY(!naptar);
}

// Keys as the test tables write them: ↵ Enter, ⎋ Escape, ↓ arrow down;
// anything else is typed as itself.
void press(QWidget *target, const QString &keys)
{
    // Keys are pressed one character at a time. For example, "Ge↵⎋" types G, then e, then presses
    // Enter, then Escape.
    for (const QChar c : keys) {
        if (c == u'↵')
            testsupport::pressEnter(target);
        else if (c == u'⎋')
            testsupport::pressEscape(target);
        else if (c == u'↓')
            testsupport::pressKey(target, Qt::Key_Down);
        else
            testsupport::typeText(target, QString(c));
    }
}

// The day codes as the list shows them, top to bottom.
QStringList listedCodes(const Tnaptar &window)
{
    QStringList codes;
    // Column 0 is the KOD column, as theWindow checks, so this collects each row's day code in
    // display order.
    for (int row = 0; row < window.DBGrid1->model()->rowCount(); ++row)
        codes.append(window.DBGrid1->cellText(row, 0));
    return codes;
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase once, before every other slot, so synchronous DBF writes stay off
    // for the whole run.
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }

    void theWindow();
    void buttonsCloseTheWindow_data();
    void buttonsCloseTheWindow();
    void tagsOfTheFile_data();
    void tagsOfTheFile();
    void typingInTheList_data();
    void typingInTheList();
    void enterInTheSearchBox_data();
    void enterInTheSearchBox();
    void yearBox_data();
    void yearBox();
    void editingADay_data();
    void editingADay();
};

void TestCalendar::theWindow()
{
    // The lambda given to StartedShell writes the data the started program needs; here it is a row
    // of nine colour settings.
    const apptest::StartedShell shell([] {
        apptest::writeColours(
            {{"clRed", "clBlack", "clBlack", "clBlack", "clBlack", "clYellow", "clAqua", "clNavy", "clBlue"}});
    });
    inCalendar([](Tnaptar &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Naptár"));
        QCOMPARE(window.size(), QSize(471, 457));
        QCOMPARE(QApplication::focusWidget(), window.DBGrid1);
        QCOMPARE(window.table1->indexName(), QStringLiteral("kod"));

        // The colour settings at positions 0, 5, 6 and 7 show up on the window, the grid, its
        // fixed cells and its font; the memo takes the grid's value.
        QCOMPARE(window.color(), 0x0000FFu);
        QCOMPARE(window.DBGrid1->color(), 0x00FFFFu);
        QCOMPARE(window.DBGrid1->fixedColor(), 0xFFFF00u);
        QCOMPARE(window.DBGrid1->fontColor(), 0x800000u);
        QCOMPARE(window.DBMemo1->palette().color(QPalette::Base), ui::toQColor(0x00FFFF));

        const auto &columns = window.DBGrid1->columns();
        QCOMPARE(columns.size(), 2);
        QCOMPARE(columns.at(0).fieldName, QStringLiteral("KOD"));
        QCOMPARE(columns.at(0).title, QStringLiteral("Nap"));
        QCOMPARE(columns.at(1).fieldName, QStringLiteral("NEV"));
        QCOMPARE(columns.at(1).title, QStringLiteral("Névnap"));
        QCOMPARE(columns.at(1).width, 350);
        // The configured width of 350 is a minimum; the grid may widen the column to fit the
        // names.
        QVERIFY(window.DBGrid1->columnWidth(1) >= 350); // wider where the names need it
        QCOMPARE(window.DBGrid1->font().pixelSize(), 16);
        QCOMPARE(window.DBGrid1->verticalHeader()->defaultSectionSize(), 25);
        // With the grid read-only and selecting whole rows, keys typed in the list drive the
        // search instead of editing a cell.
        QVERIFY(window.DBGrid1->isReadOnly());
        QVERIFY(window.DBGrid1->isRowSelect());

        QCOMPARE(window.DBEdit2->dataField(), QStringLiteral("KOD"));
        // Five characters hold the longest code form, such as "07.01".
        QCOMPARE(window.DBEdit2->maxLength(), 5);
        QCOMPARE(window.DBEdit1->dataField(), QStringLiteral("NEV"));
        QCOMPARE(window.DBEdit1->maxLength(), 60);
        QCOMPARE(window.DBMemo1->dataField(), QStringLiteral("INFORMACIO"));
        QCOMPARE(window.table1NEV->size(), 60);
        QCOMPARE(window.betuk->text(), QString());
        QCOMPARE(window.button2->text(), QStringLiteral("Mégse"));
        QCOMPARE(window.button1->text(), QStringLiteral("Kilépés"));
    });
    // The message box log is empty, so no message box appeared at any point in the run.
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestCalendar::buttonsCloseTheWindow_data()
{
    QTest::addColumn<QString>("button");
    // The search box is read at the moment the dialog finishes. With Mégse it then holds "xxx",
    // while with Kilépés it still holds the typed "Ge".
    QTest::addColumn<QString>("box"); // the search box as the window closes
    QTest::newRow("Kilépés") << "Kilépés" << "Ge";
    QTest::newRow("Mégse") << "Mégse" << "xxx";
}

void TestCalendar::buttonsCloseTheWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    const apptest::StartedShell shell([] { writeDays(true); });
    QString closedWith;
    inCalendar([&](Tnaptar &window) {
        press(window.DBGrid1, QStringLiteral("Ge"));
        // The text is captured in finished because, once inCalendar returns, naptar is cleared and
        // the window can no longer be reached.
        connect(&window, &QDialog::finished, &window, [&] { closedWith = window.betuk->text(); });
        testsupport::clickButton(&window, button);
        // The button alone closes the window, so inCalendar's fallback close is never needed.
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(closedWith, box);
}

// The calendar creates a missing naptar1.dbf with its four tags; the file of
// the first start, made without tags, gets none.
void TestCalendar::tagsOfTheFile_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("tags");
    // The calendar creates four tags: NEV is indexed on the upper-cased names, KOD and CKOD on the
    // code, and CNEV on the names as stored.
    QTest::newRow("missing file") << true << "NEV=UPPER(NEV) KOD=KOD CKOD=KOD CNEV=NEV";
    QTest::newRow("the first start's file") << false << "";
}

void TestCalendar::tagsOfTheFile()
{
    QFETCH(bool, missing);
    QFETCH(QString, tags);
    const apptest::StartedShell shell;
    // Starting the program alone has already created naptar1.dbf, and this is the tagless file the
    // second row keeps.
    QVERIFY(QFile::exists(QStringLiteral("naptar1.dbf")));
    if (missing) {
        // Only the table's removal is checked; the memo file is removed too, so that the calendar
        // creates both itself.
        QVERIFY(QFile::remove(QStringLiteral("naptar1.dbf")));
        QFile::remove(QStringLiteral("naptar1.dbt"));
    }
    // In both cases the calendar opens an empty table.
    inCalendar([](Tnaptar &window) { QVERIFY(window.table1->isEmpty()); });
    // An index file exists only when the calendar created naptar1.dbf.
    QCOMPARE(QFile::exists(QStringLiteral("naptar1.mdx")), missing);
    QCOMPARE(datatest::storedTags(QStringLiteral("naptar1.dbf")), tags);
}

// Keys typed into the list, from the first day in the order of the tag "kod".
void TestCalendar::typingInTheList_data()
{
    QTest::addColumn<bool>("tags");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("day");   // current afterwards
    QTest::addColumn<QString>("tag");   // selected afterwards
    QTest::addColumn<QStringList>("listed");

    // With no keys pressed, the list stands on 01.01, the first day in the order of the "kod" tag.
    QTest::newRow("before any search") << true << "" << "" << "01.01" << "kod" << kCodeOrder;
    // A letter starts a name search. It switches to "cnev" and lands on "Genovéva, Benjámin",
    // whose day is 01.03.
    QTest::newRow("name letters: name order") << true << "Ge" << "Ge" << "01.03" << "cnev" << kNameOrder;
    QTest::newRow("code: code order") << true << "03" << "03" << "03.19" << "ckod" << kCodeOrder;
    QTest::newRow("a whole code") << true << "07.01" << "07.01" << "07.01" << "ckod" << kCodeOrder;
    // Neither Enter nor Escape changes the box or the position left by "Ge".
    QTest::newRow("Enter and Escape search nothing") << true << "Ge↵⎋" << "Ge" << "01.03" << "cnev" << kNameOrder;
    // The tag has switched to "cnev", yet the day stays 01.01 and the box is emptied.
    QTest::newRow("begins no code, no name: emptied") << true << "X" << "" << "01.01" << "cnev" << kNameOrder;
    // "X" empties the box, so "J" alone is searched and finds "József, Bánk" on 03.19.
    QTest::newRow("the next key starts afresh") << true << "XJ" << "J" << "03.19" << "cnev" << kNameOrder;
    // "ge" matches no name in its own letter case. The list ends on "5", the top of the name
    // order, and the box is emptied.
    QTest::newRow("another letter case: located, refused") << true << "ge" << "" << "5" << "cnev" << kNameOrder;
    // The first "5" lands on day "5". Because "5" does not begin with "55", the second key is
    // refused, even though day "55" exists.
    QTest::newRow("the current day's code limits the code search")
        << true << "55" << "" << "5" << "cnev" << kNameOrder;
    // "Ede" reaches day "5"; then "Edel" is refused because that day's names do not begin with it,
    // although "Edeltrúd" exists.
    QTest::newRow("the current day's names limit the name search")
        << true << "Edel" << "" << "5" << "cnev" << kNameOrder;
    // The arrow moves one row in code order, from 03.19 to 07.01, while the box keeps "03".
    QTest::newRow("arrows move the list, not the text") << true << "03↓" << "03" << "07.01" << "ckod" << kCodeOrder;

    // Without tags, the index name still reads "kod", but the list keeps the order in which the
    // rows were written.
    QTest::newRow("no tags: stored order at first") << false << "" << "" << "01.03" << "kod" << kStoredOrder;
    QTest::newRow("no tags: a name keeps stored order") << false << "Ti" << "Ti" << "07.01" << "cnev" << kStoredOrder;
    QTest::newRow("no tags: a code keeps stored order") << false << "03" << "03" << "03.19" << "ckod" << kStoredOrder;
    QTest::newRow("no tags: nothing found") << false << "X" << "" << "01.03" << "cnev" << kStoredOrder;
}

void TestCalendar::typingInTheList()
{
    QFETCH(bool, tags);
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QString, day);
    QFETCH(QString, tag);
    QFETCH(QStringList, listed);
    const apptest::StartedShell shell([tags] { writeDays(tags); });
    inCalendar([&](Tnaptar &window) {
        // Focus starts on the list, so the keys below go to the type-ahead search.
        QCOMPARE(QApplication::focusWidget(), window.DBGrid1);
        press(window.DBGrid1, keys);
        QCOMPARE(window.betuk->text(), box);
        QCOMPARE(window.table1KOD->asString(), day);
        QCOMPARE(window.table1->indexName(), tag);
        QCOMPARE(listedCodes(window), listed);
        // The list stands on the day the search found.
        QCOMPARE(window.DBGrid1->currentIndex().row(), window.table1->currentRow());
        QCOMPARE(window.DBEdit2->text(), day);
    });
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestCalendar::enterInTheSearchBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("day");
    QTest::newRow("a whole code") << "03.19" << "03.19";
    QTest::newRow("the beginning of a code") << "07" << "07.01";
    // Searching the box matches the code's letter case: "ab" finds the added day, while "AB" moves
    // nothing.
    QTest::newRow("a code in its own letter case") << "ab" << "ab";
    QTest::newRow("a code in another letter case: nothing moves") << "AB" << "01.01";
    QTest::newRow("a code no day has: nothing moves") << "9" << "01.01";
    // Enter in the box searches only codes, so a name such as "Ede" leaves the list on 01.01.
    QTest::newRow("a name is no code") << "Ede" << "01.01";
}

void TestCalendar::enterInTheSearchBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, day);
    // One code in lower-case letters.
    const apptest::StartedShell shell(
        [] { writeDays(true, kDays + QList<std::pair<QString, QString>>{{"ab", "Szökőnap"}}); });
    inCalendar([&](Tnaptar &window) {
        // Focus is set with a mouse reason, as a click into the box would set it.
        window.betuk->setFocus(Qt::MouseFocusReason);
        press(window.betuk, typed + QStringLiteral("↵"));
        QCOMPARE(window.table1KOD->asString(), day);
        // Focus stays in the box, and the tag stays "kod", unlike when keys are typed into the
        // list.
        QCOMPARE(QApplication::focusWidget(), window.betuk);
        QCOMPARE(window.betuk->text(), typed);
        QCOMPARE(window.table1->indexName(), QStringLiteral("kod"));
        QCOMPARE(window.DBGrid1->currentIndex().row(), window.table1->currentRow());
    });
}

void TestCalendar::yearBox_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::newRow("a year among the items") << QDate(2015, 3, 8) << "2015";
    // Today's year is shown even when it is not among the items, whether later, like 2031, or
    // earlier, like 2001.
    QTest::newRow("a year after them") << QDate(2031, 12, 31) << "2031";
    QTest::newRow("a year before them") << QDate(2001, 1, 1) << "2001";
}

void TestCalendar::yearBox()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    const apptest::StartedShell shell([] { writeDays(true); });
    const shell::FixedToday fixed(today);
    inCalendar([&](Tnaptar &window) {
        QCOMPARE(window.cmbaktev->currentText(), year);
        QStringList items;
        for (int i = 0; i < window.cmbaktev->count(); ++i)
            items.append(window.cmbaktev->itemText(i));
        // The expected items are twelve years from 2009 to 2020, followed by ten from 2011 to
        // 2020, so 2011 to 2020 each appear twice.
        QStringList expected;
        for (int y = 2009; y <= 2020; ++y)
            expected.append(QString::number(y));
        for (int y = 2011; y <= 2020; ++y)
            expected.append(QString::number(y));
        QCOMPARE(items, expected);

        // Choosing another year changes nothing else.
        press(window.DBGrid1, QStringLiteral("03"));
        window.cmbaktev->setFocus(Qt::MouseFocusReason);
        // Down selects the next item, moving the box off the year it showed.
        testsupport::pressKey(window.cmbaktev, Qt::Key_Down);
        QVERIFY(window.cmbaktev->currentText() != year || year == QStringLiteral("2020"));
        // The day, the search text and the browse state all stay as the search "03" left them.
        QCOMPARE(window.table1KOD->asString(), QStringLiteral("03.19"));
        QCOMPARE(window.betuk->text(), QStringLiteral("03"));
        QCOMPARE(window.table1->state(), dbase::DataSetState::Browse);
    });
}

// A change typed into the day's edits and memo is stored when the list moves
// to another day; the names are cut to what the table stores.
void TestCalendar::editingADay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("names") << "Fruzsina, Aglája" << "Fruzsina, Aglája";
    // The edit keeps 60 of the 70 typed characters, and the file stores 50.
    QTest::newRow("as long as the edit takes") << QString(70, QLatin1Char('n')) << QString(50, QLatin1Char('n'));
}

void TestCalendar::editingADay()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const apptest::StartedShell shell([] { writeDays(true); });
    inCalendar([&](Tnaptar &window) {
        QCOMPARE(window.table1KOD->asString(), QStringLiteral("01.01"));
        // retype replaces the edit's whole text with `typed`.
        apptest::retype(window.DBEdit1, typed);
        QCOMPARE(window.DBEdit1->text(), typed.left(60));
        apptest::retype(window.DBMemo1, QStringLiteral("Újév után"));
        // Typing into the day's edits puts the table into Edit state.
        QCOMPARE(window.table1->state(), dbase::DataSetState::Edit);
        window.DBGrid1->setFocus(Qt::MouseFocusReason);
        // Moving the list posts the pending change, so the table returns to Browse and stands on
        // the next day, 01.02.
        press(window.DBGrid1, QStringLiteral("↓"));
        QCOMPARE(window.table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(window.table1KOD->asString(), QStringLiteral("01.02"));
    });
    // After the calendar has closed, the file is opened afresh with the tagless definition, so the
    // check reads what was stored, not what the window held.
    dbase::Table days;
    data::setUpTable(days, data::tables::dataModuleNaptar());
    days.open();
    QVERIFY(days.locate(QStringLiteral("KOD"), QStringLiteral("01.01"), {}));
    QCOMPARE(days.fieldByName(QStringLiteral("NEV"))->asString(), stored);
    QCOMPARE(days.fieldByName(QStringLiteral("INFORMACIO"))->asString(), QStringLiteral("Újév után"));
    // The row count is unchanged, which shows the edit changed an existing day instead of
    // appending a new one.
    QCOMPARE(days.recordCount(), int(kDays.size()));
}

// QTEST_MAIN creates the application and runs each slot, once for every row of its _data table.
QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
