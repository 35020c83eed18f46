// The product register and its card: numbering of new products, the card's
// edit protocol, its checks and barcode fix, the VTSZ picker, the gross price.

#include "data/TableDefinitions.h"
#include "data/Unullakitolt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "registers/ucikkimp.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

using registertest::column;
using registertest::current;
using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;

namespace {

// Expected message texts, compared whole including the "\r" line break. kRangeEnd appears in rows
// where the next code no longer fits and free codes are searched from the bottom; kNoMore appears
// in addition when that search finds none.
const QString kRangeEnd = QStringLiteral("Elérte a kódszámrendszer felső határát.\r"
                                         "Lassú müködésű kódhézag keresés következik.");
const QString kNoMore = QStringLiteral("Nincs lehetőség uj tétel felvitelére.\r"
                                       "Kérjen tanácsot a program szerzőjétől.");

// Codes `prefix` + the numbers from..to, `digits` wide.
QList<QStringList> codes(const QString &prefix, int from, int to, int digits)
{
    // Builds one row per number, each named "termék". For example, codes("p", 1000, 1002, 4) gives
    // p1000, p1001 and p1002, and a from greater than to gives no rows.
    QList<QStringList> rows;
    for (int n = from; n <= to; ++n)
        rows.append({prefix + nullakitolt(n, digits), QStringLiteral("termék")});
    return rows;
}

// Names each code after itself, so "A0017" becomes "termék A0017" and every name stays distinct.
QList<QStringList> named(const QStringList &codes)
{
    QList<QStringList> rows;
    for (const QString &code : codes)
        rows.append({code, QStringLiteral("termék ") + code});
    return rows;
}

// Adds to the product register's table, filling only KOD and NEV.
void addProducts(const QList<QStringList> &rows)
{
    registertest::addRecords(*fforaktar->table1, {"KOD", "NEV"}, rows);
}

// cikktorzs.dbf as another program may leave it: product 00001 at `price`
// with the letter x in its numeric VAT rate.
void writeProductWithLetterRate(const QString &price)
{
    {
        // The inner block ends the Table's lifetime before cikktorzs.dbf is opened raw. The record
        // is thus written through the table first and then edited as bytes.
        dbase::Table table;
        data::setUpTable(table, data::tables::productRegister());
        table.open();
        registertest::addRecords(table, {"KOD", "AFA", "ELADAR"}, {{"00001", "99", price}});
    }
    QFile file(QStringLiteral("cikktorzs.dbf"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The rate 99 is looked for in its stored nine-place form, seven spaces then 99. A failed
    // search gives -1 and fails the check.
    const qsizetype at = bytes.indexOf("       99"); // AFA: nine places, right-aligned
    QVERIFY(at > 0);
    // Nine bytes are replaced with nine, eight spaces then x, so every offset in the file stays
    // the same. seek(0) then writes the whole changed content back over the old.
    bytes.replace(at, 9, "        x");
    file.seek(0);
    file.write(bytes);
}

// Keeps the message texts in the order the boxes were shown, so a test compares the whole
// sequence, including its length.
QStringList texts(const QList<ui::MessageBox::Record> &records)
{
    QStringList result;
    for (const auto &record : records)
        result.append(record.text);
    return result;
}

} // namespace

// init and cleanup give each test function and each data row its own StartedProgram.
class TestProducts : public QObject
{
    Q_OBJECT

    std::unique_ptr<registertest::StartedProgram> m_program;

    // Runs "Új" in the register shown modally; the card, if it comes, is
    // left with `button`.
    static void newProduct(const QString &button, const std::function<void(Tfcikkimp &)> &inCard = {})
    {
        // The card handler is armed before BitBtn1 is clicked, because the click opens the card
        // modally and only returns once it is closed. The optional inCard runs on the card before
        // `button` is clicked.
        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                if (inCard)
                    inCard(shown);
                testsupport::clickButton(&shown, button);
            });
            testsupport::clickButton(fforaktar, QStringLiteral("BitBtn1"));
        });
    }

