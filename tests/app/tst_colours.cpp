// The colour form, opened by "Szinek" on a started program and driven as a
// person uses it: the rows, the colour dialog, saving, the reset, leaving
// without saving, and the colours of the windows opened afterwards.

#include "AppTestSupport.h"
#include "ShellWindowsSupport.h"

#include "app/Ufomenu.h"
#include "app/Unaptar.h"
#include "app/Uszinbeallitas.h"
#include "data/SettingsValues.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/MessageBox.h"
#include "registers/Uraktar.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using Kind = ui::MessageBox::Kind;

namespace {

// The exact text of the information box that "Szinek" shows before the form opens; inColourForm
// compares it with the last message, carriage return included.
const QString restartMessage = QStringLiteral(" A beállítások érvényesítéséhez \r a programot újra kell indítani.");

// The nine texts the rows hold, and the first nine fields of the saved record, when the table has
// no record; index n belongs to row n and to defaultColours[n], so "$00815E3D" is row 0, whose
// value 0x815E3D is also reached by typing 8478269 in typedTextIsSaved.
const QStringList defaultTexts{"$00815E3D", "$0094683E", "clSilver", "clWhite", "clBlack",
                               "$00CFCFCF", "clWhite",   "clBlack",  "clBlue"};

// Field name of the colour with that number, padded to two digits: 1 gives "SZIN01", 25 gives
// "SZIN25".
QString szin(int number)
{
    return QStringLiteral("SZIN%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Every stored record of szinek.dbf: its texts SZIN01 ... SZIN25.
QList<QStringList> storedColours()
{
    // The list is sized to the record count first, so each column read below can be spread over
    // the records by index; with no record the result stays empty.
    QList<QStringList> records(int(datatest::recordCount(QStringLiteral("szinek.dbf"))));
    // Columns are read one field at a time, SZIN01 to SZIN25, and each text is appended to its
    // record, so records[r][n - 1] is field SZIN n of record r.
    for (int number = 1; number <= 25; ++number) {
        const QStringList texts = apptest::stored(QStringLiteral("szinek.dbf"), szin(number).toLatin1());
        for (qsizetype record = 0; record < texts.size(); ++record)
            records[record].append(texts.at(record));
    }
    return records;
}

// The texts of the row edits in rowEdits order, the order in which defaultTexts is written.
QStringList editTexts(const Tszinbeallitas &form)
{
    QStringList texts;
    for (const QLineEdit *edit : form.rowEdits())
        texts.append(edit->text());
    return texts;
}

// The Base role is the one a line edit paints its field with, so this is the colour a row shows,
// as opposed to its text.
QColor background(const QLineEdit *edit)
{
    return edit->palette().color(QPalette::Base);
}

// The values are copied out of settings::szinek into a list of values, so a list taken earlier
// keeps the old colours when compared with one taken later.
QList<ColourValue> colourSettings()
{
    QList<ColourValue> values;
    for (const ColourValue *value : settings::szinek)
        values.append(*value);
    return values;
}

// "Szinek": its message, then the colour form with `action` run in it.
void inColourForm(const std::function<void(Tszinbeallitas &)> &action)
{
    // The handler is registered before the command runs, since the form is shown modally from
    // inside the trigger call; the checks in it run while the form is open.
    auto shown = testsupport::whenModal([&action](QWidget &modal) {
        auto *form = qobject_cast<Tszinbeallitas *>(&modal);
        QVERIFY(form);
        // The form shown must be the one the global szinbeallitas pointer holds while it is open;
        // once it has closed the pointer is checked to be null.
        QCOMPARE(szinbeallitas, form);
        // The message came first.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);
        QCOMPARE(ui::MessageBox::lastText(), restartMessage);
        // A failing check above returns from the handler, so action only runs on the expected form
        // after the expected message.
        action(*form);
    });
    // The command is reached by the object name BitBtn4.
    apptest::trigger(QStringLiteral("BitBtn4"));
    QVERIFY(shown.handled());
    QVERIFY(!szinbeallitas);
    // The program goes on.
    QVERIFY(fomenu->isVisible());
}

// ">" of a row, with `answer` run on the colour dialog.
void pickColour(Tszinbeallitas &form, int row, const std::function<void(QColorDialog &)> &answer)
{
    // Same order as inColourForm: the handler first, then the click that opens the modal colour
    // dialog.
    auto dialog = testsupport::whenModal([&answer](QWidget &modal) {
        auto *colours = qobject_cast<QColorDialog *>(&modal);
        QVERIFY(colours);
        answer(*colours);
    });
    // The ">" buttons are named Button41 to Button49, one per row, so row 0 clicks Button41 and
    // row 8 clicks Button49.
    testsupport::clickButton(&form, QStringLiteral("Button%1").arg(41 + row));
    QVERIFY(dialog.handled());
}

} // namespace

class TestColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Synchronous writes of the table files are turned off once, for every test of this class.
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }

