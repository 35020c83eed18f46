// The rules behind every invoice: numbering, the paid mark, rounding, the
// VAT labels, the print labels and the scanner's barcode text.
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceEntry.h"
#include "platform/format/Formats.h"

#include <QLocale>
#include <QTest>

class TestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        format::setDateSettings({});
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("aktev");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("empty table") << QString() << "2012" << "2012-00001";
        QTest::newRow("after the seed") << "2012-00001" << "2012" << "2012-00002";
        QTest::newRow("new year keeps the serial") << "2012-00041" << "2013" << "2013-00042";
        QTest::newRow("blank serial") << "2012- 0041" << "2012" << "2012-00001";
        QTest::newRow("last serial") << "2012-99998" << "2012" << "2012-99999";
        QTest::newRow("past the last serial") << "2012-99999" << "2012" << QString();
        QTest::newRow("year set back") << "2013-00042" << "2012" << QString();
        QTest::newRow("year set back, serial ahead") << "2013-00042" << "2011" << QString();
    }

    void numbering()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, aktev);
        QFETCH(QString, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(invoicing::NumberingRefused, invoicing::nextNumber(greatest, aktev));
            return;
        }
        QCOMPARE(invoicing::nextNumber(greatest, aktev), expected);
    }

    void serialThatIsNoNumberFails()
    {
        QVERIFY_THROWS_EXCEPTION(format::ConversionError, invoicing::nextNumber(QStringLiteral("2012-0A001"),
                                                                                QStringLiteral("2012")));
    }

    void paidMark_data()
    {
        QTest::addColumn<QDate>("paid");
        QTest::addColumn<QString>("fizmod");
        QTest::addColumn<QString>("mark");

        QTest::newRow("no date, transfer") << QDate() << "Átutalás" << "";
        QTest::newRow("no date, cash") << QDate() << "Készpénz" << "F";
        QTest::newRow("no date, card") << QDate() << "Bankkártya" << "";
        QTest::newRow("paid, transfer") << QDate(2013, 5, 2) << "Átutalás" << "F";
        QTest::newRow("wrongly typed date") << QDate(1900, 1, 1) << "Átutalás" << "";
        QTest::newRow("wrongly typed date, cash") << QDate(1900, 1, 1) << "Készpénz" << "F";
        QTest::newRow("lower-case k is no cash") << QDate() << "készpénz" << "";
    }

    void paidMark()
    {
        QFETCH(QDate, paid);
        QFETCH(QString, fizmod);
        QFETCH(QString, mark);
        QCOMPARE(invoicing::paidMark(paid, fizmod), mark);
    }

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
        QCOMPARE(invoicing::dateFromText(text).value_or(QDate()), date);
    }

    void roundingTiesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("12.5") << 12.5 << qint64(12);
        QTest::newRow("13.5") << 13.5 << qint64(14);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-3.5") << -3.5 << qint64(-4);
        QTest::newRow("27.108") << 27.108 << qint64(27);
        QTest::newRow("100.6") << 100.6 << qint64(101);
    }

    void roundingTiesToEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(invoicing::roundHalfEven(value), rounded);
    }

    void vatLabels()
    {
        QCOMPARE(invoicing::vatLabel(0), QStringLiteral("TAM"));
        QCOMPARE(invoicing::vatLabel(5), QStringLiteral(" 5%"));
        QCOMPARE(invoicing::vatLabel(18), QStringLiteral("18%"));
        QCOMPARE(invoicing::vatLabel(27), QStringLiteral("27%"));
        QCOMPARE(invoicing::vatLabel(25), QString());
        QCOMPARE(invoicing::vatLabel(20), QString());
    }

    void copyLabels_data()
    {
        QTest::addColumn<double>("counter");
        QTest::addColumn<qint32>("copies");
        QTest::addColumn<QString>("label");

        const QString E = QStringLiteral(" Eredeti példány.");
        const auto P = [](int k) { return QStringLiteral("%1. példány.").arg(k); };
        const auto H = [](int k) { return QStringLiteral("%1. hiteles másolat.").arg(k); };
        const QList<QList<QString>> table{{E, E, E}, {H(1), P(1), P(1)}, {H(2), H(1), P(2)}, {H(3), H(2), H(1)}};
        for (int counter = 0; counter < 4; ++counter) {
            for (int copies = 1; copies <= 3; ++copies) {
                QTest::addRow("counter %d, %d copies", counter, copies)
                    << double(counter) << copies << table[counter][copies - 1];
            }
        }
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
        QTest::newRow("every ö a zero") << "599ö123ö5" << "599012305";
        QTest::newRow("leading") << "ööö1" << "0001";
        QTest::newRow("nothing to replace") << "5991234" << "5991234";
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

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
