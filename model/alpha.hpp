// The temperature and G/T model: one alpha's row, and the pattern-wide values of alpha 0.
#pragma once

#include <cstdint>
#include <optional>

#include "console/console.hpp"
#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::model {

// The above-0.999 rule: Avg_Gain counts as above 0.999 when, rounded to single precision, it
// is strictly greater than the single 0.999. Every test of Avg_Gain against 0.999 is this one.
bool above_0_999(double average_gain);

// T_loss = (1 / Avg_Gain - 1) * 290, or 0 when Avg_Gain is above 0.999.
double loss_temperature_of(double average_gain);

// For m.current_alpha: reads its rotation file into ps.rotated_gain_table, integrates the sky
// and the earth zone, stores T_pattern, T_total and G/T of that alpha, prints its table_row
// and leaves the colour at 14. The alpha of the next row, when the caller gives it, has its
// rotation file read ahead by the system meanwhile (read_ahead_rotation_file).
//
// Run-time errors throw RuntimeError with the console's statement line set: the rotation
// file's (see read_rotation_file), 5 at 754 when T_total is 0 (after G/T is stored), and 5 at
// 760..766 when a value of the row is not a finite number (after the row's items before it).
void compute_alpha(console::Console& con, pattern::PatternState& ps, ModelState& m,
                   float sky_temperature, float earth_temperature,
                   std::optional<std::int16_t> next_alpha = std::nullopt);

// The alpha-0 pass: computes alpha 0, then Avg_Gain (from the single-precision copies of the
// two zone integrals), Avg_Gain in dBi and T_loss. Error 5 at 388 when Avg_Gain is 0 (after
// Avg_Gain in dBi is stored as 0).
void alpha_zero_pass(console::Console& con, pattern::PatternState& ps, ModelState& m,
                     float sky_temperature, float earth_temperature);

// The screen row of m.current_alpha: alpha, T_pattern, T_loss, T_total and G/T under the table
// header, in colour 12 for alpha 30 and in the current colour otherwise.
void table_row(console::Console& con, const ModelState& m);

}  // namespace kova::model
