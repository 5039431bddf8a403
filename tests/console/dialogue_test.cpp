/*
 * Checks the console dialogue helpers on a headless console. error_box beeps, prints its message
 * and waits for a key. short_error beeps and prints a message and an empty line without waiting.
 * fatal_end prints its lines and an end prompt, then ends the program. The tests also cover how
 * key_wait, delay_seconds and the keyboard queue react to keys and close requests. Most tests
 * drive a helper through run_logic and read the frames, beeps and snapshot the host recorded.
 */
#include "console/dialogue.hpp"

#include <gtest/gtest.h>

#include "support/run.hpp"
#include "support/screen_text.hpp"

namespace kova::console {
namespace {

using test::colors;
using test::repeat;
using test::row;
using test::run_logic;

// Puts the cursor in column 1 of row 11, as after an entry typed on row 10.
void after_entry_on_row_10(Console& con) {
  // Nine empty lines fill rows 1 to 9, so the entry is printed on row 10 and the cursor ends on
  // row 11.
  for (int r = 1; r < 10; ++r) con.end_line();
  con.print_line(" Enter # =>? 7");
}

// By default the box opens with an empty line, so the message goes on row 12 and the footer on row
// 14.
TEST(ErrorBoxTest, WithFirstEmptyLineUsesRows11To14) {
  HeadlessConsole h;
  h.host.type("x");
  auto end = run_logic(h.con, [](Console& con) {
    after_entry_on_row_10(con);
    error_box(con, {" Enter only 1, 2, 3 or 4 for your choice!"});
  });
  // No value means the logic went on past the wait, ended by the typed key rather than by a
  // program end or a close request.
  EXPECT_FALSE(end.has_value());
  ASSERT_EQ(h.host.frames().size(), 1u);
  const Screen& s = h.host.frames()[0].screen;
  EXPECT_EQ(row(s, 11), "");
  EXPECT_EQ(row(s, 12), " Enter only 1, 2, 3 or 4 for your choice!");
  EXPECT_EQ(colors(s, 12, 41), repeat('C', 41));
  EXPECT_EQ(row(s, 13), "");
  EXPECT_EQ(row(s, 14), " Press any key to continue!");
  EXPECT_EQ(colors(s, 14, 27), repeat('9', 27));
  EXPECT_EQ(s.cursor(), (Cursor{14, 28, false}));
  EXPECT_EQ(s.color(), kLightGrey);
  // The box is shown 0.25 s after the tone starts.
  EXPECT_EQ(h.host.beeps(), std::vector<double>{0.0});
  // The only frame is the key wait, recorded 0.25 s after the beep at time 0.
  EXPECT_DOUBLE_EQ(h.host.frames()[0].time, 0.25);
}

// Passing false drops the leading empty line. The items are printed one after another on a single
// row.
TEST(ErrorBoxTest, WithoutFirstEmptyLineUsesRows11To13AndSeveralItems) {
  HeadlessConsole h;
  h.host.type("x");
  run_logic(h.con, [](Console& con) {
    after_entry_on_row_10(con);
    error_box(con, {" Enter only ", "\"", "Y", "\"", " or ", "\"", "N", "\"", "!"}, false);
  });
  const Screen& s = h.host.frames().at(0).screen;
  EXPECT_EQ(row(s, 11), " Enter only \"Y\" or \"N\"!");
  EXPECT_EQ(row(s, 12), "");
  EXPECT_EQ(row(s, 13), " Press any key to continue!");
}

// The key arrives at 0.1 s, before the wait begins, so the wait takes it without going idle. The
// queue is left empty.
TEST(ErrorBoxTest, KeyTypedDuringTheBeepEndsTheWaitAtOnce) {
  HeadlessConsole h;
  h.host.type_at(0.1, "k");
  auto end = run_logic(h.con, [](Console& con) { error_box(con, {" message"}); });
  EXPECT_FALSE(end.has_value());
  EXPECT_TRUE(h.host.frames().empty());  // never idle: the key was already waiting
  EXPECT_TRUE(h.con.keyboard().empty());
}

TEST(ShortErrorTest, MessageAndEmptyLineWithoutKeyWait) {
  HeadlessConsole h;
  run_logic(h.con, [](Console& con) {
    con.print_line(" Your choice for alpha? 91");
    short_error(con, " Alpha must be between 0 to 90 degr. inclusively!");
    con.print_item(" Your choice for alpha");
  });
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 2), " Alpha must be between 0 to 90 degr. inclusively!");
  EXPECT_EQ(colors(s, 2, 3), "CCC");
  EXPECT_EQ(row(s, 3), "");
  EXPECT_EQ(row(s, 4), " Your choice for alpha");
  // The color goes back after the message, so the next item is printed in '7'.
  EXPECT_EQ(colors(s, 4, 3), "777");
  EXPECT_EQ(h.host.beeps().size(), 1u);
  EXPECT_TRUE(h.host.frames().empty());
}

