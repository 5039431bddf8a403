#include "report/pages.hpp"

#include <optional>

#include "console/dialogue.hpp"
#include "model/alpha.hpp"

namespace kova::report {

using namespace console;

void table_header(Console& con) {
  for (const char* item : {" Alpha (deg.)", "  ", "T_pattern (K)", "   ", "T_loss (K)", "   ",
                           "T_total (K)", "     ", "G/T (dB)"}) {
    con.print_item(item);
  }
  con.end_line();
}

void show_table_page(Console& con, pattern::PatternState& pattern, model::ModelState& model,
                     float sky_temperature, float earth_temperature, std::int16_t first,
                     std::int16_t last) {
  con.set_color(kYellow);
  table_header(con);
  for (model.current_alpha = first; model.current_alpha <= last; ++model.current_alpha) {
    const std::int16_t alpha = model.current_alpha;
    model::compute_alpha(con, pattern, model, sky_temperature, earth_temperature,
                         alpha < last ? std::optional<std::int16_t>(alpha + 1) : std::nullopt);
  }
}

void page_footer(Console& con, bool beep) {
  con.locate_cursor(kRows, 1);
  con.set_color(kLightBlue);
  con.print_item(" Press any key to continue!");
  if (beep) con.beep();
  con.set_color(kLightGrey);
  key_wait(con);
}

}  // namespace kova::report
