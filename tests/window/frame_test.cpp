#include "console/window/frame.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/window/glyphs.hpp"

namespace kova::console::window {
namespace {

std::uint32_t pixel(const Frame& f, int x, int y) {
  const std::uint8_t* p = &f[(static_cast<std::size_t>(y) * kFrameWidth + x) * 3];
  return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

// Whether a glyph row is the same in every row from `first` to `last`.
bool rows_equal(const Glyph& g, int first, int last, std::uint8_t bits) {
  for (int r = first; r <= last; ++r) {
    if (g[r] != bits) return false;
  }
  return true;
}

// Shapes that any code page 437 font draws the same way, so the glyphs are in the code page's
// order and each byte is one pixel row, top first.
TEST(GlyphsTest, CodePageShapes) {
  EXPECT_TRUE(rows_equal(kGlyphs[219], 0, 15, 0xFF));  // full block
  EXPECT_TRUE(rows_equal(kGlyphs[32], 0, 15, 0x00));   // blank
  EXPECT_TRUE(rows_equal(kGlyphs[0], 0, 15, 0x00));
  // The lower and the upper half block fill each other's gaps (the VGA splits them 9 to 7).
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(kGlyphs[220][r] | kGlyphs[223][r], 0xFF) << r;
    EXPECT_EQ(kGlyphs[220][r] & kGlyphs[223][r], 0x00) << r;
  }
  EXPECT_EQ(kGlyphs[220][15], 0xFF);
  EXPECT_EQ(kGlyphs[223][0], 0xFF);
  EXPECT_TRUE(rows_equal(kGlyphs[221], 0, 15, 0xF0));  // left half block
  EXPECT_TRUE(rows_equal(kGlyphs[222], 0, 15, 0x0F));  // right half block
  // Box drawing: a vertical line runs through every row, the same pixels in each.
  EXPECT_NE(kGlyphs[179][0], 0);
  EXPECT_TRUE(rows_equal(kGlyphs[179], 0, 15, kGlyphs[179][0]));
  // The graphic characters of the control codes are drawn too (1 is a face).
  EXPECT_FALSE(rows_equal(kGlyphs[1], 0, 15, 0x00));
  EXPECT_NE(kGlyphs['A'], kGlyphs['B']);
}

TEST(FrameTest, CellsInTheirPaletteColors) {
  Screen s;
  s.set_color(kYellow);
  s.print(
      "\xDB"
      "A",
      false);  // row 1: a full block in column 1, A in column 2
  s.locate(25, 80);
  s.set_color(kLightBlue);
  s.print("\xDB", false);
  Frame f;
  render_frame(s, false, f);
  ASSERT_EQ(f.size(), 640u * 400u * 3u);

  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pixel(f, x, y), 0xFFFF55u) << x << "," << y;              // the block, yellow
      EXPECT_EQ(pixel(f, 632 + x, 384 + y), 0x5555FFu) << x << "," << y;  // bottom right
      const bool lit = kGlyphs['A'][y] & (0x80 >> x);
      EXPECT_EQ(pixel(f, 8 + x, y), lit ? 0xFFFF55u : 0u) << "A at " << x << "," << y;
    }
  }
  EXPECT_EQ(pixel(f, 16, 0), 0u);     // column 3 is blank
  EXPECT_EQ(pixel(f, 0, 16), 0u);     // so is row 2
  EXPECT_EQ(pixel(f, 631, 399), 0u);  // and column 79 of row 25
}

TEST(FrameTest, TextCursorIsALineOnTheCellsSecondLowestPixelRowInItsForeground) {
  Screen s;
  s.set_color(kLightRed);
  s.print("ab", false);
  s.set_color(kLightGrey);
  s.locate(1, 2);  // on the red b
  Frame lit;
  render_frame(s, true, lit);
  Frame dark;
  render_frame(s, false, dark);
  for (int x = 8; x < 16; ++x) {
    EXPECT_EQ(pixel(lit, x, 14), 0xFF5555u) << x;
    EXPECT_EQ(pixel(dark, x, 14), 0u) << x;  // b has no pixel so low
    for (int y : {0, 13, 15}) EXPECT_EQ(pixel(lit, x, y), pixel(dark, x, y)) << x << "," << y;
  }
  EXPECT_EQ(pixel(lit, 7, 14), 0u);  // the neighbours keep their own row 14
  EXPECT_EQ(pixel(lit, 16, 14), 0u);

  // With a wrap pending the cursor stays in column 80.
  Screen full;
  full.print(std::string(80, 'x'), false);
  render_frame(full, true, lit);
  EXPECT_EQ(pixel(lit, 639, 14), 0xAAAAAAu);
  EXPECT_EQ(pixel(lit, 0, 30), 0u);
}

}  // namespace
}  // namespace kova::console::window
