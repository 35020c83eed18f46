// Expressions of report templates: what they compute, and the clear errors
// for those that do not parse or cannot be evaluated.
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <QHash>
#include <QLocale>
#include <QTest>

using report::Expression;
using report::Place;
using report::ReportError;
using report::Value;

namespace {

// A current row of the data set "fej" and the variables a program might set.
class Context : public report::EvalContext
{
public:
    // Fields are stored under lower-case names and field() lowers the name it is asked for, so
    // "NEV", "nev" and "Nev" all find the same value; "ures" holds an empty Value for the
    // empty-value rows below.
    Context()
    {
        fields.insert(QStringLiteral("nev"), Value(QStringLiteral("Árvíztűrő Tükörfúrógép Kft.")));
        fields.insert(QStringLiteral("szamlft"), Value(1234.5));
        fields.insert(QStringLiteral("datum"), Value(QStringLiteral("2012.06.20")));
        fields.insert(QStringLiteral("teljesitve"), Value(QDate(2013, 1, 5)));
        fields.insert(QStringLiteral("ures"), Value());
        fields.insert(QStringLiteral("fizmod"), Value(QStringLiteral("Készpénz")));
        fields.insert(QStringLiteral("afa"), Value(27.0));
        variables.insert(QStringLiteral("cim"), Value(QStringLiteral("Lista")));
    }

    // Only the data set "fej" in any letter case is known; any other throws, and the "unknown data
    // set" row expects this message inside the ReportError that evaluation raises. An unknown
    // field name yields an empty Value through QHash::value.
    Value field(const QString &dataSet, const QString &field) const override
    {
        if (dataSet.compare(QLatin1String("fej"), Qt::CaseInsensitive) != 0)
            throw report::EvaluationFailure{QStringLiteral("ismeretlen adathalmaz: „%1”").arg(dataSet)};
        return fields.value(field.toLower());
    }
    // Variables are looked up lower-cased too, and an unset one gives an empty Value instead of an
    // error, as the "unset variable is empty" row checks.
    Value variable(const QString &name) const override { return variables.value(name.toLower()); }
    // Fixed page numbers, date and sum make rows such as "page of pages" (3/7), "today" and "SUM
    // asks the context" (99) independent of any real report.
    int pageNumber() const override { return 3; }
    int totalPages() const override { return 7; }
    QDate today() const override { return QDate(2024, 2, 29); }
    double sum(const report::Node &) const override { return 99; }

    QHash<QString, Value> fields;
    QHash<QString, Value> variables;
};

// Every error message must name this template and line, which parseErrors() and evaluationErrors()
// check.
const Place place{QStringLiteral("teszt.lrf"), 12, 0};

// Parses, evaluates against a fresh Context and turns the result into display text without a
// format; parse and evaluation errors propagate as exceptions.
QString evaluate(const QString &text)
{
    return report::displayText(Expression::parse(text, place).evaluate(Context()));
}

} // namespace

class ExpressionTest : public QObject
{
    Q_OBJECT

private slots:
    // The C locale fixes the decimal point and the thousands separator for every row;
    // hungarianSeparators() switches it only around its own evaluations.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");

