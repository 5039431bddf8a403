/*
 * Keeps 1-based rows and columns over 0-based arrays. print writes cells and wraps at column 80,
 * holding the wrap of an item that ends there in pending_wrap so that a following line end does
 * not leave a blank row. new_line scrolls only rows 1 to 24.
 */
#include "console/screen.hpp"

namespace kova::console {

void Screen::clear() {
  for (int r = 1; r <= kRows; ++r) blank_row(r);
  cursor_ = Cursor{};
}

void Screen::blank_row(int row) {
  for (auto& cell : cells_[row - 1]) cell = Cell{' ', fg_, bg_};
}

void Screen::locate(int row, int col) {
  cursor_.row = row;
  cursor_.col = col;
  cursor_.pending_wrap = false;
}

void Screen::make_room_for_item(std::string_view text) {
  const auto length = static_cast<int>(text.size());
  // With the cursor in column 75, a 7-character item reaches 75 + 6 = 81 and moves to a new line
  // first; an item started in column 1 is printed and wrapped instead.
  if (!cursor_.pending_wrap && cursor_.col != 1 && cursor_.col + length - 1 > kCols) new_line();
}

void Screen::print(std::string_view text, bool line_end) {
  if (cursor_.pending_wrap) {
    if (!text.empty()) {
      cursor_.pending_wrap = false;
      new_line();
    } else if (line_end) {
      // The line end below moves on from the full row: one row, not an empty one.
      cursor_.pending_wrap = false;
    } else {
      return;
    }
  }
  bool just_wrapped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool last = i + 1 == text.size();
    cells_[cursor_.row - 1][cursor_.col - 1] = Cell{static_cast<std::uint8_t>(text[i]), fg_, bg_};
    just_wrapped = false;
    if (cursor_.col < kCols) {
      ++cursor_.col;
    } else if (last && !line_end) {
      cursor_.pending_wrap = true;  // the cursor stays in column 80, the row counts as full
    } else {
      new_line();
      just_wrapped = true;
    }
  }
  // A wrap caused by the last character already gave the line end, so none is added a second time.
  if (line_end && !just_wrapped) new_line();
}

void Screen::new_line() {
  cursor_.col = 1;
  cursor_.pending_wrap = false;
  if (cursor_.row < kViewRows) {
    ++cursor_.row;
  } else {
    scroll_view();
    cursor_.row = kViewRows;
  }
}

void Screen::scroll_view() {
  for (int r = 1; r < kViewRows; ++r) cells_[r - 1] = cells_[r];
  blank_row(kViewRows);
}

std::string Screen::row_text(int row) const {
  std::string text(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) text[c - 1] = static_cast<char>(at(row, c).ch);
  return text;
}

std::string Screen::row_colors(int row) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string colors(kCols, '0');
  for (int c = 1; c <= kCols; ++c) colors[c - 1] = kHex[at(row, c).fg & 15];
  return colors;
}

}  // namespace kova::console
