// The results file: a 21-line header and one row per alpha of the last alpha choice.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::report {

inline constexpr int kResultsFileNumber = 2;
inline constexpr double kResultsFileLabel = 10;  // the error label of the whole writing

// What the file writes besides the pattern and model values.
struct ResultsRun {
  std::string results_file_name;  // ".txt" already appended
  std::string table_file_name;
  float sky_temperature = 0;
  float earth_temperature = 0;
  std::int16_t alpha_first = 0;
  std::int16_t alpha_last = 0;
  std::int16_t alpha_step = 1;
};

// Creates or empties the file and writes it, each item handed to the system at once. Failures
// raise run-time errors under error label 10; what was written stays in the file.
void write_results_file(console::Console& con, const pattern::PatternState& pattern,
                        const model::ModelState& model, const ResultsRun& run);

}  // namespace kova::report
