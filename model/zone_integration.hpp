// The zone integration: the tilted pattern integrated over a band of polar angle theta and
// over all azimuths.
#pragma once

#include "pattern/pattern_state.hpp"

namespace kova::model {

// Integrates `rotated` (linear gain times (pi/180)^2 per sample) over the band of polar angle
// theta_first..theta_last by the trapezoidal rule on the 1-degree grid, weighted by sin(theta),
// and returns the gain integrated over the band's solid angle.
//
// A band outside theta 0..180 raises run-time error 9: its samples lie outside the grid.
double integrate_zone(const pattern::SampleTable& rotated, int theta_first, int theta_last);

}  // namespace kova::model
