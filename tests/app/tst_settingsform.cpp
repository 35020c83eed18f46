// The settings form, opened by "Beállítás" on a program started in a fresh
// data folder and driven as a person uses it; the end of the program after it.

#include "AppTestSupport.h"
#include "ShellWindowsSupport.h"

#include "app/Ufomenu.h"
#include "app/uregisztracio1.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Kind = ui::MessageBox::Kind;

namespace {

const QString restartMessage =
    QStringLiteral("Az esetleges változtatások érvényesítéséhez a programot ujra kell indítani.");

// Opens the settings form through "Beállítás" and runs `action` in it; the
// main window closes afterwards, as it does after the form.
void inSettingsForm(const std::function<void(Tregisztracio1 &)> &action)
{
    // The handler has to be in place before the trigger, because the form is modal and the test
    // can reach it only from inside this handler. The handler first checks that the modal is the
    // form the global regisztracio1 points to.
    auto shown = testsupport::whenModal([&action](QWidget &modal) {
        auto *form = qobject_cast<Tregisztracio1 *>(&modal);
        QVERIFY(form);
        QCOMPARE(regisztracio1, form);
        action(*form);
    });
    apptest::trigger(QStringLiteral("BitBtn2"));
    // handled() fails the test when no modal appeared, and afterwards the global form pointer must
    // be cleared.
    QVERIFY(shown.handled());
    QVERIFY(!regisztracio1);
}

// Changes a value of the first record of System.DBF behind the program's back.
void storeSetting(const QString &field, const QVariant &value)
{
    // A table of its own, set up from the settings definition, changes the first record directly.
    // The edit before setValue and the post after it put the value into the file.
    dbase::Table table;
    data::setUpTable(table, data::tables::settings());
    table.open();
    table.edit();
    table.fieldByName(field)->setValue(value);
    table.post();
}

QString storedSetting(const char *field)
{
    const QStringList values = apptest::stored(QStringLiteral("System.DBF"), field);
    // The first record's value is trimmed because stored numbers are right-aligned. An empty table
    // gives "(no record)", which no tested value equals.
    return values.isEmpty() ? QStringLiteral("(no record)") : values.first().trimmed(); // numbers stand right
}

// Another window of the program opened over the form and closed again: the
// form is activated anew.
void activateAgain(QWidget &form)
{
    // A child dialog of the form is shown modally and closed at once by its handler, so the form
    // is activated again when it closes.
    QDialog other(&form);
    auto closed = testsupport::whenModal([](QWidget &modal) { modal.close(); });
    ui::execModal(other);
    QVERIFY(closed.handled());
    // QTRY_VERIFY waits because activation arrives through the event loop, not at once.
    QTRY_VERIFY(form.isActiveWindow());
}

} // namespace

class TestSettingsForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // This is set once for the whole run, before any shell starts.
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }
    // Each test gets a new shell and data folder, and cleanup throws them away.
    void init() { m_shell = std::make_unique<apptest::StartedShell>(); }
    void cleanup() { m_shell.reset(); }

    void theFormAndItsControls();
    void dataAwareEdits_data();
    void dataAwareEdits();
    void emptySettingsTableGetsOneRecord();
    void plainBoxesStoreTheirTicks_data();
    void plainBoxesStoreTheirTicks();
    void activationKeepsUnsavedTicks();
    void rendbenSavesAndRewritesTheIssuerLine();
    void closeBoxLeavesTheTableAsItWas();
    void aCopyCountThatIsNoNumberKeepsTheFormOpen();
    void beallitasEndsTheProgram_data();
    void beallitasEndsTheProgram();

private:
    std::unique_ptr<apptest::StartedShell> m_shell;
};

