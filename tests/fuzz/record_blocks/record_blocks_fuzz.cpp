// The records of the usual shape that the rotation-file reader takes straight from the file's
// bytes, in every way this processor has, against the field rule applied record by record: the
// records a way takes are records that the field rule reads as such, ending where the way says,
// each with the index that the conversion of its characters 14 to 22 gives, all within the
// source table; and every way takes exactly the same.
//
// Depends on read_record_blocks and best_record_blocks of pattern/record_blocks.hpp;
// call_blocks() is the one place to adapt when they change.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/number.hpp"
#include "pattern/pattern_state.hpp"
#include "pattern/record_blocks.hpp"
#include "support/fuzz_support.hpp"
#include "support/input_rules.hpp"
#include "support/record_ways.hpp"

namespace {

using kova::fuzz::model_index;
using kova::fuzz::printable;
using kova::pattern::RecordBlocks;
using kova::pattern::RecordsRead;

// The records that `way` takes from the start of `bytes`, at most `max`, and their indices.
RecordsRead call_blocks(RecordBlocks way, std::string_view bytes, std::int32_t max,
                        std::vector<std::int64_t>& indices) {
  indices.assign(static_cast<std::size_t>(max), -1);  // no room to spare: ASan sees a store past it
  return kova::pattern::read_record_blocks(way, bytes, indices.data(), max);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  kova::fuzz::say_record_ways();
  return 0;
}

// The first byte is the most records that may be taken; the rest are the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t max = data[0];
  // A copy of its own, so that reading past its end is caught.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::int64_t> indices, first_indices;
  RecordsRead first{};
  for (const RecordBlocks way : kova::test::kRecordWays) {
    const RecordsRead read = call_blocks(way, bytes, max, indices);
    const int w = static_cast<int>(way);
    const std::int32_t n = read.records;
    if (way > kova::pattern::best_record_blocks()) {
      KOVA_FUZZ_CHECK(n == 0 && read.bytes == 0, "way %d, beyond this processor, took %d records",
                      w, n);
      continue;
    }
    if (way == RecordBlocks::kNone) {
      first = read;
      first_indices = indices;
    } else {
      KOVA_FUZZ_CHECK(n == first.records && read.bytes == first.bytes && indices == first_indices,
                      "way %d took %d records (%zu bytes), one by one %d (%zu bytes)", w, n,
                      read.bytes, first.records, first.bytes);
    }
    KOVA_FUZZ_CHECK(n >= 0 && n <= max, "way %d took %d records, at most %d", w, n, max);
    if (n == 0) {
      KOVA_FUZZ_CHECK(read.bytes == 0, "way %d took %zu bytes without a record", w, read.bytes);
      continue;
    }
    const auto records = kova::test::field_records(bytes, static_cast<std::size_t>(n));
    KOVA_FUZZ_CHECK(
        records.size() == static_cast<std::size_t>(n) && records.back().end == read.bytes,
        "way %d took %d records, %zu bytes, of \"%s\", which the field rule does not read so", w, n,
        read.bytes, printable(bytes).c_str());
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
