// Runs the whole program on a headless console and tells how it ended.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/main_routine.hpp"
#include "console/headless.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::test {

// How a run ended, and its exit code.
struct Ended {
  console::RunEnd how;
  int exit_code = 0;
  friend bool operator==(const Ended&, const Ended&) = default;
};

inline void PrintTo(const Ended& e, std::ostream* out) {
  *out << e.how << ", exit code " << e.exit_code;
}

// The ends a run may have; the program exits with code 0 from each of them.
inline constexpr Ended kEndedByItself{console::RunEnd::kProgramEnd, 0};
inline constexpr Ended kEndedByCloseRequest{console::RunEnd::kCloseRequest, 0};
inline constexpr Ended kKeysRanOut{console::RunEnd::kKeysRanOut, 0};

// Runs the program with the keys typed until it ends by itself, by a close request, or when it
// waits for a key and none is left.
inline Ended run_program(console::HeadlessConsole& c, std::string_view keys) {
  c.host.type(keys);
  const int exit_code = app::run_main_routine(c.con);
  return {c.host.run_end(), exit_code};
}

// The same in `folder`, where the program looks for its files.
inline Ended run_program(const std::filesystem::path& folder, console::HeadlessConsole& c,
                         std::string_view keys) {
  WorkingDirectory here(folder);
  return run_program(c, keys);
}

}  // namespace kova::test
