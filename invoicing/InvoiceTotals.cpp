/*
 * Computes an invoice's figures from its lines. Each line's unit price times quantity is added up
 * per VAT rate in millionths, as whole numbers. Each rate's net is then rounded to the rule's
 * decimals, and its VAT is that rounded net times the rate, rounded half away from zero; the
 * totals add up these rounded rows. lineAmounts and sumWorkRows read the amounts from a table and
 * go back to the bookmarked record, sumWorkRows first stamping every work row with the invoice
 * number. writeTotals stores the result in a header record.
 */
#include "invoicing/InvoiceTotals.h"

#include "data/SettingsValues.h"
#include "invoicing/InvoiceRules.h"
#include "platform/format/Formats.h"
#include "registers/RegisterForm.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace invoicing {

namespace {

// Amounts are added up in millionths of a unit, as whole numbers: exact for
// every price and quantity with up to six decimals together, and far finer
// than any rounding the invoice makes.
constexpr int microDecimals = 6;
// Beyond this (in units) a millionth no longer fits 64 bits.
constexpr long double largestMicroAmount = 9.0e12L;

constexpr qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// A quotient rounded to the nearest whole number, a half away from zero.
qint64 dividedRounded(qint64 dividend, qint64 divisor)
{
    qint64 quotient = dividend / divisor;
    const qint64 remainder = dividend % divisor;
    // C++ division truncates, so the remainder decides the rounding: -7 / 2 gives quotient -3 and
    // remainder -1, and 2 * 1 >= 2 makes it -4.
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += dividend < 0 ? -1 : 1;
    return quotient;
}

qint64 micro(long double value)
{
    // 1.5 gives 1500000.
    return std::llround(value * powerOfTen(microDecimals));
}

bool fitsMicro(long double value)
{
    return std::isfinite(static_cast<double>(value)) && std::fabs(value) < largestMicroAmount;
}

// The amount in units of 10^-decimals.
qint64 minorUnits(long double value, int decimals)
{
    // A value outside the millionth range is scaled directly, keeping llround's binary rounding.
    if (!fitsMicro(value))
        return std::llround(value * powerOfTen(decimals));
    // 12.345 at two decimals: 12345000 millionths / 10000 = 1234, remainder 5000, which is half,
    // so 1235 (12.35).
    return dividedRounded(micro(value), powerOfTen(microDecimals - decimals));
}

double fromMinor(qint64 minor, int decimals)
{
    return static_cast<double>(minor) / static_cast<double>(powerOfTen(decimals));
}

// A rate row in minor units: the VAT is the rounded net x the rate.
struct MinorRow
{
    qint32 rate = 0;
    qint64 net = 0;
    qint64 vat = 0;
};

MinorRow minorRow(qint32 rate, qint64 netMinor)
{
    // A net of 1001 at rate 27: 27027 / 100 rounds to 270 VAT.
    return {rate, netMinor, dividedRounded(netMinor * rate, 100)};
}

RateRow rateRowOf(const MinorRow &r, int decimals)
{
    return {r.rate, fromMinor(r.net, decimals), fromMinor(r.vat, decimals), fromMinor(r.net + r.vat, decimals)};
}

// Two amounts rounded to the same decimals, added without a binary error.
double added(double a, double b, int decimals)
{
    return fromMinor(minorUnits(a, decimals) + minorUnits(b, decimals), decimals);
}

// The fields of a line or work row that its amount is read from.
class AmountFields
{
public:
    explicit AmountFields(const dbase::Table &table)
        : m_rate(table.fieldByName(QStringLiteral("AFA"))), m_quantity(table.fieldByName(QStringLiteral("KESZLET"))),
          m_price(table.fieldByName(QStringLiteral("EGYSEGAR")))
    {
    }

    LineAmount current() const { return {m_rate->asInteger(), m_quantity->asFloat(), m_price->asFloat()}; }

private:
    const dbase::Field *m_rate;
    const dbase::Field *m_quantity;
    const dbase::Field *m_price;
};

} // namespace

TotalsRule domesticRule()
{
    // Domestic invoices use whole forints and the five rates, with cash rounding as the setting
    // "kerekites" says.
    return {{0, 5, 18, 25, 27}, 0, settings::kerekites};
}

TotalsRule foreignRule()
{
    // Foreign-currency invoices use two decimals, have no rate 25 and are never cash-rounded.
    return {{0, 5, 18, 27}, 2, false};
}

double roundMoney(double value, int decimals)
{
    return fromMinor(minorUnits(value, decimals), decimals);
}

double cashRounded(double forints)
{
    // Rounds to the nearest 5 forints: 1237 gives 247 remainder 2, so 1235; 1238 gives remainder
    // 3, so 1240.
    return static_cast<double>(dividedRounded(minorUnits(forints, 0), 5) * 5);
}

double inForints(double amount, double exchangeRate)
{
    // The product is taken in long double before it is rounded to whole forints.
    return fromMinor(minorUnits(static_cast<long double>(amount) * exchangeRate, 0), 0);
}

