// Every run-time error ends here: the error number and the last error label decide whether
// the dialogue asks for a file name again or the program ends with a message.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

// The error labels recorded before the file operations the handler must tell apart.
namespace label {
inline constexpr double kResultsFile = 10;
inline constexpr double kTableOpen = 20;
inline constexpr double kBlockHeader1 = 100;
inline constexpr double kBlockHeader2 = 110;
inline constexpr double kBlockHeader3 = 120;
inline constexpr double kDataLine = 130;
inline constexpr double kRotationOpen = 200;
inline constexpr double kRotationRecord = 210;
}  // namespace label

// Where the dialogue resumes after a handled error.
enum class Resume { kTableFileName, kResultsFileName };

// Shows the error's message and returns where to resume, or ends the program.
Resume error_handler(console::Console& con, const ProgramState& st, int error_number);

}  // namespace kova::app
