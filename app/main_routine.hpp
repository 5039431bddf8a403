// The main routine: the program's whole logic, from the first output to the end.
#pragma once

#include "console/console.hpp"

namespace kova::app {

// Runs the program on the calling thread and returns its exit code (0 on every end).
int run_main_routine(console::Console& con);

}  // namespace kova::app
