// The rules behind every invoice: numbering, the paid mark, the figures and
// their rounding, the VAT labels, the print labels and the scanner's barcode
// text.
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceEntry.h"
#include "invoicing/InvoiceTotals.h"
#include "platform/format/Formats.h"

#include <QLocale>
#include <QTest>

// Each private slot is one test run by the Qt Test framework in declaration order; a slot ending
// in _data fills the table of rows that its namesake reads with QFETCH, one run per row.
class TestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The C locale is fixed before any test so that results which format or parse numbers and
        // dates do not follow the machine's locale; the date settings go back to their
        // default-constructed value for the same reason.
        QLocale::setDefault(QLocale::c());
        format::setDateSettings({});
    }

    // Each row gives the greatest invoice number on file, the aktev year and the number nextNumber
    // must return. The year comes from aktev and the five-digit serial is the greatest one plus
    // one, so 2012-00041 with 2013 gives 2013-00042.
    void numbering_data()
    {
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("aktev");
        QTest::addColumn<QString>("expected"); // empty: refused

        // With nothing on file, the first number is serial 00001 of the aktev year.
        QTest::newRow("empty table") << QString() << "2012" << "2012-00001";
        QTest::newRow("after the seed") << "2012-00001" << "2012" << "2012-00002";
        QTest::newRow("new year keeps the serial") << "2012-00041" << "2013" << "2013-00042";
        // A blank inside the serial counts as no serial and restarts at 00001, while a letter
        // there throws (see serialThatIsNoNumberFails).
        QTest::newRow("blank serial") << "2012- 0041" << "2012" << "2012-00001";
        QTest::newRow("last serial") << "2012-99998" << "2012" << "2012-99999";
        // The serial has five digits, so 99999 is the last one; going past it is refused rather
        // than widened.
        QTest::newRow("past the last serial") << "2012-99999" << "2012" << QString();
        // A greatest number whose year is later than aktev is refused, whatever its serial.
        QTest::newRow("year set back") << "2013-00042" << "2012" << QString();
        QTest::newRow("year set back, serial ahead") << "2013-00042" << "2011" << QString();
    }

    void numbering()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, aktev);
        QFETCH(QString, expected);
        // An empty expected number marks a row where nextNumber must throw NumberingRefused; the
        // early return keeps the comparison below from running on that row.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(invoicing::NumberingRefused, invoicing::nextNumber(greatest, aktev));
            return;
        }
        QCOMPARE(invoicing::nextNumber(greatest, aktev), expected);
    }

    void serialThatIsNoNumberFails()
    {
        // Unlike a blank, a letter in the serial makes the conversion fail with
        // format::ConversionError, not NumberingRefused.
        QVERIFY_THROWS_EXCEPTION(format::ConversionError, invoicing::nextNumber(QStringLiteral("2012-0A001"),
                                                                                QStringLiteral("2012")));
    }

    // The mark is F when the invoice has a paid date or its payment mode is exactly Készpénz;
    // otherwise it is empty.
    void paidMark_data()
    {
        QTest::addColumn<QDate>("paid");
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QString>("mark");

        QTest::newRow("no date, transfer") << QDate() << "Átutalás" << "";
        QTest::newRow("no date, cash") << QDate() << "Készpénz" << "F";
        QTest::newRow("no date, card") << QDate() << "Bankkártya" << "";
        QTest::newRow("paid, transfer") << QDate(2013, 5, 2) << "Átutalás" << "F";
        // 1900-01-01 is read as no paid date, so a transfer with it gets no mark, while cash still
        // does.
        QTest::newRow("wrongly typed date") << QDate(1900, 1, 1) << "Átutalás" << "";
        QTest::newRow("wrongly typed date, cash") << QDate(1900, 1, 1) << "Készpénz" << "F";
        // The payment mode is compared case-sensitively.
        QTest::newRow("lower-case k is no cash") << QDate() << "készpénz" << "";
    }

    void paidMark()
    {
        QFETCH(QDate, paid);
        QFETCH(QString, fizmod);
        QFETCH(QString, mark);
        QCOMPARE(invoicing::paidMark(paid, fizmod), mark);
    }

    // Only the yyyy.MM.dd form is read; any other form, an impossible date, an empty string or
    // letters yield no date.
    void dateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: no date
        QTest::newRow("short date format") << "2012.04.30" << QDate(2012, 4, 30);
        QTest::newRow("another form") << "30.04.2012" << QDate();
        QTest::newRow("impossible day") << "2026.13.45" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("letters") << "xyz" << QDate();
    }

    void dateFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // value_or maps an empty optional to an invalid QDate, so one column covers both outcomes.
        QCOMPARE(invoicing::dateFromText(text).value_or(QDate()), date);
    }

    // Money rounds halves away from zero, also where the binary form of a
    // decimal half lies just below it (149.985, 1.005).
    void roundingHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("12.5") << 12.5 << 0 << 13.0;
        QTest::newRow("13.5") << 13.5 << 0 << 14.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -3.0;
        // Fractions other than a half round to the nearest value: 27.108 goes down to 27 and 100.6
        // up to 101.
        QTest::newRow("27.108") << 27.108 << 0 << 27.0;
        QTest::newRow("100.6") << 100.6 << 0 << 101.0;
        // The product is computed at run time, so the test sees the double that 1.5 * 99.99 really
        // gives, not the literal 149.985.
        QTest::newRow("149.985 to cents") << 1.5 * 99.99 << 2 << 149.99;
        QTest::newRow("1.005 to cents") << 1.005 << 2 << 1.01;
        QTest::newRow("-0.005 to cents") << -0.005 << 2 << -0.01;
        // A value just below a half rounds down: 0.004999 gives 0.
        QTest::newRow("0.004999 to cents") << 0.004999 << 2 << 0.0;
        // 3 * 133.33 is 399.99 in decimal, which becomes 400 in whole forints.
        QTest::newRow("399.99 to forints") << 3 * 133.33 << 0 << 400.0;
    }

    void roundingHalvesAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(invoicing::roundMoney(value, decimals), rounded);
    }

    // Cash is paid in multiples of 5 forints: 1 and 2 down, 3 and 4 up,
    // 6 and 7 down, 8 and 9 up.
    void cashRounding_data()
    {
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("paid");
        // The table is indexed by the last digit of 260 + last: 261 and 262 fall to 260, 263 to
        // 267 land on 265, and 268 and 269 rise to 270.
        const double expected[] = {260, 260, 260, 265, 265, 265, 265, 265, 270, 270};
        for (int last = 0; last < 10; ++last)
            QTest::addRow("26%d", last) << 260.0 + last << expected[last];
        // Negative amounts mirror the positive ones: -262 goes to -260 and -263 to -265.
        QTest::newRow("a reversal") << -262.0 << -260.0;
        QTest::newRow("a reversal up") << -263.0 << -265.0;
        QTest::newRow("nothing") << 0.0 << 0.0;
    }

    void cashRounding()
    {
        QFETCH(double, gross);
        QFETCH(double, paid);
        QCOMPARE(invoicing::cashRounded(gross), paid);
    }

    // The figures of an invoice: exact line values summed per rate, each
    // rate's net rounded once, its VAT from that net, its gross their sum,
    // and the totals the sums of the rows.
    void figures_data()
    {
        // A line's columns are quantity, unit price and rate, but figures() builds each LineAmount
        // in the order rate, quantity, unit price.
        QTest::addColumn<QList<QVariantList>>("lines"); // quantity, unit price, rate
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<QVariantList>>("rows"); // rate, net, VAT, gross
        QTest::addColumn<QVariantList>("totals");      // net, VAT, gross

        // In forints, 3 × 133.33 = 399.99 nets 400, with 27% VAT of 108 and a gross of 508. 1.5 ×
        // 99.99 = 149.985 nets 150 with VAT 27. 7 × 10.55 = 73.85 nets 74, whose 5% VAT of 3.7
        // rounds to 4. 1234.567 nets 1235. The totals are 1859, 139 and 1998.
        const QList<QVariantList> fourRates{{3, 133.33, 27}, {1.5, 99.99, 18}, {7, 10.55, 5}, {1, 1234.567, 0}};
        QTest::newRow("four rates in forints")
            << fourRates << 0
            << QList<QVariantList>{{27, 400, 108, 508}, {18, 150, 27, 177}, {5, 74, 4, 78}, {0, 1235, 0, 1235}}
            << QVariantList{1859, 139, 1998};
        // To cents the nets are 399.99, 149.99, 73.85 and 1234.57, and VAT comes from those
        // rounded nets. For example, 27% of 399.99 is 107.9973, giving 108.00, and 5% of 73.85 is
        // 3.6925, giving 3.69.
        QTest::newRow("four rates in cents")
            << fourRates << 2
            << QList<QVariantList>{{27, 399.99, 108.0, 507.99},
                                   {18, 149.99, 27.0, 176.99},
                                   {5, 73.85, 3.69, 77.54},
                                   {0, 1234.57, 0, 1234.57}}
            << QVariantList{1858.4, 138.69, 1997.09};
        QTest::newRow("a reversal mirrors its invoice")
            << QList<QVariantList>{{-3, 133.33, 27}, {-1.5, 99.99, 18}, {-7, 10.55, 5}, {-1, 1234.567, 0}} << 0
            << QList<QVariantList>{{27, -400, -108, -508}, {18, -150, -27, -177}, {5, -74, -4, -78}, {0, -1235, 0, -1235}}
            << QVariantList{-1859, -139, -1998};
        // Summed first, three lines of 0.4 give 1.2, which rounds to 1, whereas rounding each line
        // would give 0. Its 27% VAT of 0.27 rounds to 0.
        QTest::newRow("lines of one rate summed before rounding")
            << QList<QVariantList>{{1, 0.4, 27}, {1, 0.4, 27}, {1, 0.4, 27}} << 0
            << QList<QVariantList>{{27, 1, 0, 1}} << QVariantList{1, 0, 1};
        // 5% of 50 is exactly 2.5, which rounds away from zero to 3.
        QTest::newRow("a VAT of half a forint")
            << QList<QVariantList>{{1, 50, 5}} << 0 << QList<QVariantList>{{5, 50, 3, 53}} << QVariantList{50, 3, 53};
        QTest::newRow("euro lines at no VAT")
            << QList<QVariantList>{{1, 239.8, 0}, {1, 25, 0}} << 2 << QList<QVariantList>{{0, 264.8, 0, 264.8}}
            << QVariantList{264.8, 0, 264.8};
        // Rate 20 is missing from the rate list passed to invoiceTotals, yet its line still gets a
        // row of its own; rate 25 is in that list but has no lines and gets no row.
        QTest::newRow("a rate without a field of its own")
            << QList<QVariantList>{{1, 100, 20}, {1, 10, 0}} << 0
            << QList<QVariantList>{{20, 100, 20, 120}, {0, 10, 0, 10}} << QVariantList{110, 20, 130};
        // Lines worth nothing, including a zero quantity at a nonzero price, produce no row at
        // all, and the totals are zero.
        QTest::newRow("blank lines")
            << QList<QVariantList>{{0, 0, 0}, {0, 12.5, 27}} << 0 << QList<QVariantList>{} << QVariantList{0, 0, 0};
    }

    void figures()
    {
        QFETCH(QList<QVariantList>, lines);
        QFETCH(int, decimals);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QVariantList, totals);
        std::vector<invoicing::LineAmount> amounts;
        for (const QVariantList &line : lines)
            amounts.push_back({line[2].toInt(), line[0].toDouble(), line[1].toDouble()});
        // The settings hold the rate list, the decimals and a cash-rounding flag, which is off
        // here; cash rounding is tested in payable().
        const invoicing::Totals figures = invoicing::invoiceTotals(amounts, {{0, 5, 18, 25, 27}, decimals, false});
        QList<QVariantList> actual;
        for (const invoicing::RateRow &row : figures.rows)
            actual.append({row.rate, row.net, row.vat, row.gross});
        // The row counts are compared first so that the indexing below stays within both lists.
        QCOMPARE(actual.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(actual[i][0].toInt(), rows[i][0].toInt());
            for (int j = 1; j < 4; ++j)
                QCOMPARE(actual[i][j].toDouble(), rows[i][j].toDouble());
        }
        QCOMPARE((QVariantList{figures.net, figures.vat, figures.gross}),
                 (QVariantList{totals[0].toDouble(), totals[1].toDouble(), totals[2].toDouble()}));
    }

    // The payable: the gross, rounded to 0 or 5 forints for cash when the
    // rule says so; never for a transfer, never in cents.
    void payable_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("cashRounding");
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<double>("payable");
        QTest::newRow("cash, rounding on") << 0 << true << "Készpénz" << 260.0;
        QTest::newRow("cash, rounding off") << 0 << false << "Készpénz" << 262.0;
        QTest::newRow("transfer, rounding on") << 0 << true << "Átutalás" << 262.0;
        QTest::newRow("card, rounding on") << 0 << true << "Bankkártya" << 262.0;
        // With two decimals the gross is left as it is, even for cash with the rule on.
        QTest::newRow("cents") << 2 << true << "Készpénz" << 262.0;
    }

    void payable()
    {
        QFETCH(int, decimals);
        QFETCH(bool, cashRounding);
        QFETCH(QString, fizmod);
        QFETCH(double, payable);
        // One line at rate 0, quantity 1 and price 262 gives a gross of 262, so the cases differ
        // only in decimals, flag and payment mode.
        const invoicing::Totals figures = invoicing::invoiceTotals({{0, 1, 262}}, {{0}, decimals, cashRounding});
        QCOMPARE(figures.gross, 262.0);
        QCOMPARE(figures.payable(fizmod), payable);
        // cashRounding reports payable minus gross: -2 for the rounded cash case and 0 for the
        // others.
        QCOMPARE(figures.cashRounding(fizmod), payable - 262.0);
    }

    // Forints at an exchange rate: the currency amounts to the cent times the
    // rate, each rounded to whole forints; the gross their sum.
    void forints_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QList<double>>("forints"); // net, VAT, gross
        QTest::newRow("euro cents") << 264.8 << 0.0 << 392.5 << QList<double>{103934, 0, 103934};
        // 0.01 at 50 is 0.5 forint for both net and VAT, and each rounds to 1. The gross is their
        // sum, 2, not 0.02 × 50 rounded to 1.
        QTest::newRow("half a forint up") << 0.01 << 0.01 << 50.0 << QList<double>{1, 1, 2};
        // -100.4 × 300.25 = -30145.1 gives -30145, and -27.11 × 300.25 = -8139.7775 gives -8140;
        // the gross is their sum, -38285.
        QTest::newRow("a reversal") << -100.4 << -27.11 << 300.25 << QList<double>{-30145, -8140, -38285};
        QTest::newRow("whole euros of an older invoice") << 100.0 << 27.0 << 300.0 << QList<double>{30000, 8100, 38100};
        // A zero rate gives zero forints for every amount.
        QTest::newRow("no rate") << 100.0 << 27.0 << 0.0 << QList<double>{0, 0, 0};
    }

    void forints()
    {
        QFETCH(double, net);
        QFETCH(double, vat);
        QFETCH(double, rate);
        QFETCH(QList<double>, forints);
        const invoicing::ForintAmounts amounts = invoicing::inForints(net, vat, rate);
        QCOMPARE((QList<double>{amounts.net, amounts.vat, amounts.gross}), forints);
    }

    void vatLabels()
    {
        // A rate of 0 is printed as TAM, and a one-digit rate is padded with a leading blank to
        // the three-character width of the two-digit labels.
        QCOMPARE(invoicing::vatLabel(0), QStringLiteral("TAM"));
        QCOMPARE(invoicing::vatLabel(5), QStringLiteral(" 5%"));
        QCOMPARE(invoicing::vatLabel(18), QStringLiteral("18%"));
        QCOMPARE(invoicing::vatLabel(27), QStringLiteral("27%"));
        // Rates outside the rate list used in figures() still get a plain percentage label.
        QCOMPARE(invoicing::vatLabel(25), QStringLiteral("25%"));
        QCOMPARE(invoicing::vatLabel(20), QStringLiteral("20%"));
    }

    void copyLabels_data()
    {
        QTest::addColumn<double>("counter");
        QTest::addColumn<qint32>("copies");
        QTest::addColumn<QString>("label");

        const QString E = QStringLiteral(" Eredeti példány.");
        const auto P = [](int k) { return QStringLiteral("%1. példány.").arg(k); };
        const auto H = [](int k) { return QStringLiteral("%1. hiteles másolat.").arg(k); };
        // Rows are the print counter 0 to 3 and columns the configured copies 1 to 3. When the
        // counter is below the copies, counter 0 gives the original and counter k the k-th copy.
        // Otherwise the label is certified copy number counter - copies + 1, so counter 3 with 2
        // copies gives the second certified copy.
        const QList<QList<QString>> table{{E, E, E}, {H(1), P(1), P(1)}, {H(2), H(1), P(2)}, {H(3), H(2), H(1)}};
        for (int counter = 0; counter < 4; ++counter) {
            for (int copies = 1; copies <= 3; ++copies) {
                QTest::addRow("counter %d, %d copies", counter, copies)
                    << double(counter) << copies << table[counter][copies - 1];
            }
        }
        // The same rule holds for zero or negative copies: counter 0 with 0 copies gives certified
        // copy 1, and with -1 copies it gives certified copy 2.
        QTest::newRow("no copies configured") << 0.0 << 0 << H(1);
        QTest::newRow("negative copies") << 0.0 << -1 << H(2);
    }

    void copyLabels()
    {
        QFETCH(double, counter);
        QFETCH(qint32, copies);
        QFETCH(QString, label);
        QCOMPARE(invoicing::copyLabel(counter, copies), label);
    }

    void printTexts()
    {
        QCOMPARE(invoicing::copiesLine(2), QStringLiteral("Készült 2 példányban."));
        QCOMPARE(invoicing::reversalReference(QStringLiteral("2012-00007")),
                 QStringLiteral("Ez a 2012-00007 számla stornója"));
    }

    void scannedBarcodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        // Every ö in the typed text becomes 0, wherever it stands, and every other character is
        // kept.
        QTest::newRow("every ö a zero") << "599ö123ö5" << "599012305";
        QTest::newRow("leading") << "ööö1" << "0001";
        QTest::newRow("nothing to replace") << "5991234" << "5991234";
        // 121 typed characters come back as 101: the zero followed by the first 100 ones.
        QTest::newRow("long tail cut to 100 bytes")
            << QStringLiteral("ö") + QString(120, QLatin1Char('1')) << QStringLiteral("0") + QString(100, QLatin1Char('1'));
    }

    void scannedBarcodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QCOMPARE(invoicing::scannedBarcode(typed), searched);
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
