#include "invoicing/InvoiceTotals.h"

#include "invoicing/InvoiceRules.h"
#include "platform/format/Formats.h"
#include "registers/RegisterForm.h"

namespace invoicing {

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
    return format::formatNumber(QStringLiteral("%9.2N"), gross());
}

Totals sumWorkRows(dbase::Table &work, const QString &kod, const TotalsRule &rule)
{
    Totals totals;
    for (const qint32 rate : rule.rates)
        totals.buckets[rate] = 0;

    dbase::Field *const KOD = work.fieldByName(QStringLiteral("KOD"));
    const dbase::Field *const AFA = work.fieldByName(QStringLiteral("AFA"));
    const dbase::Field *const KESZLET = work.fieldByName(QStringLiteral("KESZLET"));
    const dbase::Field *const EGYSEGAR = work.fieldByName(QStringLiteral("EGYSEGAR"));
    {
        const registers::ControlsDisabled quiet(work);
        const dbase::Bookmark mark = work.bookmark();
        work.first();
        while (!work.eof()) {
            work.edit();
            KOD->setAsString(kod);
            const qint32 rate = AFA->asInteger();
            const double value = EGYSEGAR->asFloat() * KESZLET->asFloat();
            if (const auto bucket = totals.buckets.find(rate); bucket != totals.buckets.end())
                bucket->second += value;
            totals.net += value;
            totals.vat += static_cast<double>(static_cast<long double>(rate) * value / 100);
            work.post();
            work.next();
        }
        if (mark != 0)
            work.gotoBookmark(mark);
    }
    if (rule.rounding) {
        totals.vat = static_cast<double>(roundHalfEven(totals.vat));
        totals.net = static_cast<double>(roundHalfEven(totals.net));
    }
    return totals;
}

void writeTotals(dbase::Table &header, const Totals &totals)
{
    header.fieldByName(QStringLiteral("SZAMLFT"))->setAsLargeInt(roundHalfEven(totals.net));
    header.fieldByName(QStringLiteral("AFA_ERTEK"))->setAsLargeInt(roundHalfEven(totals.vat));
    header.fieldByName(QStringLiteral("MINDOSSZES"))->setAsFloat(totals.gross());
    for (const auto &[rate, sum] : totals.buckets) {
        dbase::Field *alap = header.fieldByName(QStringLiteral("ALAP%1").arg(rate));
        switch (alap->kind()) {
        case dbase::Field::Kind::SmallInt:
        case dbase::Field::Kind::Integer:
        case dbase::Field::Kind::LargeInt: alap->setAsLargeInt(roundHalfEven(sum)); break;
        default: alap->setAsFloat(sum); break;
        }
    }
}

} // namespace invoicing
