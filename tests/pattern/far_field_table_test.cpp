#include "pattern/far_field_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "support/pattern_fixtures.hpp"
#include "support/run.hpp"
#include "support/screen_text.hpp"

namespace kova::pattern {
namespace {

using console::Console;
using console::HeadlessConsole;
using test::colors;
using test::kStepArea;
using test::row;

struct Reader {
  HeadlessConsole h;
  std::unique_ptr<PatternState> st = std::make_unique<PatternState>();
  test::TempFolder folder;
  std::string path = folder.file("table.txt");

  test::Outcome read() {
    return test::run_until_error(h.con,
                                 [&](Console& con) { read_far_field_table(con, path, *st); });
  }
  test::Outcome read(const test::FarFieldTable& table) {
    test::write_far_field_table(path, table);
    return read();
  }
  test::Outcome read(const std::vector<std::string>& lines) {
    test::write_lines(path, lines);
    return read();
  }
  // The screen the program waited on (the end prompt), or the screen now.
  console::Screen screen() const {
    return h.host.frames().empty() ? h.con.snapshot() : h.host.frames().back().screen;
  }
};

void expect_format_message(const Reader& r) {
  const auto s = r.screen();
  int first = 1;
  while (first < 24 &&
         row(s, first) != " The FF Table file is not in accordance with the right format")
    ++first;
  ASSERT_LT(first, 24) << "no format message";
  EXPECT_EQ(row(s, first + 1), " (number of lines and/or content of lines).");
  EXPECT_EQ(colors(s, first, 3), "CCC");
  EXPECT_EQ(row(s, first + 3), " Please close the program window ...");
  EXPECT_EQ(row(s, 25), "Press any key to continue");
}

TEST(FarFieldTableTest, ReadsEveryGainByItsPositionAndShowsTheReadingMessages) {
  Reader r;
  test::FarFieldTable table;
  // The gain encodes its own sample: phi + theta / 1000.
  table.gain_db = [](int phi, int theta) { return phi + theta / 1000.0; };
  table.decimals = 3;
  const auto out = r.read(table);
  ASSERT_FALSE(out.end || out.error);
  for (int phi = 0; phi <= 360; ++phi) {
    for (int theta = 0; theta <= 180; ++theta) {
      const double g = r.st->gain_db_table[sample_index(phi, theta)];
      ASSERT_EQ(std::lround(g * 1000), phi * 1000 + theta) << phi << " " << theta;
    }
  }
  EXPECT_EQ(r.st->gain_db_table[0], 0.0);
  EXPECT_EQ(r.st->linear_gain_table[0], 0.0);
  // 10^(g/10) (pi/180)^2, by an independent formula: 360.18 dBi and 0.001 dBi.
  const double top = r.st->linear_gain_table[sample_index(360, 180)];
  EXPECT_NEAR(top / (std::pow(10.0, 36.018) * kStepArea), 1, 1e-14);
  EXPECT_NEAR(r.st->linear_gain_table[sample_index(0, 1)] / (std::pow(10.0, 0.0001) * kStepArea), 1,
              1e-15);
  EXPECT_EQ(r.st->linear_gain_table[sample_index(0, 0)], kStepArea);  // 0 dBi

  EXPECT_EQ(r.h.host.titles().back(), "KOVA v3.06         FFTab: " + r.path);
  EXPECT_DOUBLE_EQ(r.h.host.now(), 2.0);
  const auto s = r.h.con.snapshot();
  EXPECT_EQ(row(s, 1), "");
  EXPECT_EQ(row(s, 2), " Extracting the 65,341 Tot_dB values from the FF Table,");
  EXPECT_EQ(row(s, 3), " looking at any possible comma and preparing");
  EXPECT_EQ(row(s, 4), " the 65,341 elements for the double integration,");
  EXPECT_EQ(row(s, 5), " please, wait ...");
  EXPECT_EQ(colors(s, 5, 3), "777");
  EXPECT_EQ(s.cursor(), (console::Cursor{6, 1, false}));
  EXPECT_FALSE(r.h.con.files().is_open(1));
}

TEST(FarFieldTableTest, ResolutionCheckOnTheAzimuthsOfLines13And14) {
  struct Case {
    std::string line13, line14;
    bool passes;
  };
  const Case cases[] = {
      {"  0", "  1", true},  {" 41", " 42", true},  // any two azimuths 1 apart
      {"-1x", "0.0", true},                         // whatever the texts, the numbers differ by 1
      {"  0", "  2", false},                        // a 2-degree table
      {"", "", false},                              // empty lines give 0 and 0
      {"  1", "  0", false},
  };
  for (const auto& c : cases) {
    Reader r;
    auto lines = test::far_field_table_lines();
    lines[12] = c.line13 + lines[12].substr(3);
    lines[13] = c.line14 + lines[13].substr(3);
    if (c.line13.empty()) lines[12].clear();
    if (c.line14.empty()) lines[13].clear();
    const auto out = r.read(lines);
    EXPECT_FALSE(out.error);
    if (c.passes) {
      EXPECT_FALSE(out.end) << c.line13 << "/" << c.line14;
      continue;
    }
    EXPECT_EQ(out.end, 0) << c.line13 << "/" << c.line14;
    const auto s = r.screen();
    EXPECT_EQ(row(s, 2), " The FF Table must be of 1 deg. resolution but is not!");
    EXPECT_EQ(row(s, 4), " Please close the program window ...");
    EXPECT_EQ(r.h.host.titles().size(), 0u);  // the title is not changed
    EXPECT_EQ(r.h.host.beeps().size(), 1u);
  }
}

TEST(FarFieldTableTest, LinesAfterTheTableAreNotRead) {
  Reader r;
  test::FarFieldTable table;
  table.trailing_lines = 3;
  const auto out = r.read(table);
  EXPECT_FALSE(out.end || out.error);
}

// Nothing of a line past the gain's columns counts, however long it runs: lines of a read block
// and more behind the gain, in the header, in lines 13 and 14, at the first and last data lines.
TEST(FarFieldTableTest, LongLinesCountByTheirFirstColumnsAlone) {
  const auto gain = [](int phi, int theta) { return (phi * 7 + theta * 3) % 50 - 20.25; };
  test::FarFieldTable table;
  table.gain_db = gain;
  Reader plain;
  ASSERT_FALSE(plain.read(table).error);

  auto lines = test::far_field_table_lines(table);
  const std::string tail = std::string(300000, '7') + "," + std::string(300000, ' ');
  for (const std::size_t n : {0, 12, 13, 373, 380, 65892}) lines[n] += tail;
  lines[9] += std::string(300000, ' ');  // a block header of blanks
  Reader r;
  const auto out = r.read(lines);
  ASSERT_FALSE(out.error || out.end);
  const auto same = [](const SampleTable& a, const SampleTable& b) {
    return std::equal(a.data(), a.data() + a.size(), b.data());
  };
  EXPECT_TRUE(same(r.st->gain_db_table, plain.st->gain_db_table));
  EXPECT_TRUE(same(r.st->linear_gain_table, plain.st->linear_gain_table));
  EXPECT_EQ(r.st->max_gain, plain.st->max_gain);
}

TEST(FarFieldTableTest, LastLineMustBeginWith360) {
  {
    Reader r;  // one line too many in block 100: every later line shifts by one
    test::FarFieldTable table;
    table.extra_line_in_block = 100;
    EXPECT_EQ(r.read(table).end, 0);
    expect_format_message(r);
  }
  {
    Reader r;  // the azimuth of the last line one column to the right
    auto lines = test::far_field_table_lines();
    lines.back() = " " + lines.back();
    EXPECT_EQ(r.read(lines).end, 0);
    expect_format_message(r);
  }
  {
    Reader r;  // a shift in the last block, so that file line 65,893 is again an azimuth 360
    test::FarFieldTable table;
    table.extra_line_in_block = 180;
    EXPECT_FALSE(r.read(table).end);
  }
}

TEST(FarFieldTableTest, DecimalCommas) {
  struct Case {
    std::string text;  // from column 26 to the line's end
    double gain;
  };
  const Case cases[] = {
      {"    -12,34", -12.34},  // full columns, comma at 8: exact
      {"  -2,34", -2.34},      // a line ending in column 32, comma at 5: exact
      {"  12,34567", 12.67},   // comma at 5 in 10 characters: 6 to 8 dropped
      {"  12,3", 12},          // 6 characters: "  12.,3", the decimals lost
      {"    123,4", 123},      // 9 characters, comma at 8: "    123.,4"
      {"  12,", 12.2},         // 5 characters: character 4 read again as a decimal
      {"    123,", 123.3},     // 8 characters: character 7 read again
      {"   -1,234", -1},       // comma at 6: unchanged, read up to the comma
      {"    -12.34", -12.34},  // no comma
      {"  1.5   27", 1.527},   // blanks inside the window are skipped
      {"", 0},                 // a line shorter than 26 characters
  };
  for (const auto& c : cases) {
    Reader r;
    test::FarFieldTable table;
    table.gain_text = [&](int phi, int theta) {
      return phi == 7 && theta == 100 ? c.text : std::string("      1.00");
    };
    ASSERT_FALSE(r.read(table).end);
    EXPECT_EQ(r.st->gain_db_table[sample_index(7, 100)], c.gain) << '"' << c.text << '"';
  }
  Reader r;
  auto lines = test::far_field_table_lines();
  lines[12].resize(20);  // the first data line, 20 characters long
  ASSERT_FALSE(r.read(lines).end);
  EXPECT_EQ(r.st->gain_db_table[sample_index(0, 180)], 0.0);
  EXPECT_EQ(r.st->linear_gain_table[sample_index(0, 180)], kStepArea);
}

TEST(FarFieldTableTest, CommaNoteOnlyWhenTheFirstDataLineHasTheComma) {
  {
    Reader r;
    test::FarFieldTable table;
    table.decimal_comma = true;
    table.gain_db = [](int phi, int) { return -phi / 100.0; };
    ASSERT_FALSE(r.read(table).end);
    EXPECT_EQ(r.st->gain_db_table[sample_index(359, 0)], -3.59);
    const auto s = r.h.con.snapshot();
    // After the four reading lines: an empty row, the note in light blue, an empty row.
    EXPECT_EQ(row(s, 6), "");
    EXPECT_EQ(row(s, 7), " Replacing commas by dots, please wait a little more!");
    EXPECT_EQ(colors(s, 7, 3), "999");
    EXPECT_EQ(row(s, 8), "");
    EXPECT_EQ(s.cursor(), (console::Cursor{9, 1, false}));
    EXPECT_EQ(s.color(), console::kLightGrey);
  }
  {
    Reader r;
    test::FarFieldTable table;
    table.gain_text = [](int phi, int theta) {
      return phi == 0 && theta == 180 ? std::string("      1.25") : std::string("      1,50");
    };
    ASSERT_FALSE(r.read(table).end);
    EXPECT_EQ(r.st->gain_db_table[sample_index(0, 180)], 1.25);
    EXPECT_EQ(r.st->gain_db_table[sample_index(5, 5)], 1.5);  // fixed without the note
    EXPECT_EQ(row(r.h.con.snapshot(), 7), "");
  }
}

TEST(FarFieldTableTest, MaximumAndItsDirection) {
  struct Case {
    const char* what;
    std::function<double(int, int)> gain;
    float max_gain;
    int azimuth, theta;
  };
  const Case cases[] = {
      {"all equal: the first sample, then the horizon tie rule", [](int, int) { return 3.5; }, 3.5f,
       0, 90},
      {"first largest below the horizon ties with phi 0 on the horizon",
       [](int phi, int theta) {
         return (phi == 37 && theta == 120) || (phi == 0 && theta == 90) ? 9.0 : 1.0;
       },
       9.0f, 37, 90},
      {"equal largest: the lower elevation wins, then the smaller azimuth",
       [](int phi, int theta) {
         return (theta == 100 && (phi == 20 || phi == 10)) || (theta == 95 && phi == 5) ? 7.0 : 0.0;
       },
       7.0f, 10, 100},
      {"a maximum on the horizon is not moved by the tie rule",
       [](int phi, int theta) {
         return (phi == 45 && theta == 90) || (phi == 0 && theta == 90) ? 6.0 : 0.0;
       },
       6.0f, 0, 90},
      {"above the horizon and untied",
       [](int phi, int theta) { return phi == 200 && theta == 30 ? 12.25 : -5.0; }, 12.25f, 200,
       30},
      {"above the horizon, tied with phi 0 on the horizon: unchanged",
       [](int phi, int theta) {
         return (phi == 200 && theta == 30) || (phi == 0 && theta == 90) ? 12.25 : -5.0;
       },
       12.25f, 0, 90},
  };
  for (const auto& c : cases) {
    Reader r;
    test::FarFieldTable table;
    table.gain_db = c.gain;
    ASSERT_FALSE(r.read(table).end) << c.what;
    EXPECT_EQ(r.st->max_gain, c.max_gain) << c.what;
    EXPECT_EQ(r.st->max_gain_azimuth, c.azimuth) << c.what;
    EXPECT_EQ(r.st->max_gain_theta, c.theta) << c.what;
  }
}

TEST(FarFieldTableTest, GainsEqualInSinglePrecisionTie) {
  Reader r;
  test::FarFieldTable table;
  // 1.00000001 and 1.00000002 are the same single (1); the first one read wins.
  table.gain_text = [](int phi, int theta) {
    if (phi == 50 && theta == 150) return std::string("1.00000001");
    if (phi == 60 && theta == 170) return std::string("1.00000002");
    return std::string("      0.00");
  };
  ASSERT_FALSE(r.read(table).end);
  EXPECT_EQ(r.st->max_gain, 1.0f);
  EXPECT_EQ(r.st->max_gain_azimuth, 60);
  EXPECT_EQ(r.st->max_gain_theta, 170);
}

TEST(FarFieldTableTest, ShortTablesRaiseInputPastEnd) {
  struct Case {
    std::size_t lines;
    int statement;
    double label;
  };
  const Case cases[] = {
      {0, 273, 20},    {5, 273, 20},      {11, 273, 20},  // pass 1: lines 1 to 12
      {12, 275, 20},   {13, 278, 20},                     // lines 13 and 14
      {14, 314, 130},  // pass 2 reaches line 15, the third data line
      {373, 310, 100}, {374, 311, 110},   {375, 312, 120},  // the header of the second block
      {376, 314, 130}, {65892, 314, 130},                   // one line short
  };
  for (const auto& c : cases) {
    Reader r;
    test::FarFieldTable table;
    table.keep_lines = c.lines;
    const auto out = r.read(table);
    EXPECT_EQ(out.error, console::kInputPastEnd) << c.lines;
    EXPECT_EQ(out.statement, c.statement) << c.lines;
    EXPECT_EQ(out.label, c.label) << c.lines;
  }
}

// A Ctrl-Z ends the table where it stands, with whole lines behind it: the same as a table
// that has no more lines (searched ahead a step at a time, also across read blocks).
TEST(FarFieldTableTest, CtrlZEndsTheTable) {
  struct Case {
    std::size_t line;  // the first line cut off, 0 for the first
    std::optional<int> error;
    int statement;
  };
  const Case cases[] = {
      {0, console::kInputPastEnd, 273},     {13, console::kInputPastEnd, 278},
      {376, console::kInputPastEnd, 314},   {40000, console::kInputPastEnd, 314},
      {65892, console::kInputPastEnd, 314}, {65893, {}, 0},  // after the last line
  };
  for (const auto& c : cases) {
    Reader r;
    std::vector<std::string> lines = test::far_field_table_lines();
    lines.push_back("no line of the table");
    lines[c.line].insert(0, "\x1a");
    const auto out = r.read(lines);
    EXPECT_EQ(out.error, c.error) << c.line;
    if (c.error) {
      EXPECT_EQ(out.statement, c.statement) << c.line;
    }
  }
}

TEST(FarFieldTableTest, MissingTableIsFileNotFoundAtTheFirstOpening) {
  Reader r;
  const auto out = r.read();
  EXPECT_EQ(out.error, console::kFileNotFound);
  EXPECT_EQ(out.statement, 270);
  EXPECT_EQ(out.label, 20);
}

}  // namespace
}  // namespace kova::pattern