    void emptyColourTableShowsAndSavesTheDefaults();
    void rowTakesTheDialogsColour_data();
    void rowTakesTheDialogsColour();
    void typedTextIsSaved_data();
    void typedTextIsSaved();
    void textThatIsNoColourStopsTheSave_data();
    void textThatIsNoColourStopsTheSave();
    void resetLeavesOneRecordOfDefaults();
    void savingWritesOnlyTheFirstRecord();
    void leavingWithoutSavingStoresNothing_data();
    void leavingWithoutSavingStoresNothing();
    void windowsOpenedLaterTakeTheNewColours();
};

void TestColours::emptyColourTableShowsAndSavesTheDefaults()
{
    // The table is written with no record before the program starts, so the form has to fall back
    // to its defaults; the next line confirms the file really holds zero records.
    const apptest::StartedShell shell([] { apptest::writeColours({}); });
    QCOMPARE(datatest::recordCount(QStringLiteral("szinek.dbf")), 0u);
    inColourForm([](Tszinbeallitas &form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Színek beállítása"));
        // A fixed size in pixels, 690 by 476.
        QCOMPARE(form.size(), QSize(690, 476));
        QCOMPARE(editTexts(form), defaultTexts);
        // Each row's background, and not just its text, must match the default colour at the same
        // index.
        for (std::size_t row = 0; row < defaultColours.size(); ++row)
            QCOMPARE(background(form.rowEdits()[row]), ui::toQColor(defaultColours[row]));

        QStringList captions;
        // The outer loop runs over the edits, so the captions come out in row order whatever order
        // findChildren returns the labels in; a label counts when its buddy is the row's edit.
        for (const QLineEdit *edit : form.rowEdits()) {
            for (const QLabel *label : form.findChildren<QLabel *>()) {
                if (label->buddy() == edit)
                    captions.append(label->text());
            }
        }
        QCOMPARE(captions, QStringList({"Alapszin ", "Üzenet panel", "Alapszin ", "Adatmező", "Betű", "Alapszin ",
                                        "Fejsor", "Betű", "Jelölő sáv"}));
        QStringList groups;
        // Labels without a buddy are taken as the group headings, in the order findChildren gives.
        for (const QLabel *label : form.findChildren<QLabel *>()) {
            if (!label->buddy())
                groups.append(label->text());
        }
        QCOMPARE(groups, QStringList({"Főoldal", "Adatbeviteli panel", "Adatmegjelenítő ablak"}));
        // Buttons 41 to 49 match the nine rows, as in pickColour.
        for (int button = 41; button <= 49; ++button)
            QCOMPARE(testsupport::findButton(&form, QStringLiteral("Button%1").arg(button))->text(),
                     QStringLiteral(">"));
        QCOMPARE(form.button3->text(), QStringLiteral("Alapértelmezés beállítása, és kilépés"));
        QCOMPARE(form.button1->text(), QStringLiteral("Mentés és kilépés"));
        QCOMPARE(form.button2->text(), QStringLiteral("Kilépés érvényesités nélkül"));

        // The named colours with their swatches, as the colour texts name them.
        QCOMPARE(form.ColorListBox1->count(), 20);
        // Each list entry must be a name that stringToColour turns back into the value at the same
        // index of namedColours, and its icon's middle pixel, (8, 8) of a 16 by 16 pixmap, must be
        // painted in that colour.
        for (int i = 0; i < form.ColorListBox1->count(); ++i) {
            const QListWidgetItem *item = form.ColorListBox1->item(i);
            QVERIFY(item->text().startsWith(QStringLiteral("cl")));
            QCOMPARE(stringToColour(item->text()), namedColours.at(std::size_t(i)).value);
            QCOMPARE(item->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                     ui::toQColor(namedColours.at(std::size_t(i)).value));
        }
        // The first and the seventeenth entries pin the order of the list, index 16 being
        // clMoneyGreen.
        QCOMPARE(form.ColorListBox1->item(0)->text(), QStringLiteral("clBlack"));
        QCOMPARE(form.ColorListBox1->item(16)->text(), QStringLiteral("clMoneyGreen"));

        // Saving on an empty table creates the record checked after the form has closed.
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
        QVERIFY(!form.isVisible());
    });
    const QList<QStringList> records = storedColours();
    // One record is written; its first nine texts are the defaults and the other 16 of its 25
    // fields, SZIN10 to SZIN25, are left empty.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().mid(0, 9), defaultTexts);
    QCOMPARE(records.first().mid(9), QStringList(16, QString()));
    // After the save the running program's colour values are the defaults as well.
    QCOMPARE(colourSettings(), QList<ColourValue>(defaultColours.cbegin(), defaultColours.cend()));
}

