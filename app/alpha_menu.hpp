// The alpha menu: the user chooses the tilt angles to compute, and the result pages of the
// choice follow.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

// Shows the menu until a choice is accepted, sets the alpha choice and shows its pages.
void alpha_menu(console::Console& con, ProgramState& st);

}  // namespace kova::app
