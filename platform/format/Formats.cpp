/*
 * Converts numbers and dates to and from text. Dates follow a process-wide DateSettings that
 * setDateSettings replaces and that dateToStr and strToDate read on every call. Numbers take their
 * separators from the default QLocale each time. The number formatters floatToStrPrecision,
 * formatFloat (sectioned patterns through Pattern and applyPattern) and formatNumber (printf-like)
 * all go through Decimal, which captures 15 significant digits and rounds decimally. Parsing goes
 * through parseInteger and parseFloat, which accept one optional sign and report failure; the
 * public functions wrap them either by throwing ConversionError or by returning false.
 */
#include "platform/format/Formats.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace format {

namespace {

DateSettings &settingsStore()
{
    // One instance serves the whole process and is built with the header's defaults on first use.
    // dateSettings hands out a reference to it, so any later setDateSettings is seen through
    // references already taken.
    static DateSettings settings;
    return settings;
}

[[noreturn]] void failInteger(const QString &text)
{
    // Being [[noreturn]] lets callers write a failing check without a return path after it.
    throw ConversionError(QStringLiteral("„%1” nem érvényes egész szám.").arg(text));
}

[[noreturn]] void failFloat(const QString &text)
{
    throw ConversionError(QStringLiteral("„%1” nem érvényes szám.").arg(text));
}

[[noreturn]] void failDate(const QString &text)
{
    throw ConversionError(QStringLiteral("„%1” nem érvényes dátum.").arg(text));
}

// A double as decimal digits. Every conversion first takes the value to 15
// significant digits (what a double holds reliably) and rounds decimally from
// there, so 2.675 with two decimals gives 2.68, as a person expects, and not
// the 2.67 that the binary value 2.67499999... would give.
struct Decimal
{
    std::string digits; // significant digits without leading or trailing zeros; empty for zero
    int point = 0;      // digits before the decimal point (negative: zeros after it first)
    bool negative = false;

    bool isZero() const { return digits.empty(); }

    // `precision` significant digits; below 15, rounded decimally from the
    // 15-digit form (0.125 to two digits is 0.13).
    static Decimal of(double value, int precision = 15)
    {
        Decimal d;
        // signbit marks -0.0 as negative too; trim clears the sign again once the digits turn out
        // to be zero.
        d.negative = std::signbit(value);
        char buffer[64];
        // Scientific notation with max(precision, 15) - 1 decimals gives at least 15 significant
        // digits. For example, 2.675 gives "2.67500000000000e+00".
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                          std::chars_format::scientific, std::max(precision, 15) - 1);
        const std::string text(buffer, result.ptr);
        const auto e = text.find('e');
        for (std::size_t i = 0; i < e; ++i) {
            if (text[i] != '.')
                d.digits += text[i];
        }
        // The digits before the point are the exponent plus one, so 2.675 gets point 1 and 1.27e20
        // gets point 21.
        d.point = std::stoi(text.substr(e + 1)) + 1;
        d.trim();
        if (precision < 15)
            d.roundTo(precision - d.point);
        return d;
    }

    void trim()
    {
        // Trailing zeros do not change the value; removing leading zeros lowers point by the same
        // count, so the value stays the same.
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        std::size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.erase(0, lead);
        point -= static_cast<int>(lead);
        if (digits.empty()) {
            point = 0;
            negative = false; // no "-0"
        }
    }

