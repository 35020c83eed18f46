#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace dbase {
class DamagedValueError;
}

namespace ui {

// A failure of the windowing layer itself (a child program that cannot be
// found, a control bound to a field the table lacks), with a text for the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The text the error report shows for an exception: its what(), read as UTF-8.
QString errorText(const std::exception &error);

// The default error report: shows the text of the exception being handled in
// a box where the user may go on or end the program at once. Call it only
// inside a catch block. When the user goes on, it returns.
void reportCurrentException();

// A damaged stored value met while a control shows its field: the control
// shows the field empty, and the error report tells of it once for each
// value (a grid reads a cell at every repaint), when the painting is over.
// A value the error report has already told of through a handler is not
// told of again.
void reportDamagedValue(const dbase::DamagedValueError &error);

// Runs `fn`; an exception that leaves it ends it and goes to the error report.
// Returns false when that happened. Code that runs outside event dispatch
// (start-up steps, creation handlers) runs through this.
bool runGuarded(const std::function<void()> &fn);

// Wraps a handler so that an exception leaving it goes to the error report
// instead of unwinding through Qt's own code (which is not built for it).
// Connect every window handler through this (or through the helpers that use
// it): connect(button, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); })).
template <typename Fn>
auto guarded(Fn &&fn)
{
    // The handler takes every argument of the signal, or none.
    return [fn = std::forward<Fn>(fn)](auto &&...args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<std::decay_t<Fn> &, decltype(args)...>)
                std::invoke(fn, std::forward<decltype(args)>(args)...);
            else
                std::invoke(fn);
        });
    };
}

// Ends the process at once (after the user chose so in the error report).
// Tables write every post through at once, so nothing is lost by not unwinding.
[[noreturn]] void endProgram();

} // namespace ui
