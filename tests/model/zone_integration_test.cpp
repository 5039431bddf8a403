#include "model/zone_integration.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "support/pattern_fixtures.hpp"

namespace kova::model {
namespace {

using pattern::sample_index;
using test::kStepArea;

struct Zones {
  double sky = 0, earth = 0;
};

// The sky and the earth zone of a rotated table holding `linear(phi, theta)`.
Zones integrate(const std::function<double(int, int)>& linear) {
  auto table = std::make_unique<pattern::SampleTable>();
  for (int phi = 0; phi <= 360; ++phi) {
    for (int theta = 0; theta <= 180; ++theta)
      (*table)[sample_index(phi, theta)] = linear(phi, theta);
  }
  return {integrate_zone(*table, 0, 90), integrate_zone(*table, 90, 180)};
}

std::string eight_digits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8g", v);
  return text;
}

TEST(ZoneIntegrationTest, ZeroDbiEverywhere) {
  const Zones z = integrate([](int, int) { return kStepArea; });
  // The trapezoidal sum of sin over 0..90 degrees in closed form: the interior terms
  // sum_{k=1}^{89} sin(k h) = sin(45 h) sin(44.5 h) / sin(h / 2), plus half of sin 90;
  // 360 azimuth steps of weight 1.
  const long double h = 3.141592653589793L / 180;
  const long double rows = std::sin(45 * h) * std::sin(44.5L * h) / std::sin(h / 2) + 0.5L;
  const double expected = static_cast<double>(360 * h * h * rows);
  EXPECT_NEAR(z.sky, expected, 1e-13);
  EXPECT_NEAR(z.earth, expected, 1e-13);
  EXPECT_EQ(eight_digits(z.sky), "6.2830258");
  EXPECT_EQ(eight_digits(z.earth), "6.2830258");
  EXPECT_EQ(eight_digits(z.sky + z.earth), "12.566052");
}

TEST(ZoneIntegrationTest, SingleRowsAndColumns) {
  // Only the zenith: sin 0 is exactly 0.
  Zones z = integrate([](int, int theta) { return theta == 0 ? 5.0 : 0.0; });
  EXPECT_EQ(z.sky, 0.0);
  EXPECT_EQ(z.earth, 0.0);

  // Only the horizon: half in each zone, exactly.
  z = integrate([](int, int theta) { return theta == 90 ? 3.0 : 0.0; });
  EXPECT_EQ(z.sky, z.earth);
  EXPECT_NEAR(z.sky, 360 * 3.0 / 2, 1e-12);

  // Only the nadir: sin(pi) of the rounded argument is 1.2246467991473532e-16, not 0.
  z = integrate([](int, int theta) { return theta == 180 ? 2.0 : 0.0; });
  EXPECT_EQ(z.sky, 0.0);
  EXPECT_GT(z.earth, 0.0);
  EXPECT_NEAR(z.earth / (360 * 2.0 * 1.2246467991473532e-16 / 2), 1, 1e-14);
}

TEST(ZoneIntegrationTest, TheEdgeColumnsCountHalfAndTogetherOnce) {
  const auto column = [](int which) {
    return [which](int phi, int theta) { return phi == which && theta > 0 ? 1.0 + theta : 0.0; };
  };
  const Zones inner = integrate(column(5));
  const Zones first = integrate(column(0));
  const Zones last = integrate(column(360));
  EXPECT_GT(inner.sky, 0.0);
  EXPECT_EQ(first.sky, inner.sky / 2);
  EXPECT_EQ(first.earth, inner.earth / 2);
  EXPECT_EQ(last.sky, inner.sky / 2);
  const Zones both = integrate(
      [](int phi, int theta) { return (phi == 0 || phi == 360) && theta > 0 ? 1.0 + theta : 0.0; });
  EXPECT_EQ(both.sky, inner.sky);
  EXPECT_EQ(both.earth, inner.earth);
}

// The integration as the formula reads, one sample after the other with its own sine and
// every rounding point: the table of sines and the azimuths summed side by side must give the
// same bits.
double reference_zone(const pattern::SampleTable& g, int first, int last) {
  const long double pi = 3.141592653589793;
  const auto sine = [&](int theta) { return std::sin(static_cast<double>(pi / 180 * theta)); };
  double per_azimuth[361];
  for (int phi = 0; phi <= 360; ++phi) {
    double sum = 0;
    for (int theta = first + 1; theta <= last - 1; ++theta) {
      sum = static_cast<double>(sum + g[sample_index(phi, theta)] *
                                          static_cast<long double>(sine(theta)));
    }
    sum = static_cast<double>(sum + g[sample_index(phi, first)] *
                                        static_cast<long double>(sine(first)) / 2);
    sum = static_cast<double>(sum + g[sample_index(phi, last)] *
                                        static_cast<long double>(sine(last)) / 2);
    per_azimuth[phi] = sum;
  }
  double zone = 0;
  for (int phi = 1; phi <= 359; ++phi)
    zone = static_cast<double>(zone + static_cast<long double>(per_azimuth[phi]));
  return static_cast<double>(zone +
                             (static_cast<long double>(per_azimuth[0]) + per_azimuth[360]) / 2);
}

TEST(ZoneIntegrationTest, SameBitsAsTheFormulaSampleBySample) {
  auto table = std::make_unique<pattern::SampleTable>();
  std::uint64_t random = 42;
  for (std::int32_t j = 1; j <= pattern::kSampleCount; ++j) {
    random = random * 6364136223846793005u + 1442695040888963407u;
    // Gains from -40 to +20 dBi, as linear values times (pi/180)^2.
    (*table)[j] =
        std::pow(10.0, (static_cast<double>(random >> 11) / 0x1p53 * 60 - 40) / 10) * kStepArea;
  }
  for (const auto& [first, last] : {std::pair{0, 90}, {90, 180}, {10, 170}, {45, 45}}) {
    EXPECT_EQ(integrate_zone(*table, first, last), reference_zone(*table, first, last))
        << first << ".." << last;
  }
}

TEST(ZoneIntegrationTest, BandOutsideTheGridIsASubscriptError) {
  auto table = std::make_unique<pattern::SampleTable>();
  try {
    integrate_zone(*table, 90, 181);
    FAIL() << "no error";
  } catch (const console::RuntimeError& e) {
    EXPECT_EQ(e.number, console::kSubscriptOutOfRange);
  }
}

}  // namespace
}  // namespace kova::model
