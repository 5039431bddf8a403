// The per-alpha results and the pattern-wide values.
#pragma once

#include "console/checked_array.hpp"

namespace kova::model {

using AlphaTable = console::CheckedArray<double, 92>;  // alpha 0..90 used

struct ModelState {
  AlphaTable sky_zone_integral;
  AlphaTable earth_zone_integral;
  AlphaTable pattern_temperature;
  AlphaTable total_temperature;
  AlphaTable g_over_t;

  float sky_zone_0 = 0;
  float earth_zone_0 = 0;
  double average_gain = 0;
  double average_gain_db = 0;
  double loss_temperature = 0;
};

}  // namespace kova::model
