// Computing all 91 alphas on the example data (read each rotation file, integrate both zones,
// the per-alpha values and the row), against the floor of merely reading the same 91 files,
// timed in the same run and interleaved, and given as ratios:
//
//   x_read   the computation over reading the files with read() (the floor)
//   x_touch  the computation over reading them and touching every byte (the second floor)
//
// for the rotation files with CR LF line ends and for copies with LF alone; warm (the files in
// the page cache) and cold (the files dropped from it before every timed pass). Each file set
// is the benchmark's own, written afresh at its start into the build folder, so that dropping
// the cold ones leaves the warm ones where they are.
//
//   build/bench/kova_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// The ratios are the counters x_read and x_touch; their median, min and max are over the
// repetitions. The file sets take about 560 MB under build/bench/data.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/result_pages.hpp"
#include "console/headless.hpp"
#include "pattern/far_field_table.hpp"
#include "pattern/rotation_file.hpp"

namespace {

using namespace kova;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kSky = 10;
constexpr float kEarth = 290;
constexpr int kAlphas = 91;
constexpr std::size_t kReadBlock = 1 << 18;  // as the program's input files read

std::string file_name(int alpha) {
  return pattern::rotation_file_name(static_cast<std::int16_t>(alpha));
}

std::string read_file(const fs::path& path) {
  std::string bytes(fs::file_size(path), '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const bool ok = f && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  if (!ok) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!f || std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path.string());
}

enum class LineEnds { kCrLf, kLf };
enum class Cache { kWarm, kCold };

// The 91 rotation files of one line-end style, in a folder of their own.
struct FileSet {
  fs::path folder;
  std::vector<fs::path> files;
};

// Copies of the build's rotation files (CR LF), written afresh once per run: as they are, or
// with every CR removed (the records then end in LF alone).
const FileSet& file_set(LineEnds ends, Cache cache) {
  static std::optional<FileSet> sets[2][2];
  auto& set = sets[static_cast<int>(ends)][static_cast<int>(cache)];
  if (!set) {
    FileSet s;
    s.folder = fs::path(KOVA_BENCH_DIR) / "data" /
               ((cache == Cache::kWarm ? "warm-" : "cold-") +
                std::string(ends == LineEnds::kCrLf ? "crlf" : "lf"));
    fs::create_directories(s.folder);
    for (int alpha = 0; alpha < kAlphas; ++alpha) {
      std::string bytes = read_file(fs::path(KOVA_RUN_DIR) / file_name(alpha));
      if (ends == LineEnds::kLf) std::erase(bytes, '\r');
      s.files.push_back(s.folder / file_name(alpha));
      write_file(s.files.back(), bytes);
    }
    set = std::move(s);
  }
  return *set;
}

// Drops the files from the page cache: written back first, since dirty pages stay.
void drop_from_cache(const FileSet& set) {
  for (const fs::path& file : set.files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// The share of a file's pages in the page cache.
double resident_share(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st {};
  ::fstat(fd, &st);
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return 1;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((size + page - 1) / page);
  std::size_t resident = 0;
  if (::mincore(map, size, pages.data()) == 0) {
    for (const unsigned char p : pages) resident += p & 1;
  }
  ::munmap(map, size);
  return static_cast<double>(resident) / static_cast<double>(pages.size());
}

// Sixteen bytes as two words, added up in one instruction.
using Words = std::uint64_t __attribute__((vector_size(16)));

// Every byte of a block added up, 32 at a time in two sums (the buffer holds whole pairs).
std::uint64_t touch_every_byte(const Words* words, std::size_t bytes) {
  Words sum[2] = {};
  for (std::size_t k = 0; k < (bytes + 31) / 32; ++k) {
    sum[0] += words[2 * k];
    sum[1] += words[2 * k + 1];
  }
  const Words total = sum[0] + sum[1];
  return total[0] + total[1];
}

// The floors: every file read with read() into one buffer, in blocks of the size that the
// program reads, and optionally every byte touched. The buffer starts on a page: the system
// copies into a buffer off a cache line's start a third slower.
double read_pass(const FileSet& set, bool touch) {
  static const std::unique_ptr<Words, decltype(&std::free)> buffer(
      static_cast<Words*>(std::aligned_alloc(4096, kReadBlock)), &std::free);
  const auto start = Clock::now();
  std::uint64_t sum = 0;
  for (const fs::path& file : set.files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    for (ssize_t n; (n = ::read(fd, buffer.get(), kReadBlock)) > 0;) {
      sum += touch ? touch_every_byte(buffer.get(), static_cast<std::size_t>(n))
                   : static_cast<std::uint64_t>(n);
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's state after the far-field table and the alpha-0 pass, on a headless console.
struct Program {
  console::HeadlessConsole h;
  std::unique_ptr<app::ProgramState> st = std::make_unique<app::ProgramState>();

  explicit Program(const FileSet& set) {
    fs::current_path(set.folder);
    st->sky_temperature = kSky;
    st->earth_temperature = kEarth;
    pattern::read_far_field_table(h.con, (fs::path(KOVA_RUN_DIR) / "example_ff_table.txt").string(),
                                  st->pattern);
    app::alpha_zero_pass(h.con, *st);
  }

  // All 91 alphas as the pages compute them, each row with the next one's file announced.
  double compute_pass() {
    const auto start = Clock::now();
    for (std::int16_t alpha = 0; alpha < kAlphas; ++alpha) {
      app::compute_row(h.con, *st, alpha,
                       alpha + 1 < kAlphas ? std::optional<std::int16_t>(alpha + 1) : std::nullopt);
    }
    benchmark::DoNotOptimize(st->model.g_over_t[kAlphas - 1]);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

void report(benchmark::State& state, double compute, double floor, double touch_floor) {
  state.counters["x_read"] = compute / floor;
  if (touch_floor > 0) state.counters["x_touch"] = compute / touch_floor;
  state.counters["floor_ms"] = floor * 1000 / static_cast<double>(state.iterations());
}

// The program on a file set, or nothing (and the benchmark skipped) when the data cannot be
// read.
std::unique_ptr<Program> program_on(benchmark::State& state, LineEnds ends, Cache cache) {
  try {
    return std::make_unique<Program>(file_set(ends, cache));
  } catch (...) {
    state.SkipWithError("the example data cannot be read");
    return nullptr;
  }
}

void BM_All91AlphasWarm(benchmark::State& state, LineEnds ends) {
  const auto program = program_on(state, ends, Cache::kWarm);
  if (!program) return;
  const FileSet& set = file_set(ends, Cache::kWarm);
  double compute = 0, floor = 0, touch_floor = 0;
  bool compute_first = false;
  for (auto _ : state) {
    // The order alternates, so that neither pass always follows the other.
    double seconds = 0;
    if (compute_first) seconds = program->compute_pass();
    floor += read_pass(set, false);
    touch_floor += read_pass(set, true);
    if (!compute_first) seconds = program->compute_pass();
    compute_first = !compute_first;
    compute += seconds;
    state.SetIterationTime(seconds);
  }
  report(state, compute, floor, touch_floor);
}

void BM_All91AlphasCold(benchmark::State& state, LineEnds ends) {
  const auto program = program_on(state, ends, Cache::kCold);
  if (!program) return;
  const FileSet& set = file_set(ends, Cache::kCold);
  drop_from_cache(set);
  if (resident_share(set.files.front()) > 0.1) {
    state.SkipWithError("the files cannot be dropped from the page cache");
    return;
  }
  double compute = 0, floor = 0;
  bool compute_first = false;
  for (auto _ : state) {
    // Each pass finds the files dropped; the order alternates, in case a cache below the
    // system's keeps what the pass before read.
    double seconds = 0;
    drop_from_cache(set);
    if (compute_first) {
      seconds = program->compute_pass();
    } else {
      floor += read_pass(set, false);
    }
    drop_from_cache(set);
    if (compute_first) {
      floor += read_pass(set, false);
    } else {
      seconds = program->compute_pass();
    }
    compute_first = !compute_first;
    compute += seconds;
    state.SetIterationTime(seconds);
  }
  report(state, compute, floor, 0);
}

double smallest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

#define KOVA_ALL_91(function, name, ends)  \
  BENCHMARK_CAPTURE(function, name, ends)  \
      ->UseManualTime()                    \
      ->Unit(benchmark::kMillisecond)      \
      ->ComputeStatistics("min", smallest) \
      ->ComputeStatistics("max", largest)

KOVA_ALL_91(BM_All91AlphasWarm, crlf, LineEnds::kCrLf);
KOVA_ALL_91(BM_All91AlphasWarm, lf, LineEnds::kLf);
KOVA_ALL_91(BM_All91AlphasCold, crlf, LineEnds::kCrLf)->Iterations(4);
KOVA_ALL_91(BM_All91AlphasCold, lf, LineEnds::kLf)->Iterations(4);

}  // namespace
