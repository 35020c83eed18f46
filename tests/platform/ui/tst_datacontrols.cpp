/*
 * Tests the data-aware edits, combo box, check box, memo, navigator and grid against a dbf product
 * table. init makes a fresh data folder, creates and opens the table with three products, puts the
 * cursor on the first, binds a DataSource to it and shows the card window; cleanup releases them
 * in reverse. Tests drive the controls with simulated keys and clicks. They then read the table's
 * current record directly through stored(), which separates text still pending in a control from
 * text written to the field. Message boxes are recorded rather than shown: init clears the record,
 * tests read it through shown() and can pre-answer the next one.
 */
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using dbase::DataSetState;
using dbase::FieldType;

namespace {

// The product table is created with these fields. The widest-value test expects 50 figures for NEV
// to match the 50 here, and a grid given no columns shows one per entry, seven in all.
const dbase::FieldDefs kProductFields = {
    {"KOD", FieldType::Character, 5, 0},    {"NEV", FieldType::Character, 50, 0},
    {"AFA", FieldType::Character, 2, 0},    {"ELADAR", FieldType::Numeric, 18, 8},
    {"AKTIV", FieldType::Logical, 1, 0},    {"INFORMACIO", FieldType::Memo, 10, 0},
    {"TELJESITVE", FieldType::Date, 8, 0},
};

// A product card and list in one window: every kind of data-aware control on
// the same data source, and a plain edit to move the focus to.
class Tcard : public ui::Form
{
    Q_OBJECT

public:
    Tcard(QWidget *parent, dbase::DataSource *source) : ui::Form(parent)
    {
        auto *layout = new QVBoxLayout(this);
        // Names the widget, lays it out and binds it to the source. The binding happens only when
        // the widget type has setDataSource, so the plain QLineEdit stays unbound. The lambda
        // returns the same typed pointer, so each member keeps its own control type.
        const auto add = [&](auto *widget, const char *name) {
            widget->setObjectName(QLatin1String(name));
            layout->addWidget(widget);
            if constexpr (requires { widget->setDataSource(source); })
                widget->setDataSource(source);
            return widget;
        };
        EditKOD = add(new ui::DBEdit(this), "EditKOD");
        EditKOD->setDataField(QStringLiteral("KOD"));
        // This limit of 5 is what cuts "1234567" to "12345", both when typed and when set as typed
        // text.
        EditKOD->setMaxLength(5);
        EditNEV = add(new ui::DBEdit(this), "EditNEV");
        EditNEV->setDataField(QStringLiteral("NEV"));
        Editeladar = add(new ui::DBEdit(this), "Editeladar");
        Editeladar->setDataField(QStringLiteral("ELADAR"));
        DBCafa = add(new ui::DBComboBox(this), "DBCafa");
        // The list order matters: index 1 is "5", the item picked from the popup later.
        DBCafa->addItems({QStringLiteral("27"), QStringLiteral("5"), QStringLiteral("0")});
        DBCafa->setDataField(QStringLiteral("AFA"));
        DBCheckBox1 = add(new ui::DBCheckBox(this), "DBCheckBox1");
        DBCheckBox1->setDataField(QStringLiteral("AKTIV"));
        DBCheckBox1->setText(QStringLiteral("Aktív"));
        DBE_teljesitve = add(new ui::DBEdit(this), "DBE_teljesitve");
        DBE_teljesitve->setDataField(QStringLiteral("TELJESITVE"));
        DBE_teljesitve->setMaxLength(12);
        DBMemo1 = add(new ui::DBMemo(this), "DBMemo1");
        DBMemo1->setDataField(QStringLiteral("INFORMACIO"));
        DBNavigator2 = add(new ui::DBNavigator(this), "DBNavigator2");
        // Only Post and Cancel are shown; the navigator test checks that Edit and Refresh stay
        // hidden.
        DBNavigator2->setVisibleButtons(ui::DBNavigator::Post | ui::DBNavigator::Cancel);
        other = add(new QLineEdit(this), "other");
        DBGrid1 = add(new ui::DBGrid(this), "DBGrid1");
    }

    ui::DBEdit *EditKOD;
    ui::DBEdit *EditNEV;
    ui::DBEdit *Editeladar;
    ui::DBComboBox *DBCafa;
    ui::DBCheckBox *DBCheckBox1;
    ui::DBEdit *DBE_teljesitve;
    ui::DBMemo *DBMemo1;
    ui::DBNavigator *DBNavigator2;
    QLineEdit *other;
    ui::DBGrid *DBGrid1;
};

Tcard *fcard = nullptr;

// Column 2 has no field, so its cells are empty and never editable. Column 3 is formatted "0.00",
// which under the Hungarian locale set in initTestCase shows 15990.5 as "15990,50".
QList<ui::GridColumn> productColumns()
{
    QList<ui::GridColumn> columns(4);
    columns[0].fieldName = QStringLiteral("KOD");
    columns[0].title = QStringLiteral("Sorsz.");
    columns[0].width = 50;
    columns[1].fieldName = QStringLiteral("NEV");
    columns[1].title = QStringLiteral("Megnevezés");
    columns[1].width = 200;
    columns[2].title = QStringLiteral("0 é."); // bound to no field
    columns[2].width = 30;
    columns[3].fieldName = QStringLiteral("ELADAR");
    columns[3].title = QStringLiteral("Nettó ár");
    columns[3].width = 120;
    columns[3].displayFormat = QStringLiteral("0.00");
    return columns;
}

} // namespace

class TestDataControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<dbase::Table> m_table;
    std::unique_ptr<dbase::DataSource> m_source;
    // The card window is reached through the global fcard, which createForm fills in init.
    ui::OwnedForm<Tcard> m_form{fcard, nullptr};

    dbase::Table &table() { return *m_table; }
    // Reads the field on the table's current record, not the control's text. A value still held in
    // an edit therefore shows here only once it has been written.
    QString stored(const char *field) const { return m_table->fieldByName(QLatin1String(field))->asString(); }

    static std::unique_ptr<dbase::Table> makeTable(const QString &name)
    {
        auto table = std::make_unique<dbase::Table>();
        table->setTableName(name);
        table->setOpenMode(dbase::OpenMode::AutoCreate);
        table->setStoredDefs(kProductFields);
        table->setIndexDefs({{"KOD", "KOD", false, false}});
        // The path is set in the before-open hook, so every table made here, including the second
        // one in anotherTableThroughTheSameSource, gets it each time it opens.
        table->beforeOpen = [](dbase::Table &t) { t.setFilePath(QStringLiteral(".\\")); };
        return table;
    }

    static void addProduct(dbase::Table &table, const QString &code, const QString &name, double price)
    {
        // Each product is appended and posted on its own, so the table is back in browse state
        // after every call. AFA is always "27", the value the combo shows for each product.
        table.append();
        table.fieldByName(QStringLiteral("KOD"))->setAsString(code);
        table.fieldByName(QStringLiteral("NEV"))->setAsString(name);
        table.fieldByName(QStringLiteral("AFA"))->setAsString(QStringLiteral("27"));
        table.fieldByName(QStringLiteral("ELADAR"))->setAsFloat(price);
        table.post();
    }

    // Replaces what the control shows with `text`, typed key by key.
    static void retype(QWidget *control, const QString &text)
    {
        // Select-all and delete go through the control's own key handling, like the typed text.
        // The first of these keys is what puts the record into edit state.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        testsupport::pressKey(control, Qt::Key_Delete);
        testsupport::typeText(control, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // These settings apply to the whole run, not just one test.
        dbase::DbfFile::setSyncWrites(false);
        // The Hungarian locale makes the decimal comma expected in texts such as "120,00" and the
        // wording of the number error message.
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        // The default date settings decide that "2012.04.30" parses as a date while "30.04.2012"
        // does not.
        format::setDateSettings(format::DateSettings());
    }

    void init()
    {
        // Clearing the recorded messages lets each test count only the boxes it caused.
        ui::MessageBox::clear();
        m_folder = std::make_unique<testsupport::DataFolder>();
        m_table = makeTable(QStringLiteral("cikktorzs.dbf"));
        m_table->open();
        m_table->fieldByName(QStringLiteral("ELADAR"))->setDisplayFormat(QStringLiteral("0.00"));
        addProduct(table(), QStringLiteral("00001"), QStringLiteral("Alma"), 120);
        addProduct(table(), QStringLiteral("00002"), QStringLiteral("Árvíztűrő tükörfúrógép"), 15990.5);
        addProduct(table(), QStringLiteral("00003"), QStringLiteral("Citrom"), 0.25);
        // The cursor goes to the first product before binding, so the card opens on "00001".
        m_table->first();
        m_source = std::make_unique<dbase::DataSource>(m_table.get(), nullptr);
        m_form = ui::createForm(fcard, nullptr, m_source.get());
        fcard->show();
        // The window must be active before tests move the focus, because focus changes are what
        // trigger writes.
        QVERIFY(QTest::qWaitForWindowActive(fcard));
    }

    void cleanup()
    {
        // Released in this order because the card's controls are bound to the source and the
        // source to the table, so each goes before what it points at; the data folder goes last.
        m_form.reset();
        m_source.reset();
        m_table.reset();
        m_folder.reset();
    }

    // ---------------------------------------------------------------- edits

    void controlsShowTheCurrentRecord()
    {
        QCOMPARE(fcard->EditKOD->text(), QStringLiteral("00001"));
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Alma"));
        // "120,00" comes from the field's own display format, set to "0.00" in init.
        QCOMPARE(fcard->Editeladar->text(), QStringLiteral("120,00")); // the field's display format
        QCOMPARE(fcard->DBCafa->currentText(), QStringLiteral("27"));
        table().next();
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Árvíztűrő tükörfúrógép"));
        QCOMPARE(fcard->Editeladar->text(), QStringLiteral("15990,50"));
    }

    // The typed name stays pending in the edit until the Tab takes the focus away. Even then only
    // the field changes: the record stays in edit state until posted.
    void typingEditsAndTheFocusLeavingWrites()
    {
        retype(fcard->EditNEV, QStringLiteral("Őszibarack"));
        QCOMPARE(table().state(), DataSetState::Edit); // the first key put the record into edit state
        QCOMPARE(stored("NEV"), QStringLiteral("Alma"));  // not written while the focus stays
        QVERIFY(fcard->EditNEV->hasPendingEdit());
        testsupport::pressKey(fcard->EditNEV, Qt::Key_Tab);
        QCOMPARE(stored("NEV"), QStringLiteral("Őszibarack"));
        QCOMPARE(table().state(), DataSetState::Edit); // the edit posts nothing by itself
        table().post();
        table().first();
        QCOMPARE(stored("NEV"), QStringLiteral("Őszibarack"));
    }

    // Text that code puts into an edit as if typed goes where typed text goes:
    // into the field when the focus leaves, the window closes or the navigator
    // posts; a cancel drops it.
    void textSetAsTypedGoesWhereTypedTextGoes_data()
    {
        // how names the way the pending text is ended; stored is what the field and the edit must
        // hold afterwards.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("stored");
        QTest::newRow("focus leaves") << "focus" << "Birsalma";
        QTest::newRow("window closes") << "close" << "Birsalma";
        QTest::newRow("navigator posts") << "post" << "Birsalma";
        QTest::newRow("cancelled") << "cancel" << "Alma";
    }
    void textSetAsTypedGoesWhereTypedTextGoes()
    {
        QFETCH(QString, how);
        QFETCH(QString, stored);
        fcard->EditNEV->setFocus();
        // setTypedText acts like typing: it switches the record to edit state and leaves the text
        // pending instead of writing the field.
        fcard->EditNEV->setTypedText(QStringLiteral("Birsalma"));
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Birsalma"));
        QCOMPARE(table().state(), DataSetState::Edit);
        QCOMPARE(this->stored("NEV"), QStringLiteral("Alma"));
        QVERIFY(fcard->EditNEV->hasPendingEdit());
        if (how == QLatin1String("focus"))
            fcard->other->setFocus();
        else if (how == QLatin1String("close"))
            fcard->close();
        else if (how == QLatin1String("post"))
            fcard->DBNavigator2->button(ui::DBNavigator::Post)->click();
        else
            fcard->DBNavigator2->button(ui::DBNavigator::Cancel)->click();
        // The edit's text must match the field whichever branch ran, and none of them may raise a
        // message.
        QCOMPARE(this->stored("NEV"), stored);
        QCOMPARE(fcard->EditNEV->text(), stored);
        QVERIFY(!fcard->EditNEV->hasPendingEdit());
        QVERIFY(ui::MessageBox::shown().isEmpty());
    }

    void textSetAsTypedKeepsTheLengthLimit()
    {
        // The limit and the pending state hold even though the text arrives while another control
        // has the focus.
        fcard->other->setFocus(); // set from elsewhere: the edit never had the focus
        fcard->EditKOD->setTypedText(QStringLiteral("1234567"));
        QCOMPARE(fcard->EditKOD->text(), QStringLiteral("12345"));
        QVERIFY(fcard->EditKOD->hasPendingEdit());
        QCOMPARE(stored("KOD"), QStringLiteral("00001"));
        // writePendingEdits pushes the card's held text into the fields without moving the focus.
        ui::writePendingEdits(fcard);
        QCOMPARE(stored("KOD"), QStringLiteral("12345"));
    }

    void lengthLimitStopsTyping()
    {
        retype(fcard->EditKOD, QStringLiteral("1234567"));
        QCOMPARE(fcard->EditKOD->text(), QStringLiteral("12345"));
    }

    void settingAFieldFromCodeShowsInTheEdit()
    {
        table().edit();
        table().fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("Birsalma"));
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Birsalma"));
        // ... even over text typed but not yet written.
        retype(fcard->EditKOD, QStringLiteral("9"));
        // Setting the field in code replaces the edit's unwritten "9" and clears its pending
        // state, so the typed text is dropped rather than written later.
        table().fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("00077"));
        QCOMPARE(fcard->EditKOD->text(), QStringLiteral("00077"));
        QVERIFY(!fcard->EditKOD->hasPendingEdit());
        // The cancel restores both fields, and both edits follow the restored values.
        table().cancel();
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Alma"));
        QCOMPARE(fcard->EditKOD->text(), QStringLiteral("00001"));
    }

    void textTheFieldCannotTakeIsReportedAndKeepsTheFocus()
    {
        retype(fcard->Editeladar, QStringLiteral("abc"));
        // The error box is pre-answered, so the focus change below completes without waiting for a
        // user.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        fcard->other->setFocus();
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, ui::MessageBox::Kind::ErrorReport);
        // The record keeps its old price, because the text could not become a number.
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„abc” nem érvényes szám."));
        // The focus goes back to the edit after the report, so the check polls until it arrives.
        // The typed text is kept for correcting.
        QTRY_COMPARE(QApplication::focusWidget(), fcard->Editeladar);
        QCOMPARE(fcard->Editeladar->text(), QStringLiteral("abc"));
    }

    // A window's exit handler runs before the edit writes its text, so a
    // handler that stores the field itself (a payment date with a fallback
    // for text that is no date) leaves the edit nothing to write.
    void exitHandlerRunsBeforeTheEditWrites_data()
    {
        // typed is what goes into the date edit; stored is the date the handler must leave in the
        // field.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("a date") << "2012.04.30" << QDate(2012, 4, 30);
        // Day-first text does not parse under the date settings, so the handler stores its
        // 1900-01-01 fallback.
        QTest::newRow("day first") << "30.04.2012" << QDate(1900, 1, 1);
        QTest::newRow("empty") << "" << QDate(1900, 1, 1);
    }
    void exitHandlerRunsBeforeTheEditWrites()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        ui::DBEdit *box = fcard->DBE_teljesitve;
        // The handler stores and posts the date itself. Because it runs first, the edit finds
        // nothing pending afterwards, and no conversion error is raised for text that is not a
        // date.
        ui::onExit(box, [&] {
            table().edit();
            QDate date(1900, 1, 1);
            try {
                date = format::strToDate(box->text());
            } catch (const format::ConversionError &) {
            }
            table().fieldByName(QStringLiteral("TELJESITVE"))->setAsDate(date);
            table().post();
        });
        retype(box, typed);
        if (typed.isEmpty()) {
            // Retyping to an empty text alone may not mark the box as edited; typing and erasing a
            // character does, so the handler still sees an edit.
            testsupport::typeText(box, QStringLiteral("x")); // typed and taken back: the box was edited
            testsupport::pressKey(box, Qt::Key_Backspace);
        }
        fcard->other->setFocus();
        QCOMPARE(ui::MessageBox::shown().size(), 0);
        QCOMPARE(table().state(), DataSetState::Browse);
        QCOMPARE(table().fieldByName(QStringLiteral("TELJESITVE"))->asDate(), stored);
        // The edit ends up showing the stored date formatted back, not the raw text typed.
        QCOMPARE(box->text(), format::dateToStr(stored));
    }

    void emptyTableAppendsOnTyping()
    {
        // With no records, the edits show nothing, and the first typed key has to create a record
        // to hold the text.
        table().emptyTable();
        QCOMPARE(fcard->EditNEV->text(), QString());
        retype(fcard->EditNEV, QStringLiteral("Új"));
        // Typing into an empty table appends a record instead of editing one.
        QCOMPARE(table().state(), DataSetState::Insert);
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Új")); // the append kept the typed text
        fcard->other->setFocus();
        table().post();
        QCOMPARE(table().recordCount(), 1);
        QCOMPARE(stored("NEV"), QStringLiteral("Új"));
    }

    void memoComboAndCheckBoxWrite()
    {
        retype(fcard->DBMemo1, QStringLiteral("első sor"));
        // Enter in the memo starts a new line, so the two lines reach the field joined by a
        // newline.
        testsupport::pressEnter(fcard->DBMemo1);
        testsupport::typeText(fcard->DBMemo1, QStringLiteral("második sor"));
        QCOMPARE(table().state(), DataSetState::Edit);
        fcard->other->setFocus();
        QCOMPARE(stored("INFORMACIO"), QStringLiteral("első sor\nmásodik sor"));

        // Chosen from the list: written at once.
        fcard->DBCafa->setFocus();
        fcard->DBCafa->showPopup();
        auto *list = fcard->DBCafa->view();
        // Index 1 is "5" in the list set up in the card.
        list->setCurrentIndex(fcard->DBCafa->model()->index(1, 0));
        testsupport::pressEnter(list);
        // Choosing from the popup writes the field at once, with no focus change needed.
        QCOMPARE(stored("AFA"), QStringLiteral("5"));
        // Typed freely: written when left, and not added to the list.
        retype(fcard->DBCafa, QStringLiteral("12"));
        testsupport::pressEnter(fcard->DBCafa);
        fcard->other->setFocus();
        QCOMPARE(stored("AFA"), QStringLiteral("12"));
        // Free text in the combo is written to the field but the item list stays at its three
        // entries.
        QCOMPARE(fcard->DBCafa->count(), 3);

        QVERIFY(!fcard->DBCheckBox1->isChecked());
        // The click lands 6 pixels from the left, on the tick box itself. Ticking writes the field
        // at once, before any focus change.
        QTest::mouseClick(fcard->DBCheckBox1, Qt::LeftButton, {}, QPoint(6, fcard->DBCheckBox1->height() / 2));
        QCOMPARE(table().fieldByName(QStringLiteral("AKTIV"))->asBoolean(), true);
        table().post();
        table().first();
        // After posting and moving back, both the box and the memo show what was stored for the
        // record.
        QVERIFY(fcard->DBCheckBox1->isChecked());
        QCOMPARE(fcard->DBMemo1->toPlainText(), QStringLiteral("első sor\nmásodik sor"));
    }

    // A window freed with its table still open and a ticked box bound to it:
    // the table, created first, goes first among the window's children, and
    // the box must not repaint itself in the half-freed window on the way.
    void freeingAWindowWithItsTableOpen()
    {
        // This window is built by hand, not by createForm. The table is made as the window's first
        // child, so it is freed before the controls that use it.
        auto *window = new ui::Form(nullptr);
        auto *table1 = new dbase::Table(window);
        table1->setTableName(QStringLiteral("cikktorzs.dbf"));
        // It opens the same file name as the shared table and ticks AKTIV on its first record, so
        // the box is ticked when the window is freed.
        table1->open();
        table1->edit();
        table1->fieldByName(QStringLiteral("AKTIV"))->setAsBoolean(true);
        table1->post();
        auto *source = new dbase::DataSource(table1, window);
        auto *layout = new QVBoxLayout(window);
        auto *box = new ui::DBCheckBox(window);
        layout->addWidget(box);
        box->setDataSource(source);
        box->setDataField(QStringLiteral("AKTIV"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(box->isChecked());
        delete window;
        // Events queued while freeing the window are run here, so any late repaint or callback
        // from the freed window happens within this test.
        QCoreApplication::processEvents();
    }

    void closingTheWindowWritesWhatTheControlsHold()
    {
        retype(fcard->EditNEV, QStringLiteral("Mangó"));
        // Closing the window writes what the edits hold, but neither posts nor cancels the record.
        fcard->accept();
        QCOMPARE(stored("NEV"), QStringLiteral("Mangó"));
        QCOMPARE(table().state(), DataSetState::Edit); // the caller posts or cancels
    }

    void navigatorPostsAndCancels()
    {
        const auto tool = [](ui::DBNavigator::Button which) { return fcard->DBNavigator2->button(which); };
        QVERIFY(!tool(ui::DBNavigator::Edit)->isVisible());
        QVERIFY(!tool(ui::DBNavigator::Refresh)->isVisible());
        QVERIFY(tool(ui::DBNavigator::Post)->isVisible());
        // Post stays disabled until an edit starts.
        QVERIFY(!tool(ui::DBNavigator::Post)->isEnabled()); // nothing to post while browsing

        retype(fcard->EditNEV, QStringLiteral("Dinnye"));
        QVERIFY(tool(ui::DBNavigator::Post)->isEnabled());
        // The click leaves the focus in the edit, so Post itself must write the pending text
        // before posting.
        QTest::mouseClick(tool(ui::DBNavigator::Post), Qt::LeftButton); // the edit keeps the focus
        QCOMPARE(table().state(), DataSetState::Browse);
        QCOMPARE(stored("NEV"), QStringLiteral("Dinnye"));

        retype(fcard->EditNEV, QStringLiteral("Eper"));
        QTest::mouseClick(tool(ui::DBNavigator::Cancel), Qt::LeftButton);
        QCOMPARE(table().state(), DataSetState::Browse);
        // Cancel returns the edit to the last posted name and drops "Eper".
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Dinnye"));
        QCOMPARE(stored("NEV"), QStringLiteral("Dinnye"));
    }

    void anotherTableThroughTheSameSource()
    {
        auto other = makeTable(QStringLiteral("masik.dbf"));
        other->open();
        addProduct(*other, QStringLiteral("00009"), QStringLiteral("Füge"), 1);
        fcard->DBGrid1->setColumns(productColumns());
        // Switching the source's data set rebinds every control and the grid at once; setting
        // nullptr leaves them empty, with no rows.
        m_source->setDataSet(other.get());
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Füge"));
        QCOMPARE(fcard->DBGrid1->model()->rowCount(), 1);
        m_source->setDataSet(nullptr);
        QCOMPARE(fcard->EditNEV->text(), QString());
        QCOMPARE(fcard->DBGrid1->model()->rowCount(), 0);
    }

    // ---------------------------------------------------------------- grid

    void gridShowsColumnsByIndex()
    {
        // cellText takes row then column. The unbound column 2 reads empty, and the numeric column
        // is right-aligned.
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->columnCount(), 4);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Megnevezés"));
        QVERIFY(grid->columnWidth(1) >= 200);
        QCOMPARE(grid->cellText(1, 1), QStringLiteral("Árvíztűrő tükörfúrógép"));
        QCOMPARE(grid->cellText(1, 2), QString());
        QCOMPARE(grid->cellText(1, 3), QStringLiteral("15990,50"));
        QCOMPARE(grid->cellText(2, 3), QStringLiteral("0,25"));
        QCOMPARE(grid->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        // No columns given: one per field.
        grid->setColumns({});
        // An empty column list makes one column per field, titled with the field's name.
        QCOMPARE(grid->model()->columnCount(), kProductFields.size());
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("KOD"));
    }

    // A column given narrower than its title shows the whole title; the
    // column keeps the width it was given, and a width the user drags stays.
    void gridColumnIsAtLeastAsWideAsItsTitle()
    {
        // A field name absent from the table still makes a column, and the column's width then
        // follows its title.
        ui::DBGrid *grid = fcard->DBGrid1;
        ui::GridColumn narrow;
        narrow.fieldName = QStringLiteral("KESZLET");
        narrow.title = QStringLiteral("Eladott.me.");
        narrow.width = 20;
        grid->setColumns({narrow});
        const int titleWidth = grid->horizontalHeader()->fontMetrics().horizontalAdvance(narrow.title);
        QVERIFY(grid->columnWidth(0) > titleWidth);
        // The shown width grows to fit the title, but the stored width stays at the 20 given. Only
        // a drag by the user replaces it, here with 150.
        QCOMPARE(grid->columns().at(0).width, 20);
        grid->horizontalHeader()->resizeSection(0, 150);
        QCOMPARE(grid->columns().at(0).width, 150);
    }

    // Each column can show the widest value its field may hold: text filled
    // to the field's width, the largest amount as the column formats it.
    void gridColumnShowsItsWidestValue_data()
    {
        // field and format describe the column; widest is the text the grid must make room for.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("widest");
        QTest::newRow("text: the field's width in figures") << "NEV" << "" << QString(50, QLatin1Char('0'));
        // The largest amount is measured as "-999999999,99" whether the format comes from the
        // column or from the field. With "#,##0.00" the locale's thousands separator appears
        // twice.
        QTest::newRow("amount: the column's format") << "ELADAR" << "0.00" << "-999999999,99";
        QTest::newRow("amount: the field's own format") << "ELADAR" << "" << "-999999999,99";
        QTest::newRow("amount: thousands separated")
            << "ELADAR" << "#,##0.00"
            << QStringLiteral("-999") + format::thousandSeparator() + QStringLiteral("999") + format::thousandSeparator()
                   + QStringLiteral("999,99");
        QTest::newRow("date") << "TELJESITVE" << "" << "2888.12.28";
        QTest::newRow("logical") << "AKTIV" << "" << "False";
        // A memo and an unbound column have no widest value, so their width comes from the title
        // "X".
        QTest::newRow("memo: its title") << "INFORMACIO" << "" << "";
        QTest::newRow("no field: its title") << "" << "" << "";
    }

    void gridColumnShowsItsWidestValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, format);
        QFETCH(QString, widest);
        ui::DBGrid *grid = fcard->DBGrid1;
        ui::GridColumn column;
        column.fieldName = field;
        column.title = QStringLiteral("X");
        column.width = 10;
        column.displayFormat = format;
        grid->setColumns({column});
        QCOMPARE(grid->widestText(0), widest);
        // The column must be wider than its widest text and no narrower than the header needs for
        // the title.
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(grid->widestText(0)));
        QVERIFY(grid->columnWidth(0) >= grid->horizontalHeader()->sectionSizeHint(0));
    }

    // A width given wider than the column needs is kept; a computed mark
    // narrower than its field is measured by the text the window names.
    void gridColumnKeepsAWiderWidthAndANamedWidestText()
    {
        // A width of 300, wider than "00001" and the title need, is kept exactly.
        ui::DBGrid *grid = fcard->DBGrid1;
        ui::GridColumn code;
        code.fieldName = QStringLiteral("KOD");
        code.title = QStringLiteral("Kód");
        code.width = 300;
        ui::GridColumn mark;
        mark.fieldName = QStringLiteral("NEV");
        mark.title = QStringLiteral("Jel");
        mark.width = 5;
        mark.widest = QStringLiteral("F");
        grid->setColumns({code, mark});
        QCOMPARE(grid->columnWidth(0), 300);
        // The named widest text "F" replaces the 50 figures the NEV field would otherwise be
        // measured by. Even with its width of 5 raised to fit, the column stays narrower than
        // those figures.
        QCOMPARE(grid->widestText(1), QStringLiteral("F"));
        QVERIFY(grid->columnWidth(1) < grid->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('0'))));
    }

    // Text of another size gets columns of another width.
    void gridColumnsFollowTheFont()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        const int before = grid->columnWidth(1);
        QFont larger = grid->font();
        // Doubling the pixel size must widen the column so its widest text still fits.
        larger.setPixelSize(2 * QFontInfo(larger).pixelSize());
        grid->setFont(larger);
        QVERIFY(grid->columnWidth(1) > grid->fontMetrics().horizontalAdvance(grid->widestText(1)));
        QVERIFY(grid->columnWidth(1) > before);
    }

    void gridFollowsTheCursorAndTheCursorTheGrid()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        grid->setReadOnly(true);
        grid->setRowSelect(true);
        // The grid's current row follows the table's cursor, and the vertical header marks that
        // row with "▶"; the other rows are left blank.
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
        table().last();
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("▶"));
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QString());
        // locate moves the cursor to "00002", and the grid's current row follows to 1.
        QVERIFY(table().locate(QStringLiteral("KOD"), QStringLiteral("00002"), {}));
        QCOMPARE(grid->currentIndex().row(), 1);

        grid->setFocus();
        // Moving in the grid moves the table's cursor: Up from row 1 reaches "00001", and a click
        // on row 2 reaches "00003".
        testsupport::pressKey(grid, Qt::Key_Up);
        QCOMPARE(stored("KOD"), QStringLiteral("00001"));
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(stored("KOD"), QStringLiteral("00003"));
        QVERIFY(grid->selectionModel()->isRowSelected(2, {}));
        // The selection looks the same when the focus is elsewhere.
        QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::Highlight),
                 grid->palette().color(QPalette::Active, QPalette::Highlight));
        // Another record appended shows as a new row marked as such.
        table().append();
        // The appended record shows as a fourth, current row marked "*", and cancelling it removes
        // the row again.
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->currentIndex().row(), 3);
        QCOMPARE(grid->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
        table().cancel();
        QCOMPARE(grid->model()->rowCount(), 3);
    }

    void gridStaysPutWhileControlsAreDisabled()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        // While controls are disabled, the grid and the edits stay on the first record even as the
        // cursor moves and another record is changed.
        table().disableControls();
        table().last();
        table().edit();
        table().fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("Cseresznye"));
        table().post();
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(fcard->EditNEV->text(), QStringLiteral("Alma"));
        table().first();
        // The cursor is put back on the first record before re-enabling, so the grid stays on row
        // 0. The change made meanwhile to row 2 shows once controls are enabled.
        table().enableControls();
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->cellText(2, 1), QStringLiteral("Cseresznye"));
    }

    void calculatedColumnsAreShownNotEdited()
    {
        // The card is unbound first so it never shows the product table and the new table mixed;
        // it is unbound again at the end, before the local table is freed.
        m_source->setDataSet(nullptr);
        auto lines = std::make_unique<dbase::Table>();
        lines->setTableName(QStringLiteral("mktetwork.dbf"));
        lines->setOpenMode(dbase::OpenMode::AutoCreate);
        lines->setStoredDefs({{"KESZLET", FieldType::Numeric, 18, 8}, {"EGYSEGAR", FieldType::Numeric, 18, 8}});
        lines->beforeOpen = [](dbase::Table &t) { t.setFilePath(QStringLiteral(".\\")); };
        dbase::Field *quantity = lines->addField(QStringLiteral("KESZLET"), dbase::Field::Kind::Float);
        dbase::Field *price = lines->addField(QStringLiteral("EGYSEGAR"), dbase::Field::Kind::Float);
        dbase::Field *value = lines->addCalculatedField(QStringLiteral("szertek"), dbase::Field::Kind::Currency);
        value->setDisplayFormat(QStringLiteral("0.00"));
        // The calculated value is quantity times price: 2 × 100.25 = 200.5, shown "200,50", and
        // 0.5 × 100.25 = 50.125, shown "50,13".
        lines->onCalcFields = [=](dbase::Table &) { value->setAsFloat(quantity->asFloat() * price->asFloat()); };
        lines->open();
        for (const double amount : {2.0, 0.5}) {
            lines->append();
            quantity->setAsFloat(amount);
            price->setAsFloat(100.25);
            lines->post();
        }
        m_source->setDataSet(lines.get());
        ui::DBGrid *grid = fcard->DBGrid1;
        QList<ui::GridColumn> columns(2);
        columns[0].fieldName = QStringLiteral("KESZLET");
        columns[1].fieldName = QStringLiteral("szertek");
        grid->setColumns(columns);
        // KESZLET has no display format, so 2 shows as plain "2".
        QCOMPARE(grid->cellText(0, 0), QStringLiteral("2"));
        QCOMPARE(grid->cellText(0, 1), QStringLiteral("200,50"));
        QCOMPARE(grid->cellText(1, 1), QStringLiteral("50,13")); // computed for the row shown, not the cursor's
        // The calculated column is read-only in the grid while the stored quantity column is
        // editable.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
        m_source->setDataSet(nullptr);
    }

    void readOnlyGridPassesTypedKeysToTheHandler()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        grid->setReadOnly(true);
        QString typed;
        // The handler collects each character the grid receives.
        ui::onKeyPress(grid, [&](QChar &key) { typed += key; });
        grid->setFocus();
        testsupport::typeText(grid, QStringLiteral("00003"));
        testsupport::pressEnter(grid);
        testsupport::pressEscape(grid);
        testsupport::pressKey(grid, Qt::Key_Down); // navigation: no character
        // Enter arrives as a carriage return and Escape as the escape character, while the Down
        // arrow adds nothing.
        QCOMPARE(typed, QStringLiteral("00003\r\x1b"));
        QVERIFY(!grid->isEditing()); // no editor
        // The cursor is on "00002" only because of the Down press; typing "00003" moved nothing.
        QCOMPARE(stored("KOD"), QStringLiteral("00002"));   // only the arrow moved; no search of the grid's own
        QCOMPARE(table().state(), DataSetState::Browse);
    }

    void editableGridWritesTheCellAndPostsOnLeavingTheRow()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        grid->setFocus();
        grid->setSelectedColumn(1);
        // Later text goes to whichever widget has the focus, which by then is the cell editor.
        testsupport::typeText(grid, QStringLiteral("Szilva")); // the first key opens the editor
        QVERIFY(grid->isEditing());
        testsupport::typeText(QStringLiteral("íz"));
        testsupport::pressEnter();
        // Enter writes the cell into the field, but the record stays in edit state until the row
        // is left.
        QCOMPARE(stored("NEV"), QStringLiteral("Szilvaíz"));
        QCOMPARE(table().state(), DataSetState::Edit);
        QCOMPARE(grid->cellText(0, 1), QStringLiteral("Szilvaíz"));
        testsupport::pressKey(grid, Qt::Key_Down); // leaving the row posts it
        QCOMPARE(table().state(), DataSetState::Browse);
        table().first();
        QCOMPARE(stored("NEV"), QStringLiteral("Szilvaíz"));
        // Calculated and unbound columns are not edited.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable);
    }

    void enterInACellReachesTheHandlerAfterTheValueIsWritten()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        QString seenValue;
        int enters = 0;
        ui::onKeyPress(grid, [&](QChar &key) {
            // Clearing the key swallows it, so "7#7" reaches the cell as "77".
            if (key == QLatin1Char('#'))
                key = QChar(); // consumed: never reaches the cell
            if (key != QChar(ui::key::Enter))
                return;
            ++enters;
            // The handler sees the field already written, so the value is stored before Enter
            // reaches it.
            seenValue = stored("KOD");
            grid->setSelectedColumn(3); // the handler's choice of column holds
        });
        grid->setFocus();
        grid->setSelectedColumn(0);
        testsupport::typeText(grid, QStringLiteral("7#7"));
        testsupport::pressEnter();
        QCOMPARE(enters, 1);
        QCOMPARE(seenValue, QStringLiteral("77"));
        // The column the handler chose holds after Enter, and the editor is closed.
        QCOMPARE(grid->selectedColumn(), 3);
        QVERIFY(!grid->isEditing());
    }

    void pickListOffersItsItemsAndFreeText()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        QList<ui::GridColumn> columns = productColumns();
        ui::GridColumn afa;
        afa.fieldName = QStringLiteral("AFA");
        afa.title = QStringLiteral("AFA");
        // The pick list has four items and leaves out the record's "27".
        afa.pickList = {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("25")};
        columns.append(afa);
        grid->setColumns(columns);
        grid->setFocus();
        grid->setSelectedColumn(4);
        // F2 opens the cell editor, a combo box with the column's pick list, and it takes the
        // focus.
        testsupport::pressKey(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->count(), 4);
        QCOMPARE(editor->itemText(3), QStringLiteral("25"));
        // The editor starts on the record's own value even when that value is not in the list.
        QCOMPARE(editor->currentText(), QStringLiteral("27")); // what the record holds, though not in the list
        editor->setCurrentIndex(1);
        testsupport::pressEnter(editor);
        QCOMPARE(stored("AFA"), QStringLiteral("5"));
    }

    void columnExitAndCellClick()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        QSignalSpy exits(grid, &ui::DBGrid::columnExited);
        QSignalSpy clicks(grid, &ui::DBGrid::cellClicked);
        // Each change of the selected column, even one made in code, signals an exit from the
        // column left: 0 to 3, then 3 to 1.
        grid->setSelectedColumn(3);
        grid->setSelectedColumn(1); // set by code: an exit as well
        QCOMPARE(exits.size(), 2);
        QCOMPARE(exits[1][0].toInt(), 3);
        // next() moves the cursor to "00002" in the same column, so no exit is signalled.
        table().next(); // another row, the same column: no exit
        QCOMPARE(exits.size(), 2);
        // A click on row 0, column 2 signals the click with that column, signals an exit from
        // column 1, and moves the cursor back to "00001".
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toInt(), 2);
        QCOMPARE(exits.size(), 3);
        QCOMPARE(stored("KOD"), QStringLiteral("00001"));
    }

    void gridColours()
    {
        ui::DBGrid *grid = fcard->DBGrid1;
        grid->setColumns(productColumns());
        grid->setColor(0xCFCFCF);
        // Colours are given with red in the lowest byte, so 0x0000FF paints the title background
        // pure red. That is checked at a pixel 3 in from the left, halfway down the header.
        grid->setFixedColor(0x0000FF); // red titles
        grid->setFontColor(0x000000);
        QCOMPARE(grid->color(), quint32(0xCFCFCF));
        QCOMPARE(grid->fontColor(), quint32(0));
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(0xCF, 0xCF, 0xCF));
        const QImage titles = grid->horizontalHeader()->grab().toImage();
        QCOMPARE(titles.pixelColor(3, titles.height() / 2), QColor(255, 0, 0));
        ui::GridColumn marked = productColumns()[2];
        marked.color = 0xA4A0A0; // "clMedGray"
        QList<ui::GridColumn> columns = productColumns();
        columns[2] = marked;
        grid->setColumns(columns);
        // The per-column colour 0xA4A0A0 reads back as QColor(0xA0, 0xA0, 0xA4) for every cell of
        // that column.
        QCOMPARE(grid->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xA0, 0xA0, 0xA4));
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before the card and tables are made in init.
    ui::Application app(argc, argv);
    TestDataControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datacontrols.moc"
