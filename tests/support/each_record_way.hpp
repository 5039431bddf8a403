// Tests run once for each way of reading records of the usual shape. A way this processor lacks
// is skipped by name, so that a run on a processor without AVX-512 says so.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pattern/record_blocks.hpp"
#include "support/record_ways.hpp"

namespace kova::test {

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
