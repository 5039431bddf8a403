// Runs a piece of program logic on a headless console as the program thread would.
#pragma once

#include <functional>
#include <optional>

#include "console/errors.hpp"
#include "console/headless.hpp"

namespace kova::test {

// The exit code when the logic ended the program, nothing when it returned.
inline std::optional<int> run_logic(console::Console& con,
                                    const std::function<void(console::Console&)>& logic) {
  try {
    logic(con);
  } catch (const console::ProgramEnd& end) {
    con.files().close_all();
    return end.exit_code;
  }
  return std::nullopt;
}

}  // namespace kova::test
