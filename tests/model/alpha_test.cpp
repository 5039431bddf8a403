#include "model/alpha.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/headless.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/screen_text.hpp"

namespace kova::model {
namespace {

using console::Console;
using console::HeadlessConsole;
using pattern::sample_index;
using test::colors;
using test::row;

constexpr double kStepArea = 0.00030461741978670857;  // (pi/180)^2: a 0 dBi sample

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A table row from the texts of its five fields: 6 blanks, alpha, 10 blanks, T_pattern,
// 7 blanks, T_loss, 8 blanks, T_total, 8 blanks, G/T.
std::string expected_row(const std::string& alpha, const std::string& pattern,
                         const std::string& loss, const std::string& total,
                         const std::string& g_over_t) {
  return std::string(6, ' ') + alpha + std::string(10, ' ') + pattern + std::string(7, ' ') + loss +
         std::string(8, ' ') + total + std::string(8, ' ') + g_over_t;
}

// A pattern in linear_gain_table and identity rotation files in a temporary working folder.
struct Model {
  HeadlessConsole h;
  test::TempFolder folder;
  test::WorkingDirectory cwd{folder.path()};
  std::unique_ptr<pattern::PatternState> ps = std::make_unique<pattern::PatternState>();
  ModelState m;
  float sky = 0, earth = 0;

  explicit Model(const std::function<double(int, int)>& linear) {
    for (int phi = 0; phi <= 360; ++phi) {
      for (int theta = 0; theta <= 180; ++theta) {
        ps->linear_gain_table[sample_index(phi, theta)] = linear(phi, theta);
      }
    }
  }
  void identity_files(std::initializer_list<int> alphas) {
    for (int alpha : alphas) test::write_rotation_file(folder.path(), alpha);
  }
  test::Outcome zero_pass() {
    return test::run_until_error(h.con,
                                 [&](Console& con) { alpha_zero_pass(con, *ps, m, sky, earth); });
  }
  test::Outcome compute(std::int16_t alpha, std::optional<std::int16_t> next = std::nullopt) {
    m.current_alpha = alpha;
    return test::run_until_error(
        h.con, [&](Console& con) { compute_alpha(con, *ps, m, sky, earth, next); });
  }
  console::Screen screen() const { return h.con.snapshot(); }
};

const auto zero_dbi = [](int, int) { return kStepArea; };
const auto horizon_only = [](int, int theta) { return theta == 90 ? 1.0 : 0.0; };

TEST(AlphaTest, LosslessZeroDbiPattern) {
  Model x(zero_dbi);
  x.identity_files({0});
  x.sky = 100;
  x.earth = 300;
  x.ps->max_gain = 0;
  x.h.con.set_color(console::kLightGrey);
  ASSERT_FALSE(x.zero_pass().error);
  EXPECT_EQ(fixed(x.m.sky_zone_integral[0], 7), "6.2830258");
  EXPECT_EQ(fixed(x.m.earth_zone_integral[0], 7), "6.2830258");
  EXPECT_EQ(x.m.sky_zone_0, static_cast<float>(x.m.sky_zone_integral[0]));
  // (2 x 6.2830258) / (4 pi)
  EXPECT_EQ(fixed(x.m.average_gain, 8), "0.99997460");
  EXPECT_EQ(fixed(x.m.average_gain_db, 5), "-0.00011");
  EXPECT_EQ(x.m.loss_temperature, 0.0);  // above 0.999
  // The row of the pass, printed while Avg_Gain was still 0: T_total 290, G/T = -10 log10 290.
  auto s = x.screen();
  EXPECT_EQ(row(s, 1), expected_row(" 0", " 200.00", "  0.00", " 290.00", "-24.624"));
  EXPECT_EQ(colors(s, 1, 68), test::repeat('7', 68));
  EXPECT_EQ(s.color(), console::kYellow);

  // Alpha 0 computed again, as a results page does: T_total = T_pattern = (100 + 300) / 2,
  // G/T = -10 log10 200.
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_NEAR(x.m.pattern_temperature[0], 200, 1e-9);
  EXPECT_EQ(x.m.total_temperature[0], x.m.pattern_temperature[0]);
  EXPECT_NEAR(x.m.g_over_t[0], -10 * std::log10(x.m.total_temperature[0]), 1e-13);
  EXPECT_EQ(row(x.screen(), 2), expected_row(" 0", " 200.00", "  0.00", " 200.00", "-23.010"));
  EXPECT_EQ(colors(x.screen(), 2, 3), "EEE");
}

TEST(AlphaTest, ZeroTemperaturesWithALosslessPatternFailAtTheLogarithm) {
  Model x(zero_dbi);
  x.identity_files({0});
  x.ps->max_gain = 7.5f;
  ASSERT_FALSE(x.zero_pass().error);  // T_total is 290 in the pass
  const auto cursor = x.screen().cursor();
  const auto out = x.compute(0);
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 754);
  // The statement completed with ln 0 = 0 before the error: G/T = max_gain.
  EXPECT_EQ(x.m.total_temperature[0], 0.0);
  EXPECT_EQ(x.m.g_over_t[0], 7.5);
  EXPECT_EQ(x.screen().cursor(), cursor);  // no row
}

TEST(AlphaTest, ZeroTemperaturesWithALossyPattern) {
  Model x([](int, int) { return kStepArea / 2; });  // -3 dBi everywhere
  x.identity_files({0});
  ASSERT_FALSE(x.zero_pass().error);
  EXPECT_FALSE(above_0_999(x.m.average_gain));
  EXPECT_NEAR(x.m.average_gain, 0.5, 1e-4);
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_EQ(x.m.pattern_temperature[0], 0.0);
  EXPECT_NEAR(x.m.total_temperature[0], 290 * (1 - x.m.average_gain), 1e-12);
}

TEST(AlphaTest, AverageGainZeroInSinglePrecisionFailsAtTheDecibels) {
  // Gain only at the nadir, so small that both integrals are 0 in single precision.
  Model x([](int, int theta) { return theta == 180 ? 1e-40 : 0.0; });
  x.identity_files({0});
  x.m.loss_temperature = -1;  // to see that T_loss is not computed
  const auto out = x.zero_pass();
  EXPECT_GT(x.m.earth_zone_integral[0], 0.0);
  EXPECT_EQ(x.m.earth_zone_0, 0.0f);
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 388);
  EXPECT_EQ(x.m.average_gain, 0.0);
  EXPECT_EQ(x.m.average_gain_db, 0.0);
  EXPECT_EQ(x.m.loss_temperature, -1);
}

