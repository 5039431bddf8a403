// Tests run once for each way of reading records of the usual shape, each with its way as the one
// the rotation-file reader takes. A way this processor lacks is skipped by name, so that a run on
// a processor without AVX-512 says so.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pattern/record_blocks.hpp"
#include "support/record_ways.hpp"

namespace kova::test {

// For a fixture's SetUp(): makes `way` the one the rotation-file reader takes, or skips the test
// when this processor lacks it. The fixture's TearDown() gives the reader back its best way
// (use_best_record_way()).
inline void use_record_way_or_skip(pattern::RecordBlocks way) {
  if (!pattern::use_record_blocks(way)) {
    GTEST_SKIP() << way_name(way) << " is not on this processor";
  }
}
inline void use_best_record_way() {
  pattern::use_record_blocks(pattern::best_record_blocks());
}

// The fixture of a test over the ways; instantiate it with
//   INSTANTIATE_TEST_SUITE_P(Ways, SomeTest, testing::ValuesIn(kRecordWays), WayName{});
class EachRecordWay : public testing::TestWithParam<pattern::RecordBlocks> {
 protected:
  void SetUp() override { use_record_way_or_skip(way()); }
  void TearDown() override { use_best_record_way(); }
  pattern::RecordBlocks way() const { return GetParam(); }
};

// The way's name as the last part of the test's name.
struct WayName {
  std::string operator()(const testing::TestParamInfo<pattern::RecordBlocks>& info) const {
    return way_name(info.param);
  }
};

}  // namespace kova::test
