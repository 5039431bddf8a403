// The alpha menu: the user chooses the tilt angles to compute, and the result pages of the
// choice follow.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

// Shows the menu until a choice is accepted, sets the alpha choice and shows its pages: one
// page without a beep for choices 1 and 4, pages of 19 rows with a beep for choices 2 and 3.
void alpha_menu(console::Console& con, ProgramState& st);

}  // namespace kova::app
