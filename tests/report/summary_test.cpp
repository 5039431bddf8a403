/*
 * Checks the three summary lines that show_summary draws: the average gain with its rounding note,
 * the maximum gain with its direction, and the sky and earth temperatures, each with its colour.
 * summary() builds pattern and model states from a Values, runs show_summary on a headless console
 * through run_logic and returns the screen.
 */
#include "report/summary.hpp"

#include <gtest/gtest.h>

#include "console/headless.hpp"
#include "support/run.hpp"
#include "support/screen_text.hpp"

namespace kova::report {
namespace {

using console::HeadlessConsole;
using console::Screen;
using test::colors;
using test::repeat;
using test::row;

// Only the average gain must be given. The other fields default to a maximum of 7.85 dBi at
// azimuth 0 and theta 90, with sky 0 K and earth 290 K.
struct Values {
  double average_gain;
  double average_gain_db;
  float max_gain = 7.85f;
  std::int16_t azimuth = 0;
  std::int16_t theta = 90;
  float sky = 0;
  float earth = 290;
};

Screen summary(const Values& v) {
  HeadlessConsole h;
  pattern::PatternState p;
  model::ModelState m;
  m.average_gain = v.average_gain;
  m.average_gain_db = v.average_gain_db;
  p.max_gain = v.max_gain;
  p.max_gain_azimuth = v.azimuth;
  p.max_gain_theta = v.theta;
  test::run_logic(h.con, [&](console::Console& con) { show_summary(con, p, m, v.sky, v.earth); });
  return h.con.snapshot();
}

TEST(SummaryTest, FirstLineEndsByTheAbove0999Rule) {
  const struct {
    double gain, db;
    const char* line1;
  } cases[] = {
      // 0 dBi everywhere: Avg_Gain 0.99997460 is above 0.999.
      {0.99997460, -0.00011, " Average Gain = 1.000 (/) = -0.00 dBi, rounded to 1 (0 dBi)!"},
      {0.999, -0.0043451177, " Average Gain = 0.999 (/) = -0.00 dBi"},
      {0.865, -0.6298, " Average Gain = 0.865 (/) = -0.63 dBi"},
      // Below about 0.10012 the dBi value no longer fits and the line grows by two characters.
      {0.05, -13.0103, " Average Gain = 0.050 (/) = %-13.01 dBi"},
  };
  for (const auto& c : cases) {
    // 0.999 itself is not above the limit, so it keeps the plain ending. Only the first two cells
    // of the line have their colour checked.
    const Screen s = summary({c.gain, c.db});
    EXPECT_EQ(row(s, 1), c.line1);
    EXPECT_EQ(colors(s, 1, 2), "FF");
  }
}

TEST(SummaryTest, MaximumGainDirectionAndTemperatures) {
  // Theta 0 is shown as elevation 90. The two checks below show theta 180 as -90 and theta 90 as
  // 0, so the shown elevation is 90 minus theta.
  const Screen s = summary({0.9, -0.46, 7.85f, 37, 0, 0, 290});
  EXPECT_EQ(row(s, 2),
            " Max Gain = + 7.85 dBi at azimuth =  37 degree(s) and elevation =  90 degree(s)");
  EXPECT_EQ(s.row_text(2).size(), 80u);
  EXPECT_EQ(row(s, 2).size(), 79u);
  EXPECT_EQ(colors(s, 2, 79), repeat('F', 79));
  EXPECT_EQ(row(s, 3),
            "  T_sky =    0.00 K                                        T_earth =  290.00 K");
  EXPECT_EQ(row(s, 3).size(), 78u);
  EXPECT_EQ(colors(s, 3, 78), repeat('9', 78));
  // After the temperature line the console is left in light grey.
  EXPECT_EQ(s.color(), console::kLightGrey);

  EXPECT_EQ(row(summary({0.9, -0.46, 7.85f, 0, 180}), 2).substr(66, 3), "-90");  // the nadir
  EXPECT_EQ(row(summary({0.9, -0.46, 7.85f, 0, 90}), 2).substr(66, 3), "  0");   // the horizon
}

}  // namespace
}  // namespace kova::report
