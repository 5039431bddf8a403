// The window front end: the program runs on a thread of its own; this thread runs freeglut's
// event loop, shows the program's text screen in a 640x400 window and feeds it keys.
#pragma once

#include <functional>

#include "console/console.hpp"

namespace kova::console::window {

// The program logic, returning the exit code when it ends.
using Program = std::function<int(Console&)>;

// Opens the window, runs `program` until it ends or the window is closed, and returns the exit
// code: the program's, or 1 when the display mode (RGBA, double-buffered, with depth) is not
// available or OpenGL cannot be set up. `start_tone` starts the beep's tone and returns at once.
// freeglut ends the process with 1 itself when it meets a fatal error (no display, for one).
int run(int& argc, char** argv, std::function<void()> start_tone, const Program& program);

}  // namespace kova::console::window