// The dialog is black until a colour is confirmed in it; each ">" gives its
// row whatever the dialog holds when it closes.
void TestColours::rowTakesTheDialogsColour_data()
{
    // row is the row picked twice; other is a second row picked once afterwards.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("other");
    QTest::newRow("Főoldal / Alapszin") << 0 << 1;
    QTest::newRow("Adatbeviteli panel / Adatmező") << 3 << 0;
    QTest::newRow("Adatmegjelenítő ablak / Jelölő sáv") << 8 << 5;
}

void TestColours::rowTakesTheDialogsColour()
{
    QFETCH(int, row);
    QFETCH(int, other);
    // A started shell without a setup function; these tests expect the default colours at start.
    const apptest::StartedShell shell;
    inColourForm([row, other](Tszinbeallitas &form) {
        QLineEdit *edit = form.rowEdits().at(std::size_t(row));
        pickColour(form, row, [](QColorDialog &dialog) {
            // Before any confirmation the dialog opens at black, and its custom colours are the
            // named colours in their list order.
            QCOMPARE(dialog.currentColor(), QColor(Qt::black));
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                QCOMPARE(QColorDialog::customColor(i), ui::toQColor(namedColours.at(std::size_t(i)).value));
            dialog.setCurrentColor(Qt::yellow); // chosen, then cancelled
            dialog.reject();
        });
        // Rejected with yellow chosen, the row still gets black, the colour the dialog held before
        // the choice, both as its text and as its background.
        QCOMPARE(edit->text(), QStringLiteral("clBlack"));
        QCOMPARE(background(edit), QColor(Qt::black));

        pickColour(form, row, [](QColorDialog &dialog) {
            // QColor(255, 0, 0) comes back as the name clRed; its stored value checked after the
            // save is 0x0000FF, with red in the lowest byte.
            dialog.setCurrentColor(QColor(255, 0, 0));
            dialog.accept();
        });
        QCOMPARE(edit->text(), QStringLiteral("clRed"));
        QCOMPARE(background(edit), QColor(255, 0, 0));

        // Another row, cancelled: the colour last confirmed.
        QLineEdit *otherEdit = form.rowEdits().at(std::size_t(other));
        pickColour(form, other, [](QColorDialog &dialog) {
            // The dialog for another row opens at the colour confirmed last, red, instead of at
            // black.
            QCOMPARE(dialog.currentColor(), QColor(255, 0, 0));
            dialog.close();
        });
        QCOMPARE(otherEdit->text(), QStringLiteral("clRed"));
        QCOMPARE(background(otherEdit), QColor(255, 0, 0));

        // Only the edits changed so far.
        QCOMPARE(colourSettings(), QList<ColourValue>(defaultColours.cbegin(), defaultColours.cend()));
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
    });
    // Both rows hold 0x0000FF after the save, and the stored record keeps the text clRed in the
    // field of the first picked row.
    QCOMPARE(*settings::szinek.at(std::size_t(row)), 0x0000FFu);
    QCOMPARE(*settings::szinek.at(std::size_t(other)), 0x0000FFu);
    QCOMPARE(storedColours().first().at(row), QStringLiteral("clRed"));
}

void TestColours::typedTextIsSaved_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("stored");

    // Three spellings of one colour all store the name clRed: "$000000FF" and "255" are both 255,
    // that is 0x0000FF.
    QTest::newRow("a colour name") << "clRed" << 0x0000FFu << "clRed";
    QTest::newRow("its number in hexadecimal") << "$000000FF" << 0x0000FFu << "clRed";
    QTest::newRow("its number in decimal") << "255" << 0x0000FFu << "clRed";
    // Names are matched regardless of letter case and stored in the list's own spelling.
    QTest::newRow("a name in another letter case") << "CLMONEYGREEN" << 0xC0DCC0u << "clMoneyGreen";
    // A value with no name is stored as "$00" followed by six upper-case hex digits.
    QTest::newRow("a colour without a name") << "$00123456" << 0x123456u << "$00123456";
    // 8478269 is 0x815E3D, the value of defaultTexts[0], so it is stored in that form.
    QTest::newRow("the default background in decimal") << "8478269" << 0x815E3Du << "$00815E3D";
}

