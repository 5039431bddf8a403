// freeglut's key callbacks turned into the console's keys: one-byte codes, extended keys (code 0
// and a PC scan code), or the window's own full-screen toggle. Pure, so it is tested without X.
#pragma once

#include "console/keyboard.hpp"

namespace kova::console::window {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyEvent {
  enum class Kind { kNone, kKey, kToggleFullScreen };
  Kind kind = Kind::kNone;
  Key key{};
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A character key as freeglut's keyboard callback reports it: the character that X made of it
// (Ctrl with a letter already turned into 1..26), with the modifiers held.
KeyEvent from_character(unsigned char c, Modifiers held);
// A key of freeglut's special callback (GLUT_KEY_...).
KeyEvent from_special(int glut_key);

}  // namespace kova::console::window
