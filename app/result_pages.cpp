/*
 * compute_row produces one table row: it records the alpha, starts the next file's read-ahead,
 * reads, computes and prints. show_page surrounds a run of rows with the summary, header and
 * footer.
 */
#include "app/result_pages.hpp"

#include "model/alpha.hpp"
#include "pattern/rotation_file.hpp"
#include "report/pages.hpp"
#include "report/summary.hpp"

namespace kova::app {

using namespace console;

void compute_row(Console& con, ProgramState& st, std::int16_t alpha,
                 std::optional<std::int16_t> next) {
  // The alpha is set first, so an error in any later step names it.
  st.current_alpha = alpha;
  if (next) pattern::read_ahead_rotation_file(*next);
  pattern::read_rotation_file(con, alpha, st.pattern.linear_gain_table,
                              st.pattern.rotated_gain_table);
  model::compute_alpha(con, st.pattern, st.model, alpha, st.sky_temperature, st.earth_temperature);
  report::table_row(con, st.model, alpha);
}

void show_page(Console& con, ProgramState& st, int first, int last, int step, bool beep) {
  con.clear_screen();
  report::show_summary(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature);
  con.set_color(kYellow);
  report::table_header(con);
  for (int alpha = first; alpha <= last; alpha += step) {
    // The last row of a page gets no read-ahead; with 76 to 90, row 90 has none.
    const std::optional<std::int16_t> next =
        alpha + step <= last ? std::optional(static_cast<std::int16_t>(alpha + step))
                             : std::nullopt;
    compute_row(con, st, static_cast<std::int16_t>(alpha), next);
  }
  report::page_footer(con, beep);
}

void alpha_zero_pass(Console& con, ProgramState& st) {
  compute_row(con, st, 0);
  // The pattern-wide values come after the alpha-0 row has been computed.
  model::pattern_wide_values(con, st.model);
}

}  // namespace kova::app
