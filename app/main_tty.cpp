// kova-tty: the program on a text terminal of at least 80 by 25 cells.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "app/main_routine.hpp"
#include "console/console.hpp"
#include "console/tty/terminal.hpp"
#include "console/tty/tty_host.hpp"

int main() {
  namespace fs = std::filesystem;
  using namespace kova;

  // The rotation files and relative file names are found in the program's own folder.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) fs::current_path(exe.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "kova-tty: cannot make the program's folder the working directory: %s\n",
                 ec.message().c_str());
    return 1;
  }

  console::tty::Terminal terminal;
  std::string error;
  if (!terminal.open(error)) {
    std::fprintf(stderr, "kova-tty: %s\n", error.c_str());
    return 1;
  }
  // The beep's tone: the shared OpenAL tone of the window build is plugged in here.
  console::tty::TtyHost host(terminal, console::tty::TtyHost::Tone{});
  console::Console con(host);
  host.attach(con);

  int exit_code = 0;
  std::exception_ptr failure;
  std::thread program([&] {
    try {
      exit_code = app::run_main_routine(con);
    } catch (...) {
      failure = std::current_exception();
    }
    host.finish();
  });
  host.run();
  program.join();
  terminal.restore();

  if (failure) {
    // Not one of the program's own ends: say so rather than end as if all went well.
    std::string what = "(no description)";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "kova-tty: the program stopped on an unexpected error: %s\n",
                 what.c_str());
    return 1;
  }
  return exit_code;
}
