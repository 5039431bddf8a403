// Tests run once for each way of reading records of the usual shape. A way this processor lacks
// is skipped by name, so that a run on a processor without AVX-512 says so.
#pragma once

#include <gtest/gtest.h>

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

// The fixture of a test over the ways; instantiate it with
//   INSTANTIATE_TEST_SUITE_P(Ways, SomeTest, testing::ValuesIn(kRecordWays), WayName{});
class EachRecordWay : public testing::TestWithParam<pattern::RecordBlocks> {
 protected:
  void SetUp() override {
    if (way() > pattern::best_record_blocks()) {
      GTEST_SKIP() << way_name(way()) << " is not on this processor";
    }
  }
  pattern::RecordBlocks way() const { return GetParam(); }
};

// The way's name as the last part of the test's name.
struct WayName {
  std::string operator()(const testing::TestParamInfo<pattern::RecordBlocks>& info) const {
    return way_name(info.param);
  }
};

}  // namespace kova::test
