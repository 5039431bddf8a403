// Writes the 91 rotation files FFstep1_phi2_theta2_basic_NN_V2-0.txt (NN = 00..90), under the
// names the program looks for, into a folder: the files that tilt a pattern by alpha, since none
// come with the program.
//
// Tilting by alpha raises the beam from the horizon at azimuth 0 to elevation alpha, a
// rotation R about the horizontal axis through azimuths 90 and 270. The tilted pattern at a
// direction d is the untilted one at R^-1 d, so record i (the target sample, in sample-index
// order) names the source sample nearest to R^-1 d: theta and phi rounded to whole degrees,
// phi modulo 360, and phi 0 at the poles.
//
// Each record is one line, ended by CR LF, without commas: characters 1 to 13 name the target
// ("phi theta index", zero-padded), characters 14 to 22 the source index, right-aligned.
//
// Usage: make_rotation_files <folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pattern/pattern_state.hpp"
#include "pattern/rotation_file.hpp"

namespace {

using kova::pattern::kPhiCount;
using kova::pattern::kThetaCount;
using kova::pattern::sample_index;

constexpr double kDegree = 3.141592653589793 / 180;

// The source sample of the target (phi, theta) for the tilt alpha.
int source_sample(int alpha, int phi, int theta) {
  if (alpha == 0) return sample_index(phi, theta);  // the identity, phi 360 and the poles included
  const double t = theta * kDegree, p = phi * kDegree, a = alpha * kDegree;
  // The target direction: x towards azimuth 0 on the horizon, y towards azimuth 90, z up.
  const double x = std::sin(t) * std::cos(p), y = std::sin(t) * std::sin(p), z = std::cos(t);
  // R turns x towards z by alpha; its inverse turns back.
  const double xs = x * std::cos(a) + z * std::sin(a);
  const double zs = -x * std::sin(a) + z * std::cos(a);
  const double ys = y;
  const int source_theta =
      static_cast<int>(std::lround(std::acos(std::fmax(-1.0, std::fmin(1.0, zs))) / kDegree));
  int source_phi = 0;
  if (source_theta != 0 && source_theta != 180) {
    source_phi = static_cast<int>(std::lround(std::atan2(ys, xs) / kDegree));
    source_phi = ((source_phi % 360) + 360) % 360;
  }
  return sample_index(source_phi, source_theta);
}

bool write_file(const std::filesystem::path& path, int alpha) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  std::string text;
  text.reserve(static_cast<std::size_t>(kPhiCount * kThetaCount) * 24);
  char record[64];
  for (int phi = 0; phi < kPhiCount; ++phi) {
    for (int theta = 0; theta < kThetaCount; ++theta) {
      const int n = std::snprintf(record, sizeof record, "%03d %03d %05d%9d\r\n", phi, theta,
                                  sample_index(phi, theta), source_sample(alpha, phi, theta));
      text.append(record, static_cast<std::size_t>(n));
    }
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rotation_files <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (std::int16_t alpha = 0; alpha <= 90; ++alpha) {
    const std::filesystem::path file = folder / kova::pattern::rotation_file_name(alpha);
    if (!write_file(file, alpha)) {
      std::fprintf(stderr, "make_rotation_files: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
