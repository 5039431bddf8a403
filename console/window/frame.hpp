// Renders the text screen into a 640x400 RGB frame on the CPU: the window only uploads it.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.hpp"

namespace kova::console::window {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kFrameWidth = kCols * kCellWidth;    // 640
inline constexpr int kFrameHeight = kRows * kCellHeight;  // 400
// The text cursor is a line on the cell's second-lowest pixel row.
inline constexpr int kCursorPixelRow = 14;

// Top row first, 3 bytes (R, G, B) per pixel.
using Frame = std::vector<std::uint8_t>;

// Draws every cell in its palette colours and, when `cursor_lit`, the text cursor at the
// screen's cursor in the foreground colour of the cell under it. `frame` is resized as needed.
void render_frame(const Screen& screen, bool cursor_lit, Frame& frame);

}  // namespace kova::console::window
