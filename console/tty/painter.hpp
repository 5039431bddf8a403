// The bytes that show the text screen on an ANSI terminal: the cells with their palette colours
// as SGR colours, the glyphs of the PC code page in UTF-8, and the text cursor. No I/O, so what
// a terminal would show can be tested by replaying the bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace kova::console::tty {

// Set up the terminal for the screen: the window title saved, the alternate screen, no automatic
// wrap (the cells are placed explicitly), the text cursor hidden and shaped as a blinking
// underline for keyboard entry.
inline constexpr std::string_view kEnterSequence = "\x1b[22;0t\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q";
// kEnterSequence without saving the title: for the screen taken again when nothing gave it back
// (a stop the program could not see), so the saved titles stay one.
inline constexpr std::string_view kSaveTitle = "\x1b[22;0t";
static_assert(kEnterSequence.starts_with(kSaveTitle));
inline constexpr std::string_view kReenterSequence = kEnterSequence.substr(kSaveTitle.size());
// Undo kEnterSequence: colours, cursor shape and visibility, wrap, the normal screen, the title.
inline constexpr std::string_view kLeaveSequence =
    "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

// The SGR parameter of a palette colour: 30..37 and 90..97 as foreground, 40..47 and 100..107 as
// background.
int ansi_color(int palette_index, bool background);

class ScreenPainter {
 public:
  // What brings the terminal from the last frame painted to `screen`: only the cells that
  // changed, then the text cursor at the screen's cursor when `cursor_visible`, hidden otherwise.
  std::string paint(const Screen& screen, bool cursor_visible);
  // The terminal's contents are no longer known (start, a resize, the size notice shown):
  // the next paint clears it and draws every cell.
  void forget();

 private:
  std::array<std::array<Cell, kCols>, kRows> shown_{};
  bool known_ = false;
  bool cursor_on_ = false;  // the terminal's cursor is visible
  int cursor_row_ = 0;
  int cursor_col_ = 0;
};

// What the terminal shows instead of the screen while it has fewer than 80 columns or 25 rows.
std::string too_small_notice(int cols, int rows);

// Sets the terminal window's title; every byte of the title shows as its glyph, so nothing in it
// can end the sequence early.
std::string title_sequence(std::string_view title);

}  // namespace kova::console::tty
