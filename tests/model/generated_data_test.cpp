// The data that the build writes next to the program: the example far-field table through the
// whole model, with the 91 generated rotation files.
#include <gtest/gtest.h>

#include <memory>

#include "console/headless.hpp"
#include "model/alpha.hpp"
#include "pattern/far_field_table.hpp"
#include "pattern/rotation_file.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::model {
namespace {

TEST(GeneratedDataTest, TheExampleAntennaSeesLessEarthAsItTiltsUp) {
  console::HeadlessConsole h;
  test::WorkingDirectory cwd(test::run_folder());
  auto ps = std::make_unique<pattern::PatternState>();
  ModelState m;
  const float sky = 10, earth = 290;
  const auto out = test::run_until_error(h.con, [&](console::Console& con) {
    pattern::read_far_field_table(con, (test::run_folder() / "example_ff_table.txt").string(), *ps);
    pattern::read_rotation_file(con, 0, ps->linear_gain_table, ps->rotated_gain_table);
    compute_alpha(con, *ps, m, 0, sky, earth);
    pattern_wide_values(con, m);
  });
  ASSERT_FALSE(out.end || out.error);
  // A directive antenna of about 18 dBi looking along the horizon at azimuth 0, with 5 % loss.
  EXPECT_GT(ps->max_gain, 15);
  EXPECT_LT(ps->max_gain, 20);
  EXPECT_EQ(ps->max_gain_azimuth, 0);
  EXPECT_EQ(ps->max_gain_theta, 90);
  EXPECT_NEAR(m.average_gain, 0.95, 0.005);
  EXPECT_NEAR(m.loss_temperature, (1 / 0.95 - 1) * 290, 2);

  double previous = 1e9;
  for (std::int16_t alpha = 0; alpha <= 90; alpha += 5) {
    ASSERT_FALSE(test::run_until_error(h.con, [&](console::Console& con) {
                   pattern::read_rotation_file(con, alpha, ps->linear_gain_table,
                                               ps->rotated_gain_table);
                   compute_alpha(con, *ps, m, alpha, sky, earth);
                 }).error);
    const double t = m.pattern_temperature[alpha];
    EXPECT_LT(t, previous) << alpha;
    previous = t;
  }
}

}  // namespace
}  // namespace kova::model