void TestSettingsForm::theFormAndItsControls()
{
    inSettingsForm([](Tregisztracio1 &form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Program beállítása"));
        QCOMPARE(form.size(), QSize(556, 694));
        QCOMPARE(form.color(), 0xC0DCC0u); // its own green, not the colour settings
        // The form opens with its table already in edit state on record 1, so typing changes the
        // record without a separate edit step.
        QCOMPARE(form.table1->state(), dbase::DataSetState::Edit);
        QCOMPARE(form.table1->recNo(), 1);

        const QList<std::tuple<ui::DBCheckBox *, const char *, const char *>> boxes{
            {form.DBCheckBox3, "LEPORELLO",
             "A számlázás nem leporellóra történik, ( egylapos formában - levélpapirra )."},
            {form.DBCheckBox1, "KELLKESES", "Kell késedelmi pótlék figyelmeztetés a számlán."},
            {form.DBCheckBox2, "KELLSZOVEG", "Kell általános megjegyzés a számlán."},
        };
        // Each tuple unpacks into a box, its field and its caption; the captions are UTF-8
        // literals, hence fromUtf8.
        for (const auto &[box, field, caption] : boxes) {
            QCOMPARE(box->dataField(), QLatin1String(field));
            QCOMPARE(box->text(), QString::fromUtf8(caption));
        }
        // The tooltip is compared line by line, and its first two lines keep their trailing space.
        QCOMPARE(form.DBCheckBox3->toolTip().split(QLatin1Char('\n')),
                 QStringList({QStringLiteral("Itt kell meghatározni a számla papirtipusát. "),
                              QStringLiteral("Leporelló esetén másképp kell kezelni a "),
                              QStringLiteral("számozási rendszert mint az egylapos számla esetén.")}));
        QCOMPARE(form.kesedelemszoveg->dataField(), QStringLiteral("K_SZOVEG"));
        QCOMPARE(form.Megjegyzesszoveg->dataField(), QStringLiteral("SZ_SZOVEG"));
        // The sample record's notes.
        QCOMPARE(form.Megjegyzesszoveg->toPlainText(), QStringLiteral("Köszönjük hogy nálunk vásárolt."));
        // In the sample record KELLKESES is ticked and LEPORELLO is not.
        QVERIFY(form.DBCheckBox1->isChecked());
        QVERIFY(!form.DBCheckBox3->isChecked());
        for (ui::DBMemo *memo : {form.kesedelemszoveg, form.Megjegyzesszoveg})
            QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));

        // These plain check boxes are bound to no field. Their captions are compared exactly as
        // written, trailing space and spelling included.
        const QList<std::pair<QCheckBox *, const char *>> plain{
            {form.kelllogo, "Kell logó a számlán."},
            {form.grafikusszamla, "Grafikus számlaformátumot kivánja használni. "},
            {form.ch_kerekites, "Készpénzes számlákat öttel oszthatóra kerekítjük."},
            {form.chkvonalkodolvaso, "Volnalkódolvasó használata"},
            {form.kellhang, "A program használjon hangjelzéseket"},
            {form.kelljelszo, "Jelszós védelem használata"},
        };
        for (const auto &[box, caption] : plain)
            QCOMPARE(box->text(), QString::fromUtf8(caption));

        // The logo label is 69 by 61 and must actually hold a picture.
        QCOMPARE(form.szamlalogo->size(), QSize(69, 61));
        QVERIFY(!form.szamlalogo->pixmap().isNull());
        QCOMPARE(form.szamlalogo->toolTip(),
                 QStringLiteral("Kattintson a képre, ha változtatott a logón és látni kivánja a változásokat."));
        QCOMPARE(form.button2->text(), QStringLiteral("Rendben"));
        QVERIFY(form.button2->font().bold());
        // The close box ends the form without saving.
        form.close();
    });
}

// Each data-aware edit: its label, its field and how much it takes.
void TestSettingsForm::dataAwareEdits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label"); // empty: shares the row of the one before
    QTest::addColumn<int>("limit");     // 0: none
    QTest::addColumn<QString>("sample"); // what the sample record shows

    QTest::newRow("year") << "AKTEV" << "Aktuális év:" << 4 << "(this year)";
    QTest::newRow("name") << "TULAJDONOS" << "Számlakiállító neve:" << 50 << "Demó KFT";
    QTest::newRow("name, 2nd line") << "TULAJDON1" << "Név folytatása ( 2 sor ):" << 50 << "Bemutató";
    QTest::newRow("tax number") << "ADOSZAM" << "Adószám:" << 13 << "12345678-1-11";
    QTest::newRow("EU tax number") << "EUADOSZAM" << "EU adószám:" << 13 << "HU12345678";
    QTest::newRow("postcode") << "IRSZAM" << "Település irszám és neve:" << 6 << "9999";
    QTest::newRow("town") << "VAROS" << "" << 20 << "9999 Üveghegy";
    QTest::newRow("street address") << "CIM" << "Címe:" << 40 << "seholsincs utca -3";
    QTest::newRow("telephone") << "TELEFON" << "Telefon:" << 40 << "";
    QTest::newRow("fax") << "FAX" << "Telefax:" << 40 << "";
    QTest::newRow("mail") << "EMAIL" << "Mail:" << 40 << "";
    QTest::newRow("web") << "WEB" << "WEB:" << 40 << "";
    QTest::newRow("domestic bank") << "BANK" << "Belföldi bankszámlaszám:" << 40 << "12345678-12345678-12345678";
    QTest::newRow("foreign bank") << "EUBANK" << "Külföldi bankszámlaszám:" << 40 << "XX-12345678-12345678";
    QTest::newRow("IBAN") << "IBAN_CODE" << "IBAN kód:" << 40 << "";
    QTest::newRow("SWIFT") << "SWIFTKOD" << "SWIFT kód" << 40 << "SW 99999999";
    QTest::newRow("signed by") << "ALAIRAS" << "Számlakiállitó neve:" << 40 << "Kiállította";
    // PELDANYSZ has no length limit, so all 60 typed digits stay.
    QTest::newRow("copies") << "PELDANYSZ" << "Számla példányszáma:" << 0 << "2";
    QTest::newRow("site code") << "TELEPHELYK" << "Esetleges telephelykód:" << 4 << "";
}