    // Rounds half away from zero to `decimals` digits after the point.
    void roundTo(int decimals)
    {
        // keep is how many digits remain. For "2675" with point 1 and 2 decimals, keep is 3 and
        // the dropped '5' rounds up, giving "268" (2.68). When keep is negative, the value is
        // below half of the last kept place, so it becomes zero.
        const int keep = point + decimals;
        if (keep >= static_cast<int>(digits.size()))
            return;
        if (keep < 0) {
            digits.clear();
            trim();
            return;
        }
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // The carry runs through nines. 9.96 to one decimal gives "99", which becomes "00"
            // with the carry past the front, so a '1' is inserted and point becomes 2, which is
            // 10. 0.06 to one decimal (keep 0) becomes "1" with point 0, which is 0.1.
            int i = keep - 1;
            for (; i >= 0; --i) {
                auto &digit = digits[static_cast<std::size_t>(i)];
                if (digit == '9') {
                    digit = '0';
                } else {
                    ++digit;
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        trim();
    }

    QString integerDigits() const
    {
        if (point <= 0)
            return {};
        std::string part = digits.substr(0, static_cast<std::size_t>(std::min<int>(point, static_cast<int>(digits.size()))));
        // Zeros make up the gap when point is larger than the digit count: "127" with point 21
        // prints 127 followed by 18 zeros. Values below 1 give empty text.
        part.append(static_cast<std::size_t>(std::max<int>(0, point - static_cast<int>(digits.size()))), '0');
        return QString::fromLatin1(part);
    }

    QString fractionDigits() const
    {
        if (point >= static_cast<int>(digits.size()))
            return {};
        if (point < 0)
            return QString(-point, QLatin1Char('0')) + QString::fromLatin1(digits);
        return QString::fromLatin1(digits.substr(static_cast<std::size_t>(point)));
    }
};

QString groupThousands(const QString &digits)
{
    QString result;
    const QChar separator = thousandSeparator();
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" gets one before index 1 and one before index 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

QString nonFiniteText(double value)
{
    // Every number formatter returns these fixed spellings for NaN and infinity, whatever pattern
    // was asked for.
    if (std::isnan(value))
        return QStringLiteral("Nan");
    return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
}

// --- pattern formats ("#,##0.00") ---

struct Pattern
{
    // A Digit ('0') always prints, an Optional ('#') prints only when a digit is there, and a
    // Literal prints its text as it is.
    enum class Kind { Digit, Optional, Literal };
    struct Token
    {
        Kind kind;
        QString text; // for literals
    };
    QList<Token> integerPart; // prefix literals included
    QList<Token> fractionPart; // suffix literals included
    bool hasPoint = false;
    bool thousands = false;

    int integerPlaceholders() const { return count(integerPart); }
    int integerZeros() const
    {
        // A '0' fixes every position to its right.
        int zeros = 0;
        // Every placeholder from the first '0' rightwards counts: "##0" needs 1 integer digit and
        // "0##" needs 3.
        bool seen = false;
        for (const Token &token : integerPart) {
            if (token.kind == Kind::Digit)
                seen = true;
            if (seen && token.kind != Kind::Literal)
                ++zeros;
        }
        return zeros;
    }
    int fractionPlaceholders() const { return count(fractionPart); }
    int fractionZeros() const
    {
        // Fraction digits up to the last '0' always print: "0#0#" has zeros = 3, and the final '#'
        // prints only if a fourth digit exists.
        int zeros = 0;
        int position = 0;
        for (const Token &token : fractionPart) {
            if (token.kind == Kind::Literal)
                continue;
            ++position;
            if (token.kind == Kind::Digit)
                zeros = position;
        }
        return zeros;
    }

    static int count(const QList<Token> &tokens)
    {
        int n = 0;
        for (const Token &token : tokens) {
            if (token.kind != Kind::Literal)
                ++n;
        }
        return n;
    }

    static Pattern parse(const QString &section)
    {
        Pattern pattern;
        // Quoted text runs to the matching quote, or to the end if there is none. The first '.'
        // switches to the fraction part. A ',' before the point only turns grouping on and leaves
        // no token; one after the point is ignored. Any other character is a one-character
        // literal.
        for (qsizetype i = 0; i < section.size(); ++i) {
            const QChar c = section[i];
            QList<Token> &part = pattern.hasPoint ? pattern.fractionPart : pattern.integerPart;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const qsizetype end = section.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? section.size() : end;
                part.append({Kind::Literal, section.mid(i + 1, stop - i - 1)});
                i = stop;
            } else if (c == QLatin1Char('0')) {
                part.append({Kind::Digit, {}});
            } else if (c == QLatin1Char('#')) {
                part.append({Kind::Optional, {}});
            } else if (c == QLatin1Char('.') && !pattern.hasPoint) {
                pattern.hasPoint = true;
            } else if (c == QLatin1Char(',')) {
                if (!pattern.hasPoint)
                    pattern.thousands = true;
            } else {
                part.append({Kind::Literal, QString(c)});
            }
        }
        return pattern;
    }
};

QStringList splitSections(const QString &pattern)
{
    // ';' inside quotes is text.
    QStringList sections;
    QString current;
    QChar quote;
    // The quote characters stay in the section text so that Pattern::parse still sees them as
    // literal delimiters. The list always has at least one entry, possibly empty.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

QString applyPattern(const Pattern &pattern, const Decimal &number, bool withSign)
{
    // The integer digits are padded with zeros up to integerZeros and the fraction up to
    // fractionZeros; the digits given in number are not rounded here.
    QString integer = number.integerDigits();
    const int minimum = pattern.integerZeros();
    if (integer.size() < minimum)
        integer = QString(minimum - integer.size(), QLatin1Char('0')) + integer;
    QString fraction = number.fractionDigits();
    while (fraction.size() < pattern.fractionZeros())
        fraction += QLatin1Char('0');

    // Integer part: placeholders take digits from the right; the left-most one
    // takes every digit left over. Literals stay where the pattern puts them.
    QString integerText;
    const int placeholders = pattern.integerPlaceholders();
    qsizetype next = integer.size(); // digits not yet placed lie in [0, next)
    int seen = 0;
    const QChar separator = thousandSeparator();
    // The text is built by prepending, so a separator added after a digit that has a multiple of
    // three digits to its right lands between that digit and the next one.
    auto placeDigit = [&](qsizetype index) {
        const qsizetype fromRight = integer.size() - 1 - index;
        QString piece(integer[index]);
        if (pattern.thousands && fromRight > 0 && fromRight % 3 == 0)
            piece += separator;
        return piece;
    };
    // A pattern with no integer placeholders, such as ".00" or a literal only, still prints every
    // integer digit; the literals are then prepended ahead of them.
    if (placeholders == 0) {
        while (next > 0)
            integerText.prepend(placeDigit(--next));
    }
    // The tokens are walked from right to left. For "#0" with 12345, the '0' takes "5" and the
    // '#', as the last placeholder reached, takes the rest "1234".
    for (qsizetype t = pattern.integerPart.size() - 1; t >= 0; --t) {
        const Pattern::Token &token = pattern.integerPart[t];
        if (token.kind == Pattern::Kind::Literal) {
            integerText.prepend(token.text);
            continue;
        }
        ++seen;
        if (seen == placeholders) {
            while (next > 0)
                integerText.prepend(placeDigit(--next));
        } else if (next > 0) {
            integerText.prepend(placeDigit(--next));
        }
    }

    QString fractionText;
    qsizetype taken = 0;
    // The fraction was already rounded to the number of placeholders, so each placeholder takes at
    // most one digit. Placeholders beyond the available digits print nothing.
    for (const Pattern::Token &token : pattern.fractionPart) {
        if (token.kind == Pattern::Kind::Literal)
            fractionText += token.text;
        else if (taken < fraction.size())
            fractionText += fraction[taken++];
    }

    QString result = integerText;
    // The separator appears only when some fraction digit was placed, so "0.##" with 3 prints "3".
    if (taken > 0)
        result += decimalSeparator();
    result += fractionText;
    // The negative and zero sections pass withSign = false because their own literals carry any
    // sign.
    if (withSign && number.negative)
        result.prepend(QLatin1Char('-'));
    return result;
}

// --- parsing ---

// One optional sign, then the rest; an empty rest or a second sign fails.
bool splitSign(const QByteArray &latin, const char *&begin, const char *&end)
{
    begin = latin.constData();
    end = begin + latin.size();
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    // Empty text, a sign on its own, and "+-5" or "--5" are all refused.
    return begin != end && *begin != '+' && *begin != '-';
}

bool parseInteger(const QString &text, qint64 min, qint64 max, quint64 hexMax, qint64 &value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('$'))) {
        const QString hex = trimmed.mid(1);
        // More than 16 hex digits cannot fit in 64 bits; a sign after '$' is refused.
        if (hex.isEmpty() || hex.size() > 16 || hex.front() == QLatin1Char('+') || hex.front() == QLatin1Char('-'))
            return false;
        bool ok = false;
        const quint64 raw = hex.toULongLong(&ok, 16);
        if (!ok || raw > hexMax)
            return false;
        // Hexadecimal is a bit pattern: "$FFFFFFFF" is -1 as a 32-bit integer.
        value = hexMax == 0xFFFFFFFFu ? static_cast<qint32>(static_cast<quint32>(raw)) : static_cast<qint64>(raw);
        return true;
    }
    const QByteArray latin = trimmed.toLatin1();
    const char *begin = nullptr;
    const char *end = nullptr;
    if (!splitSign(latin, begin, end))
        return false;
    // from_chars does not take a leading '+', so splitSign skips the sign and the pointer steps
    // back onto a '-'. latin is not empty here because splitSign succeeded.
    if (latin.front() == '-')
        --begin; // from_chars reads the minus itself
    qint64 parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    // Overflow, trailing characters such as "12a", and values outside [min, max] all fail.
    if (result.ec != std::errc() || result.ptr != end || parsed < min || parsed > max)
        return false;
    value = parsed;
    return true;
}

bool parseFloat(const QString &text, double &value)
{
    QString trimmed = text.trimmed();
    const QChar separator = decimalSeparator();
    // A '.' is not taken for the decimal separator when the locale uses
    // another one: "1.5" in a Hungarian locale is an error, not 15 or 1,5.
    if (separator != QLatin1Char('.')) {
        if (trimmed.contains(QLatin1Char('.')))
            return false;
        // With a ',' separator, "1,5" becomes "1.5" for from_chars; when the separator is '.', a
        // ',' stays in the text and the character check below refuses it.
        trimmed.replace(separator, QLatin1Char('.'));
    }
    const QByteArray latin = trimmed.toLatin1();
    const char *begin = nullptr;
    const char *end = nullptr;
    if (!splitSign(latin, begin, end))
        return false;
    for (const char *p = begin; p != end; ++p) {
        // Digits, point and exponent only: no "inf", "nan" or hexadecimal floats.
        const bool exponentSign = (*p == '-' || *p == '+') && p != begin && (p[-1] == 'e' || p[-1] == 'E');
        if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'e' || *p == 'E' || exponentSign))
            return false;
    }
    if (latin.front() == '-')
        --begin; // from_chars reads the minus itself
    double parsed = 0;
    // A partial read such as "1.2.3" stops before the end and is refused, as is any non-finite
    // result.
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString padNumber(int digits, int number)
{
    // The number is padded with zeros to at least the given digits but never cut: year 12345 with
    // 4 digits stays "12345".
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

} // namespace

