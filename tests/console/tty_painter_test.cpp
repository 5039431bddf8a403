#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "console/tty/painter.hpp"

namespace kova::console::tty {
namespace {

// A model terminal for the painter's bytes: cursor placement, SGR colours, erasing, cursor
// visibility and UTF-8 glyphs on an 80x25 grid without automatic wrap. Anything else that is a
// control byte fails the test, so the painter cannot rely on what the model does not know.
class ModelTerminal {
 public:
  struct Shown {
    char32_t glyph = U' ';
    int fg = 37;
    int bg = 40;
  };

  // A terminal as the front end sets it up before the first frame.
  ModelTerminal() { apply(kEnterSequence); }

  void apply(std::string_view in) {
    std::size_t i = 0;
    while (i < in.size()) {
      const auto b = static_cast<unsigned char>(in[i]);
      if (b == 0x1b && i + 1 < in.size() && in[i + 1] == '[') {
        i = csi(in, i + 2);
      } else if (b == 0x1b && i + 1 < in.size() && in[i + 1] == ']') {
        i = in.find('\x07', i) + 1;  // a title: not shown in the cells
      } else if (b < 0x20 || b == 0x7f) {
        ADD_FAILURE() << "unexpected control byte " << int{b};
        ++i;
      } else {
        i = glyph(in, i);
      }
    }
  }

  const Shown& at(int r, int c) const { return grid_[r - 1][c - 1]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  std::size_t csi(std::string_view in, std::size_t i) {
    const std::size_t start = i;
    while (i < in.size() && ((in[i] >= '0' && in[i] <= '?') || in[i] == ' ')) ++i;
    const std::string params(in.substr(start, i - start));
    const char final = in[i];
    std::vector<int> p;
    if (params.empty() || params[0] != '?') {
      std::size_t at = 0;
      while (at <= params.size()) {
        const std::size_t end = std::min(params.find(';', at), params.size());
        p.push_back(end > at ? std::stoi(params.substr(at, end - at)) : 0);
        at = end + 1;
      }
    }
    if (final == 'H') {
      row_ = p.size() > 0 && p[0] ? p[0] : 1;
      col_ = p.size() > 1 && p[1] ? p[1] : 1;
    } else if (final == 'm') {
      for (int v : p) {
        if (v == 0) fg_ = 37, bg_ = 40;
        if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg_ = v;
        if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg_ = v;
      }
    } else if (final == 'J') {
      for (auto& r : grid_) r.fill(Shown{U' ', fg_, bg_});
    } else if (params == "?25") {
      cursor_visible_ = final == 'h';
    }
    return i + 1;
  }

  std::size_t glyph(std::string_view in, std::size_t i) {
    const auto lead = static_cast<unsigned char>(in[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    grid_[row_ - 1][col_ - 1] = Shown{cp, fg_, bg_};
    if (col_ < kCols) ++col_;
    return i + static_cast<std::size_t>(length);
  }

  std::array<std::array<Shown, kCols>, kRows> grid_{};
  int row_ = 1;
  int col_ = 1;
  int fg_ = 37;
  int bg_ = 40;
  bool cursor_visible_ = true;
};

// The terminal shows every cell of the screen: its glyph, and its colours through ansi_color.
void expect_shows(const ModelTerminal& term, const Screen& screen) {
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      const auto& shown = term.at(r, c);
      ASSERT_EQ(shown.glyph, kCp437[cell.ch]) << r << "," << c;
      ASSERT_EQ(shown.fg, ansi_color(cell.fg, false)) << r << "," << c;
      ASSERT_EQ(shown.bg, ansi_color(cell.bg, true)) << r << "," << c;
    }
  }
}

TEST(TtyPainterTest, PaletteColorsMapToTheAnsiColorsOfTheSameHue) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then the bright eight.
  // ANSI: 30 black, 31 red, 32 green, 33 yellow, 34 blue, 35 magenta, 36 cyan, 37 white; 90..97
  // bright. Brown is ANSI's dark yellow.
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(ansi_color(i, false), expected[i]) << i;
    EXPECT_EQ(ansi_color(i, true), expected[i] + 10) << i;
  }
}

TEST(TtyPainterTest, FirstFrameShowsEveryCellInItsColorAndGlyph) {
  Screen s;
  s.set_color(kYellow);
  s.print(" KOVA_V3-06", true);
  s.set_color(kLightRed);
  s.print(std::string(85, 'r'), true);  // wraps into row 3, and row 80 is written
  s.set_color(kLightBlue);
  s.print("\x01\xb3\x82\xdb\x1b\xff", false);
  s.locate(kRows, 1);
  s.set_color(kWhite);
  s.print("Press any key to continue", false);

  ScreenPainter painter;
  ModelTerminal term;
  term.apply(painter.paint(s, false));
  expect_shows(term, s);
  // Spot checks against the code page's well-known glyphs.
  EXPECT_EQ(term.at(4, 1).glyph, U'\u263A');  // smiling face
  EXPECT_EQ(term.at(4, 2).glyph, U'\u2502');  // box vertical
  EXPECT_EQ(term.at(4, 3).glyph, U'\u00E9');  // e acute
  EXPECT_EQ(term.at(4, 4).glyph, U'\u2588');  // full block
  EXPECT_EQ(term.at(4, 5).glyph, U'\u2190');  // Esc shows as the left arrow
  EXPECT_EQ(term.at(1, 2).fg, 93);            // yellow banner
  EXPECT_EQ(term.at(2, 80).fg, 91);
  EXPECT_EQ(term.at(25, 1).fg, 97);
  EXPECT_FALSE(term.cursor_visible());
}

TEST(TtyPainterTest, LaterFramesSendOnlyTheCellsThatChanged) {
  Screen s;
  s.print(" Enter   Sky Temperature (K)? ", false);
  ScreenPainter painter;
  ModelTerminal term;
  term.apply(painter.paint(s, false));

  EXPECT_EQ(painter.paint(s, false), "");  // nothing changed, nothing sent

  s.print("1", false);
  const std::string one_cell = painter.paint(s, false);
  term.apply(one_cell);
  expect_shows(term, s);
  // Placing the cursor, the colour and the glyph: a few bytes, not a screenful.
  EXPECT_LT(one_cell.size(), 25u);

  // A scroll changes nearly every row; the frame still ends up exact.
  for (int i = 0; i < 30; ++i) s.print("line " + std::to_string(i), true);
  term.apply(painter.paint(s, false));
  expect_shows(term, s);
}

TEST(TtyPainterTest, ForgottenTerminalIsClearedAndDrawnWhole) {
  Screen s;
  s.print("abc", true);
  ScreenPainter painter;
  painter.paint(s, false);
  painter.forget();
  ModelTerminal term;  // as a fresh terminal after a resize: nothing known of it
  term.apply("\x1b[5;5Hjunk");
  term.apply(painter.paint(s, false));
  expect_shows(term, s);
}

TEST(TtyPainterTest, TextCursorStandsAtTheScreenCursorOnlyWhileVisible) {
  Screen s;
  s.print(" Enter # =>? ", false);
  ScreenPainter painter;
  ModelTerminal term;
  term.apply(painter.paint(s, true));
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.row(), 1);
  EXPECT_EQ(term.col(), 14);

