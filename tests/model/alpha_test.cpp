#include "model/alpha.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/headless.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::model {
namespace {

using console::Console;
using console::HeadlessConsole;
using pattern::sample_index;
using test::kStepArea;

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A tilted pattern in rotated_gain_table, as the rotation-file reader leaves it.
struct Model {
  HeadlessConsole h;
  std::unique_ptr<pattern::PatternState> ps = std::make_unique<pattern::PatternState>();
  ModelState m;
  float sky = 0, earth = 0;

  explicit Model(const std::function<double(int, int)>& linear) {
    for (int phi = 0; phi <= 360; ++phi) {
      for (int theta = 0; theta <= 180; ++theta) {
        ps->rotated_gain_table[sample_index(phi, theta)] = linear(phi, theta);
      }
    }
  }
  test::Outcome compute(std::int16_t alpha) {
    return test::run_until_error(
        h.con, [&](Console& con) { compute_alpha(con, *ps, m, alpha, sky, earth); });
  }
  // Alpha 0 and then the pattern-wide values, as the alpha-0 pass computes them.
  test::Outcome zero_pass() {
    return test::run_until_error(h.con, [&](Console& con) {
      compute_alpha(con, *ps, m, 0, sky, earth);
      pattern_wide_values(con, m);
    });
  }
};

const auto zero_dbi = [](int, int) { return kStepArea; };
const auto horizon_only = [](int, int theta) { return theta == 90 ? 1.0 : 0.0; };

TEST(AlphaTest, LosslessZeroDbiPattern) {
  Model x(zero_dbi);
  x.sky = 100;
  x.earth = 300;
  x.ps->max_gain = 0;
  ASSERT_FALSE(x.zero_pass().error);
  EXPECT_EQ(fixed(x.m.sky_zone_integral[0], 7), "6.2830258");
  EXPECT_EQ(fixed(x.m.earth_zone_integral[0], 7), "6.2830258");
  EXPECT_EQ(x.m.sky_zone_0, static_cast<float>(x.m.sky_zone_integral[0]));
  // (2 x 6.2830258) / (4 pi)
  EXPECT_EQ(fixed(x.m.average_gain, 8), "0.99997460");
  EXPECT_EQ(fixed(x.m.average_gain_db, 5), "-0.00011");
  EXPECT_EQ(x.m.loss_temperature, 0.0);  // above 0.999

  // Alpha 0 computed again, as a results page does: T_total = T_pattern = (100 + 300) / 2,
  // G/T = -10 log10 200.
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_NEAR(x.m.pattern_temperature[0], 200, 1e-9);
  EXPECT_EQ(x.m.total_temperature[0], x.m.pattern_temperature[0]);
  EXPECT_NEAR(x.m.g_over_t[0], -10 * std::log10(x.m.total_temperature[0]), 1e-13);
}

TEST(AlphaTest, ZeroTemperaturesWithALosslessPatternFailAtTheLogarithm) {
  Model x(zero_dbi);
  x.ps->max_gain = 7.5f;
  ASSERT_FALSE(x.zero_pass().error);  // T_total is 290 in the pass
  EXPECT_EQ(x.m.total_temperature[0], 290.0);
  const auto out = x.compute(0);
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 754);
  // The statement completed with ln 0 = 0 before the error: G/T = max_gain.
  EXPECT_EQ(x.m.total_temperature[0], 0.0);
  EXPECT_EQ(x.m.g_over_t[0], 7.5);
}

