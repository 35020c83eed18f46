#pragma once

#include <QDate>

#include <optional>

namespace shell {

// Today's date as the shell's windows see it: the system date, unless a test
// has fixed another one for as long as a FixedToday lives.
QDate today();

class FixedToday
{
public:
    explicit FixedToday(const QDate &date);
    ~FixedToday();
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;

private:
    std::optional<QDate> m_previous;
};

} // namespace shell
