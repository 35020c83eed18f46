#pragma once

#include <QString>

namespace ui {

// Starts a program without waiting for it and without a shell: the first
// word of `commandLine` is the program, looked up on PATH; the other words
// are its arguments ("play start.wav"). The child writes to the program's
// own output. A program that cannot be found or started fails with ui::Error
// naming it.
void startDetached(const QString &commandLine);

} // namespace ui
