// The four fixed sequences that the dialogue repeats: waiting for a key, the error box, the
// short error and the fatal end.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"

namespace kova::console {

// One line of a message, as the items printed one after the other.
using MessageLine = std::vector<std::string>;

// Waits for one key of any kind and discards it.
void key_wait(Console& con);

// Beep, (an empty line,) the red message, an empty line, " Press any key to continue!" in light
// blue with the cursor behind it, and a key. The caller clears the screen afterwards.
void error_box(Console& con, const MessageLine& message, bool first_empty_line = true);

// Beep, the red message and an empty line; the caller asks again on the next row.
void short_error(Console& con, const std::string& message);

// Beep, the red lines between empty lines, " Please close the program window ..." and the end
// prompt. Never returns.
[[noreturn]] void fatal_end(Console& con, const std::vector<MessageLine>& lines);

}  // namespace kova::console
