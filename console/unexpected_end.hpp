// What a front end tells the user when the program thread stops on an exception that is none of
// the program's own ends.
#pragma once

#include <exception>
#include <string>

namespace kova::console {

// Running out of memory is said as such; anything else with its own description. Either way the
// program's files hold what it wrote: every item goes to the system as it is written.
std::string unexpected_end_text(std::exception_ptr failure);

// How a front end ends: with the program's own exit code, or after a failure with 1, the text
// said on stderr after the front end's name ("kova-tty: the program ran out of memory...").
int end_code(const char* front_end, int own_code, std::exception_ptr failure);

}  // namespace kova::console
