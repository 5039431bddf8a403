#include "console/window/keys.hpp"

#include <X11/keysym.h>

#include <optional>

#include "console/cp437.hpp"

namespace kova::console::window {

namespace {

KeyEvent none() {
  return {};
}
KeyEvent character(std::uint8_t c) {
  return {KeyEvent::Kind::kKey, Key::character(c)};
}
KeyEvent extended(std::uint8_t scan_code) {
  return {KeyEvent::Kind::kKey, Key::extended(scan_code)};
}
bool is_letter(unsigned long ks) {
  return (ks >= XK_a && ks <= XK_z) || (ks >= XK_A && ks <= XK_Z);
}
bool is_enter(unsigned long ks) {
  return ks == XK_Return || ks == XK_KP_Enter;
}
bool is_tab(unsigned long ks) {
  return ks == XK_Tab || ks == XK_KP_Tab || ks == XK_ISO_Left_Tab;
}

// The arrows, the editing keys and the function keys give their extended key whatever else is
// held; of their combinations only Ctrl+Delete has a code of its own here.
std::optional<KeyEvent> editing_or_function(unsigned long ks, Modifiers held) {
  if (ks >= XK_F1 && ks <= XK_F10) {
    return extended(static_cast<std::uint8_t>(scan::kF1 + (ks - XK_F1)));
  }
  switch (ks) {
    case XK_F11:
      return extended(scan::kF11);
    case XK_F12:
      return extended(scan::kF12);
    case XK_Left:
    case XK_KP_Left:
      return extended(scan::kLeft);
    case XK_Up:
    case XK_KP_Up:
      return extended(scan::kUp);
    case XK_Right:
    case XK_KP_Right:
      return extended(scan::kRight);
    case XK_Down:
    case XK_KP_Down:
      return extended(scan::kDown);
    case XK_Prior:
    case XK_KP_Prior:
      return extended(scan::kPageUp);
    case XK_Next:
    case XK_KP_Next:
      return extended(scan::kPageDown);
    case XK_Home:
    case XK_KP_Home:
      return extended(scan::kHome);
    case XK_End:
    case XK_KP_End:
      return extended(scan::kEnd);
    case XK_Insert:
    case XK_KP_Insert:
      return extended(scan::kInsert);
    case XK_Delete:
    case XK_KP_Delete:
      return extended(held.ctrl ? scan::kCtrlDelete : scan::kDelete);
    case XK_KP_Begin:  // the keypad's 5 without Num Lock
      return extended(scan::kKeypad5);
    default:
      return std::nullopt;
  }
}

// The keysyms of X's older sets (Greek, technical, special, APL) whose characters the
// code page has, with those characters; from the Unicode names in X's keysymdef.h. Keyboard
// layouts still use them, for Ω, π or ≤ on Alt Gr, for one.
constexpr struct {
  unsigned long keysym;
  char32_t cp;
} kOlderKeysyms[] = {
    {0x7C3, U'Γ'}, {0x7C8, U'Θ'}, {0x7D2, U'Σ'}, {0x7D6, U'Φ'}, {0x7D9, U'Ω'}, {0x7E1, U'α'},
    {0x7E4, U'δ'}, {0x7E5, U'ε'}, {0x7F0, U'π'}, {0x7F2, U'σ'}, {0x7F4, U'τ'}, {0x7F6, U'φ'},
    {0x8A2, U'┌'}, {0x8A3, U'─'}, {0x8A4, U'⌠'}, {0x8A5, U'⌡'}, {0x8A6, U'│'}, {0x8BC, U'≤'},
    {0x8BE, U'≥'}, {0x8C2, U'∞'}, {0x8CF, U'≡'}, {0x8D6, U'√'}, {0x8DC, U'∩'}, {0x8F6, U'ƒ'},
    {0x9E1, U'▒'}, {0x9EA, U'┘'}, {0x9EB, U'┐'}, {0x9EC, U'┌'}, {0x9ED, U'└'}, {0x9EE, U'┼'},
    {0x9F1, U'─'}, {0x9F4, U'├'}, {0x9F5, U'┤'}, {0x9F6, U'┴'}, {0x9F7, U'┬'}, {0x9F8, U'│'},
    {0xBC3, U'∩'},
};

// The character a keysym types, as Unicode. Keysyms 0x20..0xFF are the Latin-1 characters
// themselves and 0x1000000 plus a code point is any other; the keypad's characters (with Num
// Lock) lie at 0xFF80 plus their ASCII code. Of the older sets only the keysyms above count.
std::optional<char32_t> typed_character(unsigned long ks) {
  char32_t cp = 0;
  if (ks <= 0xFF) {
    cp = static_cast<char32_t>(ks);
  } else if (ks >= 0x1000000 && ks <= 0x110FFFF) {
    cp = static_cast<char32_t>(ks - 0x1000000);
  } else if (ks == XK_KP_Space || (ks >= XK_KP_Multiply && ks <= XK_KP_9) || ks == XK_KP_Equal) {
    cp = static_cast<char32_t>(ks - 0xFF80);  // KP_Multiply '*' ... KP_9 '9', KP_Equal '='
  } else {
    for (const auto& older : kOlderKeysyms) {
      if (older.keysym == ks) return older.cp;
    }
    return std::nullopt;
  }
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return std::nullopt;  // control codes
  return cp;
}

// A key without Ctrl or Alt: the code page's byte of what it types, or none when the code page
// lacks the character.
KeyEvent plain(unsigned long ks, Modifiers held) {
  if (is_enter(ks)) return character(13);
  if (ks == XK_BackSpace) return character(8);
  if (ks == XK_ISO_Left_Tab || (is_tab(ks) && held.shift)) return extended(scan::kShiftTab);
  if (is_tab(ks)) return character(9);
  if (ks == XK_Escape) return character(27);
  const auto cp = typed_character(ks);
  if (!cp) return none();
  if (*cp < 0x80) return character(static_cast<std::uint8_t>(*cp));
  if (const auto code = upper_cp437_code(*cp)) return character(*code);
  return none();
}

// Alt with a letter or a digit of the main keys gives an extended key, Alt+Enter switches to
// and from full screen, Alt with anything else gives nothing.
KeyEvent with_alt(unsigned long ks) {
  if (is_enter(ks)) return {KeyEvent::Kind::kToggleFullScreen, {}};
  // The keysyms of letters and digits are their ASCII codes.
  if (is_letter(ks) || (ks >= XK_0 && ks <= XK_9)) {
    if (const auto scan_code = alt_scan_code(static_cast<char>(ks))) return extended(*scan_code);
  }
  return none();
}

// Ctrl as the PC keyboard has it, told by the key and not by the character X would make of it:
// Ctrl+M is 13 but Ctrl+Enter 10, Ctrl+I is 9 but Ctrl+Tab an extended key, Ctrl+H is 8 but
// Ctrl+Backspace an extended key, and Ctrl+3 is no key (X would make it Esc).
KeyEvent with_ctrl(unsigned long ks) {
  if (is_enter(ks)) return character(10);
  if (is_tab(ks)) return extended(scan::kCtrlTab);
  if (ks == XK_BackSpace) return extended(scan::kCtrlBackspace);
  if (ks == XK_Escape) return character(27);
  if (is_letter(ks)) return character(static_cast<std::uint8_t>(ks & 0x1F));  // Ctrl+A 1 ...
  switch (ks) {
    case XK_bracketleft:
    case XK_braceleft:
      return character(27);
    case XK_backslash:
    case XK_bar:
      return character(28);
    case XK_bracketright:
    case XK_braceright:
      return character(29);
    case XK_6:
    case XK_asciicircum:
      return character(30);
    case XK_minus:
    case XK_underscore:
      return character(31);
    case XK_2:
    case XK_at:
      return extended(scan::kCtrl2);
    default:
      return none();  // Ctrl with another digit, punctuation or the blank
  }
}

}  // namespace

KeyEvent from_keysym(unsigned long keysym, Modifiers held) {
  if (held.ctrl && (keysym == XK_Break || keysym == XK_Pause)) return {KeyEvent::Kind::kClose, {}};
  if (const auto key = editing_or_function(keysym, held)) return *key;
  if (held.alt && !held.ctrl) return with_alt(keysym);
  if (held.ctrl) return with_ctrl(keysym);
  return plain(keysym, held);
}

}  // namespace kova::console::window
