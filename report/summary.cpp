/*
 * Prints the three summary lines of a results page. The first two, in white, give the average gain
 * as a ratio and in dBi, and the maximum gain with its azimuth and elevation; the third, in light
 * blue, gives the sky and earth temperatures, and printing ends in light grey. show_summary
 * chooses only the ending of the first line by the above-0.999 rule and passes it to one printing
 * routine.
 */
#include "report/summary.hpp"

#include "console/numfmt.hpp"
#include "model/alpha.hpp"

namespace kova::report {

using namespace console;

namespace {

void print_summary_lines(Console& con, const pattern::PatternState& pattern,
                         const model::ModelState& model, float sky, float earth,
                         const char* gain_ending) {
  con.set_color(kWhite);
  con.print_item(" Average Gain = ");
  con.print_picture(format_double_using("#.###", model.average_gain));
  con.print_item(" (/) = ");
  con.print_picture(format_double_using("+#.##", model.average_gain_db));
  con.print_item(gain_ending);
  con.end_line();

  con.print_item(" Max Gain = ");
  con.print_picture(format_float_using("+##.##", pattern.max_gain));
  con.print_item(" dBi at azimuth = ");
  con.print_picture(format_int64_using("###", pattern.max_gain_azimuth));
  con.print_item(" degree(s) and elevation = ");
  // The page shows the elevation that pattern::elevation gives for the theta of the maximum; the
  // results file writes the theta itself.
  con.print_picture(format_int64_using("###", pattern::elevation(pattern.max_gain_theta)));
  con.print_item(" degree(s)");
  con.end_line();

  con.set_color(kLightBlue);
  con.print_item(" ");
  con.print_item(" T_sky = ");
  con.print_picture(format_float_using("####.##", sky));
  con.print_item(" K");
  // A blank followed by " T_sky" starts the line with two blanks, and 39 blanks separate the two
  // temperatures.
  con.print_item(std::string(39, ' '));
  con.print_item(" T_earth = ");
  con.print_picture(format_float_using("####.##", earth));
  con.print_item(" K");
  con.end_line();
  con.set_color(kLightGrey);
}

}  // namespace

void show_summary(Console& con, const pattern::PatternState& pattern,
                  const model::ModelState& model, float sky_temperature, float earth_temperature) {
  // Two separate tests of the one rule: exactly one of them holds for every value.
  if (!model::above_0_999(model.average_gain)) {
    print_summary_lines(con, pattern, model, sky_temperature, earth_temperature, " dBi");
  }
  if (model::above_0_999(model.average_gain)) {
    print_summary_lines(con, pattern, model, sky_temperature, earth_temperature,
                        " dBi, rounded to 1 (0 dBi)!");
  }
}

}  // namespace kova::report
