// The parts of a results page: the table header, the row of an alpha, and the footer.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "model/model_state.hpp"

namespace kova::report {

// The column titles, in the current colour (callers set yellow first).
void table_header(console::Console& con);

// The row of `alpha` under the header: alpha, T_pattern, T_loss, T_total and G/T, in colour 12
// for alpha 30 and in the current colour otherwise; leaves colour 14 for what follows. A value
// that cannot be laid out raises error 5 at its statement (760 to 766), after the row's items
// before it.
void table_row(console::Console& con, const model::ModelState& m, std::int16_t alpha);

// " Press any key to continue!" on row 25, a beep if asked, and a key.
void page_footer(console::Console& con, bool beep);

}  // namespace kova::report
