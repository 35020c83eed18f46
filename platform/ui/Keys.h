#pragma once

#include <QChar>

#include <functional>
#include <initializer_list>

class QKeyEvent;
class QWidget;

namespace ui {

// Characters as key handlers see them.
namespace key {
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Enter = 13;
inline constexpr char16_t Escape = 27;
} // namespace key

// The character a key press types: Enter 13, Escape 27, Backspace 8, a
// letter its own character (accented ones included); a null character for
// keys that type none (arrows, page keys, function keys, Tab, modifiers).
QChar typedCharacter(const QKeyEvent &event);

// A control's key-press handler. It sees every key that types a character
// before the control does; it may consume the key (set it to 0), change it
// (the control then receives the new character) or let it through. One
// handler per control: a second call replaces the first. An exception from
// the handler goes to the error report and consumes the key.
using KeyPressHandler = std::function<void(QChar &key)>;
void onKeyPress(QWidget *control, KeyPressHandler handler);
bool hasKeyPressHandler(const QWidget *control);

// A control's exit handler: runs when the focus moves from the control to
// another control of its window (by Tab, Enter chains, a click or code), not
// when another window merely becomes active over it (a message box, a list
// popup), nor when it moves to a command that decides about the window's
// typed texts itself (setDecidesPendingEdits: "Mégsem" is left to act
// whatever the box holds). One handler per control.
void onExit(QWidget *control, std::function<void()> handler);

// Runs the key-press handler of `control` for a key that `receiver` got (a
// grid's in-place editor). Returns true when the key must not reach
// `receiver`: consumed, or resent to it changed.
bool dispatchKeyPress(QWidget *control, QWidget *receiver, QKeyEvent *event);

// Enter moves the focus along a fixed chain: Enter in each control but the
// last moves the focus to the next one. The key itself is not consumed.
// Installs the controls' key-press handlers.
void enterChain(std::initializer_list<QWidget *> controls);

} // namespace ui
