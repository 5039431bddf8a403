/*
 * Prints the results-page table on the console: the column titles, one row per alpha, and a footer
 * that waits for a key. Each number in a row is laid out by a picture only after con.statement
 * names its statement number. A layout that raises an error is therefore reported at that number,
 * and the row's earlier items are already on screen.
 */
#include "report/pages.hpp"

#include <string>

#include "console/dialogue.hpp"
#include "console/numfmt.hpp"

namespace kova::report {

using namespace console;

namespace {

// Statement line numbers of the row's pictures, as the generic error line shows them.
namespace line {
constexpr int kRowPattern = 760;
constexpr int kRowLoss = 762;
constexpr int kRowTotal = 764;
constexpr int kRowGOverT = 766;
}  // namespace line

}  // namespace

void table_header(Console& con) {
  for (const char* item : {" Alpha (deg.)", "  ", "T_pattern (K)", "   ", "T_loss (K)", "   ",
                           "T_total (K)", "     ", "G/T (dB)"}) {
    con.print_item(item);
  }
  con.end_line();
}

void table_row(Console& con, const model::ModelState& m, std::int16_t alpha) {
  // Only alpha 30 is shown in light red. Every row ends by setting yellow, the colour callers set
  // before the header, so the next row starts in that colour again.
  if (alpha == 30) con.set_color(kLightRed);
  con.print_item(std::string(6, ' '));
  con.print_picture(format_int64_using("##", alpha));
  con.print_item(std::string(10, ' '));
  con.statement(line::kRowPattern);
  con.print_picture(format_double_using("####.##", m.pattern_temperature[alpha]));
  con.print_item(std::string(7, ' '));
  con.statement(line::kRowLoss);
  con.print_picture(format_double_using("###.##", m.loss_temperature));
  con.print_item(std::string(8, ' '));
  con.statement(line::kRowTotal);
  con.print_picture(format_double_using("####.##", m.total_temperature[alpha]));
  con.print_item(std::string(8, ' '));
  con.statement(line::kRowGOverT);
  con.print_picture(format_double_using("+##.###", m.g_over_t[alpha]));
  con.end_line();
  con.set_color(kYellow);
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
