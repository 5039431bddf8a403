#include "model/zone_integration.hpp"

#include <array>
#include <cmath>

#include "console/pi.hpp"

namespace kova::model {

using console::kPi;
using pattern::kPhiCount;
using pattern::kThetaCount;
using pattern::sample_index;

namespace {

// sin(pi/180 * theta) for theta 0..180: pi/180 and its product with theta at extended
// precision, the product rounded to double, the double sine. So sin of theta 0 is exactly 0,
// of theta 90 exactly 1, and of theta 180 a tiny positive number, 1.2246467991473532e-16.
// The sine depends on theta alone, so the table gives the same terms as a sine per sample.
const std::array<double, kThetaCount>& sines() {
  static const std::array<double, kThetaCount> table = [] {
    std::array<double, kThetaCount> s{};
    for (int theta = 0; theta < kThetaCount; ++theta) {
      s[theta] = std::sin(static_cast<double>(kPi / 180 * theta));
    }
    return s;
  }();
  return table;
}

// The theta sums of kLanes neighbouring azimuths from `phi` on, side by side: each azimuth's
// sum runs in the fixed order (interior rows ascending, then the first and the last edge row),
// each new sum formed at extended precision and rounded to double once, when stored. The
// lanes are independent, so the processor overlaps their additions.
template <int kLanes>
void azimuth_sums(const double* gain, const double* sine, int first, int last, int phi,
                  double* out) {
  // The lanes' columns lie one azimuth, kThetaCount samples, apart.
  const double* column = gain + sample_index(phi, 0);
  double sum[kLanes];
  for (int k = 0; k < kLanes; ++k) sum[k] = 0;
  for (int theta = first + 1; theta <= last - 1; ++theta) {
    const long double w = sine[theta];
#pragma GCC unroll 16
    for (int k = 0; k < kLanes; ++k) {
      sum[k] = static_cast<double>(sum[k] + column[k * kThetaCount + theta] * w);
    }
  }
  for (int k = 0; k < kLanes; ++k) {
    const double* c = column + k * kThetaCount;
    sum[k] = static_cast<double>(sum[k] + static_cast<long double>(c[first]) * sine[first] / 2);
    sum[k] = static_cast<double>(sum[k] + static_cast<long double>(c[last]) * sine[last] / 2);
    out[k] = sum[k];
  }
}

}  // namespace

double integrate_zone(const pattern::SampleTable& rotated, int first, int last) {
  if (first < 0 || first >= kThetaCount || last < 0 || last >= kThetaCount) {
    throw console::RuntimeError{console::kSubscriptOutOfRange};
  }
  // With the band inside the grid every sample index lies in 1..65341 and every azimuth in
  // 0..360, so the tables are read without the per-access subscript test.
  const double* gain = rotated.data();
  const double* sine = sines().data();
  double per_azimuth[kPhiCount];  // the theta integral of each azimuth
  constexpr int kLanes = 8;
  int phi = 0;
  for (; phi + kLanes <= kPhiCount; phi += kLanes) {
    azimuth_sums<kLanes>(gain, sine, first, last, phi, per_azimuth + phi);
  }
  for (; phi < kPhiCount; ++phi) azimuth_sums<1>(gain, sine, first, last, phi, per_azimuth + phi);

  // Over the azimuths: phi 0 and phi 360 are the same direction, each with half weight.
  double zone = 0;
  for (int p = 1; p <= kPhiCount - 2; ++p) {
    zone = static_cast<double>(static_cast<long double>(zone) + per_azimuth[p]);
  }
  return static_cast<double>(
      zone + (static_cast<long double>(per_azimuth[0]) + per_azimuth[kPhiCount - 1]) / 2);
}

}  // namespace kova::model
