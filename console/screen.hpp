// The 80x25 text screen: cells, colours, cursor and the print, wrap and scroll rules.
// A plain value type with no locking and no platform code, so every front end (window,
// terminal, headless) shows the same cells and keyboard entry can copy it to take keys back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kova::console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kViewRows = 24;  // line ends scroll rows 1..24; row 25 never moves

// The 16-colour palette indices the program uses.
enum Color : std::uint8_t {
  kBlack = 0,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// RGB of the 16 palette entries, for the front ends that draw pixels or pick terminal colours.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kLightGrey;
  std::uint8_t bg = kBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cursor {
  int row = 1;                // 1..25
  int col = 1;                // 1..80
  bool pending_wrap = false;  // a character was put in column 80 as the last of an item
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Screen {
 public:
  Screen() { clear(); }

  // Every cell blank in the current colours; cursor to row 1, column 1.
  void clear();
  void set_color(int fg) { fg_ = static_cast<std::uint8_t>(fg & 15); }
  int color() const { return fg_; }
  // Row 25 is allowed although it lies outside the text view; a pending wrap is cancelled.
  void locate(int row, int col);
  // The fit test: a line end first when the item would reach past column 80.
  void make_room_for_item(std::string_view text);
  void print(std::string_view text, bool line_end);
  // Blanks one row in the current colours (the end prompt uses it on row 25).
  void blank_row(int row);

  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  const Cursor& cursor() const { return cursor_; }

  // Text of a row (80 bytes) and its foreground colours as hex digits, for tests and terminals.
  std::string row_text(int row) const;
  std::string row_colors(int row) const;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  // The line end: column 1 of the next row; past row 24 the text view scrolls.
  void new_line();
  void scroll_view();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  Cursor cursor_{};
  std::uint8_t fg_ = kLightGrey;
  std::uint8_t bg_ = kBlack;
};

}  // namespace kova::console
