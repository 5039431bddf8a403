#include "console/entry.hpp"

#include <gtest/gtest.h>

#include "support/run.hpp"
#include "support/screen_text.hpp"

namespace kova::console {
namespace {

using test::repeat;
using test::row;
using test::run_logic;

// Types `keys` (then Enter) after the question " Enter # =>"; returns the field and the screen.
template <typename T>
std::pair<T, Screen> enter(std::string_view keys, const std::string& question = " Enter # =>") {
  HeadlessConsole h;
  h.host.type(keys).type("\r");
  T field{};
  run_logic(h.con, [&](Console& con) {
    con.print_item(question);
    input_from_keyboard(con, field);
  });
  return {field, h.con.snapshot()};
}

TEST(EntryInt16Test, KeystrokesTakenAndRefused) {
  struct Case {
    const char* keys;
    const char* shown;  // what stands behind "? "
    std::int16_t value;
  };
  const Case cases[] = {
      {"", "", 0},
      {"32768", "3276", 3276},  // the 8 would leave the range
      {"-32768", "-32768", -32768},
      {"07", "0", 0},  // a leading zero before further digits
      {"-", "-", 0},
      {"-0", "-0", 0},
      {"&H1E", "&H1E", 30},
      {"&hffff", "&hffff", -1},
      {"&H80000", "&H8000", -32768},  // a fifth hexadecimal digit is refused
      {"&O177777", "&O177777", -1},
      {"&O200000", "&O20000", 8192},  // octal 200000 is 65536: its last 0 is refused
      {"&X1", "&", 0},
      {" +.5", "5", 5},    // blank, plus sign and point refused
      {"1\t2", "12", 12},  // the blanks of a Tab are refused too
      {"\"12\"", "\"12\"", 12},
      {"\"12\"3", "\"12\"", 12},  // nothing after the closing quote
      {"1,2", "12", 12},
  };
  for (const Case& c : cases) {
    auto [value, screen] = enter<std::int16_t>(c.keys);
    EXPECT_EQ(row(screen, 1), test::rtrim(std::string(" Enter # =>? ") + c.shown)) << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
  }
}

TEST(EntrySingleTest, KeystrokesTakenAndRefused) {
  struct Case {
    const char* keys;
    const char* shown;
    float value;
  };
  const Case cases[] = {
      {"", "", 0.0f},
      {"1.5E3", "1.5E3", 1500.0f},
      {"1.E3", "1.3", 1.3f},     // no exponent right after the point
      {"0.0E3", "0.03", 0.03f},  // no exponent before a non-zero digit
      {"1D3", "13", 13.0f},      // D is not an exponent letter here
      {"+5", "5", 5.0f},
      {"05", "0", 0.0f},
      {"12345678.9", "12345678.", 12345678.0f},
      {"12345678.0", "12345678.0", 12345678.0f},
      {"0.123456789", "0.12345678", 0.12345678f},
      {"123456789012", "123456789012", 123456790528.0f},
      {"3.4E38", "3.4E38", 3.4e38f},
      {"3.5E38", "3.5E3", 3500.0f},
      {"4E38", "4E3", 4000.0f},
      {"1E-45", "1E-45", 1e-45f},
      {"1E-46", "1E-4", 1e-4f},
      {"1E05", "1E0", 1.0f},
      {"-.", "-.", 0.0f},
      {"1E", "1E", 1.0f},
      {"9999.9999", "9999.9999", 10000.0f},
      {"&H10", "&H10", 16.0f},
      {"0.000123456789", "0.00012345678", 0.00012345678f},
  };
  for (const Case& c : cases) {
    auto [value, screen] = enter<float>(c.keys);
    EXPECT_EQ(row(screen, 1), test::rtrim(std::string(" Enter # =>? ") + c.shown)) << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
  }
}

TEST(EntryTextTest, QuotesCommasAndControlCharacters) {
  struct Case {
    const char* keys;
    const char* shown;
    const char* value;
  };
  const Case cases[] = {
      {"\"Y\"", "\"Y\"", "Y"},
      {"\"Y\"x", "\"Y\"", "Y"},
      {"a,b", "ab", "ab"},
      {"\"a,b", "\"a,b", "a,b"},
      {"a\"b", "a\"b", "a\"b"},
      {" name ", " name ", " name "},
      {"x\x1b", "x\x1b", "x\x1b"},              // Esc is a character
      {"a\x01\x1a", "a\x01\x1a", "a\x01\x1a"},  // Ctrl+A, Ctrl+Z
      {"a\n\x0b\x0c\x1c\x1d\x1e\x1f"
       "b",
       "ab", "ab"},  // ignored codes
      {"ab\b\bc", "c", "c"},
      {"\b", "", ""},
      {"abc\t", "abc     ", "abc     "},                       // after 3 characters, 5 blanks
      {"abcdefgh\t", "abcdefgh        ", "abcdefgh        "},  // after 8, 8 blanks
      {"a\x07"
       "b",
       "ab", "ab"},  // Ctrl+G pauses and stores nothing
  };
  for (const Case& c : cases) {
    auto [value, screen] = enter<std::string>(c.keys, " Q");
    EXPECT_EQ(row(screen, 1), test::rtrim(std::string(" Q? ") + c.shown)) << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
  }
}

TEST(EntryTextTest, AtMost255CharactersAndBackspaceMakesRoom) {
  auto [full, s1] = enter<std::string>(repeat('a', 260));
  EXPECT_EQ(full, repeat('a', 255));
  auto [more, s2] = enter<std::string>(repeat('a', 256) + "\bbc");
  EXPECT_EQ(more, repeat('a', 254) + "b");
}

TEST(EntryScreenTest, EnterAtOnceLeavesTheQuestionAndThePromptAndEndsTheLine) {
  HeadlessConsole h;
  h.host.type("\r");
  std::int16_t value = 7;
  run_logic(h.con, [&](Console& con) {
    con.print_item(" Enter # =>");
    input_from_keyboard(con, value);
  });
  const Screen s = h.con.snapshot();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(row(s, 1), " Enter # =>?");
  EXPECT_EQ(s.cursor(), (Cursor{2, 1, false}));
  EXPECT_FALSE(h.host.text_cursor_visible());
  ASSERT_EQ(h.host.frames().size(), 1u);
  EXPECT_TRUE(h.host.frames()[0].text_cursor);  // shown while the entry waits
}

TEST(EntryScreenTest, BackspaceOverTheRowBoundaryScrollsTheViewBack) {
  HeadlessConsole h;
  h.host.type(repeat('x', 9)).type("\b").type("\r");
  std::string field;
  run_logic(h.con, [&](Console& con) {
    for (int r = 1; r < 24; ++r) con.print_line("row" + std::to_string(r));
    con.print_item(repeat('q', 70));  // "? " in columns 71 and 72: eight characters fit
    input_from_keyboard(con, field);
  });
  const auto& frames = h.host.frames();
  ASSERT_EQ(frames.size(), 11u);
  // The ninth character wrapped from the bottom row and scrolled the view.
  EXPECT_EQ(row(frames[9].screen, 1), "row2");
  EXPECT_EQ(row(frames[9].screen, 24), "x");
  // Backspace took it back: the view scrolls back, the row is full with the wrap pending.
  const Screen& back = frames[10].screen;
  EXPECT_EQ(row(back, 1), "row1");
  EXPECT_EQ(row(back, 24), repeat('q', 70) + "? " + repeat('x', 8));
  EXPECT_EQ(back.cursor(), (Cursor{24, 80, true}));
  EXPECT_EQ(field, repeat('x', 8));
  // Enter behind the full row moves on once: the view scrolls by one row only.
  const Screen end = h.con.snapshot();
  EXPECT_EQ(row(end, 23), repeat('q', 70) + "? " + repeat('x', 8));
  EXPECT_EQ(end.cursor(), (Cursor{24, 1, false}));
}

TEST(EntryScreenTest, EntryEndingInColumn80IsFollowedByOneLineEndOnly) {
  HeadlessConsole h;
  h.host.type("123\r");
  std::int16_t value = 0;
  run_logic(h.con, [&](Console& con) {
    con.print_item(repeat('q', 75));
    input_from_keyboard(con, value);
    con.print_item("next");
  });
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), repeat('q', 75) + "? 123");
  EXPECT_EQ(row(s, 2), "next");
}

TEST(EntryScreenTest, KeysTypedBeforeTheEntryAreTakenFirst) {
  HeadlessConsole h;
  h.host.type_at(0, "12");
  h.host.type("3\r");
  std::int16_t value = 0;
  run_logic(h.con, [&](Console& con) {
    con.delay_seconds(1);  // the keys arrive while the program is busy
    con.print_item(" Enter # =>");
    input_from_keyboard(con, value);
  });
  EXPECT_EQ(value, 123);
}

TEST(EntryScreenTest, ExtendedKeysAreDroppedAndACloseRequestEndsTheEntryAtOnce) {
  HeadlessConsole h;
  h.host.type("4").press(Key::extended(scan::kLeft)).press(Key::extended(scan::kDelete));
  h.host.type("2").close();
  std::int16_t value = 0;
  auto end = run_logic(h.con, [&](Console& con) {
    con.print_item(" Enter # =>");
    input_from_keyboard(con, value);
    con.print_line("never");
  });
  EXPECT_EQ(end, 0);
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), " Enter # =>? 42");
  EXPECT_EQ(s.cursor(), (Cursor{1, 16, false}));  // no line end
}

}  // namespace
}  // namespace kova::console
