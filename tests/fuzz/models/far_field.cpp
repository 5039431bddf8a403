// The table's lines by the line rule (a line ends at CR, LF, CR LF or LF CR; a Ctrl-Z ends the
// file), read as the reader's two passes read them: pass 1 takes the first three characters of
// file lines 13 and 14 as azimuths 1 degree apart; pass 2 skips the 9 header lines, then reads
// 181 blocks (theta 180 down to 0) of 3 header lines and 361 data lines (phi 0 to 360), each
// with its gain in columns 26 to 35, a decimal comma as the 5th or 8th character of that text
// turned into a point with the text's last two characters as decimals; the largest gain in
// single precision, the first one read winning a tie; the last line read must begin with "360";
// a largest gain that the horizon sample at azimuth 0 equals is reported on the horizon.
#include "models/far_field.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "models/number.hpp"
#include "pattern/pattern_state.hpp"
#include "support/input_rules.hpp"

namespace kova::fuzz {

namespace {

using test::line_at;

// The statement lines and labels of the reads, by file line.
// (The 9 header lines that pass 2 skips again, statement 299, are there: pass 1 read them.)
constexpr int kPass1Skip = 273, kLine13 = 275, kLine14 = 278;
constexpr int kBlockHeader[3] = {310, 311, 312}, kDataLine = 314;
constexpr double kTableLabel = 20, kBlockHeaderLabel[3] = {100, 110, 120}, kDataLabel = 130;

float azimuth(std::string_view line) {
  return static_cast<float>(model_number(line.substr(0, 3)));
}

// Gain texts repeat from line to line; their values are worked out once.
struct Gain {
  double db;
  double linear;
};

Gain gain_of(std::string_view data_line) {
  static std::unordered_map<std::string, Gain> known;
  std::string text(data_line.size() > 25 ? data_line.substr(25, 10) : std::string_view());
  const std::size_t comma = text.find(',') + 1;  // 0 when there is none
  const std::string last_two = text.substr(text.size() - std::min<std::size_t>(2, text.size()));
  if (comma == 5) text = text.substr(0, 4) + "." + last_two;
  if (comma == 8) text = text.substr(0, 7) + "." + last_two;
  if (const auto found = known.find(text); found != known.end()) return found->second;
  const auto db = static_cast<double>(model_number(text));
  // 10^(dB/10) times the area of one step of the grid, (pi/180)^2, in extended precision.
  const long double pi = 3.141592653589793;
  const long double area = std::pow(pi / 180, 2.0L);
  const Gain gain{db, static_cast<double>(std::pow(10.0L, db / 10.0L) * area)};
  if (known.size() < 100000) known.emplace(text, gain);
  return gain;
}

bool comma_at_5_or_8(std::string_view data_line) {
  const std::string_view text = data_line.size() > 25 ? data_line.substr(25, 10) : "";
  const std::size_t comma = text.find(',') + 1;
  return comma == 5 || comma == 8;
}

}  // namespace

std::size_t line_count(std::string_view text) {
  std::size_t count = 0;
  for (auto read = line_at(text, 0); read; read = line_at(text, read->end)) ++count;
  return count;
}

FarFieldOutcome far_field_model(std::string_view bytes, double* gain_db, double* linear) {
  using End = FarFieldOutcome::End;
  FarFieldOutcome out;
  const std::string_view text = test::up_to_ctrl_z(bytes);
  out.label = kTableLabel;
  const auto fail = [&](int statement, double label) {
    out.end = End::kError;
    out.error = 62;
    out.statement = statement;
    out.label = label;
    return out;
  };

  // Pass 1.
  std::size_t pos = 0;
  std::string_view line;
  float first = 0;
  for (int n = 1; n <= 14; ++n) {
    const auto read = line_at(text, pos);
    if (!read) return fail(n <= 12 ? kPass1Skip : n == 13 ? kLine13 : kLine14, kTableLabel);
    line = read->text;
    pos = read->end;
    if (n == 13) first = azimuth(line);
  }
  if (static_cast<long double>(azimuth(line)) - static_cast<long double>(first) != 1) {
    out.end = End::kResolution;
    return out;
  }
  out.titled = true;

  // Pass 2: the file header again (the file has at least 14 lines), then the blocks.
  pos = 0;
  for (int n = 1; n <= 9; ++n) pos = line_at(text, pos)->end;
  out.extracting = true;
  out.max_gain = -1000;
  out.samples.reserve(pattern::kSampleCount);
  for (int theta = 180; theta >= 0; --theta) {
    for (int h = 0; h < 3; ++h) {
      out.label = kBlockHeaderLabel[h];
      const auto read = line_at(text, pos);
      if (!read) return fail(kBlockHeader[h], out.label);
      pos = read->end;
    }
    out.label = kDataLabel;
    for (int phi = 0; phi <= 360; ++phi) {
      const auto read = line_at(text, pos);
      if (!read) return fail(kDataLine, kDataLabel);
      line = read->text;
      pos = read->end;
      if (theta == 180 && phi == 0) out.comma_note = comma_at_5_or_8(line);
      const std::int32_t j = pattern::sample_index(phi, theta);
      const Gain gain = gain_of(line);
      gain_db[j] = gain.db;
      linear[j] = gain.linear;
      out.samples.push_back(j);
      if (static_cast<float>(gain.db) > out.max_gain) {
        out.max_gain = static_cast<float>(gain.db);
        out.max_gain_azimuth = static_cast<std::int16_t>(phi);
        out.max_gain_theta = static_cast<std::int16_t>(theta);
      }
    }
  }
  if (line.substr(0, 3) != "360") {
    out.end = End::kFormat;
    return out;
  }
  if (static_cast<float>(gain_db[pattern::sample_index(0, 90)]) == out.max_gain) {
    out.max_gain_theta = 90;
  }
  return out;
}

std::optional<std::int32_t> first_difference_at(const double* actual, const double* expected,
                                                const std::vector<std::int32_t>& indices) {
  for (const std::int32_t j : indices) {
    if (!same_value(actual[j], expected[j])) return j;
  }
  return std::nullopt;
}

}  // namespace kova::fuzz