void setDateSettings(const DateSettings &settings)
{
    settingsStore() = settings;
}

const DateSettings &dateSettings()
{
    return settingsStore();
}

QChar decimalSeparator()
{
    // A default QLocale is built on every call, so a changed default locale takes effect at once;
    // only the first character of the locale's separator is used.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QChar thousandSeparator()
{
    const QString group = QLocale().groupSeparator();
    return group.isEmpty() ? QLatin1Char(',') : group.front();
}

QString dateToStr(const QDate &date)
{
    if (!date.isValid())
        return {};
    const DateSettings &settings = dateSettings();
    const QString &pattern = settings.shortDateFormat;
    QString result;
    // Letters are grouped into runs regardless of case. A 'y' run of up to 2 gives a two-digit
    // year and a longer run gives four digits; 'm' and 'd' pad to two digits unless the run is 1.
    // With "yyyy.mm.dd", June 2 of year 2012 prints "2012.06.02".
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        if (c == QLatin1Char('y')) {
            result += run <= 2 ? padNumber(2, date.year() % 100) : padNumber(4, date.year());
        } else if (c == QLatin1Char('m')) {
            result += run == 1 ? QString::number(date.month()) : padNumber(2, date.month());
        } else if (c == QLatin1Char('d')) {
            result += run == 1 ? QString::number(date.day()) : padNumber(2, date.day());
        } else {
            // A '/' in the format stands for the configured separator; every other character is
            // copied as it is.
            const QChar literal = pattern[i] == QLatin1Char('/') ? settings.dateSeparator : pattern[i];
            result += QString(run, literal);
        }
        i += run;
    }
    return result;
}

