/*
 * Asks for the sky temperature and then the earth temperature, each repeated until it lies in 0 to
 * under 10,000 K. It then asks for the far-field table's file name until it is non-empty. When the
 * table cannot be opened later, the error handler resumes at the name prompt, so the temperatures
 * are kept.
 */
#include "app/opening_dialogue.hpp"

#include "console/dialogue.hpp"
#include "console/entry.hpp"
#include "console/numfmt.hpp"

namespace kova::app {

using namespace console;

namespace {

constexpr float kTooHot = 10000.0f;  // kelvin; a typed value is tested as stored in single

// The zero note, then the two range tests. True when the temperature is accepted.
bool temperature_accepted(Console& con, float value, const char* zero_note, const char* below_zero,
                          const char* too_high) {
  // Zero is accepted and only noted; the note comes before the range tests, which zero passes.
  if (value == 0) {
    con.set_color(kLightBlue);
    con.print_line(zero_note);
    con.set_color(kLightGrey);
  }
  if (value < 0) {
    error_box(con, {below_zero});
    return false;
  }
  // For example, 9999.5 is accepted while 10000 is refused.
  if (value >= kTooHot) {
    error_box(con, {too_high});
    return false;
  }
  return true;
}

}  // namespace

void ask_sky_temperature(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Enter   Sky Temperature (K)");
    input_from_keyboard(con, st.sky_temperature);
    if (temperature_accepted(con, st.sky_temperature, "         Sky Temperature (K)= 0",
                             " Sky temperature must be >= 0 K",
                             " Sky temperature too high ... must be < 10,000 K")) {
      return;
    }
    // The refused entry is cleared before the prompt appears again.
    con.clear_screen();
  }
}

void ask_earth_temperature(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Enter Earth Temperature (K)");
    input_from_keyboard(con, st.earth_temperature);
    if (temperature_accepted(con, st.earth_temperature, "       Earth Temperature (K)= 0",
                             " Earth temperature must be >= 0 K",
                             " Earth temperature too high ... must be < 10,000 K")) {
      con.end_line();
      return;
    }
    // The sky temperature is not asked again, only shown above the earth prompt.
    con.clear_screen();
    con.print_item("         Sky Temperature (K):");
    con.print_item(float_to_text(st.sky_temperature) + " ");
    con.end_line();
  }
}

void ask_table_file_name(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Enter FFTab's file name  _ _ _ .txt");
    input_from_keyboard(con, st.table_file_name);
    // Whether the file exists is not checked here; the table reader's failure brings the dialogue
    // back to this prompt.
    if (!st.table_file_name.empty()) return;
    error_box(con, {" You did not set any FFtab file name"});
    con.clear_screen();
  }
}

}  // namespace kova::app
