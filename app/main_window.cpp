// The kova executable: the program in a window, with the beep through the default sound device.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/main_routine.hpp"
#include "console/sound/tone.hpp"
#include "console/window/window.hpp"

int main(int argc, char** argv) {
  int failure = 0;
  auto tone = kova::console::sound::Tone::open(failure);
  if (!tone) return failure;

  // The rotation files and relative file names are found in the program's own folder.
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(exe.parent_path(), error);
  if (error) {
    std::fprintf(stderr, "kova: cannot make the program's folder the working directory: %s\n",
                 error.message().c_str());
    return 1;
  }

  return kova::console::window::run(
      argc, argv, [&tone] { tone->start(); },
      [](kova::console::Console& con) { return kova::app::run_main_routine(con); });
}
