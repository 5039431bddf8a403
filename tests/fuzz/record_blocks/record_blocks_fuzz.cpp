// The blocks of records of the usual shape that the rotation-file reader takes at once, in every
// way this processor has, against the field rule applied record by record: the records a way
// takes are whole blocks that the field rule reads as such, each with the index that the
// conversion of its characters 14 to 22 gives, all within the source table.
//
// Depends on detail::read_record_blocks and detail::record_blocks of pattern/rotation_file.hpp;
// call_blocks() is the one place to adapt when they move.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "models/number.hpp"
#include "pattern/pattern_state.hpp"
#include "pattern/rotation_file.hpp"
#include "support/field_rule.hpp"
#include "support/fuzz_support.hpp"

namespace {

using kova::fuzz::model_index;
using kova::fuzz::printable;
using kova::pattern::detail::RecordBlocks;

constexpr std::size_t kUsualStride = 24;  // 22 characters and a two-byte line end

// The count of records that `way` takes from the start of `bytes`, at most `max`, and their
// indices.
std::int32_t call_blocks(RecordBlocks way, std::string_view bytes, std::int32_t max,
                         std::vector<std::int64_t>& indices) {
  std::vector<double> slots(
      static_cast<std::size_t>(max));  // no room to spare: ASan sees a store past it
  const std::int32_t n = kova::pattern::detail::read_record_blocks(way, bytes, slots.data(), max);
  // Each index is left in its slot as the bytes of a 64-bit integer.
  indices.resize(slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) std::memcpy(&indices[k], &slots[k], 8);
  return n;
}

}  // namespace

// The first byte is the most records that may be taken; the rest are the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t max = data[0];
  // A copy of its own, so that reading past its end is caught.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::int64_t> indices;
  for (const RecordBlocks way : {RecordBlocks::kNone, RecordBlocks::kAvx2, RecordBlocks::kAvx512}) {
    const std::int32_t n = call_blocks(way, bytes, max, indices);
    const int w = static_cast<int>(way);
    if (way > kova::pattern::detail::record_blocks() || way == RecordBlocks::kNone) {
      KOVA_FUZZ_CHECK(n == 0, "way %d, which reads no blocks here, took %d records", w, n);
      continue;
    }
    KOVA_FUZZ_CHECK(n >= 0 && n <= max && n % 4 == 0, "way %d took %d records, at most %d", w, n,
                    max);
    if (n == 0) continue;
    const auto records = kova::test::field_records(bytes, static_cast<std::size_t>(n));
    KOVA_FUZZ_CHECK(records.size() == static_cast<std::size_t>(n) &&
                        records.back().end == static_cast<std::size_t>(n) * kUsualStride,
                    "way %d took %d records of 24 bytes from \"%s\", which the field rule "
                    "does not read so",
                    w, n, printable(bytes).c_str());
    for (std::int32_t r = 0; r < n; ++r) {
      const std::string_view text = records[static_cast<std::size_t>(r)].text;
      const auto index = model_index(text.size() > 13 ? text.substr(13, 9) : "");
      KOVA_FUZZ_CHECK(
          index && *index >= 0 && *index <= kova::pattern::kSampleCount &&
              indices[static_cast<std::size_t>(r)] == *index,
          "way %d, record %d \"%s\": index %lld, the rule gives %d", w, r, printable(text).c_str(),
          static_cast<long long>(indices[static_cast<std::size_t>(r)]), index ? *index : -1);
    }
  }
  return 0;
}
