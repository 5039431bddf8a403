/*
 * Prepares the run: it sets the x87 unit to extended precision with rounding to nearest, then
 * shows the first title, pauses and prints the banner in yellow.
 */
#include "app/start_up.hpp"

#include <cfenv>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace kova::app {

using namespace console;

void set_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
  // long double arithmetic runs on the x87 unit: 64-bit significand, round to nearest.
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = static_cast<fpu_control_t>((cw & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) |
                                  _FPU_EXTENDED);
  // Clearing all three rounding bits leaves the encoding for round to nearest.
  cw = static_cast<fpu_control_t>(cw & ~(_FPU_RC_DOWN | _FPU_RC_UP | _FPU_RC_ZERO));
  _FPU_SETCW(cw);
#endif
  std::fesetround(FE_TONEAREST);
}

void start_up(Console& con, ProgramState& st) {
  st.quote_char = std::string(1, '"');
  con.clear_screen();
  con.set_window_title(kFirstTitle);
  // A close request made during this wait ends the program here, since delay_seconds checks for it
  // afterwards.
  con.delay_seconds(2);
  con.set_color(kYellow);
  con.print_line(kBanner);
  con.set_color(kLightGrey);
  con.end_line();
}

}  // namespace kova::app