void TestColours::typedTextIsSaved()
{
    QFETCH(QString, typed);
    QFETCH(uint, colour);
    QFETCH(QString, stored);
    const apptest::StartedShell shell;
    inColourForm([&](Tszinbeallitas &form) {
        // Edit1 is the first row, whose saved value is settings::szin01 and the record's SZIN01.
        apptest::retype(form.Edit1, typed);
        QCOMPARE(form.Edit1->text(), typed);
        // Typing changes the text alone.
        QCOMPARE(background(form.Edit1), ui::toQColor(defaultColours[0]));
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
    });
    QCOMPARE(settings::szin01, colour);
    const QList<QStringList> records = storedColours();
    QCOMPARE(records.size(), 1);
    // Only the first field changes; the other eight keep the default texts.
    QCOMPARE(records.first().mid(0, 9), QStringList({stored}) + defaultTexts.mid(1));
}

// The rows above the failing one already hold their new colours; the table
// is unchanged and the form stays open.
void TestColours::textThatIsNoColourStopsTheSave_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    // Each failing text with the row it is typed into; "$1FFFFFFFF" needs 33 bits, so it fails as
    // a number as well.
    QTest::newRow("empty first row") << 0 << "";
    QTest::newRow("a word in the fifth row") << 4 << "piros";
    QTest::newRow("a misspelt name in the last row") << 8 << "clRedd";
    QTest::newRow("too wide a number") << 2 << "$1FFFFFFFF";
}

void TestColours::textThatIsNoColourStopsTheSave()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    const apptest::StartedShell shell;
    const auto before = datatest::folderContents(shell.folder().path());
    inColourForm([&](Tszinbeallitas &form) {
        const auto edits = form.rowEdits();
        // Every row but the failing one gets clRed, so the rows before it show whether the save
        // went row by row.
        for (int i = 0; i < 9; ++i)
            apptest::retype(edits.at(std::size_t(i)), i == row ? typed : QStringLiteral("clRed"));
        // The restart message from opening the form is cleared, so the count below sees only the
        // error; GoOn answers the error box and the form stays open.
        ui::MessageBox::clear();
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::ErrorReport);
        // The error names the typed text inside the quotes, the empty text included.
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„%1” nem érvényes egész szám.").arg(typed));
        QVERIFY(form.isVisible());
        // Rows before the failing row already hold 0x0000FF; the failing row and those after it
        // still hold their defaults.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(*settings::szinek.at(std::size_t(i)), i < row ? 0x0000FFu : defaultColours.at(std::size_t(i)));
        // Leaving without saving must then leave every file of the data folder as it was before
        // the form opened.
        testsupport::clickButton(&form, QStringLiteral("Kilépés érvényesités nélkül"));
    });
    QCOMPARE(datatest::folderContents(shell.folder().path()), before);
}

