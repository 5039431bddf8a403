// The kova executable: the program in a window, with the beep through the default sound device.

#include <filesystem>
#include <system_error>

#include "app/main_routine.hpp"
#include "console/sound/tone.hpp"
#include "console/window/window.hpp"

namespace {

// The rotation files and relative file names are looked up beside the executable.
void enter_executable_folder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(exe.parent_path(), error);
}

}  // namespace

int main(int argc, char** argv) {
  int failure = 0;
  auto tone = kova::console::sound::Tone::open(failure);
  if (!tone) return failure;
  enter_executable_folder();
  return kova::console::window::run(
      argc, argv, [&tone] { tone->start(); },
      [](kova::console::Console& con) { return kova::app::run_main_routine(con); });
}
