// The kova executable: the program in a window, with the beep through the default sound device.

#include <cstdio>
#include <string>

#include "app/command_line.hpp"
#include "app/main_routine.hpp"
#include "console/files.hpp"
#include "console/out_of_memory.hpp"
#include "console/program_folder.hpp"
#include "console/sound/tone.hpp"
#include "console/unexpected_end.hpp"
#include "console/window/window.hpp"

namespace {

int run_in_window(int argc, char** argv) {
  kova::console::ignore_write_signals();
  // The display first: without one the program ends before the sound device is opened.
  if (!kova::console::window::open_display(argc, argv)) return 1;

  int failure = 0;
  auto tone = kova::console::sound::Tone::open(failure);
  if (!tone) {
    std::fprintf(stderr, "kova: %s\n", kova::console::sound::Tone::failure_text(failure));
    return failure;
  }

  std::string error;
  if (!kova::console::enter_program_folder(error)) {
    std::fprintf(stderr, "kova: cannot make the program's folder the working directory: %s\n",
                 error.c_str());
    return 1;
  }

  return kova::console::window::run(
      [&tone] { tone->start(); },
      [](kova::console::Console& con) { return kova::app::run_main_routine(con); });
}

}  // namespace

int main(int argc, char** argv) {
  kova::console::end_even_without_exceptions_when_out_of_memory("kova");
  if (const auto code = kova::app::answer_command_line(argc, argv, true)) return *code;
  try {
    return run_in_window(argc, argv);
  } catch (...) {
    // Starting a thread fails, too, when memory runs short. Said, and ended without the exit
    // handlers that would still use the X connection.
    kova::console::window::end_unexpectedly(kova::console::UnexpectedEnd::of_current_exception());
  }
}
