// Running out of memory where not even the exception that says so can be made. The C++ runtime
// keeps a reserve for exceptions, made as the process starts; when memory ran out before that,
// a throw of std::bad_alloc finds no room and ends the process in std::terminate, without the
// program's message. Everywhere else an allocation that fails throws std::bad_alloc as before.
#pragma once

#include <string_view>

namespace kova::console {

// For the whole process: a failed allocation throws std::bad_alloc as operator new does, and
// when that throw itself finds no memory, the front end's out-of-memory line is said on stderr,
// `last_words` runs (async-signal-safe: the failing thread may hold any lock), and the process
// ends with exit code 1, without exit handlers. Any other std::terminate goes on as before.
// Called first thing in main(), before anything allocates; `front_end` must live for ever.
void end_even_without_exceptions_when_out_of_memory(std::string_view front_end,
                                                    void (*last_words)() = nullptr);

}  // namespace kova::console
