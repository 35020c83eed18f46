/*
 * today() returns the date fixed in a function-local static, if any; each FixedToday restores the
 * value it replaced.
 */
#include "app/Today.h"

namespace shell {

namespace {

std::optional<QDate> &fixedDate()
{
    static std::optional<QDate> date;
    return date;
}

} // namespace

QDate today()
{
    return fixedDate().value_or(QDate::currentDate());
}

FixedToday::FixedToday(const QDate &date) : m_previous(fixedDate())
{
    fixedDate() = date;
}

FixedToday::~FixedToday()
{
    fixedDate() = m_previous;
}

} // namespace shell