QDate strToDate(const QString &text)
{
    const DateSettings &settings = dateSettings();
    // The order of year, month and day comes from the format; the parts are
    // split at the date separator, so "2012.6.2" is read as well as "2012.06.02".
    QString order;
    for (const QChar c : settings.shortDateFormat) {
        const QChar lower = c.toLower();
        // The first appearance of each letter sets the order, so "dd/mm/yyyy" gives "dmy".
        if ((lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')) && !order.contains(lower))
            order += lower;
    }
    // The text is split only at dateSeparator, not at the format's other literal characters.
    const QStringList parts = text.trimmed().split(settings.dateSeparator);
    if (order.size() != 3 || parts.size() != 3)
        failDate(text);
    int year = 0;
    int month = 0;
    int day = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts[i];
        // Each part must be 1 to 4 ASCII digits.
        if (part.isEmpty() || part.size() > 4)
            failDate(text);
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                failDate(text);
        }
        const int number = part.toInt();
        if (order[i] == QLatin1Char('y')) {
            year = number;
            if (part.size() <= 2) {
                // Two-digit years fall in the century window around this year.
                const int now = QDate::currentDate().year();
                // The year lands in [now - 50, now + 49]: the century of now - 50 is added, and
                // then one more century if the result still falls before now - 50.
                year += (now - 50) / 100 * 100;
                if (year < now - 50)
                    year += 100;
            }
        } else if (order[i] == QLatin1Char('m')) {
            month = number;
        } else {
            day = number;
        }
    }
    const QDate date(year, month, day);
    // A year of 0, as from "0000", is refused even though QDate would accept it.
    if (year < 1 || !date.isValid())
        failDate(text);
    return date;
}

