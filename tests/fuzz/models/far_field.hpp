// The far-field table reader's rule as a plain walk over the lines (see far_field.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kova::fuzz {

struct FarFieldOutcome {
  enum class End {
    kDone,
    kResolution,  // pass 1: the first two azimuths are not 1 degree apart
    kFormat,      // pass 2: the last line read is not the one of azimuth 360
    kError,       // a run-time error: 62 when the lines run out
  };
  End end = End::kDone;
  int error = 0;
  int statement = 0;        // of the error
  double label = 0;         // the last label recorded, at any end
  bool titled = false;      // pass 1 passed: the title names the table, the 2 s wait
  bool extracting = false;  // pass 2 got past the file header
  bool comma_note = false;
  std::vector<std::int32_t> samples;  // the sample indices written, in the order read
  float max_gain = 0;                 // with its direction, when pass 2 read every line
  std::int16_t max_gain_azimuth = 0;
  std::int16_t max_gain_theta = 0;
};

// The number of lines of a text by the line rule (the last one may lack its line end).
std::size_t line_count(std::string_view text);

// What reading `bytes` as the far-field table gives: the outcome, and at the sample indices
// written the gains in dBi and the linear gains.
FarFieldOutcome far_field_model(std::string_view bytes, double* gain_db, double* linear);

// The first of `indices` at which two tables hold different values.
std::optional<std::int32_t> first_difference_at(const double* actual, const double* expected,
                                                const std::vector<std::int32_t>& indices);

}  // namespace kova::fuzz
