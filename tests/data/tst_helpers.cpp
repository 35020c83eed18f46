// The data layer's small helpers: zero padding, colour texts and the
// settings values' reset.

#include "data/Colours.h"
#include "data/SettingsValues.h"
#include "data/Unullakitolt.h"
#include "platform/format/Formats.h"

#include <QTest>

class TestHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zeroPadding_data();
    void zeroPadding();
    void colourToText_data();
    void colourToText();
    void textToColour_data();
    void textToColour();
    void textThatIsNoColour_data();
    void textThatIsNoColour();
    void everyNameReadsBack();
    void defaultColoursAsStored();
    void settingsReset();
};

void TestHelpers::zeroPadding_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short number padded") << 7 << 5 << "00007";
    QTest::newRow("zero") << 0 << 4 << "0000";
    QTest::newRow("exactly the width") << 12345 << 5 << "12345";
    QTest::newRow("longer is not cut") << 123456 << 5 << "123456";
    // Zeros go in front of the whole text, sign included. "-5" has two characters, so width 5 adds
    // three zeros.
    QTest::newRow("zeros before the minus") << -5 << 5 << "000-5";
    QTest::newRow("negative filling the width") << -12345 << 5 << "-12345";
    // A width of zero or less leaves the number's text unpadded.
    QTest::newRow("width zero") << 7 << 0 << "7";
    QTest::newRow("negative width") << 42 << -3 << "42";
    // The smallest integer already takes 11 characters. The largest takes 10 and gets one zero.
    QTest::newRow("smallest integer") << std::numeric_limits<qint32>::min() << 11 << "-2147483648";
    QTest::newRow("largest integer") << std::numeric_limits<qint32>::max() << 11 << "02147483647";
}

void TestHelpers::zeroPadding()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(nullakitolt(value, width), expected);
}

void TestHelpers::colourToText_data()
{
    QTest::addColumn<ColourValue>("colour");
    QTest::addColumn<QString>("expected");

    // A value without a name becomes "$" and eight upper-case hex digits, the top byte included.
    QTest::newRow("no name: eight digits") << ColourValue(0x815E3D) << "$00815E3D";
    QTest::newRow("silver") << ColourValue(0xC0C0C0) << "clSilver";
    QTest::newRow("white") << ColourValue(0xFFFFFF) << "clWhite";
    QTest::newRow("black") << ColourValue(0) << "clBlack";
    // The lowest byte is red, so 0xFF0000 reads as clBlue and 0x0000FF as clRed.
    QTest::newRow("blue has red lowest") << ColourValue(0xFF0000) << "clBlue";
    QTest::newRow("red") << ColourValue(0x0000FF) << "clRed";
    QTest::newRow("longest name fills twelve") << ColourValue(0xC0DCC0) << "clMoneyGreen";
    QTest::newRow("upper-case hex digits") << ColourValue(0xABCDEF) << "$00ABCDEF";
    QTest::newRow("top byte kept") << ColourValue(0x80000005) << "$80000005";
    // A name is used only when the top byte is zero. Otherwise the hex form is kept.
    QTest::newRow("top byte set on a named value") << ColourValue(0x01FFFFFF) << "$01FFFFFF";
}

void TestHelpers::colourToText()
{
    QFETCH(ColourValue, colour);
    QFETCH(QString, expected);
    QCOMPARE(colourToString(colour), expected);
    QVERIFY(colourToString(colour).size() <= 12); // it must fit SZIN01 ... SZIN25
}

void TestHelpers::textToColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColourValue>("expected");

    // Names are matched without regard to case.
    QTest::newRow("name in lower case") << "clwhite" << ColourValue(0xFFFFFF);
    QTest::newRow("name in upper case") << "CLSILVER" << ColourValue(0xC0C0C0);
    QTest::newRow("hex of white") << "$00FFFFFF" << ColourValue(0xFFFFFF);
    QTest::newRow("hex, lower-case digits") << "$00815e3d" << ColourValue(0x815E3D);
    // The decimal 8478269 is 129·65536 + 94·256 + 61, which is 0x815E3D.
    QTest::newRow("decimal") << "8478269" << ColourValue(0x815E3D);
    QTest::newRow("decimal zero") << "0" << ColourValue(0);
    QTest::newRow("all 32 bits") << "$FFFFFFFF" << ColourValue(0xFFFFFFFF);
    // A negative decimal gives the same 32 bits, so -1 is 0xFFFFFFFF.
    QTest::newRow("negative is the same bits") << "-1" << ColourValue(0xFFFFFFFF);
}