QString floatToStr(double value)
{
    return floatToStrPrecision(value, 15);
}

QString floatToStrPrecision(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Values outside 1 to 17 are clamped to that range.
    precision = std::clamp(precision, 1, 17);
    const Decimal d = Decimal::of(value, precision);
    // Zero prints without a sign, including -0.0.
    if (d.isZero())
        return QStringLiteral("0");
    QString result = d.negative ? QStringLiteral("-") : QString();
    // Fixed notation while the value has at most `precision` integer digits
    // and is not below 0.00001; scientific ("1,27E20") otherwise.
    if (d.point <= precision && d.point >= -4) {
        const QString integer = d.integerDigits();
        result += integer.isEmpty() ? QStringLiteral("0") : integer;
        const QString fraction = d.fractionDigits();
        if (!fraction.isEmpty())
            result += decimalSeparator() + fraction;
        return result;
    }
    const QString digits = QString::fromLatin1(d.digits);
    result += digits.front();
    if (digits.size() > 1)
        result += decimalSeparator() + digits.mid(1);
    return result + QLatin1Char('E') + QString::number(d.point - 1);
}

QString formatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (pattern.isEmpty())
        return floatToStr(value);
    const QStringList sections = splitSections(pattern);
    const Pattern positive = Pattern::parse(sections.value(0));

    // The first section's fraction placeholders decide the rounding, and the zero test comes after
    // it, so 0.04 with "0.0" uses the zero section when there is one. A negative value that rounds
    // to zero loses its sign in trim, so no "-0.0" is printed.
    Decimal number = Decimal::of(value);
    number.roundTo(positive.fractionPlaceholders());
    if (number.isZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        const Pattern zero = Pattern::parse(sections[2]);
        return applyPattern(zero, number, false);
    }
    if (number.negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        const Pattern negative = Pattern::parse(sections[1]);
        // The negative section gets the magnitude rounded to its own fraction placeholders and no
        // added minus sign.
        Decimal magnitude = Decimal::of(std::fabs(value));
        magnitude.roundTo(negative.fractionPlaceholders());
        return applyPattern(negative, magnitude, false);
    }
    return applyPattern(positive, number, true);
}

namespace {

// A printf-like width or precision wider than any printed line is refused:
// it could only ask for text of a size that takes the memory of the program.
constexpr int maxFormatCount = 255;

// The digits at `j` in a printf-like format as a number (0 when none),
// moving `j` past them; more than maxFormatCount is a format error. The
// number is never let grow past that, so a long run of digits cannot wrap.
int formatCount(const QString &pattern, qsizetype &j)
{
    int count = 0;
    // Accumulation stops once the count passes 255, so the count cannot wrap; later digits are
    // still consumed and then refused.
    while (j < pattern.size() && pattern[j].isDigit()) {
        if (count <= maxFormatCount)
            count = count * 10 + pattern[j].digitValue();
        ++j;
    }
    if (count > maxFormatCount) {
        throw ConversionError(QStringLiteral("Hibás formátum: „%1”: a szélesség és a tizedesjegyek száma legfeljebb "
                                             "%2 lehet.")
                                  .arg(pattern.left(40))
                                  .arg(maxFormatCount));
    }
    return count;
}

} // namespace

