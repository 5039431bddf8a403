/*
 * Paints the whole frame on every call, with no state kept between calls: each cell's glyph is
 * drawn pixel by pixel through put(), and then, when lit, the cursor line is drawn over it.
 */
#include "console/window/frame.hpp"

#include "console/window/glyphs.hpp"

namespace kova::console::window {

namespace {

void put(Frame& frame, int x, int y, std::uint32_t rgb) {
  // The frame is row-major with 3 bytes per pixel and red first: pixel (x, y) starts at byte (y *
  // 640 + x) * 3.
  std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kFrameWidth + x) * 3];
  p[0] = static_cast<std::uint8_t>(rgb >> 16);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb);
}

}  // namespace

void render_frame(const Screen& screen, bool cursor_lit, Frame& frame) {
  // Screen rows and columns start at 1, so cell (1, 1) is drawn at pixel (0, 0).
  frame.resize(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 3);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      const Glyph& glyph = kGlyphs[cell.ch];
      // Only the low four bits of a colour pick the palette entry, so an index of 17 shows as
      // colour 1.
      const std::uint32_t fg = kPalette[cell.fg & 15];
      const std::uint32_t bg = kPalette[cell.bg & 15];
      const int x0 = (col - 1) * kCellWidth;
      const int y0 = (row - 1) * kCellHeight;
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          // 0x80 >> x tests the glyph row's bit for column x, high bit first: x = 0 tests 0x80 and
          // x = 7 tests 0x01.
          put(frame, x0 + x, y0 + y, (glyph[y] & (0x80 >> x)) ? fg : bg);
        }
      }
    }
  }
  if (cursor_lit) {
    const Cursor& c = screen.cursor();
    const std::uint32_t fg = kPalette[screen.at(c.row, c.col).fg & 15];
    for (int x = 0; x < kCellWidth; ++x) {
      put(frame, (c.col - 1) * kCellWidth + x, (c.row - 1) * kCellHeight + kCursorPixelRow, fg);
    }
  }
}

}  // namespace kova::console::window
