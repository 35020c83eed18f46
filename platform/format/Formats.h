#pragma once

#include <QDate>
#include <QString>

#include <stdexcept>

// Run-time text conversions of numbers and dates, shared by every layer.
//
// The short date format is process-wide: the main window sets "yyyy.mm.dd"
// with "." at start-up, and every date-to-text and text-to-date conversion
// uses it from then on. Numbers use the decimal and thousands separators of
// the default QLocale (the user's locale unless a test sets another).
namespace format {

// A text that is not a valid number or date.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

struct DateSettings
{
    QString shortDateFormat = QStringLiteral("yyyy.mm.dd"); // y, m, d letters as the user writes them
    QChar dateSeparator = QLatin1Char('.');
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar timeSeparator = QLatin1Char(':');
};

void setDateSettings(const DateSettings &settings);
const DateSettings &dateSettings();

QChar decimalSeparator();
QChar thousandSeparator();

// Dates through the short date format.
QString dateToStr(const QDate &date);
QDate strToDate(const QString &text); // throws ConversionError

// Shortest general form: at most 15 significant digits, no trailing zeros,
// the locale's decimal separator ("1270", "0,5", "1,27E20").
QString floatToStr(double value);
// General form with at most `precision` significant digits.
QString floatToStrPrecision(double value, int precision);
// Pattern formats: "0.00", "#,##0.00", "0" ... ('.' and ',' in the pattern
// stand for the locale's decimal and thousands separators).
QString formatFloat(const QString &pattern, double value);
// printf-like number formats: "%9.2N" (thousands separators), "%.2f", "%d".
// Width and precision are at most 255; a wider one is a ConversionError.
QString formatNumber(const QString &pattern, double value);

qint64 strToInt64(const QString &text);   // decimal, or hexadecimal after "$"; throws ConversionError
qint32 strToInt(const QString &text);     // as above, range-checked
double strToFloat(const QString &text);   // locale separator; throws ConversionError
bool tryStrToInt(const QString &text, qint32 &value);
bool tryStrToFloat(const QString &text, double &value);

QString intToStr(qint64 value);

} // namespace format