void TestSettingsForm::dataAwareEdits()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(int, limit);
    QFETCH(QString, sample);
    if (field == QStringLiteral("AKTEV"))
        sample = storedSetting("AKTEV"); // the sample record's year is the year of its creation
    inSettingsForm([&](Tregisztracio1 &form) {
        // editFor finds the edit bound to the field; a null result fails here, before any use.
        ui::DBEdit *edit = form.editFor(field);
        QVERIFY(edit);
        QCOMPARE(edit->text(), sample);
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
        QString labels;
        // The texts of all labels whose buddy is this edit are joined. An edit with two labels
        // would fail the comparison, and an edit with none gives the empty string expected for
        // VAROS.
        for (const QLabel *caption : form.findChildren<QLabel *>()) {
            if (caption->buddy() == edit)
                labels += caption->text();
        }
        QCOMPARE(labels, label);
        // Typed as far as the edit takes it (digits, so that the copies take them too).
        const QString typed = QStringLiteral("7").repeated(60);
        apptest::retype(edit, typed);
        QCOMPARE(edit->text(), limit == 0 ? typed : typed.left(limit));
        // The sample text is typed back before the close box.
        apptest::retype(edit, sample);
        form.close();
    });
}

void TestSettingsForm::emptySettingsTableGetsOneRecord()
{
    {
        // A separate table empties System.DBF, and the block ends that table's life before the
        // form opens.
        dbase::Table table;
        data::setUpTable(table, data::tables::settings());
        table.open();
        table.emptyTable();
    }
    QCOMPARE(datatest::recordCount(QStringLiteral("System.DBF")), 0u);
    inSettingsForm([](Tregisztracio1 &form) {
        // On an empty table the form appends a record and edits it: ADOSZAM gets the default shown
        // here, and the name starts empty.
        QCOMPARE(form.table1->state(), dbase::DataSetState::Edit);
        QCOMPARE(form.editFor(QStringLiteral("ADOSZAM"))->text(), QStringLiteral("12345678901"));
        QCOMPARE(form.editFor(QStringLiteral("TULAJDONOS"))->text(), QString());
        form.close(); // by the close box: the appended record stays
    });
    // The appended record stays after the close box, holding the default tax number.
    QCOMPARE(datatest::recordCount(QStringLiteral("System.DBF")), 1u);
    QCOMPARE(storedSetting("ADOSZAM"), QStringLiteral("12345678901"));
    // Each listed field is empty in the appended record, the number and logical fields too.
    for (const char *field : {"AKTEV", "TULAJDONOS", "CIM", "VAROS", "KELLSOUND", "PELDANYSZ"})
        QVERIFY2(storedSetting(field).isEmpty(), field);
}

// Each plain box, from the opposite value stored: its tick is what "Rendben"
// stores, and the settings value behind it (where one is) follows.
void TestSettingsForm::plainBoxesStoreTheirTicks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ticked");

    // Each plain box is paired with the field it stores: three named fields and three LOGIKA
    // fields.
    const QList<std::pair<const char *, const char *>> boxes{
        {"kellhang", "KELLSOUND"},     {"kelllogo", "KELLLOGO"},          {"kelljelszo", "KELLJELSZO"},
        {"grafikusszamla", "LOGIKA1"}, {"chkvonalkodolvaso", "LOGIKA2"}, {"ch_kerekites", "LOGIKA4"},
    };
    for (const auto &[box, field] : boxes) {
        // Two rows per box, one for each target tick, test saving in both directions: 12 rows in
        // all.
        for (const bool ticked : {true, false})
            QTest::addRow("%s %s", box, ticked ? "ticked" : "unticked") << box << field << ticked;
    }
}

