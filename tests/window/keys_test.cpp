#include "console/window/keys.hpp"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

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

struct CharacterCase {
  const char* keys;
  unsigned char delivered;  // what X makes of the key, as freeglut passes it on
  Modifiers held;
  KeyEvent expected;
};

constexpr Modifiers kPlain{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};

// The key table of keyboard entry, and the PC scan codes of the extended keys.
const CharacterCase kCharacterCases[] = {
    {"Enter", '\r', kPlain, ch(13)},
    {"Backspace", '\b', kPlain, ch(8)},
    {"Tab", '\t', kPlain, ch(9)},
    {"Esc", 27, kPlain, ch(27)},
    {"blank", ' ', kPlain, ch(32)},
    {"a", 'a', kPlain, ch('a')},
    {"Shift+a", 'A', kShift, ch('A')},
    {"Shift+1", '!', kShift, ch('!')},
    {"~", '~', kPlain, ch(126)},
    {"a Latin-1 letter as X delivers it", 0xE9, kPlain, ch(0xE9)},
    {"Delete (X reports DEL)", 127, kPlain, ext(83)},
    {"Ctrl+A", 1, kCtrl, ch(1)},
    {"Ctrl+Z", 26, kCtrl, ch(26)},
    {"Ctrl+G", 7, kCtrl, ch(7)},
    {"Ctrl+J", 10, kCtrl, ch(10)},
    {"Ctrl+[", 27, kCtrl, ch(27)},
    {"Ctrl+backslash", 28, kCtrl, ch(28)},
    {"Ctrl+]", 29, kCtrl, ch(29)},
    {"Ctrl+6", 30, kCtrl, ch(30)},
    {"Ctrl+- (X leaves it alone)", '-', kCtrl, ch(31)},
    {"Ctrl+Enter", '\r', kCtrl, ch(10)},
    {"Ctrl+Tab", '\t', kCtrl, ext(148)},
    {"Ctrl+Backspace", '\b', kCtrl, ext(14)},
    {"Ctrl+2 (X gives NUL)", 0, kCtrl, ext(3)},
    {"Ctrl+Delete", 127, kCtrl, ext(147)},
    {"Ctrl+1 (X leaves it alone)", '1', kCtrl, kNothing},
    {"Ctrl+comma", ',', kCtrl, kNothing},
    {"Alt+Enter", '\r', kAlt, kFullScreen},
    {"Alt+q", 'q', kAlt, ext(16)},
    {"Alt+A (with Shift)", 'A', Modifiers{true, false, true}, ext(30)},
    {"Alt+m", 'm', kAlt, ext(50)},
    {"Alt+z", 'z', kAlt, ext(44)},
    {"Alt+1", '1', kAlt, ext(120)},
    {"Alt+0", '0', kAlt, ext(129)},
    {"Alt+comma", ',', kAlt, kNothing},
    {"Ctrl+Alt+a", 1, Modifiers{false, true, true}, ch(1)},
};

TEST(WindowKeysTest, CharacterKeys) {
  for (const auto& c : kCharacterCases) {
    EXPECT_EQ(from_character(c.delivered, c.held), c.expected) << c.keys;
  }
}

TEST(WindowKeysTest, SpecialKeysAreExtendedKeysWithTheirScanCodes) {
  const struct {
    int glut_key;
    KeyEvent expected;
  } cases[] = {
      {GLUT_KEY_F1, ext(59)},        {GLUT_KEY_F10, ext(68)},     {GLUT_KEY_F11, ext(133)},
      {GLUT_KEY_F12, ext(134)},      {GLUT_KEY_UP, ext(72)},      {GLUT_KEY_DOWN, ext(80)},
      {GLUT_KEY_LEFT, ext(75)},      {GLUT_KEY_RIGHT, ext(77)},   {GLUT_KEY_HOME, ext(71)},
      {GLUT_KEY_END, ext(79)},       {GLUT_KEY_PAGE_UP, ext(73)}, {GLUT_KEY_PAGE_DOWN, ext(81)},
      {GLUT_KEY_INSERT, ext(82)},    {GLUT_KEY_DELETE, ext(83)},  {GLUT_KEY_BEGIN, ext(76)},
      {GLUT_KEY_SHIFT_L, kNothing},  {GLUT_KEY_CTRL_R, kNothing}, {GLUT_KEY_ALT_L, kNothing},
      {GLUT_KEY_NUM_LOCK, kNothing},
  };
  for (const auto& c : cases) EXPECT_EQ(from_special(c.glut_key), c.expected) << c.glut_key;
}

}  // namespace
}  // namespace kova::console::window
