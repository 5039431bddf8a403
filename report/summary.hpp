// The three summary lines at the top of every results page.
#pragma once

#include "console/console.hpp"
#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::report {

// Average gain, maximum gain with its direction, and the two temperatures; leaves colour 7.
void show_summary(console::Console& con, const pattern::PatternState& pattern,
                  const model::ModelState& model, float sky_temperature, float earth_temperature);

}  // namespace kova::report