QString formatNumber(const QString &pattern, double value)
{
    QString result;
    bool converted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('%')) {
            result += pattern[i];
            continue;
        }
        // "%%" prints one '%'.
        if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[-][width][.precision]type
        qsizetype j = i + 1;
        const bool left = j < pattern.size() && pattern[j] == QLatin1Char('-');
        if (left)
            ++j;
        const int width = formatCount(pattern, j);
        int precision = -1;
        if (j < pattern.size() && pattern[j] == QLatin1Char('.'))
            precision = formatCount(pattern, ++j);
        // A '%' at the end of the pattern fails, and so does a second conversion after one has
        // already been done.
        if (j >= pattern.size() || converted)
            throw ConversionError(QStringLiteral("Hibás formátum: „%1”.").arg(pattern));
        const QChar type = pattern[j].toLower();
        QString text;
        if (!std::isfinite(value)) {
            text = nonFiniteText(value);
        } else if (type == QLatin1Char('d')) {
            // A whole value within ±9.2e18 is required. Precision sets the minimum digit count,
            // with zeros after the sign: -5 with "%.3d" prints "-005".
            if (value != std::trunc(value) || std::fabs(value) > 9.2e18)
                throw ConversionError(QStringLiteral("„%1” nem érvényes egész szám.").arg(floatToStr(value)));
            const auto whole = static_cast<qint64>(value);
            QString digits = QString::number(whole < 0 ? -static_cast<quint64>(whole) : static_cast<quint64>(whole));
            if (precision > digits.size())
                digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
            text = (whole < 0 ? QStringLiteral("-") : QString()) + digits;
        } else if (type == QLatin1Char('f') || type == QLatin1Char('n')) {
            // Without a precision, two decimals are used. 1234.5 with "%9.2n" prints "1,234.50" (8
            // characters), which the width pads to 9 with one leading space; the separators come
            // from the locale.
            const int decimals = precision < 0 ? 2 : precision;
            Decimal number = Decimal::of(value);
            number.roundTo(decimals);
            QString integer = number.integerDigits();
            if (integer.isEmpty())
                integer = QStringLiteral("0");
            text = number.negative ? QStringLiteral("-") : QString();
            text += type == QLatin1Char('n') ? groupThousands(integer) : integer;
            if (decimals > 0) {
                QString fraction = number.fractionDigits();
                fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
                text += decimalSeparator() + fraction;
            }
        } else {
            throw ConversionError(QStringLiteral("Hibás formátum: „%1”.").arg(pattern));
        }
        // Width is a minimum; the '-' flag puts the padding on the right instead of the left.
        if (text.size() < width) {
            const QString padding(width - text.size(), QLatin1Char(' '));
            text = left ? text + padding : padding + text;
        }
        result += text;
        converted = true;
        // The loop's ++i then moves past the conversion letter.
        i = j;
    }
    return result;
}

qint64 strToInt64(const QString &text)
{
    qint64 value = 0;
    // The full qint64 range is accepted, and hexadecimal up to 16 digits.
    if (!parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                      std::numeric_limits<quint64>::max(), value))
        failInteger(text);
    return value;
}

qint32 strToInt(const QString &text)
{
    qint32 value = 0;
    if (!tryStrToInt(text, value))
        failInteger(text);
    return value;
}

double strToFloat(const QString &text)
{
    double value = 0;
    if (!parseFloat(text, value))
        failFloat(text);
    return value;
}

bool tryStrToInt(const QString &text, qint32 &value)
{
    qint64 wide = 0;
    // Hexadecimal up to 8 digits is read as a 32-bit pattern; value is left untouched on failure.
    if (!parseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 0xFFFFFFFFu, wide))
        return false;
    value = static_cast<qint32>(wide);
    return true;
}

bool tryStrToFloat(const QString &text, double &value)
{
    // value changes only when parsing succeeds.
    return parseFloat(text, value);
}

QString intToStr(qint64 value)
{
    // No grouping and no locale digits are used.
    return QString::number(value);
}

} // namespace format
