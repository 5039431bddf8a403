// The window front end: the program runs on a thread of its own; this thread runs freeglut's
// event loop, shows the program's text screen in a 640x400 window and feeds it keys.
#pragma once

#include <functional>

#include "console/console.hpp"
#include "console/unexpected_end.hpp"

namespace kova::console::window {

// The program logic, returning the exit code when it ends.
using Program = std::function<int(Console&)>;

// Connects to the X display (freeglut takes its options from the command line) and checks that
// it offers the window's OpenGL mode: RGBA, double-buffered, with depth. When not, says why on
// stderr and returns false; the caller then ends with exit code 1. Called before anything else
// is opened, as freeglut ends the process itself on a fatal error of its own.
bool open_display(int& argc, char** argv);

// After open_display: opens the window, runs `program` until it ends or the window is closed,
// and returns the exit code: the program's, or 1 when OpenGL cannot be set up. `start_tone`
// starts the beep's tone and returns at once. A window that another client destroys ends the
// process as a close would, and an unexpected end (of the program or of the window: out of
// memory, a lost display) ends it as end_unexpectedly does; neither returns.
int run(std::function<void()> start_tone, const Program& program);

// Ends the process at once: the program thread stopped and joined if it runs, then `end`'s line
// said on stderr, or else the program's own failure's, and exit code 1 after either, else the
// program's own code (an empty `end`: a window destroyed by another client). Without the exit
// handlers and destructors that would go on using the X connections. Called on the window's
// thread, or before run.
[[noreturn]] void end_unexpectedly(const UnexpectedEnd& end) noexcept;

}  // namespace kova::console::window
