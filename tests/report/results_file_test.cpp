/*
 * Checks the results file that write_results_file writes: its 21 header lines, one row per alpha
 * of the run's choice, how values too wide for their field are marked, and what the file holds
 * when writing fails. The fixture fills a pattern, a model and a run with fixed values and a fixed
 * local time. write() runs the writer until its first error, and text() and lines() read the file
 * back, with lines() requiring CR LF after every line.
 */
#include "report/results_file.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "console/headless.hpp"
#include "support/clock.hpp"
#include "support/file_text.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::report {
namespace {

using console::HeadlessConsole;

class ResultsFileTest : public ::testing::Test {
 protected:
  ResultsFileTest() {
    // A fixed local time lets the date and time lines be compared with literal text.
    h.host.set_local_time(test::local_time(2026, 12, 24, 9, 5, 3));
    run.results_file_name = folder.file("out.txt");
    run.table_file_name = "table 1.txt";
    run.sky_temperature = 50;
    run.earth_temperature = 290;
    // A single alpha, so a plain write gives the header and exactly one row.
    run.alpha_first = run.alpha_last = 30;
    pattern.max_gain = 12.34f;
    pattern.max_gain_azimuth = 0;
    pattern.max_gain_theta = 78;
    model.average_gain = 0.9834203697180032;
    model.average_gain_db = -0.0726080;
    model.loss_temperature = 4.889153;
    model.sky_zone_0 = 10.123457f;
    model.earth_zone_0 = 2.2345679f;
  }

  test::Outcome write() {
    return test::run_until_error(
        h.con, [&](console::Console& con) { write_results_file(con, pattern, model, run); });
  }

  std::string text() const { return test::file_text(run.results_file_name); }
  std::vector<std::string> lines() const { return test::crlf_lines(run.results_file_name); }

  test::TempFolder folder;
  HeadlessConsole h;
  pattern::PatternState pattern;
  model::ModelState model;
  ResultsRun run;
};

TEST_F(ResultsFileTest, HeaderLines) {
  EXPECT_FALSE(write().error.has_value());
  const auto l = lines();
  ASSERT_EQ(l.size(), 22u);
  EXPECT_EQ(l[0], "Program name           : KOVA_V3-06");
  EXPECT_EQ(l[1], "This output file name  : " + run.results_file_name);
  EXPECT_EQ(l[2], "Date (mm-dd-yyyy)      : 12-24-2026");
  EXPECT_EQ(l[3], "Time (hh-mm-ss)        : 09:05:03");
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[5], "Sky   Temperature      :   50.00 K");
  EXPECT_EQ(l[6], "Earth Temperature      :  290.00 K");
  EXPECT_EQ(l[7], "");
  EXPECT_EQ(l[8], "FF Table file name     : table 1.txt");
  EXPECT_EQ(l[9], "");
  EXPECT_EQ(
      l[10],
      "Max     Gain           : +12.34 dBi at phi =   0 degree(s)   and theta =  78 degree(s)");
  EXPECT_EQ(l[10].size(), 86u);
  EXPECT_EQ(l[11].size(), 103u);
  EXPECT_EQ(l[12], "");
  // 0.9834203697180032 is shown with five decimals and -0.0726080 with three, giving 0.98342 and
  // -0.073.
  EXPECT_EQ(l[13], "Average Gain (Avg_Gain): 0.98342 (/) = -0.073 dBi");
  EXPECT_EQ(l[14], "");
  EXPECT_EQ(l[15], "Sky   zone             : 10.12346");
  EXPECT_EQ(l[16], "Earth zone             :  2.23457");
  EXPECT_EQ(l[17], "Total zone             : 12.35802");
  EXPECT_EQ(l[18], "");
  // Each title and unit ends in the last column of its field.
  for (const auto& [word, last] : {std::pair{"T_pattern", 16},
                                   {"T_loss", 24},
                                   {"G/T", 41},
                                   {"Local_Avg_Gain", 88},
                                   {"LAG/Avg_Gain", 102}}) {
    // find's index plus the word's length is the 1-based column of the word's last character. For
    // example, T_pattern ending at 16 matches the row's pattern field at offsets 11 to 15.
    EXPECT_EQ(l[19].find(word) + std::string(word).size(), static_cast<std::size_t>(last)) << word;
  }
  EXPECT_EQ(l[19].size(), 109u);
  EXPECT_EQ(l[20].size(), 109u);
  EXPECT_EQ(l[20].find("(LAG)") + 5, 88u);
}

