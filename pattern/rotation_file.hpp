// The rotation-file reader: tilts the pattern by re-indexing its samples through the rotation
// file of one alpha.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "pattern/pattern_state.hpp"

namespace kova::pattern {

// The error labels the reader records: before the opening, and before every record.
namespace label {
inline constexpr double kRotationOpen = 200;
inline constexpr double kRotationRecord = 210;
}  // namespace label

// The rotation file of an alpha, looked for in the working directory:
// "FFstep1_phi2_theta2_basic_" + the alpha's two digits + "_V2-0.txt" ("05" for alpha 5, "30"
// for alpha 30).
std::string rotation_file_name(std::int16_t alpha);

// The source sample index that characters 14 to 22 of a record name: the number (parse_number)
// rounded to the nearest integer, ties to even, as a 64-bit integer whose low 32 bits are the
// signed index. No number gives 0. A number beyond the 64-bit range gives INT32_MIN, which the
// range test refuses like any other index outside the sample tables.
std::int32_t source_index(std::string_view index_text);

// Reads the 65,341 records of the rotation file of `alpha`: record i (field rule) names the
// sample of `linear` that becomes rotated[i]. Element 0 of `rotated` is never written.
//
// A missing or short file and an index outside 0..65341 throw RuntimeError (53, 62, 9, ...)
// with the console's statement line and error label set for the error handler. A close
// request ends the program between two records.
//
// Records of the usual shape are read in blocks, in the way that record_blocks() gives
// (record_blocks.hpp); every other record by the field rule. Each way gives the same table.
void read_rotation_file(console::Console& con, std::int16_t alpha, const SampleTable& linear,
                        SampleTable& rotated);

// Asks the system to read the rotation file of `alpha` into its cache while another alpha is
// computed. It never waits or fails; the reading of that file later fails, if at all, as it
// would have without it.
void read_ahead_rotation_file(std::int16_t alpha);

}  // namespace kova::pattern
