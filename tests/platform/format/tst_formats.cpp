/*
 * Checks the format module's conversions between text and numbers or dates under the Hungarian and
 * C locales. It covers separators, date text in both directions, the general and fixed-precision
 * forms of doubles, pattern and printf-style formatting, and the parsing of integers and floats.
 * Each test function takes its rows from the same-named _data table; rows with a locale column set
 * Qt's default locale first, because the conversions follow it. init resets the date settings and
 * the Hungarian default before each test, so one test's changes never reach the next. Failing
 * conversions are checked through conversionErrorOf against a Hungarian message that quotes the
 * input.
 */
#include "platform/format/Formats.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using format::ConversionError;

namespace {

QLocale localeNamed(const QString &name)
{
    // Only "hu" selects Hungarian; any other name, "C" included, gives the C locale.
    return name == QLatin1String("hu") ? QLocale(QLocale::Hungarian, QLocale::Hungary) : QLocale::c();
}

// The group separator Qt's Hungarian locale data uses (a no-break space).
QString huGroup()
{
    // Expected texts are built from this rather than from a literal character, so they match
    // whatever Qt's locale data holds.
    return QLocale(QLocale::Hungarian, QLocale::Hungary).groupSeparator();
}

// The message of the conversion error that `fn` throws, or a marker when it throws none.
template <typename Fn>
QString conversionErrorOf(Fn &&fn)
{
    try {
        // Exceptions of any other type pass through and fail the calling test.
        fn();
    } catch (const ConversionError &error) {
        // The error report shows what(): it must carry the same text in UTF-8.
        if (QString::fromUtf8(error.what()) != error.message())
            return QStringLiteral("(what() differs)");
        return error.message();
    }
    // The marker cannot equal a message that quotes the input, so a missing throw fails the
    // comparison with a readable value.
    return QStringLiteral("(no error)");
}

} // namespace

