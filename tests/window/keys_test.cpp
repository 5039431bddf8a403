#include "console/window/keys.hpp"

// The technical and special keysyms too (keysym.h leaves them out unless asked).
#define XK_TECHNICAL
#define XK_SPECIAL
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace kova::console::window {
namespace {

KeyEvent ch(int c) {
  return {KeyEvent::Kind::kKey, Key::character(static_cast<std::uint8_t>(c))};
}
KeyEvent ext(int scan) {
  return {KeyEvent::Kind::kKey, Key::extended(static_cast<std::uint8_t>(scan))};
}
const KeyEvent kNothing{};
const KeyEvent kFullScreen{KeyEvent::Kind::kToggleFullScreen, {}};
const KeyEvent kClose{KeyEvent::Kind::kClose, {}};

constexpr Modifiers kPlain{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kCtrlShift{true, true, false};
constexpr Modifiers kAlt{false, false, true};
constexpr Modifiers kCtrlAlt{false, true, true};

struct Case {
  const char* keys;
  unsigned long keysym;  // as X reports the key: Shift applied, Ctrl not
  Modifiers held;
  KeyEvent expected;
};

void expect_all(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(from_keysym(c.keysym, c.held), c.expected) << c.keys;
}

// The key table of keyboard entry: the codes of the plain keys.
TEST(WindowKeysTest, PlainKeysGiveTheirCodes) {
  expect_all({
      {"Enter", XK_Return, kPlain, ch(13)},
      {"keypad Enter", XK_KP_Enter, kPlain, ch(13)},
      {"Backspace", XK_BackSpace, kPlain, ch(8)},
      {"Tab", XK_Tab, kPlain, ch(9)},
      {"Esc", XK_Escape, kPlain, ch(27)},
      {"blank", XK_space, kPlain, ch(32)},
      {"a", XK_a, kPlain, ch('a')},
      {"Shift+a", XK_A, kShift, ch('A')},
      {"Shift+1", XK_exclam, kShift, ch('!')},
      {"~", XK_asciitilde, kPlain, ch(126)},
      {"keypad 7 with Num Lock", XK_KP_7, kPlain, ch('7')},
      {"keypad point with Num Lock", XK_KP_Decimal, kPlain, ch('.')},
      {"keypad minus", XK_KP_Subtract, kPlain, ch('-')},
      {"keypad star", XK_KP_Multiply, kPlain, ch('*')},
      {"Shift alone", XK_Shift_L, kShift, kNothing},
      {"Ctrl alone", XK_Control_R, kCtrl, kNothing},
      {"Num Lock", XK_Num_Lock, kPlain, kNothing},
      {"Pause without Ctrl", XK_Pause, kPlain, kNothing},
      {"a key without a symbol (NoSymbol)", 0, kPlain, kNothing},
  });
}

// Letters outside ASCII go in as the code page's byte of the same glyph (IBM's code page 437
// chart: é 82h, ü 81h, Ü 9Ah, ß E1h, £ 9Ch, µ E6h, ñ A4h, α E0h, Ω EAh, ≤ F3h, ┼ C5h), whether
// X names them by a Latin-1 keysym, a Unicode one or one of its older sets; a character the code
// page lacks gives no key.
TEST(WindowKeysTest, TypedCharactersGoInAsCodePageBytes) {
  expect_all({
      {"é", XK_eacute, kPlain, ch(130)},
      {"ü", XK_udiaeresis, kPlain, ch(129)},
      {"Shift+Ü", XK_Udiaeresis, kShift, ch(154)},
      {"ß", XK_ssharp, kPlain, ch(225)},
      {"£", XK_sterling, kPlain, ch(156)},
      {"µ", XK_mu, kPlain, ch(230)},
      {"ñ", XK_ntilde, kPlain, ch(164)},
      {"§ (in the code page's control symbols only)", XK_section, kPlain, kNothing},
      {"Ã, not in the code page", XK_Atilde, kPlain, kNothing},
      {"α as a Unicode keysym", 0x10003B1, kPlain, ch(224)},
      {"α as X's Greek keysym", XK_Greek_alpha, kPlain, ch(224)},
      {"Ω as X's Greek keysym", XK_Greek_OMEGA, kPlain, ch(234)},
      {"≤ as X's technical keysym", XK_lessthanequal, kPlain, ch(243)},
      {"┼ as X's special keysym", XK_crossinglines, kPlain, ch(197)},
      {"Greek μ, not the code page's micro sign", XK_Greek_mu, kPlain, kNothing},
      {"Greek Δ, not in the code page", XK_Greek_DELTA, kPlain, kNothing},
      {"€ as a Unicode keysym, not in the code page", 0x10020AC, kPlain, kNothing},
      {"a Unicode keysym of a control code", 0x1000085, kPlain, kNothing},
  });
}

// Ctrl goes by the key, not by the character X would make of it: the pairs that X makes the same
// character of stay apart, and Ctrl with a digit or punctuation that the table does not list
// gives no key.
TEST(WindowKeysTest, CtrlKeysOfTheKeyTable) {
  expect_all({
      {"Ctrl+M", XK_m, kCtrl, ch(13)},
      {"Ctrl+Enter", XK_Return, kCtrl, ch(10)},
      {"Ctrl+keypad Enter", XK_KP_Enter, kCtrl, ch(10)},
      {"Ctrl+H", XK_h, kCtrl, ch(8)},
      {"Ctrl+Backspace", XK_BackSpace, kCtrl, ext(14)},
      {"Ctrl+I", XK_i, kCtrl, ch(9)},
      {"Ctrl+Tab", XK_Tab, kCtrl, ext(148)},
      {"Ctrl+J", XK_j, kCtrl, ch(10)},
      {"Ctrl+A", XK_a, kCtrl, ch(1)},
      {"Ctrl+Z", XK_z, kCtrl, ch(26)},
      {"Ctrl+G", XK_g, kCtrl, ch(7)},
      {"Ctrl+Shift+M", XK_M, kCtrlShift, ch(13)},
      {"Ctrl+[", XK_bracketleft, kCtrl, ch(27)},
      {"Ctrl+backslash", XK_backslash, kCtrl, ch(28)},
      {"Ctrl+]", XK_bracketright, kCtrl, ch(29)},
      {"Ctrl+6", XK_6, kCtrl, ch(30)},
      {"Ctrl+-", XK_minus, kCtrl, ch(31)},
      {"Ctrl+Esc", XK_Escape, kCtrl, ch(27)},
      {"Ctrl+2", XK_2, kCtrl, ext(3)},
      {"Ctrl+3 (X would make Esc of it)", XK_3, kCtrl, kNothing},
      {"Ctrl+1", XK_1, kCtrl, kNothing},
      {"Ctrl+8 (X would make DEL of it)", XK_8, kCtrl, kNothing},
      {"Ctrl+comma", XK_comma, kCtrl, kNothing},
      {"Ctrl+slash", XK_slash, kCtrl, kNothing},
      {"Ctrl+blank", XK_space, kCtrl, kNothing},
      {"Ctrl+é", XK_eacute, kCtrl, kNothing},
      {"Ctrl+Alt+a", XK_a, kCtrlAlt, ch(1)},
  });
}

TEST(WindowKeysTest, CtrlBreakIsTheCloseRequest) {
  expect_all({
      {"Ctrl+Break", XK_Break, kCtrl, kClose},
      {"Ctrl+Pause", XK_Pause, kCtrl, kClose},
      {"Ctrl+Alt+Break", XK_Break, kCtrlAlt, kClose},
      {"Break without Ctrl", XK_Break, kPlain, kNothing},
  });
}

// Alt with a letter or digit gives its PC scan code alone; Alt+Enter is the window's own.
TEST(WindowKeysTest, AltKeys) {
  expect_all({
      {"Alt+Enter", XK_Return, kAlt, kFullScreen},
      {"Alt+q", XK_q, kAlt, ext(16)},
      {"Alt+A (with Shift)", XK_A, Modifiers{true, false, true}, ext(30)},
      {"Alt+m", XK_m, kAlt, ext(50)},
      {"Alt+z", XK_z, kAlt, ext(44)},
      {"Alt+1", XK_1, kAlt, ext(120)},
      {"Alt+0", XK_0, kAlt, ext(129)},
      {"Alt+comma", XK_comma, kAlt, kNothing},
      {"Alt+keypad 1 (not a digit key)", XK_KP_1, kAlt, kNothing},
      {"Alt+é", XK_eacute, kAlt, kNothing},
  });
}

// The extended keys with their PC scan codes, the same whatever modifier is held, but for
// Ctrl+Delete; Shift+Tab is the PC's back tab.
TEST(WindowKeysTest, ExtendedKeys) {
  expect_all({
      {"F1", XK_F1, kPlain, ext(59)},
      {"F10", XK_F10, kPlain, ext(68)},
      {"F11", XK_F11, kPlain, ext(133)},
      {"F12", XK_F12, kPlain, ext(134)},
      {"Up", XK_Up, kPlain, ext(72)},
      {"Down", XK_Down, kPlain, ext(80)},
      {"Left", XK_Left, kPlain, ext(75)},
      {"Right", XK_Right, kPlain, ext(77)},
      {"Home", XK_Home, kPlain, ext(71)},
      {"End", XK_End, kPlain, ext(79)},
      {"Page Up", XK_Prior, kPlain, ext(73)},
      {"Page Down", XK_Next, kPlain, ext(81)},
      {"Insert", XK_Insert, kPlain, ext(82)},
      {"Delete", XK_Delete, kPlain, ext(83)},
      {"keypad 5 without Num Lock", XK_KP_Begin, kPlain, ext(76)},
      {"keypad Home without Num Lock", XK_KP_Home, kPlain, ext(71)},
      {"keypad Delete without Num Lock", XK_KP_Delete, kPlain, ext(83)},
      {"Ctrl+Delete", XK_Delete, kCtrl, ext(147)},
      {"Ctrl+Left", XK_Left, kCtrl, ext(75)},
      {"Alt+F4", XK_F4, kAlt, ext(62)},
      {"Shift+Tab", XK_ISO_Left_Tab, kShift, ext(15)},
      {"Shift+Tab where X keeps Tab", XK_Tab, kShift, ext(15)},
      {"Ctrl+Shift+Tab", XK_ISO_Left_Tab, kCtrlShift, ext(148)},
  });
}

}  // namespace
}  // namespace kova::console::window
