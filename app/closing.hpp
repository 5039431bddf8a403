// What follows the last page of every alpha choice: another range, or the save question; and
// the results file's name.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

enum class ClosingAnswer { kAnotherRange, kSave, kEnd };

ClosingAnswer closing_questions(console::Console& con, ProgramState& st);

// Asks until a name without ".", ":" or "/" is typed, then appends ".txt".
void ask_results_file_name(console::Console& con, ProgramState& st);

}  // namespace kova::app
