// Record i of the file (the field rule) names in its characters 14 to 22 the source sample j
// that becomes target sample i, for i from 1 to 65,341: the file ending before record i is error
// 62 at the read, an index outside 0..65,341 error 9 at the copy.
#include "models/rotation.hpp"

#include "models/number.hpp"
#include "pattern/pattern_state.hpp"
#include "support/input_rules.hpp"

namespace kova::fuzz {

namespace {
constexpr int kReadStatement = 776, kCopyStatement = 779;
}

RotationOutcome rotation_model(std::string_view bytes, const double* linear, double* expected,
                               const KnownRecords& known) {
  using pattern::kSampleCount;
  RotationOutcome out;
  out.records.reserve(kSampleCount);
  const std::string_view text = test::up_to_ctrl_z(bytes);
  const bool whole = text.size() == bytes.size();  // the known records are not cut off
  std::size_t pos = 0;
  for (std::int32_t i = 1; i <= kSampleCount; ++i) {
    std::optional<std::int32_t> j;
    if (whole && known.size > 0 && pos >= known.start && (pos - known.start) % known.size == 0) {
      const std::size_t k = (pos - known.start) / known.size;
      if (k < known.count) {
        out.records.push_back(text.substr(pos, known.size));
        j = known.indices[k];
        pos += known.size;
      }
    } else if (const auto record = test::field_record_at(text, pos)) {
      out.records.push_back(record->text);
      j = model_index(record->text.size() > 13 ? record->text.substr(13, 9) : "");
      if (!j) j = -1;  // beyond 64 bits: outside the table
      pos = record->end;
    }
    if (out.records.size() < static_cast<std::size_t>(i)) {
      out.error = 62;
      out.statement = kReadStatement;
      return out;
    }
    if (*j < 0 || *j > kSampleCount) {
      out.error = 9;
      out.statement = kCopyStatement;
      return out;
    }
    expected[i] = linear[*j];
    out.copied = i;
  }
  return out;
}

std::optional<std::size_t> first_difference(const double* actual, const double* expected,
                                            std::size_t from, std::size_t to) {
  for (std::size_t i = from; i <= to; ++i) {
    if (!same_value(actual[i], expected[i])) return i;
  }
  return std::nullopt;
}

}  // namespace kova::fuzz
