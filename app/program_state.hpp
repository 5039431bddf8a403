// The one record of every value that the steps of the main routine share. It is created with
// every field zero before the first step and never cleared or resized. The readers and the model
// are each given their own part of it.
#pragma once

#include <cstdint>
#include <string>

#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::app {

struct ProgramState {
  float sky_temperature = 0;
  float earth_temperature = 0;
  std::string table_file_name;

  pattern::PatternState pattern;  // the far-field table, its maximum and the tilted table
  model::ModelState model;        // the per-alpha results and the pattern-wide values

  // The alpha being computed, or typed for a single alpha; the error handler names it.
  std::int16_t current_alpha = 0;
  std::int16_t menu_choice = 0;
  std::int16_t range_first = 0;  // the range typed for choice 3
  std::int16_t range_last = 0;
  // The alpha choice of the most recent accepted menu choice: the rows a results file writes.
  std::int16_t alpha_first = 0;
  std::int16_t alpha_last = 0;
  std::int16_t alpha_step = 0;

  std::string results_file_name;
  std::string quote_char;
};

}  // namespace kova::app