private Q_SLOTS:
    void initTestCase() { registertest::initTestCase(); }
    void init() { m_program = std::make_unique<registertest::StartedProgram>(); }
    void cleanup() { m_program.reset(); }

    void newProductCode_data()
    {
        QTest::addColumn<QList<QStringList>>("stored");
        QTest::addColumn<QString>("code");       // of the new product
        QTest::addColumn<QStringList>("messages");

        // With no record at all, the card proposes 00002.
        QTest::newRow("empty register") << QList<QStringList>() << "00002" << QStringList();
        // The letter prefix is kept and only the four-digit number part steps: A0017 gives A0018.
        QTest::newRow("after A0017") << named({"00005", "A0017"}) << "A0018" << QStringList();
        // Stepping goes on past codes already taken: after 01000 the code 01001 exists, so the
        // card proposes 01002.
        QTest::newRow("four characters, next ones taken") << named({"01000", "0999", "01001"}) << "01002"
                                                          << QStringList();
        // "a0005" sorts before "A0004", yet it takes the code A0005.
        QTest::newRow("taken in another letter case") << named({"A0004", "a0005"}) << "A0006" << QStringList();
        // A fifth digit would not fit the code: the free codes are looked for
        // from the bottom instead.
        QTest::newRow("past 9999") << named({"00001", "00002", "09999"}) << "00003" << QStringList{kRangeEnd};
        // Compare the row above, where 09999 leaves no next code and, with 00001 and 00002 taken,
        // 00003 is proposed. Here Z9999 likewise leaves no next code, and the gap search from the
        // bottom finds 00001 free.
        QTest::newRow("past Z9999") << named({"Z9999"}) << "00001" << QStringList{kRangeEnd};
        // The stepping stops at 9990 though the code is taken ("p9990" counts
        // for P9990); the gap search begins at 00001.
        QTest::newRow("stepping ends at 9990")
            << codes(QStringLiteral("p"), 1000, 9990, 4) + named({"P0999", "00001", "00002", "00004"}) << "00003"
            << QStringList{kRangeEnd};
    }
    void newProductCode()
    {
        QFETCH(QList<QStringList>, stored);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        addProducts(stored);
        // One Ok is queued per expected message, so each box is answered and an unexpected one
        // shows up in the texts comparison.
        for (qsizetype i = 0; i < messages.size(); ++i)
            ui::MessageBox::setNextAnswer(Answer::Ok);

        // The card must propose the next code, VAT rate 27 and the name "ures", with focus on the
        // code box. Kész then keeps those values.
        newProduct(QStringLiteral("btenter"), [&](Tfcikkimp &card) {
            QCOMPARE(card.EditKOD->text(), code);
            QCOMPARE(card.DBCafa->text(), QStringLiteral("27"));
            QCOMPARE(card.EditNEV->text(), QStringLiteral("ures"));
            QCOMPARE(QApplication::focusWidget(), card.EditKOD);
        });
        QCOMPARE(texts(ui::MessageBox::shown()), messages);
        QCOMPARE(fforaktar->table1->state(), dbase::DataSetState::Browse);
        // The register must hold exactly one record more than the row stored, findable by its code
        // with the card's defaults, and the table must be left on the "kod" index.
        QCOMPARE(fforaktar->table1->recordCount(), stored.size() + 1);
        QVERIFY(fforaktar->table1->locate(QStringLiteral("KOD"), code, {}));
        QCOMPARE(current(*fforaktar->table1, "NEV"), QStringLiteral("ures"));
        QCOMPARE(current(*fforaktar->table1, "AFA"), QStringLiteral("27"));
        QCOMPARE(fforaktar->table1->indexName(), QStringLiteral("kod"));
    }

    void fullCodeRangeClosesTheRegister()
    {
        // 00001 to 65000 plus Z9999 gives 65001 records.
        addProducts(codes(QString(), 1, 65000, 5) + named({"Z9999"}));
        // Two Ok answers, for kRangeEnd and then kNoMore.
        ui::MessageBox::setNextAnswer(Answer::Ok);
        ui::MessageBox::setNextAnswer(Answer::Ok);
        registertest::inModal(*fforaktar, [] {
            testsupport::clickButton(fforaktar, QStringLiteral("BitBtn1"));
            // Új itself hides the register window, which ends inModal. Afterwards the record count
            // stays 65001, the table is back in Browse and its controls are enabled again.
            QVERIFY(!fforaktar->isVisible());
        });
        QCOMPARE(texts(ui::MessageBox::shown()), QStringList({kRangeEnd, kNoMore}));
        QCOMPARE(fforaktar->table1->recordCount(), 65001);
        QCOMPARE(fforaktar->table1->state(), dbase::DataSetState::Browse);
        QVERIFY(!fforaktar->table1->controlsDisabled());
    }

    // A last code whose number part is no number ends "Új" with the
    // conversion error; nothing is added and the grid follows the table again.
    void codeThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("one character") << "9";
        QTest::newRow("letters in the number") << "0A1B";
    }
    void codeThatIsNoNumber()
    {
        QFETCH(QString, last);
        addProducts(named({"00001", last}));
        // GoOn answers the single ErrorReport. Afterwards only the two seeded records exist, the
        // grid controls are enabled again, and muvelet still holds "INS".
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        registertest::inModal(*fforaktar, [] { testsupport::clickButton(fforaktar, QStringLiteral("BitBtn1")); });
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, Kind::ErrorReport);
        QCOMPARE(fforaktar->table1->recordCount(), 2);
        QVERIFY(!fforaktar->table1->controlsDisabled());
        QCOMPARE(fforaktar->muvelet, QStringLiteral("INS"));
    }

    // The card writes into the register's record; the register keeps or
    // drops it according to how the card was left.
    void cardKeepsOrDropsTheRecord_data()
    {
        QTest::addColumn<QString>("command"); // "BitBtn1" Új, "button2" Javít
        QTest::addColumn<QString>("leave");   // the card's button, or "" for closing it otherwise
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("name");    // of the product the card showed

        // Új with Kész or plain closing keeps the new 00002 named "Dió", and Új with Mégsem drops
        // it. Javít renames 00001 on Kész and leaves it "Alma" on Mégsem.
        QTest::newRow("Új, Kész") << "BitBtn1" << "btenter" << QStringList{"00001", "00002"} << "Dió";
        QTest::newRow("Új, Mégsem") << "BitBtn1" << "btmegszakitas" << QStringList{"00001"} << "Alma";
        QTest::newRow("Új, closed otherwise") << "BitBtn1" << "" << QStringList{"00001", "00002"} << "Dió";
        QTest::newRow("Javít, Kész") << "button2" << "btenter" << QStringList{"00001"} << "Dió";
        QTest::newRow("Javít, Mégsem") << "button2" << "btmegszakitas" << QStringList{"00001"} << "Alma";
    }
    void cardKeepsOrDropsTheRecord()
    {
        QFETCH(QString, command);
        QFETCH(QString, leave);
        QFETCH(QStringList, codes);
        QFETCH(QString, name);
        addProducts({{"00001", "Alma"}});

        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                // The name box is overwritten with "Dió" and Enter is pressed, so the name has
                // passed the box's check before the card is left.
                shown.EditNEV->setFocus();
                shown.EditNEV->selectAll();
                testsupport::typeText(shown.EditNEV, QStringLiteral("Dió"));
                testsupport::pressEnter(shown.EditNEV);
                // An empty `leave` closes the card window directly, which the rows expect to keep
                // the record just like Kész.
                if (leave.isEmpty())
                    shown.close();
                else
                    testsupport::clickButton(&shown, leave);
            });
            testsupport::clickButton(fforaktar, command);
            // Focus may come back to the grid through queued events, so it is polled rather than
            // read once.
            QTRY_COMPARE(QApplication::focusWidget(), fforaktar->DBGrid1);
        });
        QCOMPARE(fforaktar->table1->state(), dbase::DataSetState::Browse);
        fforaktar->table1->setIndexName(QStringLiteral("kod"));
        QCOMPARE(column(*fforaktar->table1, "KOD"), codes);
        // The first record in "kod" order is the seed 00001. It keeps "Alma" when the card was
        // cancelled or was for a new record, and gets the typed name only on Javít with Kész.
        QCOMPARE(column(*fforaktar->table1, "NEV").first(), leave == "btmegszakitas" || command == "BitBtn1"
                                                                  ? QStringLiteral("Alma")
                                                                  : name);
        // With two codes, the new 00002 comes last and must carry the typed name.
        if (codes.size() == 2)
            QCOMPARE(column(*fforaktar->table1, "NEV").last(), name);
        // The global card pointer must be null again once the register window has been left.
        QCOMPARE(fcikkimp, nullptr); // freed
    }

    // A cancel mark left by one card does not reach the next one.
    void nextCommandForgetsAnEarlierCancel()
    {
        // Mégsem leaves muvelet as "xxx". The following Új with Kész must still store its record,
        // and a KOD column holding only 00002 shows the cancelled insert left nothing behind.
        newProduct(QStringLiteral("btmegszakitas"));
        QCOMPARE(fforaktar->muvelet, QStringLiteral("xxx"));
        newProduct(QStringLiteral("btenter"));
        QCOMPARE(column(*fforaktar->table1, "KOD"), QStringList{"00002"});
    }

    void changeOnAnEmptyRegisterAddsTheProduct()
    {
        registertest::inModal(*fforaktar, [] {
            auto card = testsupport::whenModal([](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                // On an empty register, Javít opens the card with an empty code box, and the code
                // typed there becomes the register's only record.
                QCOMPARE(shown.EditKOD->text(), QString());
                testsupport::typeText(shown.EditKOD, QStringLiteral("00777"));
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
            });
            testsupport::clickButton(fforaktar, QStringLiteral("button2"));
        });
        QCOMPARE(column(*fforaktar->table1, "KOD"), QStringList{"00777"});
        QCOMPARE(column(*fforaktar->table1, "NEV"), QStringList{QString()}); // no check unless the box is left
    }

    // The boxes that must not be left empty, and the one that only warns.
    void leavingABoxChecksIt_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");        // Enter or Tab
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");  // afterwards

        // The texts, trailing spaces included, must equal the boxes' messages exactly.
        QTest::newRow("VAT rate, Enter") << "DBCafa" << int(Qt::Key_Return) << "Az ÁFA kitöltése kötelezö [0,5,18,27] "
                                         << "DBCafa";
        QTest::newRow("VAT rate, Tab") << "DBCafa" << int(Qt::Key_Tab) << "Az ÁFA kitöltése kötelezö [0,5,18,27] "
                                       << "DBCafa";
        QTest::newRow("name, Enter") << "EditNEV" << int(Qt::Key_Return) << "A megnevezés kitöltése kötelezö.  "
                                     << "EditNEV";
        // An empty VTSZ box warns but lets focus move on to the price box. In the other rows,
        // focus stays on the emptied box.
        QTest::newRow("VTSZ code warns only")
            << "Edititjsztj" << int(Qt::Key_Return)
            << "A VTSZ-t ( termékazonositó számot ) kötelező a számlán megadni.  " << "Editeladar";
    }
    void leavingABoxChecksIt()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // One Ok is queued for the one message each row expects.
        ui::MessageBox::setNextAnswer(Answer::Ok);
        newProduct(QStringLiteral("btenter"), [&](Tfcikkimp &card) {
            auto *control = testsupport::findWidget<QWidget>(&card, box);
            control->setFocus();
            // The VAT rate box is a combo box, so it is emptied through its edit text.
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->clear();
            else
                static_cast<QComboBox *>(control)->setEditText(QString());
            testsupport::pressKey(control, Qt::Key(key));
            // Focus changes may be deferred, so the expected focus is polled.
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(texts(ui::MessageBox::shown()), QStringList{message});
            if (focus == box) {
                // Only emptiness counts: a rate outside the list passes.
                testsupport::typeText(control, QStringLiteral("12"));
                testsupport::pressKey(control, Qt::Key(key));
                QTRY_VERIFY(QApplication::focusWidget() != control);
                QCOMPARE(ui::MessageBox::shown().size(), 1);
            }
        });
    }

    // What each box of the card lets be typed, and what the product keeps.
    void cardInputLimits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");

        // Code 1234567 keeps 12345, unit "darabos" keeps "darab", the 14-digit VTSZ code keeps 12
        // digits and the 15-digit barcode keeps 13. Price and VAT rate keep what was typed.
        QTest::newRow("code") << "EditKOD" << "KOD" << "1234567" << "12345";
        QTest::newRow("name") << "EditNEV" << "NEV" << QString(55, u'ő') << QString(25, u'ő'); // 50 bytes
        QTest::newRow("unit") << "edmegyseg" << "MEGYSEG" << "darabos" << "darab";
        QTest::newRow("VTSZ code") << "Edititjsztj" << "ITJSZTJ" << "84713000123456" << "847130001234";
        QTest::newRow("barcode") << "cvonalkod" << "VONALKOD" << "599123456789012" << "5991234567890";
        QTest::newRow("price") << "Editeladar" << "ELADAR" << "1234,5" << "1234,5";
        QTest::newRow("VAT rate, free text") << "DBCafa" << "AFA" << "12" << "12";
    }
    void cardInputLimits()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        newProduct(QStringLiteral("btenter"), [&](Tfcikkimp &card) {
            auto *control = testsupport::findWidget<QWidget>(&card, box);
            control->setFocus();
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->clear();
            else
                static_cast<QComboBox *>(control)->setEditText(QString());
            testsupport::typeText(control, typed);
            // What the box shows is what the product keeps.
            const auto *edit = qobject_cast<QLineEdit *>(control);
            // Comparing the box right after typing shows the limit acts during typing. The record
            // field read after Kész must hold the same text.
            QCOMPARE(edit ? edit->text() : static_cast<QComboBox *>(control)->currentText(), stored);
        });
        QCOMPARE(current(*fforaktar->table1, field), stored);
    }

    // A VAT rate that is no number is refused with the conversion message
    // when the box is left: the numeric column never receives text.
    void aLetterAsVatRateIsRefused_data()
    {
        QTest::addColumn<QString>("leave"); // the card's button after the refusal
        QTest::addColumn<QString>("mended"); // typed over the letter before it, or ""
        QTest::addColumn<QString>("stored");
        QTest::newRow("mended, Kész") << "btenter" << "5" << "5";
        QTest::newRow("Mégsem") << "btmegszakitas" << "" << "27";
    }
    void aLetterAsVatRateIsRefused()
    {
        QFETCH(QString, leave);
        QFETCH(QString, mended);
        QFETCH(QString, stored);
        // The seed record carries AFA 27, which the Mégsem row expects to find unchanged in the
        // file.
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV", "AFA"}, {{"00001", "Alma", "27"}});
        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                shown.DBCafa->setFocus();
                shown.DBCafa->lineEdit()->selectAll();
                testsupport::typeText(shown.DBCafa, QStringLiteral("x"));
                // GoOn is queued just before Tab, the key that leaves the box and raises the
                // refusal.
                ui::MessageBox::setNextAnswer(Answer::GoOn);
                testsupport::pressKey(shown.DBCafa, Qt::Key_Tab);
                QCOMPARE(texts(ui::MessageBox::shown()), QStringList{QStringLiteral("„x” nem érvényes szám.")});
                QCOMPARE(ui::MessageBox::shown().front().kind, Kind::ErrorReport);
                // The refusal sends focus back to the rate box; this is polled because it may
                // arrive later.
                QTRY_COMPARE(QApplication::focusWidget(), shown.DBCafa);
                if (!mended.isEmpty()) {
                    // The mended row overwrites "x" with 5, after which Kész stores 5 without a
                    // further message, so the final count stays 1.
                    shown.DBCafa->lineEdit()->selectAll();
                    testsupport::typeText(shown.DBCafa, mended);
                }
                testsupport::clickButton(&shown, leave);
                QVERIFY(!shown.isVisible());
            });
            testsupport::clickButton(fforaktar, QStringLiteral("button2"));
        });
        // One message in all. AFA in cikktorzs.dbf is 5 after mending, or still the seed's 27
        // after Mégsem.
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("AFA")), QStringList{stored});
    }

    // "Mégsem" leaves the card without storing, whatever its boxes hold:
    // text the product would refuse, an empty name or VAT rate.
    void megsemAlwaysLeaves_data()
    {
        QTest::addColumn<QString>("command"); // "BitBtn1" Új, "button2" Javít
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("left");       // the box was left (and refused) before "Mégsem"

        // A price typed in letters on a new or an existing product, once with the refusal raised
        // by Tab before Mégsem, and the name or VAT rate emptied on an existing product.
        QTest::newRow("Új, a price in letters") << "BitBtn1" << "Editeladar" << "sok" << false;
        QTest::newRow("Javít, a price in letters") << "button2" << "Editeladar" << "sok" << false;
        QTest::newRow("Javít, a price in letters, refused first") << "button2" << "Editeladar" << "sok" << true;
        QTest::newRow("Javít, the name emptied") << "button2" << "EditNEV" << "" << false;
        QTest::newRow("Javít, the VAT rate emptied") << "button2" << "DBCafa" << "" << false;
    }
    void megsemAlwaysLeaves()
    {
        QFETCH(QString, command);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, left);
        // The seed fills all four fields the final checks read from cikktorzs.dbf.
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV", "AFA", "ELADAR"}, {{"00001", "Alma", "27", "120"}});
        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                auto *control = testsupport::findWidget<QWidget>(&shown, box);
                control->setFocus();
                auto *edit = qobject_cast<QLineEdit *>(control);
                (edit ? edit : static_cast<QComboBox *>(control)->lineEdit())->selectAll();
                // An empty `typed` means the selection is deleted, leaving the box empty.
                if (typed.isEmpty())
                    testsupport::pressKey(control, Qt::Key_Delete);
                else
                    testsupport::typeText(control, typed);
                // With `left`, Tab raises the refusal, answered by GoOn, and focus must stay on
                // the box before Mégsem is clicked.
                if (left) {
                    ui::MessageBox::setNextAnswer(Answer::GoOn);
                    testsupport::pressKey(control, Qt::Key_Tab);
                    QCOMPARE(ui::MessageBox::shown().size(), 1);
                    QTRY_VERIFY(control->hasFocus());
                }
                testsupport::clickButton(&shown, QStringLiteral("btmegszakitas"));
                QVERIFY(!shown.isVisible());
            });
            testsupport::clickButton(fforaktar, command);
            QVERIFY(card.handled());
        });
        // Only the row that left the box shows a message, so Mégsem itself raises none. In the
        // new-record row the file still holds only 00001, so the insert was dropped.
        QCOMPARE(ui::MessageBox::shown().size(), left ? 1 : 0);
        QCOMPARE(fforaktar->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("KOD")), QStringList{"00001"});
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("NEV")), QStringList{"Alma"});
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("AFA")), QStringList{"27"});
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("ELADAR")), QStringList{"120"});
    }

    // "Kész" with a price the product refuses: the message, and the card
    // stays open on the price so it can be mended; nothing typed is lost
    // behind the message.
    void refusedTextKeepsTheCardOpen_data()
    {
        QTest::addColumn<QString>("command"); // "BitBtn1" Új, "button2" Javít
        QTest::addColumn<QStringList>("codes");
        // Új expects the new 00002 beside the seed, and Javít the seed alone. In both, the last
        // ELADAR must be 1500.
        QTest::newRow("Új") << "BitBtn1" << QStringList{"00001", "00002"};
        QTest::newRow("Javít") << "button2" << QStringList{"00001"};
    }
    void refusedTextKeepsTheCardOpen()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, codes);
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV", "AFA", "ELADAR"}, {{"00001", "Alma", "27", "120"}});
        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                shown.Editeladar->setFocus();
                shown.Editeladar->selectAll();
                testsupport::typeText(shown.Editeladar, QStringLiteral("1500 Ft"));
                // A second answer: a refusal told twice fails the check below
                // instead of waiting for a click.
                ui::MessageBox::setNextAnswer(Answer::GoOn);
                ui::MessageBox::setNextAnswer(Answer::GoOn);
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
                QCOMPARE(texts(ui::MessageBox::shown()), QStringList{QStringLiteral("„1500 Ft” nem érvényes szám.")});
                QVERIFY(shown.isVisible());
                QTRY_COMPARE(QApplication::focusWidget(), shown.Editeladar);
                QCOMPARE(shown.Editeladar->text(), QStringLiteral("1500 Ft"));
                // Mending to "1500" lets the second Kész close the card. The second queued answer
                // stays unused, so the message count ends at 1.
                shown.Editeladar->selectAll();
                testsupport::typeText(shown.Editeladar, QStringLiteral("1500"));
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
                QVERIFY(!shown.isVisible());
            });
            testsupport::clickButton(fforaktar, command);
            QVERIFY(card.handled());
        });
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(fforaktar->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("KOD")), codes);
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("ELADAR")).last(),
                 QStringLiteral("1500"));
    }

    // Enter in the card's memo moves on to "Kész" and breaks the line where
    // the caret stands.
    void enterInTheMemoBreaksTheLineAtTheCaret_data()
    {
        // With left 0 the caret stays after "abc", giving "abc\n". One Left arrow puts it between
        // b and c, giving "ab\nc".
        QTest::addColumn<int>("left"); // Left arrows before Enter
        QTest::addColumn<QString>("stored");
        QTest::newRow("at the end") << 0 << "abc\n";
        QTest::newRow("inside the text") << 1 << "ab\nc";
    }
    void enterInTheMemoBreaksTheLineAtTheCaret()
    {
        QFETCH(int, left);
        QFETCH(QString, stored);
        addProducts({{"00001", "Alma"}});
        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                shown.DBMemo1->setFocus();
                testsupport::typeText(shown.DBMemo1, QStringLiteral("abc"));
                for (int i = 0; i < left; ++i)
                    testsupport::pressKey(shown.DBMemo1, Qt::Key_Left);
                testsupport::pressEnter(shown.DBMemo1);
                QCOMPARE(QApplication::focusWidget(), shown.btenter);
                // The memo is checked before Kész, and its stored INFORMACIO must then be the same
                // text.
                QCOMPARE(shown.DBMemo1->toPlainText(), stored);
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
            });
            testsupport::clickButton(fforaktar, QStringLiteral("button2"));
        });
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("INFORMACIO")),
                 QStringList{stored});
    }

    // Enter moves along the card's chain and the barcode's "ö" become zeros.
    void enterChainAndBarcodeFix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two ö") << "5ö99ö12abc" << "5099012abc";
        QTest::newRow("no ö") << "5999123" << "5999123";
    }
    void enterChainAndBarcodeFix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        newProduct(QStringLiteral("btenter"), [&](Tfcikkimp &card) {
            // The chain lists the focus order from the code box to Kész. The loop stops before the
            // last entry, so Enter is never pressed on Kész; newProduct clicks it instead.
            const QStringList chain{"EditKOD",     "EditNEV",    "DBCafa",    "edmegyseg", "Bbtitj",
                                    "Edititjsztj", "Editeladar", "cvonalkod", "DBMemo1",   "btenter"};
            // The VTSZ box is passed while empty, which raises its warning once, and this Ok
            // answers it.
            ui::MessageBox::setNextAnswer(Answer::Ok); // the VTSZ warning on the way
            for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
                QCOMPARE(QApplication::focusWidget()->objectName(), chain.at(i));
                // The barcode is typed only when focus reaches cvonalkod. Leaving it with Enter
                // turns each "ö" into "0", so "5ö99ö12abc" becomes "5099012abc".
                if (chain.at(i) == "cvonalkod")
                    testsupport::typeText(card.cvonalkod, typed);
                testsupport::pressEnter();
                QTRY_COMPARE(QApplication::focusWidget()->objectName(), chain.at(i + 1));
            }
            QCOMPARE(card.cvonalkod->text(), stored);
            // The replaced barcode is already in the record before Kész, and is still there
            // afterwards.
            QCOMPARE(current(*fforaktar->table1, "VONALKOD"), stored);
        });
        QCOMPARE(current(*fforaktar->table1, "VONALKOD"), stored);
    }

    // The ">" of the VTSZ code: the VTSZ register as a picker, opened on the
    // code in the box. Only a pick replaces it; leaving without one keeps
    // what was typed.
    void vtszPicker_data()
    {
        QTest::addColumn<QString>("box");    // the card's VTSZ box before ">"
        QTest::addColumn<QString>("opened"); // the register's current code at the show
        QTest::addColumn<QString>("keys");   // typed into its grid
        QTest::addColumn<QString>("leave");  // "pick button", "Enter", "Mégse", "Escape", "close box"
        QTest::addColumn<QString>("stored"); // the product's ITJSZTJ afterwards

        // Typed 9403 opens on 94031000, and a pick stores that code, while Mégse, Escape or the
        // close box keep 9403. 1234 matches no record and opens on 84713000, the first code.
        QTest::newRow("typed code, picked") << "9403" << "94031000" << "" << "pick button" << "94031000";
        QTest::newRow("typed code, Mégse keeps it") << "9403" << "94031000" << "" << "Mégse" << "9403";
        QTest::newRow("typed code, Escape keeps it") << "9403" << "94031000" << "" << "Escape" << "9403";
        QTest::newRow("typed code, close box keeps it") << "9403" << "94031000" << "" << "close box" << "9403";
        QTest::newRow("a code no record has, close box") << "1234" << "84713000" << "" << "close box" << "1234";
        // From 84713000 the Down arrow reaches 847130001234567, and Enter picks it. Only its first
        // 12 characters fit the product's field.
        QTest::newRow("moved on in the grid, Enter picks") << "8471" << "84713000" << "↓" << "Enter"
                                                           << "847130001234"; // the field keeps 12
        // An empty box opens on the first code, 84713000, and Mégse then keeps the box empty.
        QTest::newRow("empty box, picked") << "" << "84713000" << "" << "pick button" << "84713000";
        QTest::newRow("empty box, Mégse") << "" << "84713000" << "" << "Mégse" << "";
    }
    void vtszPicker()
    {
        QFETCH(QString, box);
        QFETCH(QString, opened);
        QFETCH(QString, keys);
        QFETCH(QString, leave);
        QFETCH(QString, stored);
        // Three VTSZ codes, the second longer than the product field. The index is set and the
        // table moved to its first record, so the starting record is known.
        registertest::addRecords(*itjsztj->table1, {"KOD", "NEV"},
                                 {{"84713000", "Számítógép"}, {"847130001234567", "Hosszú kódú gép"},
                                  {"94031000", "Bútor"}});
        itjsztj->table1->setIndexName(QStringLiteral("ckod"));
        itjsztj->table1->first();
        addProducts({{"00001", "Alma"}});

        registertest::inModal(*fforaktar, [&] {
            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                shown.Edititjsztj->setFocus();
                shown.Edititjsztj->selectAll();
                testsupport::typeText(shown.Edititjsztj, box);
                // Leaving an empty VTSZ box for Bbtitj raises the warning, so an Ok is queued for
                // it.
                if (box.isEmpty())
                    ui::MessageBox::setNextAnswer(Answer::Ok); // an empty VTSZ box warns when left
                // Armed before Bbtitj is clicked. Inside, the register must be in picker form,
                // opened on `opened`, with focus on its grid, before the keys and the chosen way
                // of leaving are applied.
                auto picker = testsupport::whenModal([&](QWidget &) {
                    QCOMPARE(current(*itjsztj->table1, "KOD"), opened);
                    QCOMPARE(itjsztj->button1->text(), QStringLiteral("Kiválasztás"));
                    QVERIFY(itjsztj->button2->isVisible());
                    QCOMPARE(QApplication::focusWidget(), itjsztj->DBGrid1);
                    for (const QChar c : keys) {
                        if (c == u'↓')
                            testsupport::pressKey(itjsztj->DBGrid1, Qt::Key_Down);
                        else
                            testsupport::typeText(itjsztj->DBGrid1, QString(c));
                    }
                    registertest::leavePicker(*itjsztj, leave);
                    QVERIFY(!itjsztj->isVisible());
                });
                testsupport::clickButton(&shown, QStringLiteral("Bbtitj"));
                QVERIFY(picker.handled());
                // Focus comes back to the card's VTSZ box, polled, and the box holds the picked or
                // kept code.
                QTRY_COMPARE(QApplication::focusWidget(), shown.Edititjsztj);
                QCOMPARE(shown.Edititjsztj->text(), stored);
                // An empty result warns again when Kész leaves the box, so a second Ok is queued.
                if (stored.isEmpty())
                    ui::MessageBox::setNextAnswer(Answer::Ok);
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
            });
            testsupport::clickButton(fforaktar, QStringLiteral("button2"));
        });
        QCOMPARE(registertest::stored(QStringLiteral("cikktorzs.dbf"), QStringLiteral("ITJSZTJ")), QStringList{stored});
        // The register is no picker any more.
        QCOMPARE(itjsztj->button1->text(), QStringLiteral("Kilépés"));
        // isVisibleTo is used because the register window is hidden by now, which makes isVisible
        // false for every child. isVisibleTo reads the button's own hidden state.
        QVERIFY(!itjsztj->button2->isVisibleTo(itjsztj));
    }

    void grossPrice_data()
    {
        QTest::addColumn<QString>("afa");
        QTest::addColumn<double>("price");
        QTest::addColumn<QVariant>("gross"); // invalid: no value
        QTest::addColumn<QString>("cell");

        // The gross price is the price times (1 + rate/100): 1000 at 27 % gives 1270, and 99.9 at
        // 5 % gives 104.895, shown rounded as "104,90". With no rate there is no value and the
        // cell is empty.
        QTest::newRow("27 %") << "27" << 1000.0 << QVariant(1270.0) << "1270,00";
        QTest::newRow("5 %") << "5" << 99.9 << QVariant(104.895) << "104,90";
        QTest::newRow("0 %") << "0" << 250.0 << QVariant(250.0) << "250,00";
        QTest::newRow("no rate") << "" << 1000.0 << QVariant() << "";
        // Only a file written elsewhere holds one: the program refuses it.
        QTest::newRow("a letter") << "x" << 1000.0 << QVariant(0.0) << "0,00";
    }
    void grossPrice()
    {
        QFETCH(QString, afa);
        QFETCH(double, price);
        QFETCH(QVariant, gross);
        QFETCH(QString, cell);
        // The price is written with a decimal comma, so 99.9 gives "99,9".
        const QString priceText = QString::number(price).replace('.', ',');
        // A letter rate is put into cikktorzs.dbf by writeProductWithLetterRate, so a new
        // StartedProgram is built with that helper as its setup.
        if (afa == "x")
            m_program = std::make_unique<registertest::StartedProgram>([&] { writeProductWithLetterRate(priceText); });
        else
            registertest::addRecords(*fforaktar->table1, {"KOD", "AFA", "ELADAR"}, {{"00001", afa, priceText}});
        // AFA reads back as its raw text, "x" included.
        QCOMPARE(current(*fforaktar->table1, "AFA"), afa);
        const QVariant value = fforaktar->table1brutto_egysegar1->value();
        QCOMPARE(value.isValid(), gross.isValid());
        if (gross.isValid())
            QCOMPARE(value.toDouble(), gross.toDouble());
        // Grid column 5 shows the gross price and column 4 the price, both with two decimals and a
        // decimal comma, so 99.9 shows as "99,90".
        QCOMPARE(fforaktar->DBGrid1->cellText(0, 5), cell);
        QCOMPARE(fforaktar->DBGrid1->cellText(0, 4), QString::number(price, 'f', 2).replace('.', ','));
    }

    // Enter in the search box searches its text again, from the grid.
    void enterInTheSearchBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::newRow("found") << "Cs" << "Cs" << "00003";
        QTest::newRow("not found") << "ABC" << "" << "00001";
    }
    void enterInTheSearchBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, box);
        QFETCH(QString, code);
        addProducts({{"00001", "Alma"}, {"00002", "Bab"}, {"00003", "Csavar"}});
        registertest::inModal(*fforaktar, [&] {
            // Typing alone leaves the cursor on 00001. Enter then searches the text from the grid:
            // "Cs" finds 00003 and stays in the box, while "ABC" finds nothing, is cleared and
            // leaves the cursor on 00001.
            fforaktar->betuk->setFocus();
            testsupport::typeText(fforaktar->betuk, text);
            QCOMPARE(current(*fforaktar->table1, "KOD"), QStringLiteral("00001")); // typing there searches nothing
            testsupport::pressEnter(fforaktar->betuk);
            QCOMPARE(QApplication::focusWidget(), fforaktar->DBGrid1);
            QCOMPARE(fforaktar->betuk->text(), box);
            QCOMPARE(current(*fforaktar->table1, "KOD"), code);
        });
    }

    // "Nyomtat": the list template over the register's table, in its current
    // order, with the gross price, previewed before it is printed.
    void printTheList()
    {
        // Two products without rate or price, then 00003 with AFA 27 and price 100, which gives a
        // gross price of 127,00.
        addProducts({{"00002", "Bab"}, {"00001", "Alma"}});
        registertest::addRecords(*fforaktar->table1, {"KOD", "NEV", "AFA", "ELADAR"},
                                 {{"00003", "Csavar", "27", "100"}});
        // The template prints KOD, NEV and the gross price field. Records without a rate print an
        // empty gross price, as in "00001 | Alma | ".
        registertest::writeListTemplate(QStringLiteral("raklistakod.lrf"), {"KOD", "NEV", "brutto_egysegar"});
        QStringList printed;
        registertest::inModal(*fforaktar, [&] {
            testsupport::typeText(fforaktar->DBGrid1, QStringLiteral("C")); // code order from now on
            auto preview = testsupport::whenModal([&](QWidget &window) {
                printed = registertest::preparedTexts(window);
                static_cast<QDialog &>(window).close();
            });
            testsupport::clickButton(fforaktar, QStringLiteral("BitBtn3"));
            QVERIFY(preview.handled());
        });
        QCOMPARE(printed, QStringList({"Lista ", "00001 | Alma | ", "00002 | Bab | ", "00003 | Csavar | 127,00"}));
        // The report's variable "soka" must exist but hold no value.
        QVERIFY(fforaktar->frreport->variableNames().contains(QStringLiteral("soka")));
        QVERIFY(!fforaktar->frreport->variable(QStringLiteral("soka")).isValid());
        QCOMPARE(current(*fforaktar->table1, "KOD"), QStringLiteral("00003")); // the cursor is back
    }

    void printWithoutTheTemplate()
    {
        // No template was written, so the one message box is an ErrorReport naming
        // raklistakod.lrf, answered by the queued GoOn.
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        registertest::inModal(*fforaktar, [] { testsupport::clickButton(fforaktar, QStringLiteral("BitBtn3")); });
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, Kind::ErrorReport);
        QVERIFY2(ui::MessageBox::lastText().contains(QStringLiteral("raklistakod.lrf")),
                 qPrintable(ui::MessageBox::lastText()));
    }
};

int main(int argc, char **argv)
{
    // Runs the product tests under one ui::Application and returns qExec's failure count.
    ui::Application app(argc, argv);
    TestProducts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_products.moc"
