#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

inline constexpr const char* kFirstTitle =
    "KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes";
inline constexpr const char* kBanner = " KOVA_V3-06";

// Extended-precision arithmetic with rounding to nearest on this thread.
void set_extended_precision();

// The first step: title, a 2-second wait and the banner, under which the dialogue begins.
void start_up(console::Console& con, ProgramState& st);

}  // namespace kova::app
