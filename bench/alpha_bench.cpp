// Computing all 91 alphas on the example data (read each rotation file, integrate both zones,
// the per-alpha values and the row), next to the floor of merely reading the same 91 files.
//
//   build/bench/kova_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/headless.hpp"
#include "model/alpha.hpp"
#include "pattern/far_field_table.hpp"
#include "pattern/rotation_file.hpp"

namespace {

using namespace kova;

constexpr float kSky = 10;
constexpr float kEarth = 290;

std::string alpha_digits(int alpha) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02d", alpha);
  return digits;
}

void BM_ReadThe91FilesByteForByte(benchmark::State& state) {
  std::filesystem::current_path(KOVA_RUN_DIR);
  std::vector<char> buffer(1 << 18);
  for (auto _ : state) {
    long total = 0;
    for (int alpha = 0; alpha <= 90; ++alpha) {
      const int fd = ::open(pattern::rotation_file_name(alpha_digits(alpha)).c_str(), O_RDONLY);
      if (fd < 0) {
        state.SkipWithError("rotation file missing");
        return;
      }
      for (long n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
    state.SetBytesProcessed(state.bytes_processed() + total);
  }
}
BENCHMARK(BM_ReadThe91FilesByteForByte)->Unit(benchmark::kMillisecond);

// The rotation-file reader alone, for the 91 alphas: the part of the computation that reads.
void BM_ReadThe91RotationFiles(benchmark::State& state) {
  std::filesystem::current_path(KOVA_RUN_DIR);
  console::HeadlessConsole h;
  auto ps = std::make_unique<pattern::PatternState>();
  for (auto _ : state) {
    for (int alpha = 0; alpha <= 90; ++alpha) {
      pattern::read_rotation_file(h.con, alpha_digits(alpha), ps->linear_gain_table,
                                  ps->rotated_gain_table);
    }
    benchmark::DoNotOptimize(ps->rotated_gain_table[1]);
  }
}
BENCHMARK(BM_ReadThe91RotationFiles)->Unit(benchmark::kMillisecond);

void BM_ComputeAll91Alphas(benchmark::State& state) {
  std::filesystem::current_path(KOVA_RUN_DIR);
  console::HeadlessConsole h;
  auto ps = std::make_unique<pattern::PatternState>();
  auto m = std::make_unique<model::ModelState>();
  try {
    pattern::read_far_field_table(h.con, "example_ff_table.txt", *ps);
    model::alpha_zero_pass(h.con, *ps, *m, kSky, kEarth);
  } catch (...) {
    state.SkipWithError("the example data cannot be read");
    return;
  }
  for (auto _ : state) {
    for (std::int16_t alpha = 0; alpha <= 90; ++alpha) {
      m->current_alpha = alpha;
      model::compute_alpha(h.con, *ps, *m, kSky, kEarth);
    }
    benchmark::DoNotOptimize(m->g_over_t[90]);
  }
}
BENCHMARK(BM_ComputeAll91Alphas)->Unit(benchmark::kMillisecond);

}  // namespace
