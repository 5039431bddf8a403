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

// "FFstep1_phi2_theta2_basic_" + alpha_text + "_V2-0.txt", looked for in the working directory.
std::string rotation_file_name(const std::string& alpha_text);

// The source sample index that characters 14 to 22 of a record name: the number (parse_number)
// rounded to the nearest integer, ties to even, as a 64-bit integer whose low 32 bits are the
// signed index. No number gives 0. A number beyond the 64-bit range gives INT32_MIN, which the
// range test refuses like any other index outside the sample tables.
std::int32_t source_index(std::string_view index_text);

// Reads the 65,341 records of the rotation file of alpha_text: record i (field rule) names the
// sample of `linear` that becomes rotated[i]. Element 0 of `rotated` is never written.
//
// A missing or short file and an index outside 0..65341 throw RuntimeError (53, 62, 9, ...)
// with the console's statement line and error label set for the error handler. A close
// request ends the program between two records.
void read_rotation_file(console::Console& con, const std::string& alpha_text,
                        const SampleTable& linear, SampleTable& rotated);

namespace detail {

// The ways of reading records of the usual shape in blocks: none (records one by one), with
// AVX2, with AVX-512 (and AVX2); each needs the processor to have it.
enum class RecordBlocks { kNone, kAvx2, kAvx512 };
// The best way this processor has, which the reader takes.
RecordBlocks record_blocks();
// The records of the usual shape at the start of `bytes` that the reader takes in blocks, at
// most `max`: their count (a multiple of four), and their indices in out[0], out[1], ..., each
// as the bytes of a 64-bit integer (the reader's slots; see read_rotation_file). None for a
// way beyond the processor's. Open to tests.
std::int32_t read_record_blocks(RecordBlocks way, std::string_view bytes, double* out,
                                std::int32_t max);

}  // namespace detail

}  // namespace kova::pattern