TEST_F(ResultsFileTest, TheRowOfAnAlpha) {
  model.pattern_temperature[30] = 97.80779;
  model.total_temperature[30] = 100.99427;
  model.g_over_t[30] = -7.702967;
  model.sky_zone_integral[30] = 9.87654321;
  model.earth_zone_integral[30] = 2.45678901;
  EXPECT_FALSE(write().error.has_value());
  // Zone sum 12.33333222, LAG = 12.33333222 / 4 pi = 0.98145539, 99.80019 % of Avg_Gain.
  EXPECT_EQ(lines().at(21),
            "   30      97.81    4.89  100.99  - 7.703   9.87654   2.45679  12.33333          "
            "0.98146      99.800 %     30");
}

// 0.999 itself is not above the limit, so only 0.9995 gets the rounding note. -13.010 is too wide
// for its field and comes out behind a %.
TEST_F(ResultsFileTest, AverageGainLineEndsByTheAbove0999Rule) {
  const struct {
    double gain, db;
    const char* line;
  } cases[] = {
      {0.999, -0.0043451177, "Average Gain (Avg_Gain): 0.99900 (/) = -0.004 dBi"},
      {0.9995, -0.0021719,
       "Average Gain (Avg_Gain): 0.99950 (/) = -0.002 dBi, rounded to 1 (0 dBi)!"},
      {0.05, -13.0103, "Average Gain (Avg_Gain): 0.05000 (/) = %-13.010 dBi"},
  };
  for (const auto& c : cases) {
    model.average_gain = c.gain;
    model.average_gain_db = c.db;
    EXPECT_FALSE(write().error.has_value());
    EXPECT_EQ(lines().at(13), c.line);
  }
}

TEST_F(ResultsFileTest, OverflowingFieldsShiftTheRestOfTheLine) {
  model.loss_temperature = 1160;  // Avg_Gain 0.2
  run.sky_temperature = 9999.999f;
  model.pattern_temperature[30] = 290;
  model.total_temperature[30] = 290;
  EXPECT_FALSE(write().error.has_value());
  // 9999.999 rounds to 10000.00, which is wider than its field, so it is printed whole behind a %.
  EXPECT_EQ(lines().at(5), "Sky   Temperature      : %10000.00 K");
  // The loss field normally reads "    4.89" from offset 16. "%1160.00" needs two more characters,
  // which pushes every later field right and makes the row 111 characters instead of 109.
  EXPECT_EQ(lines().at(21).substr(16, 10), "  %1160.00");
  EXPECT_EQ(lines().at(21).size(), 111u);
}

TEST_F(ResultsFileTest, RowsOfTheAlphaChoice) {
  run.alpha_first = 10;
  run.alpha_last = 20;
  run.alpha_step = 1;
  EXPECT_FALSE(write().error.has_value());
  // Alphas 10 to 20 by 1 give 11 rows after the 21 header lines, 32 lines in all.
  EXPECT_EQ(lines().size(), 32u);
  run.alpha_first = 0;
  run.alpha_last = 90;
  run.alpha_step = 5;
  EXPECT_FALSE(write().error.has_value());
  const auto l = lines();
  ASSERT_EQ(l.size(), 40u);
  EXPECT_EQ(l[21].substr(0, 5), "    0");
  // The alpha is repeated at the row's end from offset 107, so the row of 90 is 109 characters
  // long, like the title lines.
  EXPECT_EQ(l[39].substr(107), "90");
}

TEST_F(ResultsFileTest, FailuresNameTheirStatementAndKeepWhatWasWritten) {
  // A number that cannot be laid out: nothing of its field, no line end.
  model.pattern_temperature[30] = std::nan("");
  auto out = write();
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 929);
  EXPECT_EQ(out.label, kResultsFileLabel);
  // The file holds the header and the row's alpha field. Nothing of the T_pattern field is
  // written, and no CR LF follows.
  EXPECT_TRUE(text().ends_with(" deg.\r\n   30    ")) << "the row up to T_pattern";

  // A clock that cannot be read: the date's label is written, its value is not.
  h.host.set_clock_fails(true);
  out = write();
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 874);
  // The file now ends at the date's label, so this write started the file over instead of
  // appending to the previous failed one.
  EXPECT_TRUE(text().ends_with(".txt\r\nDate (mm-dd-yyyy)      : "));

  // Names the system refuses.
  h.host.set_clock_fails(false);
  // Each name the system refuses comes back as its own console error: a missing folder, a name
  // with '?', and a path that is a folder.
  run.results_file_name = folder.file("no such folder/out.txt");
  EXPECT_EQ(write().error, console::kPathNotFound);
  run.results_file_name = folder.file("a?b.txt");
  EXPECT_EQ(write().error, console::kFileNotFound);
  run.results_file_name = folder.path().string();  // a folder
  EXPECT_EQ(write().error, console::kPermissionDenied);
}

}  // namespace
}  // namespace kova::report
