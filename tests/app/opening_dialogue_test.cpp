/*
 * Tests the opening dialogue through a headless console. Keys typed ahead run out at some prompt,
 * and that screen is checked row by row for text, colors and cursor. The dialogue asks for the sky
 * temperature, then the earth temperature, then the table file name. An empty answer counts as 0
 * and is noted on the next row. A refused answer beeps and shows a message box; its key clears the
 * screen and asks again from row 1.
 */
#include <gtest/gtest.h>

#include "app/run_program.hpp"
#include "console/headless.hpp"
#include "support/screen_text.hpp"

namespace kova::app {
namespace {

using console::Cursor;
using console::HeadlessConsole;
using console::Screen;
using test::colors;
using test::repeat;
using test::row;

// Runs the program with the keys typed, which run out at a prompt. Returns the last screen.
Screen run_with_keys(HeadlessConsole& h, std::string_view keys) {
  // Every run here must stop for lack of keys, never by the program ending.
  EXPECT_EQ(test::run_program(h, keys), test::kKeysRanOut);
  return h.con.snapshot();
}

TEST(OpeningDialogueTest, SkyPromptUnderTheBanner) {
  HeadlessConsole h;
  const Screen s = run_with_keys(h, "");
  EXPECT_EQ(row(s, 1), " KOVA_V3-06");
  EXPECT_EQ(row(s, 2), "");
  EXPECT_EQ(row(s, 3), " Enter   Sky Temperature (K)?");
  EXPECT_EQ(colors(s, 3, 30), repeat('7', 30));
  // The prompt is 29 characters, so the cursor waits at column 31, after it and one space.
  EXPECT_EQ(s.cursor(), (Cursor{3, 31, false}));
}

TEST(OpeningDialogueTest, ZeroNotesThenTheTableNamePromptAfterAnEmptyLine) {
  HeadlessConsole h;
  const Screen s = run_with_keys(h, "\r\r");
  EXPECT_EQ(row(s, 3), " Enter   Sky Temperature (K)?");
  EXPECT_EQ(row(s, 4), "         Sky Temperature (K)= 0");
  EXPECT_EQ(colors(s, 4, 31), repeat('9', 31));
  EXPECT_EQ(row(s, 5), " Enter Earth Temperature (K)?");
  EXPECT_EQ(row(s, 6), "       Earth Temperature (K)= 0");
  EXPECT_EQ(colors(s, 6, 31), repeat('9', 31));
  EXPECT_EQ(row(s, 7), "");
  EXPECT_EQ(row(s, 8), " Enter FFTab's file name  _ _ _ .txt?");
  EXPECT_EQ(colors(s, 8, 2), "77");
}

TEST(OpeningDialogueTest, TemperaturesOutOfRangeAreRefusedWithABox) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"10000", " Sky temperature too high ... must be < 10,000 K"},
      {"9999.9999", " Sky temperature too high ... must be < 10,000 K"},  // 10000 in single
      {"-0.001", " Sky temperature must be >= 0 K"},
  };
  for (const Case& c : cases) {
    HeadlessConsole h;
    const Screen s = run_with_keys(h, std::string(c.typed) + "\r");
    EXPECT_EQ(row(s, 3), std::string(" Enter   Sky Temperature (K)? ") + c.typed);
    EXPECT_EQ(row(s, 4), "");
    EXPECT_EQ(row(s, 5), c.message);
    // The refusal leaves row 4 empty and puts the message in red on row 5, with one beep.
    EXPECT_EQ(colors(s, 5, 3), "CCC");
    EXPECT_EQ(row(s, 7), " Press any key to continue!");
    EXPECT_EQ(h.host.beeps().size(), 1u);

    // After a key the screen is cleared and the sky prompt stands on row 1.
    HeadlessConsole again;
    // A fresh console replays the same answer and adds "x" to answer the box.
    const Screen t = run_with_keys(again, std::string(c.typed) + "\rx");
    EXPECT_EQ(row(t, 1), " Enter   Sky Temperature (K)?");
    EXPECT_EQ(row(t, 2), "");
  }
}

TEST(OpeningDialogueTest, EarthErrorsReshowTheSkyTemperatureOnce) {
  HeadlessConsole h;
  // Sky 9999.999 is accepted; earth -1 and then -2 are both refused. After the second box the sky
  // value still stands only once, on row 1, with the earth prompt on row 2.
  const Screen s = run_with_keys(h, "9999.999\r-1\rx-2\rx");
  EXPECT_EQ(row(s, 1), "         Sky Temperature (K): 9999.999");
  // The value starts at column 31, after the colon and a space, and is followed by a space.
  EXPECT_EQ(s.row_text(1).substr(29, 10), " 9999.999 ");
  EXPECT_EQ(colors(s, 1, 2), "77");
  EXPECT_EQ(row(s, 2), " Enter Earth Temperature (K)?");
  EXPECT_EQ(row(s, 3), "");

  HeadlessConsole tall;
  const Screen t = run_with_keys(tall, "120\r10000\rx");
  EXPECT_EQ(row(t, 1), "         Sky Temperature (K): 120");
  EXPECT_EQ(t.row_text(1).substr(29, 5), " 120 ");
}

TEST(OpeningDialogueTest, EarthErrorAfterAZeroSkyShowsZeroWithoutTheNote) {
  HeadlessConsole h;
  // A sky answer of 0 is reshown as "0 " without the "= 0" note.
  const Screen s = run_with_keys(h, "0\r-5\rx");
  EXPECT_EQ(s.row_text(1).substr(0, 32), "         Sky Temperature (K): 0 ");
  EXPECT_EQ(row(s, 2), " Enter Earth Temperature (K)?");
}

TEST(OpeningDialogueTest, EmptyTableNameIsRefusedAndAskedAgainOnRowOne) {
  HeadlessConsole h;
  // Temperatures take rows 3 to 6, so the empty name's message falls on row 8 and its prompt on
  // row 10.
  const Screen s = run_with_keys(h, "100\r200\r\r");
  EXPECT_EQ(row(s, 6), " Enter FFTab's file name  _ _ _ .txt?");
  EXPECT_EQ(row(s, 8), " You did not set any FFtab file name");
  EXPECT_EQ(row(s, 10), " Press any key to continue!");

  HeadlessConsole again;
  const Screen t = run_with_keys(again, "100\r200\r\rx");
  EXPECT_EQ(row(t, 1), " Enter FFTab's file name  _ _ _ .txt?");
  EXPECT_EQ(row(t, 2), "");
}

}  // namespace
}  // namespace kova::app