void TestSettingsForm::plainBoxesStoreTheirTicks()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(bool, ticked);

    // Three of the boxes show the settings values loaded at start, the
    // others the record.
    const QMap<QString, bool *> values{{QStringLiteral("kellhang"), &settings::hangkell},
                                       {QStringLiteral("kelllogo"), &settings::logokell},
                                       {QStringLiteral("kelljelszo"), &settings::jelszokell}};
    bool *value = values.value(box);
    storeSetting(field, !ticked);
    if (value)
        *value = !ticked;

    inSettingsForm([&](Tregisztracio1 &form) {
        auto *check = form.findChild<QCheckBox *>(box);
        QVERIFY(check);
        // The box starts at the opposite value, which shows it was loaded from the right source.
        QCOMPARE(check->isChecked(), !ticked);
        testsupport::clickButton(&form, box);
        QCOMPARE(check->isChecked(), ticked);
        // Before Rendben the record still holds the old value, because ticking alone writes
        // nothing; logical fields are stored as T or F.
        QCOMPARE(storedSetting(field.toLatin1()), ticked ? QStringLiteral("F") : QStringLiteral("T"));
        testsupport::clickButton(&form, QStringLiteral("Rendben"));
        QVERIFY(!form.isVisible());
    });
    // After Rendben the record holds the tick, and for the three globally loaded boxes the global
    // follows it.
    QCOMPARE(storedSetting(field.toLatin1()), ticked ? QStringLiteral("T") : QStringLiteral("F"));
    if (value)
        QCOMPARE(*value, ticked);
    // The restart message is the last box, shown after the form has closed.
    QCOMPARE(ui::MessageBox::lastText(), restartMessage);
}

// The plain boxes are filled when the form opens: a window over it (a
// message box) does not undo what the user ticked since.
void TestSettingsForm::activationKeepsUnsavedTicks()
{
    inSettingsForm([](Tregisztracio1 &form) {
        const QList<QCheckBox *> boxes{form.kelllogo,          form.grafikusszamla, form.ch_kerekites,
                                       form.chkvonalkodolvaso, form.kellhang,       form.kelljelszo};
        for (QCheckBox *box : boxes) {
            // All six boxes start unticked in the sample record, and each is ticked once.
            QVERIFY(!box->isChecked());
            testsupport::clickButton(&form, box->objectName());
        }
        apptest::retype(form.editFor(QStringLiteral("TULAJDONOS")), QStringLiteral("Új Név Kft"));
        // An edit and a data-aware box change too, to show that the record's unsaved changes also
        // survive the reactivation.
        testsupport::clickButton(&form, QStringLiteral("DBCheckBox3"));

        activateAgain(form);
        for (const QCheckBox *box : boxes)
            QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        QCOMPARE(form.editFor(QStringLiteral("TULAJDONOS"))->text(), QStringLiteral("Új Név Kft"));
        QVERIFY(form.DBCheckBox3->isChecked());
        QCOMPARE(form.table1->state(), dbase::DataSetState::Edit);

        // What is ticked is what "Rendben" stores.
        testsupport::clickButton(&form, QStringLiteral("ch_kerekites"));
        testsupport::clickButton(&form, QStringLiteral("Rendben"));
    });
    QCOMPARE(storedSetting("TULAJDONOS"), QStringLiteral("Új Név Kft"));
    QCOMPARE(storedSetting("LEPORELLO"), QStringLiteral("T"));
    QCOMPARE(storedSetting("LOGIKA4"), QStringLiteral("F"));
    for (const char *field : {"KELLLOGO", "LOGIKA1", "LOGIKA2", "KELLSOUND", "KELLJELSZO"})
        QCOMPARE(storedSetting(field), QStringLiteral("T"));
}

