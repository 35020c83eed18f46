// The domestic invoice register: numbering, new invoice, change, reversal,
// the line transfer, the payment date and the derived amounts, driven
// through its buttons with the entry window answered inside its modal show.
#include "data/SettingsValues.h"
#include "invoicing/InvoiceRules.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "tests/invoicing/InvoiceTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QCalendarWidget>
#include <QToolButton>
#include <QTest>

using invoicetest::Line;

namespace {

// Builds the header record that invoicetest::addInvoice stores, with a fixed buyer, tax number and
// ordering document around the given number. The payment method defaults to "Átutalás", a non-cash
// method, and the date to 2012.03.15. The reversal test relies on these values: it expects the
// buyer's name and tax number to be copied and the "R-1" ordering document not to be.
QVariantMap header(const QString &kod, const QString &fizmod = QStringLiteral("Átutalás"),
                   const QString &datum = QStringLiteral("2012.03.15"))
{
    return {{QStringLiteral("KOD"), kod},
            {QStringLiteral("FIZMOD"), fizmod},
            {QStringLiteral("DATUM"), datum},
            {QStringLiteral("AVKOD"), QStringLiteral("00012")},
            {QStringLiteral("AVNEV1"), QStringLiteral("Őrző Árpád")},
            {QStringLiteral("AVCIM"), QStringLiteral("Fő utca 1.")},
            {QStringLiteral("AVADOSZAM"), QStringLiteral("11111111-2-33")},
            {QStringLiteral("RENDMOD"), QStringLiteral("R-1")}};
}

// Makes count invoice lines where line i has the code i padded to five digits (3 gives "00003"),
// the name "Tétel 3", quantity i and unit price 100. lines(3) therefore stores quantities "1",
// "2", "3" worth (1+2+3)*100 = 600 in all, which is where the 600 and 400 totals below come from.
QList<Line> lines(int count)
{
    QList<Line> result;
    // Counting starts at 1 so that no generated line has quantity 0, the value that removes a line
    // when an invoice is changed.
    for (int i = 1; i <= count; ++i)
        result.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Tétel %1").arg(i), double(i), 100});
    return result;
}

// Returns one field of a work table as strings, one per row in row order, with an empty list for
// an empty table. The field is looked up once, and its value is read inside withRow's callback for
// each row index from 0 to rowCount()-1.
QStringList workColumn(dbase::Table &work, const QString &field)
{
    QStringList values;
    const dbase::Field *source = work.fieldByName(field);
    for (int row = 0; row < work.rowCount(); ++row)
        work.withRow(row, [&] { values.append(source->asString()); });
    return values;
}

} // namespace

// Each test function, and each data row, runs against a freshly started register. The assertions
// inspect the globals eladasok, the register window, and szamlaimp1, the entry window, which must
// be null whenever a command is expected to open no entry.
class TestRegister : public QObject
{
    Q_OBJECT

    std::unique_ptr<invoicetest::StartedRegister> m_started;

private Q_SLOTS:
    void initTestCase() { invoicetest::initTestCase(); }
    // Runs before every test function and data row. The register is started first and message
    // boxes are answered after it; the loops below call answerBoxes again after
    // ui::MessageBox::clear().
    void init()
    {
        m_started = std::make_unique<invoicetest::StartedRegister>();
        invoicetest::answerBoxes();
    }
    // Destroying the started register after every row keeps invoices and settings from one row out
    // of the next.
    void cleanup() { m_started.reset(); }

