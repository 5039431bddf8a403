#include "pattern/rotation_file.hpp"

#include <cmath>
#include <limits>

#include "pattern/parse_number.hpp"
#include "pattern/text_ops.hpp"

namespace kova::pattern {

namespace {

// Statement line numbers of the reader, as the generic error line shows them.
namespace line {
constexpr int kOpen = 774;
constexpr int kReadRecord = 776;
constexpr int kCopyRecord = 779;
}  // namespace line

namespace label {
constexpr double kOpen = 200;
constexpr double kRecord = 210;
}  // namespace label

constexpr int kFile = 1;

// Characters 14 to 22 of a record hold the source index.
constexpr std::size_t kIndexPosition = 14;
constexpr std::size_t kIndexLength = 9;

std::int32_t round_to_index(long double value) {
  // Ties to even: the program runs with rounding to nearest.
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(value > -kLimit && value < kLimit)) return std::numeric_limits<std::int32_t>::min();
  const auto wide = static_cast<std::uint64_t>(std::llrint(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

}  // namespace

std::string rotation_file_name(const std::string& alpha_text) {
  return "FFstep1_phi2_theta2_basic_" + alpha_text + "_V2-0.txt";
}

std::int32_t source_index(std::string_view index_text) {
  // The usual record holds blanks and digits only: nine characters give at most nine digits,
  // which an int32 holds exactly. Anything else takes the general conversion.
  std::int32_t value = 0;
  for (const char c : index_text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    } else if (c != ' ' && c != '\t') {
      return round_to_index(parse_number<long double>(index_text));
    }
  }
  return value;
}

void read_rotation_file(console::Console& con, const std::string& alpha_text,
                        const SampleTable& linear, SampleTable& rotated) {
  auto& files = con.files();
  con.record_error_label(label::kOpen);
  con.statement(line::kOpen);
  files.open_input(kFile, rotation_file_name(alpha_text));
  console::InputFile& file = files.input(kFile);
  std::string scratch;
  for (std::int32_t i = 1; i <= kSampleCount; ++i) {
    con.check_close();
    con.record_error_label(label::kRecord);
    con.statement(line::kReadRecord);
    const std::string_view record = file.read_field_view(scratch);
    const std::int32_t j = source_index(mid(record, kIndexPosition, kIndexLength));
    con.statement(line::kCopyRecord);
    // The subscript test of the source table is the range test: error 9 outside 0..65341.
    rotated[i] = linear[j];
  }
  files.close(kFile);
}

}  // namespace kova::pattern
