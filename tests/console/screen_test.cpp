/*
 * Tests Screen's 80-column text layout. make_room_for_item decides whether an item still fits on
 * the current row. print writes text and wraps it, keeping a pending wrap at column 80 that the
 * next character, a line end or locate settles. A line end on row 24 scrolls rows 1 to 24 and
 * leaves row 25 fixed. Each test builds a fresh Screen and reads cells through at, row and colors.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include "support/screen_text.hpp"

namespace kova::console {
namespace {

using test::repeat;
using test::row;

// Leaves the cursor at column col of row 1 by printing col-1 characters without a line end, so col
// must be at least 1.
Screen at_column(int col) {
  Screen s;
  s.print(repeat('x', col - 1), false);
  return s;
}

TEST(ScreenFitTest, ItemThatWouldReachPastColumn80StartsANewRow) {
  struct Case {
    int length;
    int expected_row;
    int expected_col;  // where the item begins
  };
  // From column 60 an item of 21 characters ends exactly at column 80 and stays put, while 22 or
  // more would reach column 81 and so starts at row 2, column 1.
  for (const Case c : {Case{27, 2, 1}, Case{21, 1, 60}, Case{22, 2, 1}}) {
    Screen s = at_column(60);
    const std::string item(static_cast<std::size_t>(c.length), 'y');
    s.make_room_for_item(item);
    s.print(item, false);
    EXPECT_EQ(s.at(c.expected_row, c.expected_col).ch, 'y') << c.length;
  }
}

TEST(ScreenFitTest, NoLineEndInColumnOneOrBehindAFullRow) {
  Screen s;
  s.make_room_for_item(repeat('a', 100));
  EXPECT_EQ(s.cursor(), (Cursor{1, 1, false}));

  s.print(repeat('a', 80), false);  // full row, wrap pending
  // The pending wrap already sends the item to row 2, so no line end is added and the cursor is
  // left unchanged.
  s.make_room_for_item("bbb");
  EXPECT_EQ(s.cursor(), (Cursor{1, 80, true}));
  s.print("bbb", false);
  EXPECT_EQ(row(s, 2), "bbb");
}

TEST(ScreenPrintTest, PendingWrapAtColumn80) {
  Screen s;
  s.print(repeat('a', 80), false);
  EXPECT_EQ(s.cursor(), (Cursor{1, 80, true}));
  s.print("", false);  // an empty item changes nothing
  EXPECT_EQ(s.cursor(), (Cursor{1, 80, true}));
  s.print("b", false);
  EXPECT_EQ(row(s, 1), repeat('a', 80));
  EXPECT_EQ(row(s, 2), "b");
  EXPECT_EQ(s.cursor(), (Cursor{2, 2, false}));
}

TEST(ScreenPrintTest, EightyCharactersWithLineEndTakeOneRow) {
  Screen s;
  s.print(repeat('a', 80), true);
  EXPECT_EQ(s.cursor(), (Cursor{2, 1, false}));

  Screen t;
  t.print(repeat('a', 80), false);
  t.print("", true);  // the line end after a full row moves on once
  EXPECT_EQ(t.cursor(), (Cursor{2, 1, false}));
}

TEST(ScreenPrintTest, LongTextWrapsAndLocateCancelsPendingWrap) {
  Screen s;
  // Of the 85 characters, 80 fill row 1 and the last 5 land on row 2, which leaves the cursor at
  // column 6.
  s.print(repeat('a', 85), false);
  EXPECT_EQ(row(s, 2), "aaaaa");
  EXPECT_EQ(s.cursor(), (Cursor{2, 6, false}));

  // These 75 characters fill columns 6 to 80 exactly, so the cursor keeps a pending wrap instead
  // of moving to row 3.
  s.print(repeat('b', 75), false);
  EXPECT_TRUE(s.cursor().pending_wrap);
  s.locate(25, 1);
  EXPECT_EQ(s.cursor(), (Cursor{25, 1, false}));
}

TEST(ScreenPrintTest, LineEndOnRow24ScrollsTheViewAndLeavesRow25) {
  Screen s;
  // Line ends follow rows 1 to 23 only, so the cursor ends on row 24.
  for (int r = 1; r <= 24; ++r) s.print("row" + std::to_string(r), r < 24);
  s.locate(25, 1);
  s.print(" Press any key to continue!", false);
  s.locate(24, 1);
  s.set_color(kLightRed);
  s.print("", true);  // line end on row 24
  // The scroll drops row 1 and moves rows 2 to 24 up by one.
  EXPECT_EQ(row(s, 1), "row2");
  EXPECT_EQ(row(s, 23), "row24");
  EXPECT_EQ(row(s, 24), "");
  EXPECT_EQ(s.at(24, 1).fg, kLightRed);  // the new row is blank in the current colours
  EXPECT_EQ(row(s, 25), " Press any key to continue!");
  EXPECT_EQ(s.cursor(), (Cursor{24, 1, false}));
}

TEST(ScreenPrintTest, FooterOnRow25StandsInColumns1To27) {
  Screen s;
  s.print("first", true);
  s.locate(25, 1);
  s.set_color(kLightBlue);
  s.print(" Press any key to continue!", false);
  EXPECT_EQ(row(s, 25), " Press any key to continue!");
  // One colour character per cell for columns 1 to 28: the 27 footer cells in light blue, then
  // column 28 still in the default colour.
  EXPECT_EQ(test::colors(s, 25, 28), repeat('9', 27) + "7");
  EXPECT_EQ(row(s, 1), "first");
  EXPECT_EQ(s.cursor(), (Cursor{25, 28, false}));
}

TEST(ScreenPrintTest, SetColorAffectsOnlyCellsWrittenAfterwards) {
  Screen s;
  s.print("ab", false);
  s.set_color(kYellow);
  s.print("cd", false);
  // The first two cells keep the default colour and the next two are yellow.
  EXPECT_EQ(test::colors(s, 1, 4), "77EE");
  s.clear();
  EXPECT_EQ(s.at(1, 1).fg, kYellow);  // cleared cells take the current colours
  EXPECT_EQ(s.cursor(), (Cursor{1, 1, false}));
}

}  // namespace
}  // namespace kova::console
