// The blocks of four records of the usual shape that the rotation-file reader tests and
// converts at once, against the field rule applied record by record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/rotation_file.hpp"
#include "support/field_rule.hpp"

namespace kova::pattern {
namespace {

using test::field_records;

// An index as the blocks leave it: the bytes of a 64-bit integer in a slot of the table.
std::int64_t index_in(double slot) {
  std::int64_t index;
  std::memcpy(&index, &slot, sizeof index);
  return index;
}

// Characters 14 to 22 of a record converted as the reader's general path does.
std::int32_t index_of(std::string_view record) {
  return source_index(record.size() > 13 ? record.substr(13, 9) : "");
}

// Eight records of 22 characters each with its line end: the bodies hold every kind of
// character the blocks take there (the first one digits where another record's index could be
// taken by mistake), the indices blanks, leading zeros and the limits.
std::string records(const char* line_end, const std::array<const char*, 8>& indices) {
  const std::array<std::string, 8> bodies = {
      "xyzuvw0000000",
      "000 000 00001",
      "ABCDEFGHIJKLM",
      "-12.5e03 xyz\t",
      std::string("\x80\xff\x01 ~`_^]\\[@\0", 13),
      "Q/:;<=>?@[]^_",
      "{|}~\x7f\t\t\t\t\t\t\t\t",
      "0123456789012",
  };
  std::string text;
  for (std::size_t r = 0; r < 8; ++r) text += bodies[r] + indices[r] + line_end;
  return text;
}

// Each way of reading blocks that this processor has.
class RecordBlocksTest : public testing::TestWithParam<detail::RecordBlocks> {
 protected:
  void SetUp() override {
    if (GetParam() > detail::record_blocks()) GTEST_SKIP() << "not on this processor";
  }
  // The count of records taken, their indices in `out`.
  template <std::size_t N>
  std::int32_t read(std::string_view bytes, std::array<std::int64_t, N>& out, std::int32_t max) {
    std::array<double, N> slots{};
    const std::int32_t n = detail::read_record_blocks(GetParam(), bytes, slots.data(), max);
    for (std::size_t k = 0; k < N; ++k) out[k] = index_in(slots[k]);
    return n;
  }
};

TEST_P(RecordBlocksTest, EveryBlockTakenIsWhatTheFieldRuleReads) {
  const std::string bases[] = {
      records("\r\n", {"000000777", "       46", "000065341", "        0", "    12345", "    40000",
                       "        5", "     6789"}),
      records("\n\r", {"0   65341", "        1", "000000000", "    40000", "      321", "000000002",
                       "  0000003", "    65340"}),
  };
  for (const std::string& base : bases) {
    std::array<std::int64_t, 8> out{};
    ASSERT_EQ(read(base, out, 8), 8);
    for (std::size_t r = 0; r < 8; ++r) {
      EXPECT_EQ(out[r], index_of(field_records(base, 8)[r].text)) << r;
    }
    // Every byte replaced by every value: the records taken are whole blocks of four that the
    // field rule reads as such, with the indices it gives, all of them in the table.
    int taken = 0;
    for (std::size_t k = 0; k < base.size(); ++k) {
      for (int value = 0; value < 256; ++value) {
        std::string text = base;
        text[k] = static_cast<char>(value);
        const std::int32_t n = read(text, out, 8);
        if (n == 0) continue;
        taken += n;
        ASSERT_TRUE(n == 4 || n == 8) << k << ' ' << value;
        const auto records = field_records(text, n);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(n)) << k << ' ' << value;
        ASSERT_EQ(records.back().end, static_cast<std::size_t>(n) * 24) << k << ' ' << value;
        for (std::int32_t r = 0; r < n; ++r) {
          const std::int32_t index = index_of(records[r].text);
          ASSERT_EQ(out[r], index) << k << ' ' << value << " record " << r;
          ASSERT_TRUE(index >= 0 && index <= kSampleCount) << k << ' ' << value;
        }
      }
    }
    // Not a test that refuses everything: the letters and digits in the bodies, the digits of
    // the indices (most keep the index in range) and a few more are taken.
    EXPECT_GT(taken, 8 * 8 * (12 * 62 + 8 * 5));
  }
}

TEST_P(RecordBlocksTest, RefusedShapes) {
  const std::string good = "ABCDEFGHIJKLM    12345\r\n";
  const auto four = [&](const std::string& third) { return good + good + third + good; };
  const char* shapes[] = {
      " BCDEFGHIJKLM    12345\r\n",  // a leading blank is skipped: the columns shift
      "\tBCDEFGHIJKLM    12345\r\n",
      "\"BCDEFGHIJKLM    12345\r\n",  // a quoted record
      "ABCD,FGHIJKLM    12345\r\n",   // two records
      "ABCDEFGHIJKLM    1 345\r\n",   // a blank after a digit: the conversion skips it
      "ABCDEFGHIJKLM   12345 \r\n",   // a trailing blank is not part of the record
      "ABCDEFGHIJKLM    65342\r\n",   // outside the table: error 9 on the general path
      "ABCDEFGHIJKLM   -12345\r\n",   // a sign
      "ABCDEFGHIJKLM  123.45\r\n\r",
      "ABCDEFGHIJKLM    12345\n\r",     // another line end than the block's first record
      "ABCDEFGHIJKLM    12345\r\r",     // two line ends
      "ABCDEFGHI\x1aKLM    12345\r\n",  // a Ctrl-Z ends the file
      "ABCDEFGHIJKLM    123\x1a"
      "5\r\n",
      "ABCDEFGHIJKLM    12345\r\x1a",
  };
  std::array<std::int64_t, 4> out{};
  ASSERT_EQ(read(four(good), out, 4), 4);
  for (const char* shape : shapes) {
    ASSERT_EQ(std::string(shape).size(), 24u) << shape;
    EXPECT_EQ(read(four(shape), out, 4), 0) << shape;
  }
}

TEST_P(RecordBlocksTest, WholeBlocksUpToTheFirstRefusedOneAndTheLimit) {
  std::string text;
  for (int r = 1; r <= 12; ++r) {
    char line[32];
    std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d\r\n", r * 1000);
    text += line;
  }
  std::array<std::int64_t, 12> out{};
  EXPECT_EQ(read(text, out, 12), 12);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(out[r], (r + 1) * 1000);
  EXPECT_EQ(read(text, out, 11), 8);  // at most `max` records
  EXPECT_EQ(read(text.substr(0, 12 * 24 - 1), out, 12), 8);
  text[6 * 24 + 3] = ',';  // the seventh record splits in two
  EXPECT_EQ(read(text, out, 12), 4);
  EXPECT_EQ(read(std::string_view(text).substr(0, 95), out, 4), 0);
}

std::string way_name(const testing::TestParamInfo<detail::RecordBlocks>& way) {
  return way.param == detail::RecordBlocks::kAvx2 ? "Avx2" : "Avx512";
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordBlocksTest,
                         testing::Values(detail::RecordBlocks::kAvx2,
                                         detail::RecordBlocks::kAvx512),
                         way_name);

}  // namespace
}  // namespace kova::pattern
