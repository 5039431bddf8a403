// The parts of a results page: the table header, a page of rows, and the footer.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "model/model_state.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::report {

// The column titles, in the current colour (callers set yellow first).
void table_header(console::Console& con);

// Yellow header and one computed row per alpha from `first` to `last`.
void show_table_page(console::Console& con, pattern::PatternState& pattern,
                     model::ModelState& model, float sky_temperature, float earth_temperature,
                     std::int16_t first, std::int16_t last);

// " Press any key to continue!" on row 25, a beep if asked, and a key.
void page_footer(console::Console& con, bool beep);

}  // namespace kova::report
