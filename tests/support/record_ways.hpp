// The ways of reading records of the usual shape, and their names, for the tests and the fuzz
// harnesses that run each way this processor has.
#pragma once

#include <string>

#include "pattern/record_blocks.hpp"

namespace kova::test {

inline constexpr pattern::RecordBlocks kRecordWays[] = {
    pattern::RecordBlocks::kNone, pattern::RecordBlocks::kAvx2, pattern::RecordBlocks::kAvx512};

inline std::string way_name(pattern::RecordBlocks way) {
  switch (way) {
    case pattern::RecordBlocks::kNone:
      return "OneByOne";
    case pattern::RecordBlocks::kAvx2:
      return "Avx2";
    case pattern::RecordBlocks::kAvx512:
      return "Avx512";
  }
  return "Way" + std::to_string(static_cast<int>(way));
}

}  // namespace kova::test