class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Default date settings and the Hungarian locale are restored before each test, because
        // dateToText and the locale-driven rows change them.
        format::setDateSettings(format::DateSettings());
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void separatorsFollowTheDefaultLocale()
    {
        QCOMPARE(format::decimalSeparator(), QLatin1Char(','));
        QCOMPARE(QString(format::thousandSeparator()), huGroup());
        // Switching the default locale mid-test must change both separators at once, with no
        // cached value.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(format::decimalSeparator(), QLatin1Char('.'));
        QCOMPARE(format::thousandSeparator(), QLatin1Char(','));
    }

    void dateToText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        const QChar dot = QLatin1Char('.');
        QTest::newRow("program's format") << "yyyy.mm.dd" << dot << QDate(2012, 6, 20) << "2012.06.20";
        QTest::newRow("first of January") << "yyyy.mm.dd" << dot << QDate(2024, 1, 1) << "2024.01.01";
        // Single letters print the day and month without padding, and the separator replaces the
        // '/' or '.' between parts.
        QTest::newRow("single letters do not pad") << "d/m/yyyy" << QChar(QLatin1Char('-')) << QDate(2012, 6, 2) << "2-6-2012";
        // '/' in the pattern stands for the configured separator, so a dot separator gives dotted
        // text.
        QTest::newRow("'/' is the separator") << "yyyy/mm/dd" << dot << QDate(2012, 6, 20) << "2012.06.20";
        QTest::newRow("two-digit year") << "yy.mm.dd" << dot << QDate(2009, 12, 19) << "09.12.19";
        QTest::newRow("upper-case letters") << "YYYY.MM.DD" << dot << QDate(2012, 6, 20) << "2012.06.20";
        // An invalid date prints as empty text, and there is nothing to read back.
        QTest::newRow("no date") << "yyyy.mm.dd" << dot << QDate() << "";
    }
    void dateToText()
    {
        QFETCH(QString, pattern);
        QFETCH(QChar, separator);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        format::DateSettings settings;
        settings.shortDateFormat = pattern;
        settings.dateSeparator = separator;
        format::setDateSettings(settings);
        QCOMPARE(format::dateToStr(date), text);
        // Each valid date must also read back from its own text. The two-digit row comes back as
        // 2009 only while the current century is the 2000s, as textToDate's century rule shows.
        if (date.isValid())
            QCOMPARE(format::strToDate(text), date);
    }

    void textToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("program's form") << "2012.04.30" << QDate(2012, 4, 30);
        QTest::newRow("without leading zeros") << "2012.6.2" << QDate(2012, 6, 2);
        QTest::newRow("blanks around") << " 2012.06.20 " << QDate(2012, 6, 20);
        QTest::newRow("leap day") << "2024.02.29" << QDate(2024, 2, 29);
        // The current year with its last two digits dropped and zeroed; a two-digit year is added
        // to this century.
        const int century = QDate::currentDate().year() / 100 * 100;
        QTest::newRow("two-digit year of this century") << "12.06.20" << QDate(century + 12, 6, 20);
        // Parts follow the default pattern's year-month-day order, so a leading day is read as a
        // year and rejected.
        QTest::newRow("day order is the format's") << "30.04.2012" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("not a date") << "abc" << QDate();
        QTest::newRow("no such day") << "2023.02.29" << QDate();
        QTest::newRow("month 13") << "2012.13.01" << QDate();
        QTest::newRow("other separator") << "2012-06-20" << QDate();
        QTest::newRow("two parts") << "2012.06" << QDate();
        QTest::newRow("four parts") << "2012.06.20.1" << QDate();
        QTest::newRow("letters in a part") << "2012.O6.20" << QDate();
        QTest::newRow("year zero") << "0000.01.01" << QDate();
    }
    void textToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (date.isValid()) {
            QCOMPARE(format::strToDate(text), date);
            return;
        }
        // Every rejected text gives the invalid-date message, which quotes the text exactly as
        // given, blanks included.
        QCOMPARE(conversionErrorOf([&] { format::strToDate(text); }),
                 QStringLiteral("„%1” nem érvényes dátum.").arg(text));
    }

    void generalForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << "hu" << 1270.0 << 15 << "1270";
        QTest::newRow("Hungarian decimal comma") << "hu" << 0.5 << 15 << "0,5";
        QTest::newRow("C decimal point") << "C" << 0.5 << 15 << "0.5";
        QTest::newRow("large: scientific") << "hu" << 1.27e20 << 15 << "1,27E20";
        // The limit is 15 significant digits: this 15-digit whole number stays fixed, while 1e15
        // needs 16 digits and switches to the E form.
        QTest::newRow("15 digits stay fixed") << "hu" << 123456789012345.0 << 15 << "123456789012345";
        QTest::newRow("16 digits go scientific") << "hu" << 1e15 << 15 << "1E15";
        // 0.1 + 0.2 is stored as 0.30000000000000004, and rounding to 15 significant digits
        // removes the tail.
        QTest::newRow("binary noise is cut at 15 digits") << "C" << 0.1 + 0.2 << 15 << "0.3";
        QTest::newRow("a third") << "C" << 1.0 / 3.0 << 15 << "0.333333333333333";
        QTest::newRow("two thirds rounds up") << "C" << 2.0 / 3.0 << 15 << "0.666666666666667";
        QTest::newRow("negative") << "hu" << -2.5 << 15 << "-2,5";
        QTest::newRow("zero") << "hu" << 0.0 << 15 << "0";
        // Negative zero prints without a sign.
        QTest::newRow("negative zero") << "hu" << -0.0 << 15 << "0";
        QTest::newRow("small stays fixed") << "C" << 0.00001 << 15 << "0.00001";
        // 0.00001 still prints fixed, while 1.5e-7 switches to the E form.
        QTest::newRow("smaller goes scientific") << "C" << 1.5e-7 << 15 << "1.5E-7";
        QTest::newRow("8 digits") << "hu" << 1234.56789 << 8 << "1234,5679";
        QTest::newRow("8 digits, whole") << "hu" << 25400.0 << 8 << "25400";
        // 0.125 is exact in binary, so this tests a true tie, which rounds up to 0.13.
        QTest::newRow("2 digits round half up") << "C" << 0.125 << 2 << "0.13";
        QTest::newRow("2 digits of a whole number") << "C" << 2.0 << 2 << "2";
        // At 2 digits, 123 cannot be shown fixed without a third digit, so it becomes 1.2E2.
        QTest::newRow("2 digits of a hundred") << "C" << 123.0 << 2 << "1.2E2";
        QTest::newRow("not a number") << "C" << std::numeric_limits<double>::quiet_NaN() << 15 << "Nan";
        QTest::newRow("infinity") << "C" << -std::numeric_limits<double>::infinity() << 15 << "-Inf";
    }
    void generalForm()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(QString, text);
        QLocale::setDefault(localeNamed(locale));
        QCOMPARE(format::floatToStrPrecision(value, precision), text);
        // floatToStr is compared only on the 15-digit rows, which ties it to the 15-digit general
        // form.
        if (precision == 15)
            QCOMPARE(format::floatToStr(value), text);
    }

    void patternFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << "C" << "0.00" << 1234.5 << "1234.50";
        QTest::newRow("two decimals, Hungarian") << "hu" << "0.00" << 1234.5 << "1234,50";
        QTest::newRow("thousands") << "C" << "#,##0.00" << 1234567.891 << "1,234,567.89";
        QTest::newRow("thousands, Hungarian") << "hu" << "#,##0.00" << 1234567.891
                                              << QStringLiteral("1") + huGroup() + QStringLiteral("234") + huGroup() + QStringLiteral("567,89");
        QTest::newRow("thousands below a thousand") << "C" << "#,##0.00" << 999.0 << "999.00";
        QTest::newRow("negative with thousands") << "C" << "#,##0.00" << -1234.5 << "-1,234.50";
        // 2.675 is stored slightly below 2.675, yet it must round as the decimal text reads, to
        // 2.68.
        QTest::newRow("decimal rounding, not binary") << "C" << "0.00" << 2.675 << "2.68";
        // Ties round away from zero, so -2.5 gives -3.
        QTest::newRow("half away from zero") << "C" << "0" << -2.5 << "-3";
        // A negative value that rounds to all zeros loses its minus sign.
        QTest::newRow("a negative that rounds to zero has no sign") << "C" << "0.00" << -0.001 << "0.00";
        QTest::newRow("optional digits drop zeros") << "C" << "0.##" << 5.0 << "5";
        QTest::newRow("optional digits keep the needed ones") << "C" << "0.##" << 5.1 << "5.1";
        QTest::newRow("no integer digit required") << "C" << "#.##" << 0.5 << ".5";
        QTest::newRow("only fraction placeholders") << "C" << ".00" << 12.5 << "12.50";
        QTest::newRow("zero padded") << "C" << "00000" << 42.0 << "00042";
        QTest::newRow("zero with #,##0") << "C" << "#,##0" << 0.0 << "0";
        // '#' marks an optional digit, so zero with no required digit prints nothing.
        QTest::newRow("zero with #") << "C" << "#" << 0.0 << "";
        QTest::newRow("literal suffix") << "C" << "0.00 Ft" << 3.0 << "3.00 Ft";
        QTest::newRow("quoted literal") << "C" << "\"#\"0" << 5.0 << "#5";
        // Sections split by ';' are positive, negative and zero. The negative section shows the
        // absolute value inside its own literals.
        QTest::newRow("negative section") << "C" << "0.00;(0.00)" << -5.0 << "(5.00)";
        QTest::newRow("zero section") << "C" << "0.00;-0.00;\"nulla\"" << 0.0 << "nulla";
        // Pattern output never switches to the E form, even at 21 integer digits.
        QTest::newRow("huge") << "C" << "0.00" << 1e20 << "100000000000000000000.00";
        // An empty pattern falls back to the general form in the current locale.
        QTest::newRow("empty pattern is the general form") << "hu" << "" << 0.5 << "0,5";
    }
    void patternFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(localeNamed(locale));
        QCOMPARE(format::formatFloat(pattern, value), text);
    }

    void printfFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // %9.2N pads the grouped text " 1,234.50" to exactly 9 characters on the left.
        QTest::newRow("gross total") << "C" << "%9.2N" << 1234.5 << " 1,234.50";
        // At 12 characters the Hungarian text is wider than 9, so it gets no padding.
        QTest::newRow("gross total, Hungarian") << "hu" << "%9.2N" << 1234567.5
                                                << QStringLiteral("1") + huGroup() + QStringLiteral("234") + huGroup() + QStringLiteral("567,50");
        QTest::newRow("width pads on the left") << "hu" << "%9.2N" << 5.0 << "     5,00";
        QTest::newRow("negative") << "C" << "%9.2N" << -1234.5 << "-1,234.50";
        // Grouping is applied after rounding: 999.5 becomes 1000 and so gains a separator.
        QTest::newRow("rounding carries into a new group") << "C" << "%.0n" << 999.5 << "1,000";
        // Without a precision, N/n conversions use two decimals.
        QTest::newRow("default precision is two") << "C" << "%n" << 1000.0 << "1,000.00";
        QTest::newRow("fixed") << "C" << "%.2f" << 2.675 << "2.68";
        QTest::newRow("fixed, Hungarian") << "hu" << "%.3f" << 1234.5 << "1234,500";
        // '-' aligns left and pads on the right up to the width of 6.
        QTest::newRow("left aligned") << "C" << "%-6.1f|" << 1.25 << "1.3   |";
        QTest::newRow("whole number") << "C" << "%d" << 42.0 << "42";
        QTest::newRow("whole number with width") << "C" << "%5d" << -42.0 << "  -42";
        // For %d, the precision sets the minimum digit count, padded with zeros.
        QTest::newRow("whole number with digits") << "C" << "%.4d" << 42.0 << "0042";
        // A width of 255 is accepted; 256 is rejected in printfFormatErrors.
        QTest::newRow("widest") << "C" << "%255d" << 7.0 << QString(254, QLatin1Char(' ')) + QLatin1Char('7');
        QTest::newRow("most digits") << "C" << "%.255f" << 0.5 << QStringLiteral("0.5") + QString(254, QLatin1Char('0'));
        // Literal text around the single conversion is copied as written, and %% yields one '%'.
        QTest::newRow("text around") << "hu" << "Összesen: %.2n Ft (100%%)" << 1500.0
                                     << QStringLiteral("Összesen: 1") + huGroup() + QStringLiteral("500,00 Ft (100%)");
    }
    void printfFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(localeNamed(locale));
        QCOMPARE(format::formatNumber(pattern, value), text);
    }

    void printfFormatErrors_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        // %d accepts only whole values.
        QTest::newRow("%d of a fraction") << "%d" << 1.5;
        QTest::newRow("unknown type") << "%x" << 1.0;
        // A pattern may hold only one conversion.
        QTest::newRow("two conversions") << "%d %d" << 1.0;
        QTest::newRow("unfinished") << "%9.2" << 1.0;
        // Text of that size could only exhaust the memory.
        QTest::newRow("too wide") << "%256.2N" << 1.0;
        QTest::newRow("too many digits") << "%.256f" << 1.0;
        QTest::newRow("width of nine digits") << "%900000000N" << 1.0;
        // These widths and precisions overflow while being read and must be rejected, not wrapped
        // to a small number. 4294967296 is one past the unsigned 32-bit range.
        QTest::newRow("width beyond the integers") << "%99999999999999999999N" << 1.0;
        QTest::newRow("precision beyond the integers") << "%.4294967296d" << 1.0;
    }
    void printfFormatErrors()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(ConversionError, format::formatNumber(pattern, value));
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fitsInt32");
        QTest::addColumn<qint32>("value32");
        QTest::addColumn<bool>("fitsInt64");
        QTest::addColumn<qint64>("value64");
        // Row helpers: 'both' fits 32 and 64 bits, 'wide' fits only 64, and 'neither' fits none.
        const auto both = [](const char *name, const char *text, qint32 value) {
            QTest::newRow(name) << QString::fromUtf8(text) << true << value << true << qint64(value);
        };
        const auto wide = [](const char *name, const char *text, qint64 value) {
            QTest::newRow(name) << QString::fromUtf8(text) << false << qint32(0) << true << value;
        };
        const auto neither = [](const char *name, const char *text) {
            QTest::newRow(name) << QString::fromUtf8(text) << false << qint32(0) << false << qint64(0);
        };
        both("plain", "42", 42);
        both("blanks around", " 42 ", 42);
        both("plus", "+7", 7);
        both("minus", "-13", -13);
        both("leading zeros", "00012", 12);
        // A '$' prefix reads hexadecimal digits in either case.
        both("hexadecimal", "$FF", 255);
        both("hexadecimal, lower case", "$ff", 255);
        both("colour value", "$00815E3D", 0x815E3D);
        both("largest 32-bit", "2147483647", 2147483647);
        // Eight hex digits fill 32 bits, so in 32 bits they are read as the bit pattern -1, but in
        // 64 bits as 4294967295.
        QTest::newRow("hexadecimal is a bit pattern") << QStringLiteral("$FFFFFFFF") << true << qint32(-1)
                                                      << true << qint64(0xFFFFFFFFLL);
        wide("past 32 bits", "2147483648", 2147483648LL);
        wide("nine hex digits", "$FFFFFFFFF", 0xFFFFFFFFFLL);
        wide("largest 64-bit", "9223372036854775807", std::numeric_limits<qint64>::max());
        // Sixteen hex digits fill 64 bits, giving -1 there; the value is too wide for 32 bits.
        wide("64-bit bit pattern", "$FFFFFFFFFFFFFFFF", -1);
        neither("past 64 bits", "9223372036854775808");
        neither("empty", "");
        neither("letters", "abc");
        neither("trailing letter", "12a");
        neither("fraction", "1.5");
        neither("blank inside", "1 2");
        neither("two signs", "+-1");
        neither("sign alone", "-");
        neither("dollar alone", "$");
        neither("not hexadecimal", "$G1");
        // No sign may follow '$'.
        neither("signed hexadecimal", "$-1");
        neither("accented", "ő");
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, fitsInt32);
        QFETCH(qint32, value32);
        QFETCH(bool, fitsInt64);
        QFETCH(qint64, value64);
        const QString message = QStringLiteral("„%1” nem érvényes egész szám.").arg(text);

        qint32 narrow = 0;
        // tryStrToInt reports success through its result and writes the value only for comparison
        // on success. strToInt must instead throw the invalid-integer message for the same inputs.
        QCOMPARE(format::tryStrToInt(text, narrow), fitsInt32);
        if (fitsInt32) {
            QCOMPARE(narrow, value32);
            QCOMPARE(format::strToInt(text), value32);
        } else {
            QCOMPARE(conversionErrorOf([&] { format::strToInt(text); }), message);
        }
        if (fitsInt64) {
            QCOMPARE(format::strToInt64(text), value64);
        } else {
            // A text that does not fit 64 bits gets the same message as one that is not a number
            // at all.
            QCOMPARE(conversionErrorOf([&] { format::strToInt64(text); }), message);
        }
    }

    void floats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("Hungarian comma") << "hu" << "1,5" << true << 1.5;
        // Only the locale's decimal separator is accepted, so a point is rejected in Hungarian and
        // a comma in C.
        QTest::newRow("point in a Hungarian locale") << "hu" << "1.5" << false << 0.0;
        QTest::newRow("C point") << "C" << "1.5" << true << 1.5;
        QTest::newRow("comma in the C locale") << "C" << "1,5" << false << 0.0;
        QTest::newRow("blanks and sign") << "hu" << " -2,25 " << true << -2.25;
        QTest::newRow("plus") << "hu" << "+3" << true << 3.0;
        QTest::newRow("no integer digit") << "hu" << ",5" << true << 0.5;
        QTest::newRow("exponent") << "hu" << "1,5E3" << true << 1500.0;
        QTest::newRow("negative exponent") << "hu" << "1e-2" << true << 0.01;
        QTest::newRow("whole number") << "hu" << "27" << true << 27.0;
        QTest::newRow("empty") << "hu" << "" << false << 0.0;
        QTest::newRow("letters") << "hu" << "abc" << false << 0.0;
        // Group separators are not accepted when reading, although formatting writes them.
        QTest::newRow("thousands separator") << "hu" << "1 000" << false << 0.0;
        // Infinity, NaN, hexadecimal and out-of-range texts are rejected, so every accepted value
        // is finite.
        QTest::newRow("infinity") << "C" << "inf" << false << 0.0;
        QTest::newRow("not a number") << "C" << "nan" << false << 0.0;
        QTest::newRow("hexadecimal float") << "C" << "0x10" << false << 0.0;
        QTest::newRow("out of range") << "C" << "1e400" << false << 0.0;
        QTest::newRow("two signs") << "C" << "--1" << false << 0.0;
        QTest::newRow("exponent without digits") << "C" << "1e" << false << 0.0;
    }
    void floats()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QLocale::setDefault(localeNamed(locale));
        // Starts at -1 so the comparison on valid rows shows that tryStrToFloat wrote the value.
        double parsed = -1;
        QCOMPARE(format::tryStrToFloat(text, parsed), valid);
        if (valid) {
            QCOMPARE(parsed, value);
            QCOMPARE(format::strToFloat(text), value);
            return;
        }
        QCOMPARE(conversionErrorOf([&] { format::strToFloat(text); }),
                 QStringLiteral("„%1” nem érvényes szám.").arg(text));
    }

    void generalFormReadsBack()
    {
        // What the program shows, it must read back unchanged.
        for (const double value : {0.1, 1270.0, -3.75, 123456.789, 1e-3, 2.5e20}) {
            // These run under the Hungarian locale set by init, so the comma form is written and
            // read. Each value must come back bit for bit from its 15-digit text.
            QCOMPARE(format::strToFloat(format::floatToStr(value)), value);
        }
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
