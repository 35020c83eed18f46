#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <variant>

namespace report {

// A value as templates see it: empty (a blank field, an unset variable), a
// number, a text, a logical value or a date.
class Value
{
public:
    Value() = default;
    Value(double number) : m_value(number) {}
    Value(const QString &text) : m_value(text) {}
    Value(bool logical) : m_value(logical) {}
    Value(const QDate &date);

    // Null, invalid and unsupported variants become empty; integers become numbers.
    static Value fromVariant(const QVariant &variant);

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isNumber() const { return std::holds_alternative<double>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isDate() const { return std::holds_alternative<QDate>(m_value); }

    double number() const { return std::get<double>(m_value); }
    const QString &text() const { return std::get<QString>(m_value); }
    bool boolean() const { return std::get<bool>(m_value); }
    const QDate &date() const { return std::get<QDate>(m_value); }

private:
    std::variant<std::monostate, double, QString, bool, QDate> m_value;
};

// The text a value prints as. Without a display format: numbers in their
// shortest general form with the locale's separators, dates in the short date
// format, logical values as "Igen"/"Nem". A display format is one of
//   - a number pattern: "0.00", "#,##0.00" ('.' and ',' stand for the
//     locale's decimal and thousands separators),
//   - a printf-like number format beginning with '%': "%9.2N", "%.2f", "%d",
//   - a date pattern with y, m and d letters: "yyyy.mm.dd", "d.m.yy".
// A date pattern also formats a text in the short date format (dates are
// mostly kept as text); a number format leaves texts as they are, so that
// "2024.01" stays what it says. A value the format does not fit keeps its
// plain text.
QString displayText(const Value &value, const QString &displayFormat = QString());

// A display format longer than this is refused: every character of a
// pattern can print one.
constexpr qsizetype maxDisplayFormatLength = 100;

// Why `displayFormat` cannot serve as a display format, or an empty text:
// longer than maxDisplayFormatLength, or a printf-like format that does not
// parse or asks for more width or digits than a line can print.
QString displayFormatError(const QString &displayFormat);

// A date through a pattern of y, m and d letters ("yyyy", "yy", "mm", "m",
// "dd", "d", any case); every other character is copied.
QString formatDate(const QString &pattern, const QDate &date);

} // namespace report
