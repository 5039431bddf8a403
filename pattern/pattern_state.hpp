// The pattern data that the far-field table reader and the rotation-file reader fill.
#pragma once

#include <cstdint>

#include "console/checked_array.hpp"

namespace kova::pattern {

// The sample grid: 361 azimuths phi 0..360 by 181 polar angles theta 0..180 (theta = 90 -
// elevation); sample index j = phi * 181 + theta + 1. Element 0 of every table holds no sample.
inline constexpr int kThetaCount = 181;
inline constexpr int kPhiCount = 361;
inline constexpr std::int32_t kSampleCount = kPhiCount * kThetaCount;  // 65,341
inline constexpr std::int32_t sample_index(int phi, int theta) {
  return phi * kThetaCount + theta + 1;
}
// The elevation of a polar angle: 90 on the zenith, 0 on the horizon, -90 on the nadir.
inline constexpr int elevation(int theta) {
  return 90 - theta;
}

using SampleTable = console::CheckedArray<double, kSampleCount + 1>;

struct PatternState {
  SampleTable gain_db_table;       // dBi as read
  SampleTable linear_gain_table;   // 10^(dBi/10) * (pi/180)^2; element 0 stays 0.0
  SampleTable rotated_gain_table;  // linear gain re-indexed for the current alpha
  float max_gain = 0;
  std::int16_t max_gain_azimuth = 0;
  std::int16_t max_gain_theta = 0;
};

}  // namespace kova::pattern
