#include "console/tty/painter.hpp"

#include <sstream>
#include <vector>

#include "console/cp437.hpp"

namespace kova::console::tty {

namespace {

void move_to(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// The terminal blanked in black, so a terminal larger than 80x25 shows black around the screen.
constexpr std::string_view kClearBlack = "\x1b[0;37;40m\x1b[2J";

}  // namespace

int ansi_color(int palette_index, bool background) {
  // The PC palette runs black, blue, green, cyan, red, magenta, brown, grey; ANSI runs black,
  // red, green, yellow, blue, magenta, cyan, white. Indices 8..15 are the bright versions.
  static constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = (palette_index & 8) ? 90 : 30;
  return base + kPcToAnsi[palette_index & 7] + (background ? 10 : 0);
}

std::string ScreenPainter::paint(const Screen& screen, bool cursor_visible) {
  std::string cells;
  if (!known_) cells += kClearBlack;
  int pen_fg = -1;
  int pen_bg = -1;
  int at_row = 0;  // where the terminal's cursor stands after the last glyph; 0: not known
  int at_col = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      Cell& shown = shown_[r - 1][c - 1];
      if (known_ && cell == shown) continue;
      shown = cell;
      if (r != at_row || c != at_col) move_to(cells, r, c);
      if (cell.fg != pen_fg || cell.bg != pen_bg) {
        pen_fg = cell.fg;
        pen_bg = cell.bg;
        cells += "\x1b[" + std::to_string(ansi_color(cell.fg, false)) + ';' +
                 std::to_string(ansi_color(cell.bg, true)) + 'm';
      }
      const char32_t glyph = kCp437[cell.ch];
      append_utf8(cells, glyph);
      // A terminal may draw a symbol wider than one cell; placing the next cell explicitly keeps
      // the rest of the row in its columns. Column 80 leaves the cursor there.
      const bool plain = glyph < 0x80 && c < kCols;
      at_row = plain ? r : 0;
      at_col = c + 1;
    }
  }
  known_ = true;

  std::string out;
  if (!cells.empty() && cursor_on_) {
    out += kHideCursor;  // not dragged across the screen while the cells are drawn
    cursor_on_ = false;
  }
  out += cells;
  const Cursor& cursor = screen.cursor();
  if (cursor_visible) {
    if (!cursor_on_ || cursor.row != cursor_row_ || cursor.col != cursor_col_) {
      move_to(out, cursor.row, cursor.col);
      if (!cursor_on_) out += kShowCursor;
      cursor_on_ = true;
      cursor_row_ = cursor.row;
      cursor_col_ = cursor.col;
    }
  } else if (cursor_on_) {
    out += kHideCursor;
    cursor_on_ = false;
  }
  return out;
}

void ScreenPainter::forget() {
  known_ = false;
  cursor_on_ = false;
}

std::string too_small_notice(int cols, int rows) {
  std::ostringstream text;
  text << "KOVA needs a terminal of at least " << kCols << " columns and " << kRows
       << " rows; this one has " << cols << " columns and " << rows
       << " rows. Please make it larger.";
  // Greedy word wrap into the width there is.
  std::vector<std::string> lines{""};
  std::istringstream words(text.str());
  for (std::string word; words >> word;) {
    std::string& line = lines.back();
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
      lines.emplace_back();
    }
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  std::string out = "\x1b[0m\x1b[2J";
  out += kHideCursor;
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
    move_to(out, i + 1, 1);
    out += lines[i].substr(0, static_cast<std::size_t>(cols > 0 ? cols : 0));
  }
  return out;
}

std::string title_sequence(std::string_view title) {
  return "\x1b]2;" + cp437_to_utf8(title) + '\x07';
}

}  // namespace kova::console::tty
