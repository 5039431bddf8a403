// The window's key presses turned into the console's keys: one-byte codes of the code page,
// extended keys (code 0 and a PC scan code), the window's own full-screen toggle, or the close
// request of Ctrl+Break. A press is known by its X keysym (the symbol of the key with Shift,
// Caps Lock, Num Lock and the layout's groups applied, but not Ctrl) and the modifiers held.
// Pure, so it is tested without X.
#pragma once

#include "console/keyboard.hpp"

namespace kova::console::window {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyEvent {
  enum class Kind { kNone, kKey, kToggleFullScreen, kClose };
  Kind kind = Kind::kNone;
  Key key{};
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// `keysym` is an X KeySym (unsigned long in Xlib).
KeyEvent from_keysym(unsigned long keysym, Modifiers held);

}  // namespace kova::console::window