        // Numeric rows check precedence and display: "[fej.SZAMLFT] * 2" gives 1234.5 × 2 = 2469,
        // and "0.1 + 0.2" must display as 0.3, not with its binary rounding error.
        QTest::newRow("precedence") << "1 + 2 * 3" << "7";
        QTest::newRow("parentheses") << "(1 + 2) * 3" << "9";
        QTest::newRow("unary minus") << "-2 * 3 - -1" << "-5";
        QTest::newRow("division") << "10 / 4" << "2.5";
        QTest::newRow("decimal literal") << "0.1 + 0.2" << "0.3";
        QTest::newRow("field") << "fej.NEV" << "Árvíztűrő Tükörfúrógép Kft.";
        QTest::newRow("field in brackets, any case") << "[FEJ.nev]" << "Árvíztűrő Tükörfúrógép Kft.";
        QTest::newRow("number field") << "[fej.SZAMLFT] * 2" << "2469";
        QTest::newRow("empty field in arithmetic") << "[fej.URES] + 1" << "1";
        QTest::newRow("unset variable is empty") << "soka" << "";
        QTest::newRow("set variable, any case") << "[CIM]" << "Lista";
        // + with text on either side concatenates, and the number 1234.5 enters as its display
        // text.
        QTest::newRow("concatenation") << "'Összeg: ' + [fej.SZAMLFT] + ' Ft'" << "Összeg: 1234.5 Ft";
        QTest::newRow("doubled quote") << "'It''s'" << "It's";
        QTest::newRow("double-quoted text") << "\"a'b\"" << "a'b";
        QTest::newRow("page") << "PAGE" << "3";
        QTest::newRow("page of pages") << "PAGE + '/' + TOTALPAGES" << "3/7";
        // DATE is the context's today(), 29 February 2024, so 2024 × 10000 + 2 × 100 + 29 =
        // 20240229.
        QTest::newRow("today") << "YEAR(DATE) * 10000 + MONTH(DATE) * 100 + DAY(DATE)" << "20240229";
        QTest::newRow("LEFT of accented text") << "LEFT([fej.NEV], 3)" << "Árv";
        QTest::newRow("LEFT beyond the end") << "LEFT('ab', 5)" << "ab";
        QTest::newRow("LEFT of nothing") << "LEFT('ab', 0)" << "";
        // COPY counts from 1: from 2 taking 3 gives "bcd"; a start past the end gives nothing, and
        // a start of 0 still yields the first two letters.
        QTest::newRow("COPY") << "COPY('abcdef', 2, 3)" << "bcd";
        QTest::newRow("COPY past the end") << "COPY('abc', 5, 2)" << "";
        QTest::newRow("COPY from before the start") << "COPY('abc', 0, 2)" << "ab";
        QTest::newRow("UPPER of long accents") << "UPPER('őű árvíz')" << "ŐŰ ÁRVÍZ";
        QTest::newRow("TRIM") << "'[' + TRIM('  x y  ') + ']'" << "[x y]";
        // LENGTH counts letters, so two accented letters give 2.
        QTest::newRow("LENGTH counts letters") << "LENGTH('őű')" << "2";
        QTest::newRow("FORMAT number") << "FORMAT(1234.5, '0.00')" << "1234.50";
        QTest::newRow("FORMAT date") << "FORMAT([fej.TELJESITVE], 'yyyy.mm.dd')" << "2013.01.05";
        // A text field in year.month.day form is read as a date: "2012.06.20" formatted as
        // d.m.yyyy gives 20.6.2012.
        QTest::newRow("FORMAT text date") << "FORMAT([fej.DATUM], 'd.m.yyyy')" << "20.6.2012";
        QTest::newRow("YEAR of a date field") << "YEAR([fej.TELJESITVE])" << "2013";
        QTest::newRow("YEAR of a text date") << "YEAR([fej.DATUM])" << "2012";
        QTest::newRow("MONTH and DAY") << "MONTH([fej.DATUM]) + '-' + DAY([fej.DATUM])" << "6-20";
        QTest::newRow("YEAR of nothing") << "YEAR([fej.URES])" << "0";
        QTest::newRow("IF true") << "IF(2 > 1, 'a', 'b')" << "a";
        QTest::newRow("IF false") << "IF(2 < 1, 'a', 'b')" << "b";
        // The unused branch would throw a division-by-zero error, so this row passes only if IF
        // evaluates just the branch it picks.
        QTest::newRow("IF evaluates only its branch") << "IF(1 = 1, 'ok', 1 / 0)" << "ok";
        // Logical results display as „Igen” for true and „Nem” for false, as the "AND is false"
        // row shows.
        QTest::newRow("AND OR NOT") << "NOT 1 = 2 AND (1 = 2 OR 2 = 2)" << "Igen";
        QTest::newRow("AND is false") << "1 = 1 AND 1 = 2" << "Nem";
        QTest::newRow("keywords in lower case") << "not 1 = 2 and 2 >= 2" << "Igen";
        QTest::newRow("text comparison") << "'alma' < 'körte'" << "Igen";
        QTest::newRow("not equal") << "'a' <> 'b'" << "Igen";
        QTest::newRow("empty equals empty text") << "[fej.URES] = ''" << "Igen";
        // An empty value sorts before every date, and text in date form compares as a date against
        // a date field.
        QTest::newRow("empty date is before every date") << "[fej.URES] < [fej.TELJESITVE]" << "Igen";
        QTest::newRow("date against text date") << "[fej.TELJESITVE] > '2012.12.31'" << "Igen";
        QTest::newRow("first letter of payment method") << "LEFT([fej.FIZMOD], 1) = 'K'" << "Igen";
        // The number 27.0 equals the text '27' because numeric text compares as a number.
        QTest::newRow("number against numeric text") << "[fej.AFA] = '27'" << "Igen";
        QTest::newRow("SUM asks the context") << "SUM([fej.SZAMLFT])" << "99";
    }

    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(evaluate(expression), expected);
    }

    // A text that does not parse names the template, the line, the
    // expression and the place in it.
    void parseErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("detail");

        // Each detail is a fragment matched with contains(), so the full message may carry more
        // text around it.
        QTest::newRow("empty") << "" << "üres kifejezés";
        QTest::newRow("operator at the end") << "1 +" << "váratlanul véget ér";
        QTest::newRow("unclosed text") << "'abc" << "lezáratlan szöveg";
        QTest::newRow("missing parenthesis") << "(1 + 2" << "hiányzik: „)”";
        QTest::newRow("missing bracket") << "[fej.NEV" << "hiányzik: „]”";
        QTest::newRow("stray character") << "1 # 2" << "váratlan karakter: „#”";
        QTest::newRow("two values") << "1 2" << "váratlan „2”";
        QTest::newRow("unknown function") << "SYSTEM('ls')" << "ismeretlen függvény: „SYSTEM”";
        // File reading is just another unknown function name to the parser.
        QTest::newRow("no file reading function") << "READFILE('/etc/passwd')" << "ismeretlen függvény";
        QTest::newRow("argument count") << "LEFT('a')" << "a(z) LEFT függvény 2 paramétert vár";
        QTest::newRow("field name missing") << "fej." << "hiányzik a mező neve";
        // SUM may not appear inside the argument of another SUM.
        QTest::newRow("SUM in SUM") << "SUM(SUM(fej.SZAMLFT))" << "nem ágyazható";
        // Nesting and length are bounded: 500 parentheses, 1000 chained additions and 3000 unary
        // minus signs each count as too deep, and 20000 digits as too long.
        QTest::newRow("deep parentheses") << QString(QString(500, QLatin1Char('(')) + QLatin1Char('1') + QString(500, QLatin1Char(')')))
                                          << "túl mélyen";
        QTest::newRow("long chain") << QString(QStringLiteral("1") + QStringLiteral(" + 1").repeated(1000)) << "túl mélyen";
        QTest::newRow("many minus signs") << QString(QString(3000, QLatin1Char('-')) + QLatin1Char('1')) << "túl mélyen";
        QTest::newRow("too long") << QString(20000, QLatin1Char('1')) << "túl hosszú";
    }

    void parseErrors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, detail);
        try {
            // Parsing alone must throw here; its result is discarded.
            Expression::parse(expression, place);
            QFAIL("no error");
        } catch (const ReportError &error) {
            QVERIFY2(error.message().contains(detail), qPrintable(error.message()));
            // Besides the detail, every message must name the template and line from place and say
            // at which character parsing failed.
            QVERIFY2(error.message().contains(QStringLiteral("„teszt.lrf” jelentéssablon, 12. sor")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("karakternél")), qPrintable(error.message()));
        }
    }

    void errorNamesTheCharacter()
    {
        try {
            // The * is the 5th character, counting from 1: "1", space, "+", space, "*".
            Expression::parse(QStringLiteral("1 + * 2"), place);
            QFAIL("no error");
        } catch (const ReportError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("„1 + * 2” kifejezés hibás a(z) 5. karakternél: váratlan „*”")),
                     qPrintable(error.message()));
        }
    }

    void evaluationErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("detail");

        QTest::newRow("division by zero") << "1 / (2 - 2)" << "osztás nullával";
        QTest::newRow("text in arithmetic") << "'abc' * 2" << "„abc” nem szám";
        QTest::newRow("text is no date") << "YEAR('tegnap')" << "tegnap";
        QTest::newRow("text is no condition") << "IF('x', 1, 2)" << "„x” nem logikai érték";
        QTest::newRow("text against number") << "[fej.NEV] > 3" << "nem szám";
        QTest::newRow("unknown data set") << "[szamlak.KOD]" << "ismeretlen adathalmaz: „szamlak”";
    }

    void evaluationErrors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, detail);
        // Every expression here parses; only evaluation against Context may throw, so parsing
        // stays outside the try block.
        const Expression parsed = Expression::parse(expression, place);
        try {
            parsed.evaluate(Context());
            QFAIL("no error");
        } catch (const ReportError &error) {
            QVERIFY2(error.message().contains(detail), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("„teszt.lrf” jelentéssablon, 12. sor")), qPrintable(error.message()));
            // Only the first 20 characters of the expression are sought, so the message may
            // shorten a long expression.
            QVERIFY2(error.message().contains(expression.left(20)), qPrintable(error.message()));
        }
    }

    // Display formats of text objects, applied to each value in the text.
    void displayFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        QTest::newRow("general number") << QVariant(1270.0) << "" << "1270";
        QTest::newRow("general fraction") << QVariant(0.1 + 0.2) << "" << "0.3";
        QTest::newRow("two decimals") << QVariant(1234.5) << "0.00" << "1234.50";
        QTest::newRow("thousands pattern") << QVariant(1234567.5) << "#,##0.00" << "1,234,567.50";
        // %9.2N pads to 9 characters with two decimals and thousands separators: 1234.5 gives
        // "1,234.50" with one leading space, and a wider value is kept whole rather than cut.
        QTest::newRow("amount, width 9") << QVariant(1234.5) << "%9.2N" << " 1,234.50";
        QTest::newRow("amount wider than its width") << QVariant(1234567.5) << "%9.2N" << "1,234,567.50";
        QTest::newRow("date field") << QVariant(QDate(2013, 1, 5)) << "yyyy.mm.dd" << "2013.01.05";
        QTest::newRow("short date pattern") << QVariant(QDate(2013, 1, 5)) << "d.m.yy" << "5.1.13";
        // A date pattern reformats text that reads as a date but leaves other text and numbers
        // unchanged, and a number format leaves text unchanged even when it looks numeric.
        QTest::newRow("date kept as text") << QVariant(QStringLiteral("2012.06.20")) << "yyyy. mm. dd." << "2012. 06. 20.";
        QTest::newRow("number format leaves text") << QVariant(QStringLiteral("2024.01")) << "0" << "2024.01";
        QTest::newRow("date format leaves other text") << QVariant(QStringLiteral("abc")) << "yyyy.mm.dd" << "abc";
        QTest::newRow("date format leaves numbers") << QVariant(12.5) << "yyyy" << "12.5";
        QTest::newRow("empty stays empty") << QVariant() << "0.00" << "";
        QTest::newRow("logical") << QVariant(true) << "" << "Igen";
        // An integer takes the number format too: 42 with "0.0" gives "42.0".
        QTest::newRow("integer") << QVariant(qint64(42)) << "0.0" << "42.0";
    }

    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Value::fromVariant turns each QVariant into a Value; the invalid QVariant becomes an
        // empty value that displays as nothing under "0.00".
        QCOMPARE(report::displayText(Value::fromVariant(value), format), expected);
    }

    // Separators follow the user's locale, as everywhere in the program.
    void hungarianSeparators()
    {
        // The default locale is set back to C before comparing, because a failing QCOMPARE returns
        // at once and would otherwise leave the Hungarian locale in place for later tests.
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        const QString half = evaluate(QStringLiteral("1 / 2"));
        const QString formatted = evaluate(QStringLiteral("FORMAT(2.5, '0.00')"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(half, QStringLiteral("0,5"));
        QCOMPARE(formatted, QStringLiteral("2,50"));
    }
};

// Creates only a QCoreApplication, no GUI, and runs every private slot above as a test.
QTEST_GUILESS_MAIN(ExpressionTest)
#include "tst_expression.moc"