ForintAmounts inForints(double net, double vat, double exchangeRate)
{
    const double netForints = inForints(net, exchangeRate);
    const double vatForints = inForints(vat, exchangeRate);
    // The forint gross is the sum of the separately rounded net and VAT, not the converted gross.
    return {netForints, vatForints, added(netForints, vatForints, 0)};
}

RateRow rateRow(qint32 rate, double net, int decimals)
{
    return rateRowOf(minorRow(rate, minorUnits(net, decimals)), decimals);
}

double Totals::netAt(qint32 rate) const
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [rate](const RateRow &r) { return r.rate == rate; });
    return found == rows.cend() ? 0.0 : found->net;
}

double Totals::payable(const QString &fizmod) const
{
    // Only whole-forint rules with cash rounding switched on round, and only for cash payment.
    if (rule.cashRounding && rule.decimals == 0 && isCash(fizmod))
        return cashRounded(gross);
    return gross;
}

double Totals::cashRounding(const QString &fizmod) const
{
    // Payable minus gross, e.g. 1235 - 1237 = -2 for a cash invoice of 1237.
    return added(payable(fizmod), -gross, rule.decimals);
}

ForintAmounts Totals::forints(double exchangeRate) const
{
    return inForints(net, vat, exchangeRate);
}

QString Totals::netText() const
{
    return format::floatToStr(net);
}

QString Totals::vatText() const
{
    return format::floatToStr(vat);
}

QString Totals::grossText() const
{
    return format::formatNumber(QStringLiteral("%9.2N"), gross);
}

Totals invoiceTotals(const std::vector<LineAmount> &lines, const TotalsRule &rule)
{
    // The exact line values, summed per rate in millionths.
    std::map<qint32, qint64, std::greater<>> perRate;
    for (const LineAmount &line : lines) {
        const long double value = static_cast<long double>(line.unitPrice) * line.quantity;
        // A line worth nothing, such as an empty padding row, adds no rate row; netAt then gives 0
        // for that rate.
        if (value == 0)
            continue;
        perRate[line.rate] += micro(value);
    }
    Totals totals;
    totals.rule = rule;
    qint64 net = 0;
    qint64 vat = 0;
    for (const auto &[rate, sum] : perRate) {
        // Each rate's exact sum is rounded once, not line by line.
        const MinorRow r = minorRow(rate, dividedRounded(sum, powerOfTen(microDecimals - rule.decimals)));
        net += r.net;
        vat += r.vat;
        totals.rows.push_back(rateRowOf(r, rule.decimals));
    }
    totals.net = fromMinor(net, rule.decimals);
    totals.vat = fromMinor(vat, rule.decimals);
    totals.gross = fromMinor(net + vat, rule.decimals);
    return totals;
}

std::vector<LineAmount> lineAmounts(dbase::Table &lines)
{
    std::vector<LineAmount> amounts;
    const AmountFields fields(lines);
    const registers::ControlsDisabled quiet(lines);
    const dbase::Bookmark mark = lines.bookmark();
    for (lines.first(); !lines.eof(); lines.next())
        amounts.push_back(fields.current());
    // A zero bookmark is not followed, so the table is then left past its last record.
    if (mark != 0)
        lines.gotoBookmark(mark);
    return amounts;
}

Totals sumWorkRows(dbase::Table &work, const QString &kod, const TotalsRule &rule)
{
    std::vector<LineAmount> amounts;
    dbase::Field *const KOD = work.fieldByName(QStringLiteral("KOD"));
    const AmountFields fields(work);
    {
        const registers::ControlsDisabled quiet(work);
        const dbase::Bookmark mark = work.bookmark();
        work.first();
        while (!work.eof()) {
            // Every work row is edited and posted, so each one carries `kod` before the totals are
            // computed.
            work.edit();
            KOD->setAsString(kod);
            amounts.push_back(fields.current());
            work.post();
            work.next();
        }
        if (mark != 0)
            work.gotoBookmark(mark);
    }
    return invoiceTotals(amounts, rule);
}

void writeTotals(dbase::Table &header, const Totals &totals)
{
    const auto write = [&header](const QString &name, double value) {
        dbase::Field *field = header.fieldByName(name);
        switch (field->kind()) {
        case dbase::Field::Kind::SmallInt:
        case dbase::Field::Kind::Integer:
        // Integer fields get the amount rounded to a whole number, e.g. 1234.5 is stored as 1235.
        case dbase::Field::Kind::LargeInt: field->setAsLargeInt(std::llround(value)); break;
        default: field->setAsFloat(value); break;
        }
    };
    write(QStringLiteral("SZAMLFT"), totals.net);
    write(QStringLiteral("AFA_ERTEK"), totals.vat);
    write(QStringLiteral("MINDOSSZES"), totals.gross);
    // Each rate of the rule gets its ALAP field, 0 where the invoice has no row for it.
    for (const qint32 rate : totals.rule.rates)
        write(QStringLiteral("ALAP%1").arg(rate), totals.netAt(rate));
}

} // namespace invoicing