void TestColours::resetLeavesOneRecordOfDefaults()
{
    // Three records before start: the first has clRed in its 25 fields except the last, which
    // holds "tartalék"; the second is clLime throughout; the third has only nine texts.
    const apptest::StartedShell shell([] {
        QStringList texts(25, QStringLiteral("clRed"));
        texts[24] = QStringLiteral("tartalék");
        apptest::writeColours(
            {texts, QStringList(25, QStringLiteral("clLime")), QStringList(9, QStringLiteral("clAqua"))});
    });
    // The program takes its colours from the first record, so szin01 starts as clRed's 0x0000FF.
    QCOMPARE(settings::szin01, 0x0000FFu);
    inColourForm([](Tszinbeallitas &form) {
        QCOMPARE(editTexts(form), QStringList(9, QStringLiteral("clRed")));
        // The edits are not read: not even a text that is no colour stops it.
        apptest::retype(form.Edit1, QStringLiteral("nem szín"));
        // The reset closes the form and leaves one record of defaults: the two extra records and
        // the first record's SZIN25 text are gone.
        testsupport::clickButton(&form, QStringLiteral("Alapértelmezés beállítása, és kilépés"));
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(colourSettings(), QList<ColourValue>(defaultColours.cbegin(), defaultColours.cend()));
    const QList<QStringList> records = storedColours();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().mid(0, 9), defaultTexts);
    QCOMPARE(records.first().mid(9), QStringList(16, QString()));
    QVERIFY(ui::MessageBox::shown().size() == 1); // the message before the form, nothing else
}

void TestColours::savingWritesOnlyTheFirstRecord()
{
    // first holds twelve texts: the defaults, then "tartalék", an empty text and "$00ABCDEF" in
    // SZIN10 to SZIN12.
    QStringList first = defaultTexts;
    first << QStringLiteral("tartalék") << QString() << QStringLiteral("$00ABCDEF");
    // second holds ten texts: nine clLime and "második" in SZIN10.
    const QStringList second = QStringList(9, QStringLiteral("clLime")) << QStringLiteral("második");
    const apptest::StartedShell shell([&] { apptest::writeColours({first, second}); });
    inColourForm([](Tszinbeallitas &form) {
        // Edit2 is row 1, so only expected[1] differs from first after the save.
        apptest::retype(form.Edit2, QStringLiteral("clTeal"));
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
    });
    QStringList expected = first;
    expected[1] = QStringLiteral("clTeal");
    const QList<QStringList> records = storedColours();
    // Saving keeps both records: the first gets the edited row while its fields beyond the ninth
    // stay as they were, and the second is untouched.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).mid(0, 12), expected);
    QCOMPARE(records.at(1).mid(0, 10), second);
}

void TestColours::leavingWithoutSavingStoresNothing_data()
{
    // The form is left either with its own button or with the window's close box.
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Kilépés érvényesités nélkül") << false;
    QTest::newRow("close box") << true;
}

void TestColours::leavingWithoutSavingStoresNothing()
{
    QFETCH(bool, byCloseBox);
    const apptest::StartedShell shell;
    const auto before = datatest::folderContents(shell.folder().path());
    inColourForm([byCloseBox](Tszinbeallitas &form) {
        // A typed row and a dialog pick on row 6 are both made before leaving, so neither way of
        // changing a row may be stored.
        apptest::retype(form.Edit1, QStringLiteral("clRed"));
        pickColour(form, 6, [](QColorDialog &dialog) {
            dialog.setCurrentColor(Qt::green);
            dialog.accept();
        });
        if (byCloseBox)
            form.close();
        else
            testsupport::clickButton(&form, QStringLiteral("button2"));
        QVERIFY(!form.isVisible());
    });
    // Both the folder's files and the colour values must match what they were before the form
    // opened.
    QCOMPARE(datatest::folderContents(shell.folder().path()), before);
    QCOMPARE(colourSettings(), QList<ColourValue>(defaultColours.cbegin(), defaultColours.cend()));
}

void TestColours::windowsOpenedLaterTakeTheNewColours()
{
    const apptest::StartedShell shell;
    // Rows 1, 6, 7 and 8 are changed and saved before any other window is opened.
    inColourForm([](Tszinbeallitas &form) {
        apptest::retype(form.Edit1, QStringLiteral("clRed"));
        apptest::retype(form.Edit6, QStringLiteral("clYellow"));
        apptest::retype(form.Edit7, QStringLiteral("clAqua"));
        apptest::retype(form.Edit8, QStringLiteral("clNavy"));
        testsupport::clickButton(&form, QStringLiteral("Mentés és kilépés"));
    });
    // The calendar opened after the save shows the saved colours: Edit1 as its colour, Edit6 as
    // its grid's colour, Edit7 as the grid's fixed colour and Edit8 as the grid's font colour,
    // each with red in the lowest byte, so clYellow is 0x00FFFF and clNavy is 0x800000.
    auto calendar = testsupport::whenModal([](QWidget &modal) {
        QCOMPARE(&modal, naptar);
        QCOMPARE(naptar->color(), 0x0000FFu);
        QCOMPARE(naptar->DBGrid1->color(), 0x00FFFFu);
        QCOMPARE(naptar->DBGrid1->fixedColor(), 0xFFFF00u);
        QCOMPARE(naptar->DBGrid1->fontColor(), 0x800000u);
        modal.close();
    });
    apptest::trigger(QStringLiteral("MenuItem4"));
    QVERIFY(calendar.handled());
    // The windows made at start keep the colours loaded then.
    QCOMPARE(fomenu->color(), defaultColours[0]);
    QCOMPARE(fforaktar->color(), defaultColours[0]);
    QCOMPARE(fforaktar->DBGrid1->color(), defaultColours[5]);
}

QTEST_MAIN(TestColours)
#include "tst_colours.moc"
