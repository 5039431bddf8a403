// What a front end tells the user when the program thread stops on an exception that is none of
// the program's own ends.
#pragma once

#include <exception>
#include <string>

namespace kova::console {

// Running out of memory is said as such; anything else with its own description. Either way the
// program's files hold what it wrote: every item goes to the system as it is written.
std::string unexpected_end_text(std::exception_ptr failure);

// The same on stderr, after the front end's name: "kova-tty: the program ran out of memory...".
void tell_unexpected_end(const char* front_end, std::exception_ptr failure);

}  // namespace kova::console