void TestHelpers::textToColour()
{
    QFETCH(QString, text);
    QFETCH(ColourValue, expected);
    QCOMPARE(stringToColour(text), expected);
}

void TestHelpers::textThatIsNoColour_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("no colour name") << "nemszin";
    QTest::newRow("theme colour names are not taken") << "clBtnFace";
    QTest::newRow("name cut to twelve characters") << "clActiveBord";
    QTest::newRow("dollar alone") << "$";
    // Nine hex digits do not fit in 32 bits. The decimal 4294967296 below is 2^32, one above the
    // largest 32-bit value.
    QTest::newRow("wider than 32 bits") << "$100000000";
    QTest::newRow("decimal wider than 32 bits") << "4294967296";
}

void TestHelpers::textThatIsNoColour()
{
    QFETCH(QString, text);
    try {
        stringToColour(text);
        // Only format::ConversionError is caught, so any other exception, or a conversion that
        // succeeds, fails the row.
        QFAIL("the text was read as a colour");
    } catch (const format::ConversionError &error) {
        // The user reads which text it was.
        if (!text.isEmpty())
            QVERIFY2(error.message().contains(text), qPrintable(error.message()));
    }
}

void TestHelpers::everyNameReadsBack()
{
    // Every value with a name goes through its text and back unchanged, and
    // so does one without a name next to each of them.
    for (const ColourValue colour : {0x000000u, 0x000080u, 0x008000u, 0x008080u, 0x800000u, 0x800080u, 0x808000u,
                                     0x808080u, 0xC0C0C0u, 0x0000FFu, 0x00FF00u, 0x00FFFFu, 0xFF0000u, 0xFF00FFu,
                                     0xFFFF00u, 0xFFFFFFu, 0xC0DCC0u, 0xF0CAA6u, 0xF0FBFFu, 0xA4A0A0u}) {
        const QString name = colourToString(colour);
        QVERIFY2(name.startsWith(QLatin1String("cl")), qPrintable(name));
        QCOMPARE(stringToColour(name), colour);
        QCOMPARE(stringToColour(name.toLower()), colour);
        // Flipping the lowest bit gives a value not in the list, for example 0xFFFFFF ^ 1 =
        // 0xFFFFFE. That value must round-trip through its "$" form.
        const ColourValue neighbour = colour ^ 1u;
        QCOMPARE(stringToColour(colourToString(neighbour)), neighbour);
    }
}

void TestHelpers::defaultColoursAsStored()
{
    QStringList texts;
    for (const ColourValue colour : defaultColours)
        texts << colourToString(colour);
    QCOMPARE(texts, QStringList({"$00815E3D", "$0094683E", "clSilver", "clWhite", "clBlack", "$00CFCFCF", "clWhite",
                                 "clBlack", "clBlue"}));
    // The decimals match the hex texts above: 9726014 is 0x94683E, 13619151 is 0xCFCFCF and
    // 16711680 is 0xFF0000, clBlue.
    QCOMPARE(defaultColours[0], ColourValue(8478269));
    QCOMPARE(defaultColours[1], ColourValue(9726014));
    QCOMPARE(defaultColours[5], ColourValue(13619151));
    QCOMPARE(defaultColours[8], ColourValue(16711680));
}

void TestHelpers::settingsReset()
{
    settings::tulajdonos = QStringLiteral("Demó KFT ");
    settings::peldanysz = 2;
    settings::leporello = true;
    settings::keresopcio = {true, true};
    settings::setColours(defaultColours);
    settings::kartonkod = QStringLiteral("00001");
    // This confirms setColours reached szin09 before the reset, so the zero checks below prove the
    // reset cleared it.
    QCOMPARE(settings::szin09, ColourValue(0xFF0000));

    settings::reset();
    QVERIFY(settings::tulajdonos.isEmpty());
    QCOMPARE(settings::peldanysz, 0);
    QVERIFY(!settings::leporello);
    QVERIFY(!settings::keresopcio.caseInsensitive && !settings::keresopcio.partialKey);
    // The reset sets colours to zero rather than to defaultColours.
    QCOMPARE(settings::szin01, ColourValue(0));
    QCOMPARE(settings::szin09, ColourValue(0));
    QVERIFY(settings::kartonkod.isEmpty());
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
