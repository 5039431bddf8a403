// Writes an example far-field table, since none comes with the program: the 3-D pattern of a
// directive antenna in the layout the table reader reads (9 header lines, then 181 blocks from
// elevation -90 to +90 of 3 header lines and 361 data lines for azimuth 0 to 360; azimuth in
// columns 1-3, total gain in dBi in columns 26-35).
//
// The antenna: a 6 by 3 planar array (half a wavelength apart across, 0.6 wavelength apart
// upwards) of elements with a forward pattern and a weak back lobe, the main beam on the
// horizon at azimuth 0: about 18 dBi, side lobes about 13 dB down, a back lobe about 20 dB
// down. Its losses are set so that the average gain over the sphere, as the program integrates
// it, is 0.95.
//
// Usage: make_example_table <file>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;
constexpr double kEfficiency = 0.95;
constexpr double kFloorDb = -99.99;

// Relative power radiated towards azimuth phi and polar angle theta (degrees).
double relative_power(int phi, int theta) {
  const double t = theta * kDegree, p = (phi % 360) * kDegree;
  const double x = std::sin(t) * std::cos(p), y = std::sin(t) * std::sin(p), z = std::cos(t);
  const auto array_factor = [](int n, double spacing, double u) {
    const double half = kPi * spacing * u;
    const double s = std::sin(half);
    return std::fabs(s) < 1e-12 ? 1.0 : std::sin(n * half) / (n * s);
  };
  const double back = 0.1;  // the back lobe's field, relative to the front
  const double element = back + (1 - back) * std::pow((1 + x) / 2, 1.5);
  const double field = element * array_factor(6, 0.5, y) * array_factor(3, 0.6, z);
  return field * field;
}

// The average of the relative power over the sphere, by the program's own rule: trapezoids
// on the 1-degree grid, weighted by sin(theta).
double mean_power() {
  double sum = 0;
  for (int phi = 0; phi <= 360; ++phi) {
    const double phi_weight = (phi == 0 || phi == 360) ? 0.5 : 1;
    for (int theta = 0; theta <= 180; ++theta) {
      const double theta_weight = (theta == 0 || theta == 90 || theta == 180) ? 0.5 : 1;
      // The horizon row counts half in the sky zone and half in the earth zone: once in all.
      const double w = theta == 90 ? 1 : theta_weight;
      sum += phi_weight * w * relative_power(phi, theta) * std::sin(theta * kDegree);
    }
  }
  return sum * kDegree * kDegree / (4 * kPi);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_table <file>\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::fprintf(stderr, "make_example_table: cannot write %s\n", argv[1]);
    return 1;
  }
  const double scale = kEfficiency / mean_power();
  std::string text;
  const auto line = [&](const std::string& s) { text += s + "\r\n"; };
  line("KOVA example far-field table");
  line("Antenna: 6 x 3 planar array, main beam on the horizon at azimuth 0 deg.");
  line("Generated data for trying the program; not a measurement");
  line("");
  line("Frequency = 432.000 MHz");
  line("Steps: 1 deg. in azimuth and in elevation");
  line("Gains in dBi; Tot is the power sum of V and H");
  line("Ground: none (free space)");
  line("");
  char buffer[96];
  for (int theta = 180; theta >= 0; --theta) {
    line("");
    std::snprintf(buffer, sizeof buffer, "Elevation angle = %.1f deg.", 90.0 - theta);
    line(buffer);
    line(" Az     El    V dB   H dB    Tot dB");
    for (int phi = 0; phi <= 360; ++phi) {
      const double power = scale * relative_power(phi, theta);
      const double total = power > 0 ? std::max(10 * std::log10(power), kFloorDb) : kFloorDb;
      // Mostly horizontal polarisation: the vertical part 25 dB below the total.
      const double vertical = std::max(total - 25, kFloorDb);
      const double horizontal =
          power > 0 ? std::max(10 * std::log10(power * (1 - std::pow(10, -2.5))), kFloorDb)
                    : kFloorDb;
      std::snprintf(buffer, sizeof buffer, "%3d%8.1f%7.2f%7.2f%10.2f", phi, 90.0 - theta, vertical,
                    horizontal, total);
      line(buffer);
    }
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "make_example_table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
