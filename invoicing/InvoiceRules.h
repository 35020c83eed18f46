#pragma once

#include "platform/dbase/Table.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

// The rules every invoice register follows, domestic and foreign-currency
// alike: how an invoice gets its number, when it counts as paid, and the
// texts printed beside the invoice. Its figures are computed in InvoiceTotals.
namespace invoicing {

// The edit state texts of the invoice commands.
inline const QString newInvoice = QStringLiteral("INS");
inline const QString changedInvoice = QStringLiteral("MOD");
inline const QString abandonedInvoice = QStringLiteral("xxx");

// A number that cannot be handed out without repeating or disordering the
// sequence; the text tells the user why.
class NumberingRefused : public std::runtime_error
{
public:
    explicit NumberingRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The highest serial an invoice number holds (five digits).
inline constexpr qint32 lastSerial = 99999;

// The number the next invoice of a header table gets: the year setting, "-",
// and the serial of the greatest stored number plus one, five digits wide.
// `greatest` is the KOD of the last header in number order (empty when there
// is none). The serial goes on across years.
//
// A number is refused (NumberingRefused) when it would not sort above the
// greatest stored one, which happens when the year setting is lower than the
// year part of that number: two invoices would then share a number and its
// lines. It is also refused past serial 99999. A serial that is no number
// fails with the conversion error.
QString nextNumber(const QString &greatest, const QString &aktev);

// nextNumber() for the greatest KOD of `headers` (moved to its last record
// in the order of its "kod" tag).
QString nextNumber(dbase::Table &headers, const QString &aktev);

// A payment method beginning with "K" (Készpénz) is paid at once.
bool isCash(const QString &fizmod);

// The paid mark of a header: "F" when the payment date lies in the years
// 2000 to 2999 or the payment is in cash, else empty. The 1900.01.01 that
// files written earlier hold for a wrongly typed payment date does not count
// as paid.
QString paidMark(const QDate &teljesitve, const QString &fizmod);

// What files written earlier hold for a payment date typed in a wrong form.
inline const QDate legacyUnknownPaymentDate{1900, 1, 1};

// The date `text` gives in the short date format; none for any other text.
std::optional<QDate> dateFromText(const QString &text);

// The VAT label of a line: "TAM" for rate 0, " 5%", "18%", "27%", and the
// percentage of any other rate (an older rate such as 25 too), so that no
// printed line lacks the rate the summary counts it under.
QString vatLabel(qint32 rate);

// The print-parameter texts. `counter` is the invoice's print counter
// (POTL_FT), `copies` the configured number of copies.
QString copyLabel(double counter, qint32 copies);
QString copiesLine(qint32 copies);
QString reversalReference(const QString &storno);

// Document titles.
inline const QString domesticTitle = QStringLiteral("Számla");
inline const QString foreignTitle = QStringLiteral("Számla/Invoice");
inline const QString previewTitle = QStringLiteral("Nyomtatási kép");

} // namespace invoicing