TEST(AlphaTest, ZeroTemperaturesWithALossyPattern) {
  Model x([](int, int) { return kStepArea / 2; });  // -3 dBi everywhere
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

// Both zones 0: T_pattern is 0 / 0, which raises no error here; the row's picture does.
TEST(AlphaTest, AnEmptyTiltedPatternGivesNoNumberWithoutAnError) {
  Model x([](int, int) { return 0.0; });
  EXPECT_FALSE(x.compute(0).error);
  EXPECT_EQ(x.m.sky_zone_integral[0], 0.0);
  EXPECT_TRUE(std::isnan(x.m.pattern_temperature[0]));
}

TEST(AlphaTest, TemperaturesAndGOverTOfAnAlpha) {
  // Horizon only: equal zones, T_pattern = (100 + 200) / 2 = 150. Avg_Gain 0.9:
  // T_total = (150 - 290) 0.9 + 290 = 164, G/T = 7.85 - 10 log10 164 = -14.298.
  Model x(horizon_only);
  x.sky = 100;
  x.earth = 200;
  x.ps->max_gain = 7.85f;
  x.m.average_gain = 0.9;
  ASSERT_FALSE(x.compute(30).error);
  EXPECT_NEAR(x.m.pattern_temperature[30], 150, 1e-12);
  EXPECT_NEAR(x.m.total_temperature[30], 164, 1e-12);
  EXPECT_NEAR(x.m.g_over_t[30], 7.85f - 10 * std::log10(164.0), 1e-9);
  EXPECT_EQ(x.m.pattern_temperature[29], 0.0);  // only the alpha's own results
  // Avg_Gain 0.2: T_total = (150 - 290) 0.2 + 290 = 262.
  x.m.average_gain = 0.2;
  ASSERT_FALSE(x.compute(10).error);
  EXPECT_NEAR(x.m.total_temperature[10], 262, 1e-12);
}

TEST(AlphaTest, ZoneSharesOfTheResultsFileRow) {
  // The zone sum 9.87654321 + 2.45678901 = 12.33333222; LAG = 12.33333222 / 4 pi = 0.98145539;
  // 0.98145539 / 0.98342037 = 99.80019 %.
  ModelState m;
  m.sky_zone_integral[30] = 9.87654321;
  m.earth_zone_integral[30] = 2.45678901;
  m.average_gain = 0.9834203697180032;
  const ZoneShares z = zone_shares(m, 30);
  EXPECT_NEAR(z.zone_sum, 12.33333222, 1e-12);
  EXPECT_EQ(fixed(z.local_average_gain, 8), "0.98145539");
  EXPECT_EQ(fixed(z.percent_of_average, 5), "99.80019");

  // Alpha 0: LAG from the double integrals, Avg_Gain from their single copies, so the
  // percentage differs from 100 only by that rounding; the total of the copies in single.
  Model x(zero_dbi);
  ASSERT_FALSE(x.zero_pass().error);
  EXPECT_NEAR(zone_shares(x.m, 0).percent_of_average, 100, 1e-5);
  EXPECT_EQ(total_zone_0(x.m), x.m.sky_zone_0 + x.m.earth_zone_0);
  EXPECT_EQ(fixed(total_zone_0(x.m), 5), "12.56605");
}

TEST(AlphaTest, TheAbove0999Rule) {
  EXPECT_FALSE(above_0_999(0.999));
  EXPECT_TRUE(above_0_999(0.9990000426769257));
  EXPECT_FALSE(above_0_999(0.9990000426769255));
  EXPECT_FALSE(above_0_999(0));
  EXPECT_TRUE(above_0_999(1.5));
  // (1/0.999 - 1) 290 = 0.2902902..., (1/0.9 - 1) 290 = 32.222..., (1/0.2 - 1) 290 = 1160
  EXPECT_EQ(fixed(loss_temperature_of(0.999), 5), "0.29029");
  EXPECT_EQ(fixed(loss_temperature_of(0.9), 5), "32.22222");
  EXPECT_EQ(fixed(loss_temperature_of(0.2), 5), "1160.00000");
  EXPECT_EQ(loss_temperature_of(0.9990000426769257), 0.0);

  Model x(horizon_only);  // T_pattern 150
  x.sky = 100;
  x.earth = 200;
  x.m.average_gain = 0.999;
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_NEAR(x.m.total_temperature[0], (150 - 290) * 0.999 + 290, 1e-12);
  x.m.average_gain = 0.9990000426769257;
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_EQ(x.m.total_temperature[0], x.m.pattern_temperature[0]);
}

}  // namespace
}  // namespace kova::model
