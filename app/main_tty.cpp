// kova-tty: the program on a text terminal of at least 80 by 25 cells.
#include <cstdio>
#include <string>
#include <thread>

#include "app/command_line.hpp"
#include "app/main_routine.hpp"
#include "console/console.hpp"
#include "console/files.hpp"
#include "console/out_of_memory.hpp"
#include "console/program_folder.hpp"
#include "console/sound/tone.hpp"
#include "console/stop_guard.hpp"
#include "console/tty/terminal.hpp"
#include "console/tty/tty_host.hpp"
#include "console/unexpected_end.hpp"

namespace {

int run_in_terminal() {
  using namespace kova;
  console::ignore_write_signals();

  int sound_failure = 0;
  auto tone = console::sound::Tone::open(sound_failure);
  if (!tone) {
    std::fprintf(stderr, "kova-tty: %s\n", console::sound::Tone::failure_text(sound_failure));
    return sound_failure;
  }

  std::string folder_error;
  if (!console::enter_program_folder(folder_error)) {
    std::fprintf(stderr, "kova-tty: cannot make the program's folder the working directory: %s\n",
                 folder_error.c_str());
    return 1;
  }

  console::tty::Terminal terminal;
  std::string error;
  switch (terminal.open(error)) {
    case console::tty::Terminal::Opened::kTaken:
      break;
    case console::tty::Terminal::Opened::kClosed:
      return 0;  // closed while it waited in the background: nothing was started
    case console::tty::Terminal::Opened::kFailed:
      std::fprintf(stderr, "kova-tty: %s\n", error.c_str());
      return 1;
  }
  console::tty::TtyHost host(terminal, [&tone] { tone->start(); });
  console::Console con(host);
  host.attach(con);

  console::StopGuard guard(con.keyboard(), console::tty::Terminal::restore_from_any_thread);

  int exit_code = 0;
  console::UnexpectedEnd failure;
  std::thread program([&] {
    try {
      exit_code = app::run_main_routine(con);
    } catch (...) {
      failure = console::UnexpectedEnd::of_current_exception();
    }
    guard.program_ended();
    host.finish();
  });
  console::UnexpectedEnd loop_failure;
  try {
    host.run();
  } catch (...) {
    // The terminal loop itself failed (out of memory, say): the program is ended, not left
    // waiting for keys that no longer come.
    loop_failure = console::UnexpectedEnd::of_current_exception();
    con.keyboard().request_close();
  }
  program.join();
  terminal.restore();
  // A failure of the program or of the loop is said and ends with 1, not as if all went well.
  return console::end_code("kova-tty", exit_code, failure ? failure : loop_failure);
}

}  // namespace

int main(int argc, char** argv) {
  kova::console::end_even_without_exceptions_when_out_of_memory(
      "kova-tty", kova::console::tty::Terminal::restore_from_any_thread);
  if (const auto code = kova::app::answer_command_line(argc, argv, false)) return *code;
  try {
    return run_in_terminal();
  } catch (...) {
    // Starting a thread fails, too, when memory runs short; the terminal is restored by then.
    return kova::console::end_code("kova-tty", 0,
                                   kova::console::UnexpectedEnd::of_current_exception());
  }
}