void TestSettingsForm::rendbenSavesAndRewritesTheIssuerLine()
{
    // Before the form opens, the label joins the sample's owner, postcode, town and address with
    // single spaces.
    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Demó KFT 9999 9999 Üveghegy seholsincs utca -3"));
    inSettingsForm([](Tregisztracio1 &form) {
        apptest::retype(form.editFor(QStringLiteral("TULAJDONOS")), QStringLiteral("Példa és Társa Bt"));
        apptest::retype(form.editFor(QStringLiteral("IRSZAM")), QStringLiteral("6720"));
        apptest::retype(form.editFor(QStringLiteral("VAROS")), QStringLiteral("Szeged"));
        apptest::retype(form.editFor(QStringLiteral("CIM")), QStringLiteral("Kárász utca 5."));
        apptest::retype(form.kesedelemszoveg, QStringLiteral("Késedelem esetén kamatot számítunk fel."));
        apptest::retype(form.Megjegyzesszoveg, QStringLiteral("Köszönjük a vásárlást!"));
        QVERIFY(form.DBCheckBox2->isChecked());
        testsupport::clickButton(&form, QStringLiteral("DBCheckBox2")); // off
        QVERIFY(!form.DBCheckBox2->isChecked());
        // The untick reaches the record's field at once, before any save.
        QVERIFY(!form.table1->fieldByName(QStringLiteral("KELLSZOVEG"))->asBoolean());
        // Straight from the last edit to "Rendben".
        apptest::retype(form.editFor(QStringLiteral("EUBANK")), QStringLiteral("HU11 2222"));
        // button2 is clicked while focus is still in the EUBANK edit, which shows that the last
        // typed value is still saved.
        form.button2->click();
        QVERIFY(!form.isVisible());
        // After saving, the form also closes its table.
        QVERIFY(!form.table1->isActive());
    });
    QCOMPARE(fomenu->labtulajdonos->text(), QStringLiteral("Példa és Társa Bt Szeged Kárász utca 5."));
    QCOMPARE(settings::tulajdonos, QStringLiteral("Példa és Társa Bt"));
    QCOMPARE(settings::irszvaros, QStringLiteral("Szeged"));
    QCOMPARE(settings::cim, QStringLiteral("Kárász utca 5."));
    QCOMPARE(settings::kszoveg, QStringLiteral("Késedelem esetén kamatot számítunk fel."));
    QCOMPARE(settings::szszoveg, QStringLiteral("Köszönjük a vásárlást!"));
    // keseskell stays true, and szovegkell follows the unticked KELLSZOVEG.
    QVERIFY(settings::keseskell);
    QVERIFY(!settings::szovegkell);

    // The save rewrote the one record rather than adding another.
    QCOMPARE(datatest::recordCount(QStringLiteral("System.DBF")), 1u);
    QCOMPARE(storedSetting("TULAJDONOS"), QStringLiteral("Példa és Társa Bt"));
    QCOMPARE(storedSetting("IRSZAM"), QStringLiteral("6720"));
    QCOMPARE(storedSetting("VAROS"), QStringLiteral("Szeged"));
    QCOMPARE(storedSetting("CIM"), QStringLiteral("Kárász utca 5."));
    QCOMPARE(storedSetting("EUBANK"), QStringLiteral("HU11 2222"));
    QCOMPARE(storedSetting("KELLSZOVEG"), QStringLiteral("F"));
    // The main window has closed: the program ends after the form.
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::lastText(), restartMessage);
    QVERIFY(!fomenu->isVisible());
}

void TestSettingsForm::closeBoxLeavesTheTableAsItWas()
{
    // This is a snapshot of the whole data folder, which must match byte for byte after the close
    // box despite all the typing and ticking.
    const auto before = datatest::folderContents(m_shell->folder().path());
    const QString issuerLine = fomenu->labtulajdonos->text();
    inSettingsForm([](Tregisztracio1 &form) {
        apptest::retype(form.editFor(QStringLiteral("TULAJDONOS")), QStringLiteral("Nem mentett Kft"));
        apptest::retype(form.editFor(QStringLiteral("CIM")), QStringLiteral("Sehol"));
        apptest::retype(form.kesedelemszoveg, QStringLiteral("nem mentett"));
        for (const char *box : {"DBCheckBox3", "DBCheckBox1", "kellhang", "kelllogo", "ch_kerekites"})
            testsupport::clickButton(&form, QLatin1String(box));
        // Typed last, so still in the edit when the window closes: dropped
        // with the rest, not refused.
        apptest::retype(form.editFor(QStringLiteral("PELDANYSZ")), QStringLiteral("két"));
        form.close();
        // The table closes together with the form, and its unsaved changes are dropped.
        QVERIFY(!form.table1->isActive());
    });
    QVERIFY(ui::MessageBox::shown().size() == 1); // the restart message alone
    QCOMPARE(datatest::folderContents(m_shell->folder().path()), before);
    QCOMPARE(fomenu->labtulajdonos->text(), issuerLine);
    // The ticks on kellhang and kelllogo never reached the globals, which start false with the
    // sample record.
    QVERIFY(!settings::hangkell && !settings::logokell);
    QCOMPARE(settings::tulajdonos, QStringLiteral("Demó KFT"));
}

