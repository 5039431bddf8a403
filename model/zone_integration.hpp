// The zone integration: the tilted pattern integrated over a band of polar angle theta and
// over all azimuths.
#pragma once

#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::model {

// Integrates `rotated` (linear gain times (pi/180)^2 per sample) over the band
// m.theta_first..m.theta_last by the trapezoidal rule on the 1-degree grid, weighted by
// sin(theta): the gain integrated over the band's solid angle. Leaves the result in
// m.zone_integral and the per-azimuth theta integrals in m.azimuth_integrals.
//
// A band outside theta 0..180 raises run-time error 9: its samples lie outside the grid.
void integrate_zone(ModelState& m, const pattern::SampleTable& rotated);

}  // namespace kova::model
