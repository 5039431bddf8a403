// Every run-time error ends here: the error number and the last error label decide whether
// the dialogue asks for a file name again or the program ends with a message.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

// Where the dialogue resumes after a handled error.
enum class Resume { kTableFileName, kResultsFileName };

// Shows the error's message and returns where to resume, or ends the program.
Resume error_handler(console::Console& con, const ProgramState& st, int error_number);

}  // namespace kova::app
