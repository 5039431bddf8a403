#include "console/window/keys.hpp"

#include <GL/freeglut.h>

namespace kova::console::window {

namespace {

KeyEvent none() {
  return {};
}
KeyEvent character(unsigned char c) {
  return {KeyEvent::Kind::kKey, Key::character(c)};
}
KeyEvent extended(std::uint8_t scan_code) {
  return {KeyEvent::Kind::kKey, Key::extended(scan_code)};
}

// PC scan codes of the letter keys, A to Z: Alt with a letter gives code 0 and this.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

KeyEvent with_alt(unsigned char c) {
  if (c == '\r') return {KeyEvent::Kind::kToggleFullScreen, {}};
  if (c >= 'a' && c <= 'z') return extended(kLetterScan[c - 'a']);
  if (c >= 'A' && c <= 'Z') return extended(kLetterScan[c - 'A']);
  if (c >= '1' && c <= '9') return extended(static_cast<std::uint8_t>(scan::kAlt1 + c - '1'));
  if (c == '0') return extended(scan::kAlt1 + 9);
  return none();
}

// X already turns Ctrl with a letter, [, \, ], 6 (^), / and _ into 1..31, and Ctrl+2 into 0. The
// keys it leaves alone are told apart here. Ctrl+M, Ctrl+I and Ctrl+H reach us exactly as
// Ctrl+Enter, Ctrl+Tab and Ctrl+Backspace do; the latter are the keys people press.
KeyEvent with_ctrl(unsigned char c) {
  switch (c) {
    case '\r':
      return character(10);  // Ctrl+Enter
    case '\t':
      return extended(scan::kCtrlTab);
    case '\b':
      return extended(scan::kCtrlBackspace);
    case 0:
      return extended(scan::kCtrl2);
    case 127:
      return extended(scan::kCtrlDelete);
    case '-':
      return character(31);
    default:
      break;
  }
  if (c >= 32 && c <= 126) return none();  // Ctrl with a digit or punctuation of no meaning
  return character(c);
}

}  // namespace

KeyEvent from_character(unsigned char c, Modifiers held) {
  if (held.alt && !held.ctrl) return with_alt(c);
  if (held.ctrl) return with_ctrl(c);
  if (c == 127) return extended(scan::kDelete);  // X reports the Delete key as DEL
  return character(c);
}

KeyEvent from_special(int glut_key) {
  if (glut_key >= GLUT_KEY_F1 && glut_key <= GLUT_KEY_F10) {
    return extended(static_cast<std::uint8_t>(scan::kF1 + glut_key - GLUT_KEY_F1));
  }
  switch (glut_key) {
    case GLUT_KEY_F11:
      return extended(scan::kF11);
    case GLUT_KEY_F12:
      return extended(scan::kF12);
    case GLUT_KEY_LEFT:
      return extended(scan::kLeft);
    case GLUT_KEY_UP:
      return extended(scan::kUp);
    case GLUT_KEY_RIGHT:
      return extended(scan::kRight);
    case GLUT_KEY_DOWN:
      return extended(scan::kDown);
    case GLUT_KEY_PAGE_UP:
      return extended(scan::kPageUp);
    case GLUT_KEY_PAGE_DOWN:
      return extended(scan::kPageDown);
    case GLUT_KEY_HOME:
      return extended(scan::kHome);
    case GLUT_KEY_END:
      return extended(scan::kEnd);
    case GLUT_KEY_INSERT:
      return extended(scan::kInsert);
    case GLUT_KEY_DELETE:
      return extended(scan::kDelete);
    case GLUT_KEY_BEGIN:
      return extended(scan::kKeypad5);
    default:
      return none();  // Shift, Ctrl, Alt and Num Lock alone give no key
  }
}

}  // namespace kova::console::window
