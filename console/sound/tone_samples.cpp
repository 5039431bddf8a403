#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/sound/tone.hpp"

namespace kova::console::sound {

namespace {

// One period of a unit triangle from phase 0 (rising through 0) to phase 1: 0, 1, 0, -1, 0.
long double triangle(long double phase) {
  if (phase < 0.25L) return 4 * phase;
  if (phase < 0.75L) return 2 - 4 * phase;
  return 4 * phase - 4;
}

}  // namespace

std::vector<std::int16_t> tone_samples(double hz, double seconds, int rate) {
  // Whole periods only: 0.2 s of 783.99 Hz holds 156.798 periods, so the tone stops after 156,
  // at the upward zero crossing 8775.6 frames in; frames 0..8775 lie before it.
  const long double periods = std::floor(static_cast<long double>(seconds) * hz);
  const long double crossing = periods / hz * rate;
  const auto frames = static_cast<std::size_t>(std::ceil(crossing));

  std::vector<long double> wave(frames);
  long double high = 0, low = 0;
  for (std::size_t n = 0; n < frames; ++n) {
    const long double cycles = static_cast<long double>(n) * hz / rate;
    wave[n] = triangle(cycles - std::floor(cycles));
    high = std::max(high, wave[n]);
    low = std::min(low, wave[n]);
  }

  // The samples fall a little short of the wave's corners; scale them so that the highest
  // reaches 32767 or the lowest -32768, whichever comes first.
  long double scale = 0;
  if (high > 0) scale = 32767 / high;
  if (low < 0) scale = scale > 0 ? std::min(scale, 32768 / -low) : 32768 / -low;
  std::vector<std::int16_t> out(frames * kChannels);
  for (std::size_t n = 0; n < frames; ++n) {
    const auto v = static_cast<std::int16_t>(std::lround(static_cast<double>(wave[n] * scale)));
    out[n * kChannels] = v;
    out[n * kChannels + 1] = v;
  }
  return out;
}

}  // namespace kova::console::sound