TEST(AlphaTest, NoIndexInAnyRecordFailsAtThePictureOfTPattern) {
  Model x(zero_dbi);
  test::RotationFile file;
  file.index_text = [](std::int32_t) { return std::string(); };  // 13-character records
  test::write_rotation_file(x.folder.path(), 0, file);
  const auto out = x.zero_pass();
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 760);
  EXPECT_EQ(x.m.sky_zone_integral[0], 0.0);
  EXPECT_TRUE(std::isnan(x.m.pattern_temperature[0]));
  const auto s = x.screen();
  EXPECT_EQ(row(s, 1), "       0");  // the alpha, then the ten blanks
  EXPECT_EQ(s.cursor(), (console::Cursor{1, 19, false}));
}

TEST(AlphaTest, RowLayoutAndTheColourOfAlpha30) {
  // Horizon only: equal zones, T_pattern = (100 + 200) / 2 = 150. Avg_Gain 0.9:
  // T_loss = (1/0.9 - 1) 290 = 32.22, T_total = (150 - 290) 0.9 + 290 = 164,
  // G/T = 7.85 - 10 log10 164 = -14.298.
  Model x(horizon_only);
  x.identity_files({29, 30, 31});
  x.sky = 100;
  x.earth = 200;
  x.ps->max_gain = 7.85f;
  x.m.average_gain = 0.9;
  x.m.loss_temperature = loss_temperature_of(0.9);
  x.h.con.set_color(console::kYellow);
  for (std::int16_t alpha : {29, 30, 31}) ASSERT_FALSE(x.compute(alpha).error);
  const auto s = x.screen();
  const std::string row30 = row(s, 2);
  EXPECT_EQ(row30, expected_row("30", " 150.00", " 32.22", " 164.00", "-14.298"));
  EXPECT_EQ(row30.size(), 68u);
  for (auto [column, text] :
       {std::pair{8, "30"}, {25, "150.00"}, {38, "32.22"}, {53, "164.00"}, {68, "-14.298"}}) {
    const std::string t = text;
    EXPECT_EQ(row30.substr(column - t.size(), t.size()), t) << t;
  }
  EXPECT_EQ(colors(s, 1, 68), test::repeat('E', 68));
  EXPECT_EQ(colors(s, 2, 68), test::repeat('C', 68));
  EXPECT_EQ(colors(s, 3, 68), test::repeat('E', 68));
  EXPECT_EQ(row(s, 3).substr(0, 8), "      31");
  EXPECT_EQ(s.color(), console::kYellow);
  EXPECT_NEAR(x.m.g_over_t[30], 7.85f - 10 * std::log10(164.0), 1e-9);
}