    // Holds the invoice numbers already stored, the current year setting and the number a new
    // invoice must take. In the "a new year" row the greatest serial is 00041, so year 2013 gives
    // "2013-00042": the serial carries on from the greatest stored one and does not restart at the
    // new year.
    void newInvoiceTakesTheNextNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("aktev");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty register") << QStringList() << "2012" << "2012-00001";
        QTest::newRow("after the seed") << QStringList{"2012-00001"} << "2012" << "2012-00002";
        QTest::newRow("a new year") << QStringList{"2012-00040", "2012-00041"} << "2013" << "2013-00042";
    }

    // Checks that the new-invoice command opens the entry window in insert mode. The window must
    // show the next number, the cash method, today's date in all three date boxes and 80 numbered
    // blank rows. Once a line is typed and the window left, the number must be appended to the
    // stored list, marked EGYEDIVEVO, and the register back in browse state on it.
    void newInvoiceTakesTheNextNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, aktev);
        QFETCH(QString, expected);
        for (const QString &kod : stored)
            invoicetest::addInvoice(header(kod));
        // The year is set after the seed invoices are stored and before the command runs, so the
        // number is derived from the year in force when the command is given.
        settings::aktev = aktev;
        const QString today = format::dateToStr(QDate::currentDate());
        // The first callback triggers the command that shows the entry window modally, and the
        // second runs while that modal show is under way. With no third argument the window is
        // left the default way; the close-box test passes Leave::CloseBox instead.
        invoicetest::inEntry([] { eladasok->BitBtn2Click(); }, [&](Tszamlaimp1 &entry) {
            QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Insert);
            QCOMPARE(eladasok->muvelet, QStringLiteral("INS"));
            QCOMPARE(eladasok->table1KOD->asString(), expected);
            QCOMPARE(eladasok->table1FIZMOD->asString(), QStringLiteral("Készpénz"));
            QCOMPARE(entry.DBcfizmod->text(), QStringLiteral("Készpénz"));
            QCOMPARE(entry.dbe_szamlakelte->text(), today);
            QCOMPARE(entry.dbe_teljdat->text(), today);
            QCOMPARE(entry.dbe_fizhat->text(), today);
            // 80 blank rows to type into, numbered 1 to 80.
            QCOMPARE(entry.table1->rowCount(), 80);
            QCOMPARE(entry.DBGrid1->cellText(0, 0), QStringLiteral("1"));
            QCOMPARE(entry.DBGrid1->cellText(79, 0), QStringLiteral("80"));
            // Gives the invoice one typed line to store before the window is left.
            invoicetest::typeALine(entry);
        });
        // The new number must come after every seed number in the stored order.
        QCOMPARE(invoicetest::storedNumbers(), stored + QStringList{expected});
        QVERIFY(invoicetest::storedHeader(expected, QStringLiteral("EGYEDIVEVO")).toBool());
        QCOMPARE(eladasok->table1KOD->asString(), expected);
        QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
    }

    // Opens the new-invoice entry twice and cancels it both times. The second round must propose
    // "2012-00010" again, which shows that the cancelled first round used up no number. After each
    // cancel, muvelet reads "xxx", only the seed invoice is stored and the cursor is back on it.
    void abandonedInvoiceConsumesNoNumber()
    {
        invoicetest::addInvoice(header(QStringLiteral("2012-00009")));
        for (int round = 0; round < 2; ++round) {
            invoicetest::inEntry([] { eladasok->BitBtn2Click(); }, [](Tszamlaimp1 &entry) {
                QCOMPARE(eladasok->table1KOD->asString(), QStringLiteral("2012-00010"));
                testsupport::clickButton(&entry, QStringLiteral("BitBtn2")); // "Mégsem"
            });
            QCOMPARE(eladasok->muvelet, QStringLiteral("xxx"));
            QCOMPARE(invoicetest::storedNumbers(), QStringList{"2012-00009"});
            QCOMPARE(eladasok->table1KOD->asString(), QStringLiteral("2012-00009"));
        }
    }

    // A year set back below the greatest number, and a serial past 99999,
    // would repeat a number: the user is told, and nothing is appended.
    void numberThatWouldRepeatIsRefused_data()
    {
        // Two cases, each with the greatest stored number and the current year. With "2013-00042"
        // and year 2012 the new number would fall in a year behind the greatest one. With
        // "2012-99999" the next serial, 100000, no longer fits the five digits.
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("aktev");
        QTest::newRow("year set back") << "2013-00042" << "2012";
        QTest::newRow("serial used up") << "2012-99999" << "2012";
    }

    // Both the new-invoice command and the reversal command must refuse. Each must show exactly
    // one message naming the greatest number, stay in browse state, store nothing and open no
    // entry window.
    void numberThatWouldRepeatIsRefused()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, aktev);
        invoicetest::addInvoice(header(greatest), lines(1));
        settings::aktev = aktev;
        // The boxes are cleared and answered again before each command, so the count of one
        // message holds for each command on its own.
        for (const auto command : {&Teladasok::BitBtn2Click, &Teladasok::BitBtn5Click}) {
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            (eladasok->*command)();
            QCOMPARE(ui::MessageBox::shown().size(), 1);
            QVERIFY2(ui::MessageBox::lastText().contains(greatest), qPrintable(ui::MessageBox::lastText()));
            QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
            QCOMPARE(invoicetest::storedNumbers(), QStringList{greatest});
            QVERIFY(!szamlaimp1);
        }
        // The refused reversal must leave the one line of lines(1) with its quantity of 1
        // unchanged.
        QCOMPARE(invoicetest::storedLines(greatest, QStringLiteral("KESZLET")), QStringList{"1"});
    }

    // Only the cash method gives an invoice a payment date, equal to its invoice date 2012.03.15.
    // An invalid QDate in the transfer and card rows means no payment is stored.
    void cashRule_data()
    {
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QDate>("paid");
        QTest::newRow("cash") << "Készpénz" << QDate(2012, 3, 15);
        QTest::newRow("transfer") << "Átutalás" << QDate();
        QTest::newRow("card") << "Bankkártya" << QDate();
    }

    // Types the payment method into the combo box and the invoice date into its box, then moves
    // focus to the order box. Moving focus is what writes the date box, and it has to happen
    // before the line is typed and the window left.
    void cashRule()
    {
        QFETCH(QString, fizmod);
        QFETCH(QDate, paid);
        invoicetest::inEntry([] { eladasok->BitBtn2Click(); }, [&](Tszamlaimp1 &entry) {
            entry.DBcfizmod->setFocus();
            entry.DBcfizmod->lineEdit()->selectAll();
            testsupport::typeText(entry.DBcfizmod, fizmod);
            entry.dbe_szamlakelte->setFocus(); // leaving the box writes it
            entry.dbe_szamlakelte->selectAll();
            testsupport::typeText(entry.dbe_szamlakelte, QStringLiteral("2012.03.15"));
            entry.Dbe_rendmod->setFocus();
            invoicetest::typeALine(entry);
        });
        // The number is "2012-00001" because each row starts on an empty register.
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00001"), QStringLiteral("FIZMOD")).toString(), fizmod);
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00001"), QStringLiteral("TELJESITVE")).toDate(), paid);
        // The computed column table1cteljesitve reads "F" when a payment date is recorded and is
        // empty when none is.
        QCOMPARE(eladasok->table1cteljesitve->asString(), paid.isValid() ? QStringLiteral("F") : QString());
    }

    // An invoice date that is no date cannot give a cash invoice its payment
    // date; the invoice is kept all the same, with its lines, and the user told.
    void cashInvoiceWithBadDateIsKept()
    {
        // A new invoice starts as cash. Its date is set straight on the header field to text that
        // cannot be a date, bypassing the entry box, and the first work row gets quantity 2 at
        // price 10. The invoice and its line must still be stored, with no payment date and a
        // message quoting the bad text.
        invoicetest::inEntry([] { eladasok->BitBtn2Click(); }, [](Tszamlaimp1 &entry) {
            eladasok->table1DATUM->setAsString(QStringLiteral("2012.13.45"));
            entry.table1->first();
            entry.table1->edit();
            entry.table1KESZLET->setAsFloat(2);
            entry.table1EGYSEGAR->setAsFloat(10);
            entry.table1->post();
        });
        QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(invoicetest::storedNumbers(), QStringList{"2012-00001"});
        QVERIFY(invoicetest::storedHeader(QStringLiteral("2012-00001"), QStringLiteral("TELJESITVE")).isNull());
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00001"), QStringLiteral("KESZLET")), QStringList{"2"});
        QVERIFY(ui::MessageBox::lastText().contains(QStringLiteral("2012.13.45")));
    }

    // Sets the lock mark LEZARVA to "L". The change command must then show only the locked
    // message, open no entry window, leave the register in browse state and keep both stored
    // lines.
    void lockedInvoiceIsNotChanged()
    {
        QVariantMap locked = header(QStringLiteral("2012-00003"));
        locked.insert(QStringLiteral("LEZARVA"), QStringLiteral("L"));
        invoicetest::addInvoice(locked, lines(2));
        eladasok->BitBtn4Click();
        QCOMPARE(invoicetest::shownTexts(), QStringList{"A számla lezárva, nem módosítható."});
        QVERIFY(!szamlaimp1);
        QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00003"), QStringLiteral("KESZLET")),
                 (QStringList{"1", "2"}));

        // Its remark can still be changed through the memo and the navigator.
        eladasok->DBMemo1->setFocus();
        // Typing into the memo and pressing the navigator's Post button is what stores MEGJEGYZES;
        // the lock does not block it.
        testsupport::typeText(eladasok->DBMemo1, QStringLiteral("Postán küldve"));
        eladasok->DBNavigator2->button(ui::DBNavigator::Post)->click();
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00003"), QStringLiteral("MEGJEGYZES")).toString(),
                 QStringLiteral("Postán küldve"));
    }

    // Opens the change command, which must put muvelet at "MOD" and the header in edit state. It
    // then alters the buyer's name and the first line's quantity and cancels with BitBtn2. The
    // stored name and the quantities 1, 2, 3 must come back unchanged.
    void changeAbandonedKeepsHeaderAndLines()
    {
        invoicetest::addInvoice(header(QStringLiteral("2012-00004")), lines(3));
        invoicetest::inEntry([] { eladasok->BitBtn4Click(); }, [](Tszamlaimp1 &entry) {
            QCOMPARE(eladasok->muvelet, QStringLiteral("MOD"));
            QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Edit);
            eladasok->table1->fieldByName(QStringLiteral("AVNEV1"))->setAsString(QStringLiteral("Más Vevő"));
            entry.table1->first();
            entry.table1->edit();
            entry.table1KESZLET->setAsFloat(9);
            entry.table1->post();
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00004"), QStringLiteral("AVNEV1")).toString(),
                 QStringLiteral("Őrző Árpád"));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00004"), QStringLiteral("KESZLET")),
                 (QStringList{"1", "2", "3"}));
    }

    // A line set to quantity 0 goes, with the padding; the rest are stored
    // again under the invoice's number and date. A cash invoice is paid on
    // its date again, replacing a date recorded by hand.
    void changeReplacesTheLines()
    {
        QVariantMap cash = header(QStringLiteral("2012-00005"), QStringLiteral("Készpénz"), QStringLiteral("2012.05.06"));
        cash.insert(QStringLiteral("TELJESITVE"), QDate(2012, 6, 1));
        invoicetest::addInvoice(cash, lines(3));
        invoicetest::inEntry([] { eladasok->BitBtn4Click(); }, [](Tszamlaimp1 &entry) {
            // first then next puts the cursor on the second work row, the line "00002", which is
            // the one that must disappear.
            entry.table1->first();
            entry.table1->next();
            entry.table1->edit();
            entry.table1KESZLET->setAsFloat(0);
            entry.table1->post();
        });
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00005"), QStringLiteral("CIKKSZAM")),
                 (QStringList{"00001", "00003"}));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00005"), QStringLiteral("DATUM")),
                 (QStringList{"2012.05.06", "2012.05.06"}));
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00005"), QStringLiteral("TELJESITVE")).toDate(),
                 QDate(2012, 5, 6));
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00005"), QStringLiteral("SZAMLFT")).toDouble(), 400.0);
    }

    // The work table has max(count, 80) rows: 0 or 3 lines are padded to 80, and 85 lines are kept
    // whole rather than cut.
    void linesArePaddedToEightyRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("no lines") << 0 << 80;
        QTest::newRow("three lines") << 3 << 80;
        QTest::newRow("eighty-five lines") << 85 << 85;
    }

    // Each work row, padding included, must carry the invoice's number in KOD. Only the first
    // count rows may have an item code. Cancel leaves without storing, so the padding never
    // reaches the file.
    void linesArePaddedToEightyRows()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        invoicetest::addInvoice(header(QStringLiteral("2012-00006")), lines(count));
        invoicetest::inEntry([] { eladasok->BitBtn4Click(); }, [&](Tszamlaimp1 &entry) {
            QCOMPARE(entry.table1->rowCount(), rows);
            const QStringList codes = workColumn(*entry.table1, QStringLiteral("CIKKSZAM"));
            const QStringList numbers = workColumn(*entry.table1, QStringLiteral("KOD"));
            QCOMPARE(numbers, QStringList(rows, QStringLiteral("2012-00006")));
            for (int i = 0; i < rows; ++i)
                QCOMPARE(codes[i].isEmpty(), i >= count);
            testsupport::clickButton(&entry, QStringLiteral("BitBtn2"));
        });
    }

    // The invoice being reversed is locked, paid by transfer, has a second name line and a total
    // of 800 = (2+1+5)*100. Storing "2012-00012" as well makes the greatest serial 12, so the
    // reversal must take "2012-00013".
    void reversalNegatesTheLines()
    {
        QVariantMap reversed = header(QStringLiteral("2012-00007"), QStringLiteral("Átutalás"));
        reversed.insert(QStringLiteral("AVNEV2"), QStringLiteral("Második sor"));
        reversed.insert(QStringLiteral("LEZARVA"), QStringLiteral("L"));
        reversed.insert(QStringLiteral("SZAMLFT"), 800);
        invoicetest::addInvoice(reversed, {{QStringLiteral("00001"), QStringLiteral("Alma"), 2, 100},
                                           {QStringLiteral("00002"), QStringLiteral("Körte"), 1, 100},
                                           {QStringLiteral("00003"), QStringLiteral("Szilva"), 5, 100}});
        invoicetest::addInvoice(header(QStringLiteral("2012-00012")));
        // The reversal command works on the invoice under the cursor, so the cursor is put back on
        // "2012-00007" after the later invoice was added.
        eladasok->table1->first(); // the reversed invoice
        const QString today = format::dateToStr(QDate::currentDate());
        // Inside the entry, the reversal must be a new insert pointing back through STORNO to
        // "2012-00007". It must carry the original's buyer, method and tax number, take today's
        // date and leave the ordering document empty.
        invoicetest::inEntry([] { eladasok->BitBtn5Click(); }, [&](Tszamlaimp1 &entry) {
            QCOMPARE(eladasok->muvelet, QStringLiteral("INS"));
            QCOMPARE(eladasok->table1KOD->asString(), QStringLiteral("2012-00013"));
            QCOMPARE(eladasok->table1STORNO->asString(), QStringLiteral("2012-00007"));
            QCOMPARE(entry.DBEvevonev->text(), QStringLiteral("Őrző Árpád"));
            QCOMPARE(entry.DBcfizmod->text(), QStringLiteral("Átutalás"));
            QCOMPARE(entry.dbe_szamlakelte->text(), today);
            // The buyer's tax number is carried over; the originating document and the totals are not.
            QCOMPARE(eladasok->table1->fieldByName(QStringLiteral("AVADOSZAM"))->asString(), QStringLiteral("11111111-2-33"));
            QVERIFY(entry.Dbe_rendmod->text().isEmpty());
            QCOMPARE(entry.table1->rowCount(), 80);
        });
        const QString kod = QStringLiteral("2012-00013");
        // Stored quantities must be the original ones negated in the same order. The total must be
        // -800, and the lock mark must not be carried over to the reversal.
        QCOMPARE(invoicetest::storedLines(kod, QStringLiteral("KESZLET")), (QStringList{"-2", "-1", "-5"}));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("AVNEV2")).toString(), QStringLiteral("Második sor"));
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("SZAMLFT")).toDouble(), -800.0);
        QVERIFY(invoicetest::storedHeader(kod, QStringLiteral("LEZARVA")).toString().isEmpty());
        // The reversed invoice is unchanged.
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET")),
                 (QStringList{"2", "1", "5"}));
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00007"), QStringLiteral("SZAMLFT")).toDouble(), 800.0);
    }

    // With 85 lines the entry must hold all 85 rows and store all 85 negated, from -1 to -85,
    // under "2012-00009", the number after "2012-00008".
    void reversalOfEightyFiveLines()
    {
        invoicetest::addInvoice(header(QStringLiteral("2012-00008")), lines(85));
        invoicetest::inEntry([] { eladasok->BitBtn5Click(); }, [](Tszamlaimp1 &entry) {
            QCOMPARE(entry.table1->rowCount(), 85);
        });
        const QStringList negated = invoicetest::storedLines(QStringLiteral("2012-00009"), QStringLiteral("KESZLET"));
        QCOMPARE(negated.size(), 85);
        QCOMPARE(negated.first(), QStringLiteral("-1"));
        QCOMPARE(negated.last(), QStringLiteral("-85"));
    }

    // Closing the entry window by its close box keeps the invoice without the
    // clean-up of "Kész": the lines still go under the new number only, and
    // the empty rows are not stored.
    void closeBoxFilesLinesUnderTheNewNumber()
    {
        // Reverses three lines and closes the window with the close box, doing nothing inside it.
        // The negated lines must go under the new "2012-00008" only, and the original's lines stay
        // as they were. The stored total must be -(1+2+3)*100 = -600.
        invoicetest::addInvoice(header(QStringLiteral("2012-00007")), lines(3));
        invoicetest::inEntry([] { eladasok->BitBtn5Click(); }, [](Tszamlaimp1 &) {}, invoicetest::Leave::CloseBox);
        QCOMPARE(invoicetest::storedNumbers(), (QStringList{"2012-00007", "2012-00008"}));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00008"), QStringLiteral("KESZLET")),
                 (QStringList{"-1", "-2", "-3"}));
        QCOMPARE(invoicetest::storedLines(QStringLiteral("2012-00007"), QStringLiteral("KESZLET")),
                 (QStringList{"1", "2", "3"}));
        // The stored totals agree with the stored lines.
        QCOMPARE(invoicetest::storedHeader(QStringLiteral("2012-00008"), QStringLiteral("SZAMLFT")).toDouble(), -600.0);
    }

    // With no invoice, the commands that need one say so and store nothing.
    void emptyRegister()
    {
        // The register's grid must have no rows. Each command in the list must then show exactly
        // the no-invoice message, with the boxes cleared and answered again before each one.
        QCOMPARE(eladasok->DBGrid2->model()->rowCount(), 0);
        for (const auto command : {&Teladasok::BitBtn4Click, &Teladasok::BitBtn5Click, &Teladasok::BitBtn7Click,
                                   &Teladasok::BitBtn3Click, &Teladasok::BitBtn6Click}) {
            ui::MessageBox::clear();
            invoicetest::answerBoxes();
            (eladasok->*command)();
            QCOMPARE(invoicetest::shownTexts(), QStringList{"Nincs kiállított számla."});
        }
        // Typing a payment date with no invoice starts no header record.
        eladasok->show();
        eladasok->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(eladasok));
        eladasok->DBE_teljesitve->setFocus();
        testsupport::typeText(eladasok->DBE_teljesitve, QStringLiteral("2012.04.30"));
        eladasok->DBMemo1->setFocus();
        QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
        QVERIFY(eladasok->table1->isEmpty());
        QVERIFY(invoicetest::storedNumbers().isEmpty());
        QVERIFY(!szamlaimp1);
    }

    // The payment box: a date records the payment, an emptied box clears it,
    // and a text that is no date is refused with a message, the recorded
    // payment kept. Only the payment date ever changes.
    void paymentBox_data()
    {
        // Each row gives the payment method, the payment date already recorded and the text typed
        // into the payment box. It also gives the date that must then be stored, the grid's
        // payment mark in column 7 and whether the refusal message must appear. In the "emptied,
        // cash" row the date is cleared yet the mark stays "F", so for a cash invoice the mark
        // does not follow the stored date alone.
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QDate>("recorded");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("refused");
        const QDate paid(2012, 5, 2);
        QTest::newRow("a date") << "Átutalás" << QDate() << "2012.04.30" << QDate(2012, 4, 30) << "F" << false;
        QTest::newRow("another date") << "Átutalás" << paid << "2012.04.30" << QDate(2012, 4, 30) << "F" << false;
        QTest::newRow("another form") << "Átutalás" << paid << "30.04.2012" << paid << "F" << true;
        QTest::newRow("an impossible date") << "Átutalás" << paid << "2026.13.45" << paid << "F" << true;
        QTest::newRow("letters, unpaid") << "Átutalás" << QDate() << "xyz" << QDate() << "" << true;
        QTest::newRow("emptied") << "Átutalás" << paid << "" << QDate() << "" << false;
        QTest::newRow("emptied, cash") << "Készpénz" << paid << "" << QDate() << "F" << false;
    }

    // Stores one invoice with the given method and payment and snapshots its whole record. It then
    // retypes the payment box and leaves it by focusing the memo, which is when the text is
    // checked and written.
    void paymentBox()
    {
        QFETCH(QString, fizmod);
        QFETCH(QDate, recorded);
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        QFETCH(QString, mark);
        QFETCH(bool, refused);
        const QString kod = QStringLiteral("2012-00011");
        QVariantMap invoice = header(kod, fizmod);
        invoice.insert(QStringLiteral("TELJESITVE"), recorded);
        invoicetest::addInvoice(invoice, lines(1));
        const QVariantMap before = invoicetest::storedInvoice(kod);
        eladasok->show();
        eladasok->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(eladasok));
        // The payment box takes at most 12 characters.
        QCOMPARE(eladasok->DBE_teljesitve->maxLength(), 12);
        invoicetest::retype(eladasok->DBE_teljesitve, typed);
        eladasok->DBMemo1->setFocus();
        if (refused) {
            // The refusal message quotes the typed text, and a carriage return separates its two
            // sentences.
            QCOMPARE(invoicetest::shownTexts(),
                     QStringList{QStringLiteral("„%1” nem érvényes dátum. A fizetés dátumát éééé.hh.nn alakban írja be; ha "
                                                "a számla nincs kifizetve, törölje a mezőt.\rA számla korábbi fizetési "
                                                "dátuma megmaradt.")
                                     .arg(typed)});
        } else {
            QVERIFY(ui::MessageBox::shown().isEmpty());
        }
        // After leaving, the box must show the stored date in the register's date format, or
        // nothing when no date is stored.
        QCOMPARE(eladasok->DBE_teljesitve->text(), stored.isValid() ? format::dateToStr(stored) : QString());
        QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("TELJESITVE")).toDate(), stored);
        QCOMPARE(eladasok->DBGrid2->cellText(0, 7), mark);
        QCOMPARE(eladasok->table1->state(), dbase::DataSetState::Browse);
        // The stored record may differ only in TELJESITVE, reported as "FIELD: old -> new" with
        // ISO dates. An invalid date prints as empty text, as in "TELJESITVE: 2012-05-02 -> ".
        QStringList changes;
        if (stored != recorded)
            changes.append(QStringLiteral("TELJESITVE: %1 -> %2").arg(recorded.toString(Qt::ISODate), stored.toString(Qt::ISODate)));
        QCOMPARE(invoicetest::differences(before, invoicetest::storedInvoice(kod)), changes);
    }

    // A payment date of 1900.01.01, which files written earlier hold for a
    // mistyped date, still reads as unpaid, and leaving its box as it is
    // keeps it.
    void paymentDateOfEarlierFiles()
    {
        // The invoice holds 1900.01.01 as its payment date, and the grid's mark must be empty from
        // the start. Entering the payment box and leaving it untouched must show no message, keep
        // the mark empty and leave every stored field, that date included, as it was.
        const QString kod = QStringLiteral("2012-00011");
        QVariantMap invoice = header(kod);
        invoice.insert(QStringLiteral("TELJESITVE"), QDate(1900, 1, 1));
        invoicetest::addInvoice(invoice, lines(1));
        const QVariantMap before = invoicetest::storedInvoice(kod);
        QCOMPARE(eladasok->DBGrid2->cellText(0, 7), QString());
        eladasok->show();
        eladasok->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(eladasok));
        eladasok->DBE_teljesitve->setFocus();
        eladasok->DBMemo1->setFocus();
        QVERIFY(ui::MessageBox::shown().isEmpty());
        QCOMPARE(eladasok->DBGrid2->cellText(0, 7), QString());
        QCOMPARE(invoicetest::differences(before, invoicetest::storedInvoice(kod)), QStringList());
    }

    // "Beérkezett": the calendar stands on the recorded payment date (today
    // when there is none), shows the month and the year; OK records the
    // chosen day, Cancel changes nothing.
    void paymentCalendar_data()
    {
        // Each row gives the payment already recorded, the dialog button pressed, the day the
        // calendar must open on and the payment stored afterwards. Every use picks 2011.01.01,
        // which is what OK stores. A recorded 1900.01.01 opens on today, and Cancel keeps it.
        QTest::addColumn<QDate>("recorded");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("opensOn");
        QTest::addColumn<QDate>("stored");
        const QDate today = QDate::currentDate();
        const QDate paid(2012, 5, 2);
        const QDate chosen(2011, 1, 1);
        QTest::newRow("unpaid, Cancel") << QDate() << "cancelButton" << today << QDate();
        QTest::newRow("unpaid, OK") << QDate() << "okButton" << today << chosen;
        QTest::newRow("paid, Cancel") << paid << "cancelButton" << paid << paid;
        QTest::newRow("paid, OK") << paid << "okButton" << paid << chosen;
        QTest::newRow("earlier file's 1900.01.01, Cancel") << QDate(1900, 1, 1) << "cancelButton" << today
                                                           << QDate(1900, 1, 1);
    }

    // Uses the payment calendar twice on one invoice and checks that nothing but TELJESITVE
    // differs from the snapshot at the end.
    void paymentCalendar()
    {
        QFETCH(QDate, recorded);
        QFETCH(QString, button);
        QFETCH(QDate, opensOn);
        QFETCH(QDate, stored);
        const QString kod = QStringLiteral("2012-00011");
        QVariantMap invoice = header(kod);
        invoice.insert(QStringLiteral("TELJESITVE"), recorded);
        invoicetest::addInvoice(invoice, lines(1));
        const QVariantMap before = invoicetest::storedInvoice(kod);
        // Twice: the second use stands on what the first left, never on a
        // day chosen and cancelled.
        for (int use = 0; use < 2; ++use) {
            // A stored date counts as a payment only if it is valid and from 2000 on, so
            // 1900.01.01 counts as none. In "paid, OK" the first use opens on 2012.05.02 and
            // stores 2011.01.01, and the second then opens on 2011.01.01. In "unpaid, Cancel" both
            // uses open on today.
            const bool recordedNow = stored.isValid() && stored.year() >= 2000;
            // The modal handler is registered before BitBtn7Click shows the dialog, and it answers
            // the dialog while it is shown. handled() then confirms the handler actually ran.
            auto calendar = testsupport::whenModal([&](QWidget &window) {
                auto *days = window.findChild<QCalendarWidget *>();
                QVERIFY(days);
                QCOMPARE(days->selectedDate(), use == 0 ? opensOn : (recordedNow ? stored : QDate::currentDate()));
                QVERIFY(days->isNavigationBarVisible());
                days->setSelectedDate(QDate(2011, 1, 1));
                testsupport::clickButton(&window, button);
            });
            eladasok->BitBtn7Click();
            QVERIFY(calendar.handled());
            QCOMPARE(invoicetest::storedHeader(kod, QStringLiteral("TELJESITVE")).toDate(), stored);
        }
        QStringList changes;
        if (stored != recorded)
            changes.append(QStringLiteral("TELJESITVE: %1 -> %2").arg(recorded.toString(Qt::ISODate), stored.toString(Qt::ISODate)));
        QCOMPARE(invoicetest::differences(before, invoicetest::storedInvoice(kod)), changes);
        // The mark follows the same rule as recordedNow: "F" only for a valid payment date from
        // 2000 on.
        QCOMPARE(eladasok->table1cteljesitve->asString(), stored.isValid() && stored.year() >= 2000 ? QStringLiteral("F") : QString());
    }

    // When a cash invoice is changed to another payment method, the payment
    // date the cash rule gave it goes with it; a payment recorded on another
    // day stays, and so does everything else.
    void cashInvoiceChangedToAnotherMethod_data()
    {
        // Each row gives the method the invoice is entered with, the payment then recorded, the
        // method it is changed to and the stored differences expected. The payment goes only when
        // a cash invoice paid on its own date, 2012.03.15, leaves cash. A later payment, a
        // non-cash start or staying cash keep it.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QDate>("recorded");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("changes");
        const QDate invoiced(2012, 3, 15);
        QTest::newRow("cash to transfer") << "Készpénz" << invoiced << "Átutalás"
                                          << QStringList{"FIZMOD: Készpénz -> Átutalás", "TELJESITVE: 2012-03-15 -> "};
        QTest::newRow("cash to card") << "Készpénz" << invoiced << "Bankkártya"
                                      << QStringList{"FIZMOD: Készpénz -> Bankkártya", "TELJESITVE: 2012-03-15 -> "};
        QTest::newRow("cash, paid another day") << "Készpénz" << QDate(2012, 4, 2) << "Átutalás"
                                                << QStringList{"FIZMOD: Készpénz -> Átutalás"};
        QTest::newRow("transfer, paid that day") << "Átutalás" << invoiced << "Bankkártya"
                                                 << QStringList{"FIZMOD: Átutalás -> Bankkártya"};
        QTest::newRow("cash stays cash") << "Készpénz" << invoiced << "Készpénz" << QStringList();
    }

    // enterInvoice creates the invoice through the entry window and returns its number. The
    // payment date is then set straight on the header table, and the record is snapshotted before
    // the method is changed.
    void cashInvoiceChangedToAnotherMethod()
    {
        QFETCH(QString, from);
        QFETCH(QDate, recorded);
        QFETCH(QString, to);
        QFETCH(QStringList, changes);
        const QString kod = invoicetest::enterInvoice({{QStringLiteral("FIZMOD"), from},
                                                       {QStringLiteral("DATUM"), QStringLiteral("2012.03.15")}});
        eladasok->table1->edit();
        eladasok->table1TELJESITVE->setAsDate(recorded);
        eladasok->table1->post();
        const QVariantMap before = invoicetest::storedInvoice(kod);
        invoicetest::inEntry([] { eladasok->BitBtn4Click(); }, [&](Tszamlaimp1 &entry) {
            entry.DBcfizmod->setFocus();
            entry.DBcfizmod->lineEdit()->selectAll();
            testsupport::typeText(entry.DBcfizmod, to);
            // Moving focus to the order box writes the combo box's new method before the window is
            // left.
            entry.Dbe_rendmod->setFocus();
        });
        QCOMPARE(invoicetest::differences(before, invoicetest::storedInvoice(kod)), changes);
        // Every row records a payment, so the mark is empty only in the rows where two differences
        // show the payment date was removed.
        QCOMPARE(eladasok->table1cteljesitve->asString(), changes.size() == 2 ? QString() : QStringLiteral("F"));
    }

    // With header totals of 100 net and 27 tax, the gross is 127. Per rate, the tax maps keyed by
    // rate give 27% of the 1000 base = 270 (total 1270), 5% of 200 = 10 (total 210), and 0 on the
    // 50 base (total 50). The grid's column 4 shows the tax value with two decimals.
    void derivedAmounts()
    {
        QVariantMap amounts = header(QStringLiteral("2012-00020"));
        amounts.insert(QStringLiteral("SZAMLFT"), 100);
        amounts.insert(QStringLiteral("AFA_ERTEK"), 27);
        amounts.insert(QStringLiteral("ALAP27"), 1000);
        amounts.insert(QStringLiteral("ALAP5"), 200);
        amounts.insert(QStringLiteral("ALAP0"), 50);
        invoicetest::addInvoice(amounts, {{QStringLiteral("00001"), QStringLiteral("Alma"), 2, 100, 27},
                                          {QStringLiteral("00002"), QStringLiteral("Körte"), 2, 100, 25},
                                          {QStringLiteral("00003"), QStringLiteral("Szilva"), 1, 10, 0}});
        QCOMPARE(eladasok->table1brutto_ertek->asFloat(), 127.0);
        QCOMPARE(eladasok->table1brutto_ertek->displayText(), QStringLiteral("127.00"));
        QCOMPARE(eladasok->table1afa.value(27)->asFloat(), 270.0);
        QCOMPARE(eladasok->table1ossz.value(27)->asFloat(), 1270.0);
        QCOMPARE(eladasok->table1afa.value(5)->asFloat(), 10.0);
        QCOMPARE(eladasok->table1ossz.value(5)->asFloat(), 210.0);
        QCOMPARE(eladasok->table1afa.value(0)->asFloat(), 0.0);
        QCOMPARE(eladasok->table1ossz.value(0)->asFloat(), 50.0);
        QCOMPARE(eladasok->DBGrid2->cellText(0, 4), QStringLiteral("27.00"));

        // Line values: 2*100 = 200 with a gross of 200*1.27 = 254 at "27%", then 200*1.25 = 250 at
        // "25%". The 0% line's rate shows as "TAM". The first row of DBGrid1 shows its value in
        // column 6 and its unit price in column 5.
        eladasok->table2->first();
        QCOMPARE(eladasok->table2ertek->displayText(), QStringLiteral("200.00"));
        QCOMPARE(eladasok->table2brutto_ertek->displayText(), QStringLiteral("254.00"));
        QCOMPARE(eladasok->table2cafa->asString(), QStringLiteral("27%"));
        eladasok->table2->next();
        QCOMPARE(eladasok->table2cafa->asString(), QStringLiteral("25%"));
        QCOMPARE(eladasok->table2brutto_ertek->asFloat(), 250.0);
        eladasok->table2->next();
        QCOMPARE(eladasok->table2cafa->asString(), QStringLiteral("TAM"));
        QCOMPARE(eladasok->DBGrid1->cellText(0, 6), QStringLiteral("200.00"));
        QCOMPARE(eladasok->DBGrid1->cellText(0, 5), QStringLiteral("100.00"));
    }

    // A unit price shows the decimals it has, up to six, so that it
    // multiplies out to the line's value beside it.
    void unitPriceShowsItsDecimals_data()
    {
        // Each row gives a unit price, its expected display and the expected value of 7 pieces,
        // shown with two decimals. For example, 1234.567*7 = 8641.969 shows "8641.97", and
        // 2.12345678 is shown to six decimals as "2.123457", with 7 pieces worth 14.864… shown
        // "14.86". Prices with fewer decimals still show at least two, so 12.5 shows "12.50".
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<QString>("valueText"); // of 7 pieces
        QTest::newRow("whole") << 100.0 << "100.00" << "700.00";
        QTest::newRow("one decimal") << 12.5 << "12.50" << "87.50";
        QTest::newRow("three decimals") << 1234.567 << "1234.567" << "8641.97";
        QTest::newRow("six decimals") << 0.123456 << "0.123456" << "0.86";
        QTest::newRow("more than six") << 2.12345678 << "2.123457" << "14.86";
    }

    // Stores one line of 7 pieces at the given price and 27% tax, and reads the first grid row's
    // unit price (column 5) and value (column 6).
    void unitPriceShowsItsDecimals()
    {
        QFETCH(double, price);
        QFETCH(QString, priceText);
        QFETCH(QString, valueText);
        invoicetest::addInvoice(header(QStringLiteral("2012-00020")),
                                {{QStringLiteral("00001"), QStringLiteral("Alma"), 7, price, 27}});
        QCOMPARE(eladasok->DBGrid1->cellText(0, 5), priceText);
        QCOMPARE(eladasok->DBGrid1->cellText(0, 6), valueText);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestRegister. Because
// that Q_OBJECT class is declared in this .cpp file, the generated moc file has to be included
// here.
QTEST_MAIN(TestRegister)
#include "tst_register.moc"