// A copy count that is no whole number is refused when it leaves its edit;
// the form stays open in edit state, keeps what the user set (the ticks of
// the plain boxes too), and saves it all once the count is mended.
void TestSettingsForm::aCopyCountThatIsNoNumberKeepsTheFormOpen()
{
    inSettingsForm([](Tregisztracio1 &form) {
        testsupport::clickButton(&form, QStringLiteral("chkvonalkodolvaso"));
        testsupport::clickButton(&form, QStringLiteral("ch_kerekites"));
        apptest::retype(form.editFor(QStringLiteral("TULAJDONOS")), QStringLiteral("Javított Kft"));
        apptest::retype(form.editFor(QStringLiteral("PELDANYSZ")), QStringLiteral("két"));
        // The error box is really shown and closed, as the user meets it.
        ui::MessageBox::clear();
        auto report = testsupport::whenModal([](QWidget &box) {
            QVERIFY(box.findChild<QWidget *>(QStringLiteral("goOn")));
            testsupport::clickButton(&box, QStringLiteral("goOn"));
        });
        // Tab leaves the count edit, which runs the check that shows the error box; the handler
        // closes that box with goOn.
        testsupport::pressKey(form.editFor(QStringLiteral("PELDANYSZ")), Qt::Key_Tab);
        QVERIFY(report.handled());
        for (int i = 0; i < 4; ++i) // the boxes still to come are answered again
            ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        QTRY_VERIFY(form.isActiveWindow());
        // So far exactly one box has been shown: the error report with the refused text.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::ErrorReport);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„két” nem érvényes egész szám."));
        // "Rendben" refuses it too.
        form.button2->click();
        // Rendben shows a second box and neither saves nor closes, so the owner name typed earlier
        // is still unsaved in the file.
        QCOMPARE(ui::MessageBox::shown().size(), 2);
        QVERIFY(form.isVisible());
        QCOMPARE(form.table1->state(), dbase::DataSetState::Edit);
        QCOMPARE(storedSetting("TULAJDONOS"), QStringLiteral("Demó KFT"));
        QVERIFY(form.chkvonalkodolvaso->isChecked());
        QVERIFY(form.ch_kerekites->isChecked());

        // With a whole number, the same Rendben saves everything, including the two ticks made
        // before the error.
        apptest::retype(form.editFor(QStringLiteral("PELDANYSZ")), QStringLiteral("3"));
        form.button2->click();
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(storedSetting("PELDANYSZ"), QStringLiteral("3"));
    QCOMPARE(storedSetting("TULAJDONOS"), QStringLiteral("Javított Kft"));
    QCOMPARE(storedSetting("LOGIKA2"), QStringLiteral("T"));
    QCOMPARE(storedSetting("LOGIKA4"), QStringLiteral("T"));
}

void TestSettingsForm::beallitasEndsTheProgram_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("Rendben") << true;
    QTest::newRow("close box") << false;
}

void TestSettingsForm::beallitasEndsTheProgram()
{
    QFETCH(bool, saved);
    // The program ends when its main window closes (the program's run quits
    // its event loop then).
    const QSignalSpy closed(fomenu, &QDialog::finished);
    auto shown = testsupport::whenModal([saved, &closed](QWidget &modal) {
        if (saved)
            testsupport::clickButton(&modal, QStringLiteral("Rendben"));
        else
            modal.close();
        // Inside the handler, right after Rendben or the close box, no box has appeared yet and
        // the main window has not finished.
        QVERIFY(ui::MessageBox::shown().isEmpty());
        QCOMPARE(closed.count(), 0);
    });
    apptest::trigger(QStringLiteral("BitBtn2"));
    QVERIFY(shown.handled());
    QVERIFY(!regisztracio1);
    // Once the form has returned, the main window has finished exactly once and the restart
    // information is the only box shown.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(ui::MessageBox::shown().size(), 1);
    QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Information);
    QCOMPARE(ui::MessageBox::lastText(), restartMessage);
    QVERIFY(!fomenu->isVisible());
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
