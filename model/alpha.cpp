#include "model/alpha.hpp"

#include <cmath>

#include "console/pi.hpp"
#include "model/zone_integration.hpp"

namespace kova::model {

using console::Console;
using console::kPi;

namespace {

// Statement line numbers of the steps that can fail, as the generic error line shows them.
namespace line {
constexpr int kAverageGainDb = 388;
constexpr int kGOverT = 754;
}  // namespace line

constexpr long double kReference = 290;  // K, the temperature of the losses

// The natural logarithm as the console runtime gives it: of a double, rounded to double. For a
// value of 0 or below it gives 0 and reports the failure, which the caller raises once its
// statement has completed.
double checked_log(double value, bool& failed) {
  failed = value <= 0;
  return failed ? 0 : std::log(value);
}

// Decibels from 10 ln x, which the caller has rounded to double: divided by ln 10 (of the
// double 10.0) at extended precision.
long double decibels(double ten_ln) {
  return ten_ln / static_cast<long double>(std::log(10.0));
}

}  // namespace

bool above_0_999(double average_gain) {
  return static_cast<float>(average_gain) > 0.999f;
}

double loss_temperature_of(double average_gain) {
  if (above_0_999(average_gain)) return 0;
  return static_cast<double>((1 / static_cast<long double>(average_gain) - 1) * kReference);
}

void compute_alpha(Console& con, const pattern::PatternState& ps, ModelState& m, std::int16_t alpha,
                   float sky_temperature, float earth_temperature) {
  // The sky zone, zenith to horizon, and the earth zone, horizon to nadir.
  m.sky_zone_integral[alpha] = integrate_zone(ps.rotated_gain_table, 0, 90);
  m.earth_zone_integral[alpha] = integrate_zone(ps.rotated_gain_table, 90, 180);

  // T_pattern: the zone temperatures weighted by the zone integrals.
  const double sky = m.sky_zone_integral[alpha];
  const double earth = m.earth_zone_integral[alpha];
  const auto sky_part = static_cast<double>(static_cast<long double>(sky) * sky_temperature);
  const auto numerator =
      static_cast<double>(sky_part + static_cast<long double>(earth) * earth_temperature);
  m.pattern_temperature[alpha] =
      static_cast<double>(numerator / (static_cast<long double>(earth) + sky));

  // T_total: the losses add their share of 290 K, unless the pattern counts as lossless.
  const double pattern_temperature = m.pattern_temperature[alpha];
  m.total_temperature[alpha] = static_cast<double>(
      (static_cast<long double>(pattern_temperature) - kReference) * m.average_gain + kReference);
  if (above_0_999(m.average_gain)) m.total_temperature[alpha] = pattern_temperature;

  // G/T = max_gain - 10 log10(T_total); no receiver temperature enters.
  con.statement(line::kGOverT);
  bool log_failed = false;
  const auto ten_ln = static_cast<double>(
      10 * static_cast<long double>(checked_log(m.total_temperature[alpha], log_failed)));
  m.g_over_t[alpha] = static_cast<double>(ps.max_gain - decibels(ten_ln));
  if (log_failed) throw console::RuntimeError{console::kIllegalFunctionCall};
}

void pattern_wide_values(Console& con, ModelState& m) {
  m.sky_zone_0 = static_cast<float>(m.sky_zone_integral[0]);
  m.earth_zone_0 = static_cast<float>(m.earth_zone_integral[0]);

  // Avg_Gain from the single-precision copies: the whole sphere's integral over 4 pi.
  const auto zone_sum =
      static_cast<double>(static_cast<long double>(m.sky_zone_0) + m.earth_zone_0);
  m.average_gain = static_cast<double>(zone_sum / (4 * kPi));

  con.statement(line::kAverageGainDb);
  bool log_failed = false;
  const auto ten_ln =
      static_cast<double>(10 * static_cast<long double>(checked_log(m.average_gain, log_failed)));
  m.average_gain_db = static_cast<double>(decibels(ten_ln));
  if (log_failed) throw console::RuntimeError{console::kIllegalFunctionCall};

  m.loss_temperature = loss_temperature_of(m.average_gain);
}

float total_zone_0(const ModelState& m) {
  return static_cast<float>(m.sky_zone_0 + m.earth_zone_0);
}

ZoneShares zone_shares(const ModelState& m, std::int16_t alpha) {
  // The zone sum is rounded to double; LAG and the percentage are formed at extended precision
  // from it and rounded to double once, the division before the multiplication.
  const auto zone_sum = static_cast<double>(static_cast<long double>(m.sky_zone_integral[alpha]) +
                                            m.earth_zone_integral[alpha]);
  const long double lag = zone_sum / (4 * kPi);
  return {zone_sum, static_cast<double>(lag), static_cast<double>(lag / m.average_gain * 100)};
}

}  // namespace kova::model
