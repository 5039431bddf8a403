// The far-field table reader: the "FF Table" that EZNEC exports, read twice.
#pragma once

#include <string>

#include "console/console.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::pattern {

// The error labels the reader records, by which the error handler tells which read failed.
namespace label {
inline constexpr double kTable = 20;  // the first opening, up to the first block
inline constexpr double kBlockHeader1 = 100;
inline constexpr double kBlockHeader2 = 110;
inline constexpr double kBlockHeader3 = 120;
inline constexpr double kDataLine = 130;
}  // namespace label

// Pass 1 checks that the first two data lines differ by exactly 1 degree of azimuth, then the
// window title names the table and the program waits 2 seconds. Pass 2 reads the 181 blocks of
// 361 data lines into gain_db_table and linear_gain_table, finds max_gain and its direction
// and checks that the last line read is the one of azimuth 360.
//
// A table of the wrong resolution or layout ends the program through fatal_end. A failing file
// operation throws RuntimeError with the console's statement line and error label set for the
// error handler.
void read_far_field_table(console::Console& con, const std::string& table_file_name,
                          PatternState& st);

}  // namespace kova::pattern