TEST(AlphaTest, TLossTooWideForItsPictureShiftsTheRow) {
  Model x(horizon_only);
  x.identity_files({10});
  x.sky = 100;
  x.earth = 200;
  x.m.average_gain = 0.2;
  x.m.loss_temperature = loss_temperature_of(0.2);  // (1/0.2 - 1) 290 = 1160
  ASSERT_FALSE(x.compute(10).error);
  EXPECT_EQ(row(x.screen(), 1), expected_row("10", " 150.00", "%1160.00", " 262.00", "-24.183"));
}

TEST(AlphaTest, TheAbove0999Rule) {
  EXPECT_FALSE(above_0_999(0.999));
  EXPECT_TRUE(above_0_999(0.9990000426769257));
  EXPECT_FALSE(above_0_999(0.9990000426769255));
  EXPECT_FALSE(above_0_999(0));
  EXPECT_TRUE(above_0_999(1.5));
  // (1/0.999 - 1) 290 = 0.2902902...
  EXPECT_EQ(fixed(loss_temperature_of(0.999), 5), "0.29029");
  EXPECT_EQ(loss_temperature_of(0.9990000426769257), 0.0);

  Model x(horizon_only);  // T_pattern 150
  x.identity_files({0});
  x.sky = 100;
  x.earth = 200;
  x.m.average_gain = 0.999;
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_NEAR(x.m.total_temperature[0], (150 - 290) * 0.999 + 290, 1e-12);
  x.m.average_gain = 0.9990000426769257;
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_EQ(x.m.total_temperature[0], x.m.pattern_temperature[0]);
}

TEST(AlphaTest, EachAlphaReadsItsOwnRotationFile) {
  for (const std::int16_t alpha : {0, 5, 9, 10, 30, 90}) {
    Model x(zero_dbi);  // no rotation file at all
    const auto out = x.compute(alpha);
    EXPECT_EQ(out.error, console::kFileNotFound);
    EXPECT_EQ(out.label, 200);
    EXPECT_EQ(out.statement, 774);
    x.identity_files({alpha});
    EXPECT_FALSE(x.compute(alpha).error) << alpha;
  }
}

// The next row's file is read ahead while a row is computed; a file gone by its own row fails
// there as it would have without the read-ahead: not found at the opening, with that alpha in
// hand and the rows before it on the screen.
TEST(AlphaTest, TheNextRowsFileGoneByItsRowFailsAtItsRow) {
  Model x(zero_dbi);
  x.identity_files({0, 1});
  x.sky = 100;
  x.earth = 300;
  ASSERT_FALSE(x.zero_pass().error);
  ASSERT_FALSE(x.compute(0, 1).error);
  std::filesystem::remove(x.folder.path() / test::rotation_file_name(1));
  const auto out = x.compute(1, 2);  // the file of alpha 2 is missing as well
  EXPECT_EQ(out.error, console::kFileNotFound);
  EXPECT_EQ(out.label, 200);
  EXPECT_EQ(out.statement, 774);
  EXPECT_EQ(x.m.current_alpha, 1);
  EXPECT_EQ(row(x.screen(), 2).substr(0, 8), "       0");  // the row of alpha 0
  EXPECT_EQ(row(x.screen(), 3), "");
}

}  // namespace
}  // namespace kova::model
