#include "pattern/rotation_file.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "console/characters.hpp"
#include "console/numfmt.hpp"
#include "pattern/parse_number.hpp"
#include "pattern/record_blocks.hpp"
#include "pattern/text_ops.hpp"

namespace kova::pattern {

namespace {

// Statement line numbers of the reader, as the generic error line shows them.
namespace line {
constexpr int kOpen = 774;
constexpr int kReadRecord = 776;
constexpr int kCopyRecord = 779;
}  // namespace line

constexpr int kFile = 1;

// Characters 14 to 22 of a record hold the source index.
constexpr std::size_t kIndexPosition = 14;
constexpr std::size_t kIndexLength = 9;
// Nothing of a record past the index is looked at, so nothing past it is kept.
constexpr std::size_t kRecordKept = kIndexPosition + kIndexLength - 1;

std::int32_t round_to_index(long double value) {
  // Ties to even: the program runs with rounding to nearest.
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(value > -kLimit && value < kLimit)) return std::numeric_limits<std::int32_t>::min();
  const auto wide = static_cast<std::uint64_t>(std::llrint(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

// Replaces the indices in the slots 1..last of `rotated` by the source values they name, all
// of them in range.
void copy_records(const SampleTable& linear, SampleTable& rotated, std::int32_t last) {
  const double* in = linear.data();
  double* slots = rotated.data();
  for (std::int32_t i = 1; i <= last; ++i) {
    std::int64_t j;
    std::memcpy(&j, slots + i, sizeof j);
    slots[i] = in[j];
  }
}

}  // namespace

std::string rotation_file_name(std::int16_t alpha) {
  // The free-format digits without their leading blank, with a "0" before a single digit.
  const std::string digits = console::int16_to_text(alpha).substr(1);
  return "FFstep1_phi2_theta2_basic_" + (alpha <= 9 ? "0" + digits : digits) + "_V2-0.txt";
}

std::int32_t source_index(std::string_view index_text) {
  // The usual text, digits and blanks within nine characters: at most nine digits, which an
  // int32 holds exactly. Anything else (and a longer text, never a record's) is converted.
  if (index_text.size() <= kIndexLength) {
    std::int32_t index = 0;
    for (const char c : index_text) {
      if (console::is_digit(c)) {
        index = index * 10 + (c - '0');
      } else if (!console::is_blank(c)) {
        return round_to_index(parse_number<long double>(index_text));
      }
    }
    return index;
  }
  return round_to_index(parse_number<long double>(index_text));
}

void read_rotation_file(console::Console& con, std::int16_t alpha, const SampleTable& linear,
                        SampleTable& rotated) {
  auto& files = con.files();
  con.record_error_label(label::kRotationOpen);
  con.statement(line::kOpen);
  files.open_input(kFile, rotation_file_name(alpha));
  console::InputFile& file = files.input(kFile);
  const RecordBlocks way = record_blocks();
  // The source indices are read first, each into the slot of its target (as the bytes of a
  // 64-bit integer, reached only through memcpy and vector stores), and copied at the end, or
  // where an error or a close request ends the reading, up to the record before: a loop of only
  // the copies keeps many of its scattered loads from the source table in flight at once, and
  // the indices take no room of their own in the cache that the file's bytes pass through.
  auto* const indices = reinterpret_cast<std::int64_t*>(rotated.data());
  std::string record;
  std::int32_t i = 1;
  try {
    // Label 210 stands before every record; no other label is recorded in between.
    con.record_error_label(label::kRotationRecord);
    while (i <= kSampleCount) {
      // The close request, tested here without a call; check_close ends the program.
      if (con.keyboard().close_requested()) con.check_close();
      // Records of the usual shape straight from the file's buffer, at most a buffer's worth
      // between two close tests: exactly the records that the field rule reads there.
      const RecordsRead run =
          read_record_blocks(way, file.unsearched(), indices + i, kSampleCount - i + 1);
      if (run.records > 0) {
        file.consume(run.bytes);
        i += run.records;
        continue;
      }
      // Any other record by the field rule.
      con.statement(line::kReadRecord);
      file.read_field(record, kRecordKept);
      const std::int64_t j = source_index(mid(record, kIndexPosition, kIndexLength));
      // The subscript test of the source table: error 9 outside 0..65341.
      con.statement(line::kCopyRecord);
      if (j < 0 || j > kSampleCount) throw console::RuntimeError{console::kSubscriptOutOfRange};
      std::memcpy(indices + i, &j, sizeof j);
      ++i;
    }
  } catch (...) {
    copy_records(linear, rotated, i - 1);
    throw;
  }
  copy_records(linear, rotated, kSampleCount);
  con.statement(line::kCopyRecord);
  files.close(kFile);
}

void read_ahead_rotation_file(std::int16_t alpha) {
  console::read_ahead(console::system_path(rotation_file_name(alpha)));
}

}  // namespace kova::pattern
