// The 91 rotation files that the build writes next to the program, read back as the program
// reads them, against the geometry of the tilt: the beam raised from the horizon at azimuth 0
// to elevation alpha, about the axis through azimuths 90 and 270.
#include <gtest/gtest.h>

#include <memory>

#include "console/headless.hpp"
#include "pattern/rotation_file.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::pattern {
namespace {

TEST(GeneratedRotationFilesTest, TiltTheBeamToElevationAlpha) {
  console::HeadlessConsole h;
  test::WorkingDirectory cwd(test::run_folder());
  auto st = std::make_unique<PatternState>();
  // linear[j] = j, so each target value names its source sample.
  for (std::int32_t j = 1; j <= kSampleCount; ++j) st->linear_gain_table[j] = j;
  const auto source = [&](int phi, int theta) {
    return static_cast<std::int32_t>(st->rotated_gain_table[sample_index(phi, theta)]);
  };
  for (int alpha = 0; alpha <= 90; ++alpha) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", alpha);
    const auto out = test::run_until_error(h.con, [&](console::Console& con) {
      read_rotation_file(con, digits, st->linear_gain_table, st->rotated_gain_table);
    });
    ASSERT_FALSE(out.error || out.end) << alpha;
    for (std::int32_t i = 1; i <= kSampleCount; ++i) {
      ASSERT_GE(st->rotated_gain_table[i], 1) << alpha << " " << i;
      if (alpha == 0) {
        ASSERT_EQ(st->rotated_gain_table[i], i);
      }
    }
    // The beam, on the horizon at azimuth 0, now stands at elevation alpha (theta 90 - alpha).
    EXPECT_EQ(source(0, 90 - alpha), sample_index(0, 90)) << alpha;
    // The axis of the tilt stays where it is.
    EXPECT_EQ(source(90, 90), sample_index(90, 90)) << alpha;
    EXPECT_EQ(source(270, 90), sample_index(270, 90)) << alpha;
    if (alpha == 0) continue;
    // The zenith shows what stood alpha below it towards azimuth 0, the nadir what stood
    // alpha above it towards azimuth 180; at the poles every azimuth is the same direction.
    for (int phi : {0, 45, 180, 360}) {
      EXPECT_EQ(source(phi, 0), sample_index(0, alpha)) << alpha;
      EXPECT_EQ(source(phi, 180), sample_index(180, 180 - alpha)) << alpha;
    }
  }
}

}  // namespace
}  // namespace kova::pattern