TEST(FatalEndTest, TwoLinesThenThePleaseCloseLineAndTheEndPrompt) {
  HeadlessConsole h;
  h.host.type_at(0.1, "a");  // typed before the end prompt: dropped, does not end it
  h.host.type("b");
  auto end = run_logic(h.con, [](Console& con) {
    con.print_line("above");
    fatal_end(con, {{" The FF Table file is not in accordance with the right format"},
                    {" (number of lines and/or content of lines)."}});
  });
  // fatal_end ends the program with exit code 0 once the end prompt gets its key.
  ASSERT_EQ(end, 0);
  ASSERT_EQ(h.host.frames().size(), 1u);  // the prompt waited for "b"
  EXPECT_EQ(h.host.run_end(), RunEnd::kProgramEnd);
  const Screen& s = h.host.frames()[0].screen;
  EXPECT_EQ(row(s, 1), "above");
  EXPECT_EQ(row(s, 2), "");
  EXPECT_EQ(row(s, 3), " The FF Table file is not in accordance with the right format");
  EXPECT_EQ(row(s, 4), " (number of lines and/or content of lines).");
  EXPECT_EQ(colors(s, 4, 2), "CC");
  EXPECT_EQ(row(s, 5), "");
  EXPECT_EQ(row(s, 6), " Please close the program window ...");
  EXPECT_EQ(colors(s, 6, 2), "99");
  // The end prompt sits on row 25 with no leading blank, and the cursor waits just after it.
  EXPECT_EQ(row(s, 25), "Press any key to continue");
  EXPECT_EQ(colors(s, 25, 26), repeat('7', 26));
  EXPECT_EQ(s.cursor(), (Cursor{25, 26, false}));
}

// Because the close request comes before the wait, run_logic returns 0 and nothing after key_wait
// runs.
TEST(KeyWaitTest, CloseRequestEndsAtOnceWithExitCodeZero) {
  HeadlessConsole h;
  h.host.close();
  auto end = run_logic(h.con, [](Console& con) {
    key_wait(con);
    con.print_line("never printed");
  });
  EXPECT_EQ(end, 0);
  EXPECT_EQ(row(h.con.snapshot(), 1), "");
}

// An extended key ends the wait just as a character does. In the second run, key_wait takes the
// oldest key, '1', and leaves '2' queued.
TEST(KeyWaitTest, ExtendedKeyEndsTheWaitAndEarlierKeysAreTakenOldestFirst) {
  HeadlessConsole h;
  h.host.press(Key::extended(scan::kUp));
  auto end = run_logic(h.con, [](Console& con) { key_wait(con); });
  EXPECT_FALSE(end.has_value());

  HeadlessConsole t;
  t.con.keyboard().push(Key::character('1'));
  t.con.keyboard().push(Key::character('2'));
  run_logic(t.con, [](Console& con) { key_wait(con); });
  EXPECT_EQ(t.con.poll_key(), "2");
}

// The delay ends at the close time of 0.5 s instead of running the full 2 s.
TEST(DelayTest, CloseRequestDuringADelayEndsAtOnce) {
  HeadlessConsole h;
  h.host.close_at(0.5);
  auto end = run_logic(h.con, [](Console& con) {
    con.delay_seconds(2);
    con.print_line("never printed");
  });
  EXPECT_EQ(end, 0);
  EXPECT_DOUBLE_EQ(h.host.now(), 0.5);
}

// The queue holds 15 keys. A 16th push returns false and is dropped, and poll returns the oldest
// key. An extended key's text is two bytes: a zero byte, then its scan code.
TEST(KeyboardTest, FifteenKeysWaitAndTheSixteenthIsDropped) {
  Keyboard k;
  for (int i = 0; i < 15; ++i) {
    EXPECT_TRUE(k.push(Key::character(static_cast<std::uint8_t>('a' + i))));
  }
  EXPECT_FALSE(k.push(Key::character('z')));
  EXPECT_EQ(k.poll()->code, 'a');
  EXPECT_EQ(Key::extended(scan::kF1).text(), std::string("\0;", 2));
}

}  // namespace
}  // namespace kova::console
