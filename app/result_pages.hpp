// The result pages and the alpha-0 pass: for every row, the alpha's rotation file is read, the
// alpha computed and its row printed.
#pragma once

#include <cstdint>
#include <optional>

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

// The row of `alpha`: its rotation file read into the tilted table, its values computed, its
// row printed; colour 14 afterwards. `next`, the alpha of the page's next row, has its rotation
// file read ahead by the system meanwhile. Run-time errors come from each of the three steps, in
// that order (see read_rotation_file, model::compute_alpha and report::table_row).
void compute_row(console::Console& con, ProgramState& st, std::int16_t alpha,
                 std::optional<std::int16_t> next = std::nullopt);

// A page on a cleared screen: the summary lines, the yellow table header, the rows of alpha
// `first`, `first` + `step`, ... up to `last`, and the footer, with a beep if asked.
void show_page(console::Console& con, ProgramState& st, int first, int last, int step, bool beep);

// The alpha-0 pass, before the alpha menu: the row of alpha 0 under the table reader's messages
// (with Avg_Gain and T_loss still 0), then the pattern-wide values.
void alpha_zero_pass(console::Console& con, ProgramState& st);

}  // namespace kova::app