  s.print("42", false);
  term.apply(painter.paint(s, true));
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.col(), 16);
  expect_shows(term, s);

  s.print("", true);
  term.apply(painter.paint(s, false));
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_EQ(painter.paint(s, false), "");
}

TEST(TtyPainterTest, TitleSequenceCannotBeEndedByTheTitlesOwnBytes) {
  // A table name typed with Esc and Ctrl+G in it must not end the title sequence early.
  const std::string seq = title_sequence("KOVA \x1b\x07\x82.txt");
  ASSERT_EQ(seq.substr(0, 4), "\x1b]2;");
  ASSERT_EQ(seq.back(), '\x07');
  const std::string body = seq.substr(4, seq.size() - 5);
  for (char c : body) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  EXPECT_EQ(body, "KOVA \u2190\u2022\u00E9.txt");
}

TEST(TtyPainterTest, TooSmallNoticeFitsTheTerminalAndNamesBothSizes) {
  struct Case {
    int cols, rows;
  };
  for (const Case c : {Case{79, 25}, Case{80, 24}, Case{30, 10}}) {
    const std::string notice = too_small_notice(c.cols, c.rows);
    std::string text;
    std::size_t at = 0;
    int lines = 0;
    // The lines stand after cursor placements "ESC [ r ; 1 H".
    while ((at = notice.find(";1H", at)) != std::string::npos) {
      at += 3;
      const std::size_t end = std::min(notice.find('\x1b', at), notice.size());
      const std::string line = notice.substr(at, end - at);
      EXPECT_LE(static_cast<int>(line.size()), c.cols) << line;
      text += line + " ";
      ++lines;
    }
    EXPECT_LE(lines, c.rows);
    EXPECT_NE(text.find("at least 80 columns and 25 rows"), std::string::npos) << text;
    EXPECT_NE(
        text.find(std::to_string(c.cols) + " columns and " + std::to_string(c.rows) + " rows"),
        std::string::npos)
        << text;
  }
}

TEST(TtyCp437Test, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t g = kCp437[code];
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << code;
    EXPECT_TRUE(seen.insert(g).second) << "glyph of " << code << " repeated";
    if (code >= 128) {
      EXPECT_EQ(upper_cp437_code(g), code);
    }
  }
  EXPECT_EQ(kCp437[0], U' ');
  EXPECT_FALSE(upper_cp437_code(U'A'));
  EXPECT_FALSE(upper_cp437_code(U'\u20AC'));  // the euro sign is not on the page
}

}  // namespace
}  // namespace kova::console::tty
