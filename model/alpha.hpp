// The temperature and G/T model: the values of one alpha, and the pattern-wide values that
// alpha 0 gives.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::model {

// The above-0.999 rule: Avg_Gain counts as above 0.999 when, rounded to single precision, it
// is strictly greater than the single 0.999. Every test of Avg_Gain against 0.999 is this one.
bool above_0_999(double average_gain);

// T_loss = (1 / Avg_Gain - 1) * 290, or 0 when Avg_Gain is above 0.999.
double loss_temperature_of(double average_gain);

// The values of `alpha` from its tilted pattern, ps.rotated_gain_table: the sky and the earth
// zone integrals, T_pattern, T_total and G/T, stored at `alpha` in the per-alpha results.
//
// Error 5 at 754 (RuntimeError, the console's statement line set) when T_total is 0, after G/T
// is stored.
void compute_alpha(console::Console& con, const pattern::PatternState& ps, ModelState& m,
                   std::int16_t alpha, float sky_temperature, float earth_temperature);

// The pattern-wide values from the zone integrals of alpha 0: their single-precision copies,
// Avg_Gain (from those copies), Avg_Gain in dBi and T_loss. Error 5 at 388 when Avg_Gain is 0
// (after Avg_Gain in dBi is stored as 0).
void pattern_wide_values(console::Console& con, ModelState& m);

// The sky and the earth zone of alpha 0 together: the sum of their single-precision copies,
// rounded to single.
float total_zone_0(const ModelState& m);

// What an alpha's results-file row shows of its zones beyond the two integrals.
struct ZoneShares {
  double zone_sum;            // the sky and the earth zone integral together
  double local_average_gain;  // LAG: the zone sum over 4 pi
  double percent_of_average;  // LAG over Avg_Gain, in per cent
};
ZoneShares zone_shares(const ModelState& m, std::int16_t alpha);

}  // namespace kova::model
