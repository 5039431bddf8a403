// The records of the usual shape that the rotation-file reader takes without the field input,
// in each way this processor has (one by one, and in blocks of four or eight), against the field
// rule applied record by record, for every line end. A way the processor lacks shows as skipped.
#include "pattern/record_blocks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_state.hpp"
#include "pattern/rotation_file.hpp"
#include "support/each_record_way.hpp"
#include "support/input_rules.hpp"

namespace kova::pattern {
namespace {

using test::field_records;
using test::kRecordWays;

const char* const kLineEnds[] = {"\r\n", "\n\r", "\n", "\r"};

// Characters 14 to 22 of a record converted as the reader's field-rule path does.
std::int32_t index_of(std::string_view record) {
  return source_index(record.size() > 13 ? record.substr(13, 9) : "");
}

struct Taken {
  RecordsRead read;
  std::vector<std::int64_t> indices;  // of the records taken
};

Taken read(RecordBlocks way, std::string_view bytes, std::int32_t max) {
  std::vector<std::int64_t> indices(static_cast<std::size_t>(max) + 1, -1);
  Taken taken{read_record_blocks(way, bytes, indices.data(), max), {}};
  taken.indices.assign(indices.begin(), indices.begin() + taken.read.records);
  // Nothing written past the records taken.
  for (std::size_t k = taken.indices.size(); k < indices.size(); ++k) EXPECT_EQ(indices[k], -1);
  return taken;
}

// What the field rule reads where a way took records: exactly those records, ending where the
// way stopped, each with the index that the field-rule path gives it, within the table.
testing::AssertionResult agrees_with_the_field_rule(std::string_view text, const Taken& taken) {
  const auto n = static_cast<std::size_t>(taken.read.records);
  if (n == 0) {
    return taken.read.bytes == 0 ? testing::AssertionSuccess()
                                 : testing::AssertionFailure() << "bytes without records";
  }
  const auto records = field_records(text, n);
  if (records.size() != n) return testing::AssertionFailure() << "only " << records.size();
  if (records.back().end != taken.read.bytes) {
    return testing::AssertionFailure()
           << "ends at " << taken.read.bytes << ", not at " << records.back().end;
  }
  for (std::size_t r = 0; r < n; ++r) {
    const std::int32_t index = index_of(records[r].text);
    if (index < 0 || index > kSampleCount || taken.indices[r] != index) {
      return testing::AssertionFailure()
             << "record " << r << " \"" << records[r].text << "\" gave " << taken.indices[r];
    }
  }
  return testing::AssertionSuccess();
}

// Fifteen records of 22 characters, so that a wide block, a block of four and single records
// all take some (8 + 4 + 3): the bodies hold every kind of character that is taken there (the
// first one digits where another record's index could be taken by mistake), the indices
// blanks, leading zeros and the limits. After them, the first character of a further record.
std::string records(const std::string& line_end) {
  const std::string bodies[] = {
      "xyzuvw0000000",
      "000 000 00001",
      "ABCDEFGHIJKLM",
      "-12.5e03 xyz\t",
      std::string("\x80\xff\x01 ~`_^]\\[@\0", 13),  // a NUL is a character like any other
      "Q/:;<=>?@[]^_",
      "{|}~\x7f\t\t\t\t\t\t\t\t",
      "0123456789012",
      "+bcdefghijklm",
  };
  const char* indices[] = {"000000777", "       46", "000065341", "        0", "    12345",
                           "    40000", "        5", "     6789", "0   65341", "        1",
                           "000000000", "  0000003", "    65340", "      321", "000000002"};
  std::string text;
  for (std::size_t r = 0; r < std::size(indices); ++r) {
    text += bodies[r % std::size(bodies)] + indices[r] + line_end;
  }
  return text + "Z";
}

class RecordBlocksTest : public test::EachRecordWay {};

INSTANTIATE_TEST_SUITE_P(Ways, RecordBlocksTest, testing::ValuesIn(kRecordWays), test::WayName{});

TEST_P(RecordBlocksTest, TakesTheRecordsTheFieldRuleReadsAndNoFewer) {
  for (const std::string line_end : kLineEnds) {
    const std::string base = records(line_end);
    const std::size_t stride = 22 + line_end.size();
    ASSERT_EQ(base.size(), 15 * stride + 1);
    const Taken all = read(way(), base, 15);
    EXPECT_EQ(all.read.records, 15) << line_end.size();
    EXPECT_TRUE(agrees_with_the_field_rule(base, all)) << line_end.size();
    // Every byte replaced by every value: what the way takes is what the field rule reads,
    // the same as one by one, and at least the records before the first one whose test reads
    // the byte (a record ended by LF or CR alone also reads the byte after).
    int taken_in_all = 0;
    for (std::size_t k = 0; k < base.size(); ++k) {
      const std::size_t first_reader =
          k / stride - (line_end.size() == 1 && k % stride == 0 && k > 0 ? 1 : 0);
      for (int value = 0; value < 256; ++value) {
        std::string text = base;
        text[k] = static_cast<char>(value);
        const Taken taken = read(way(), text, 15);
        ASSERT_TRUE(agrees_with_the_field_rule(text, taken))
            << line_end.size() << ' ' << k << ' ' << value;
        ASSERT_GE(static_cast<std::size_t>(taken.read.records),
                  std::min<std::size_t>(first_reader, 15))
            << line_end.size() << ' ' << k << ' ' << value;
        taken_in_all += taken.read.records;
        if (way() == RecordBlocks::kNone) continue;
        const Taken one_by_one = read(RecordBlocks::kNone, text, 15);
        ASSERT_EQ(taken.read.records, one_by_one.read.records)
            << line_end.size() << ' ' << k << ' ' << value;
        ASSERT_EQ(taken.read.bytes, one_by_one.read.bytes);
        ASSERT_EQ(taken.indices, one_by_one.indices);
      }
    }
    // Not a test that refuses everything: most replacements keep most records.
    EXPECT_GT(taken_in_all, static_cast<int>(base.size()) * 256 * 10) << line_end.size();
  }
}

TEST_P(RecordBlocksTest, RefusedShapes) {
  const std::string good = "ABCDEFGHIJKLM    12345\r\n";
  struct Shape {
    const char* record;
    int taken_first;  // the records taken when it stands first
  };
  const Shape shapes[] = {
      {" BCDEFGHIJKLM    12345\r\n", 0},  // a leading blank is skipped: the columns shift
      {"\tBCDEFGHIJKLM    12345\r\n", 0},
      {"\"BCDEFGHIJKLM    12345\r\n", 0},  // a quoted record
      {"ABCD,FGHIJKLM    12345\r\n", 0},   // two records
      {"ABCDEFGHIJKLM    1 345\r\n", 0},   // a blank after a digit: the conversion skips it
      {"ABCDEFGHIJKLM   12345 \r\n", 0},   // a trailing blank is not part of the record
      {"ABCDEFGHIJKLM    65342\r\n", 0},   // outside the table: error 9 by the field rule
      {"ABCDEFGHIJKLM   -12345\r\n", 0},   // a sign
      {"ABCDEFGHIJKLM  123.45\r\n\r", 0},
      // Another line end than the first record's; when it stands first, the good records
      // after it are the ones with another line end.
      {"ABCDEFGHIJKLM    12345\n\r", 1},
      {"ABCDEFGHIJKLM    12345\r\r", 1},     // CR alone, then an empty record
      {"ABCDEFGHI\x1aKLM    12345\r\n", 0},  // a Ctrl-Z ends the file
      {"ABCDEFGHIJKLM    123\x1a"
       "5\r\n",
       0},
      // CR alone, then a Ctrl-Z: the record is whole (the field rule reads it), and the last.
      {"ABCDEFGHIJKLM    12345\r\x1a", 1},
  };
  // Records of the usual shape on both sides, so that blocks of every size meet the record.
  for (const int before : {0, 2, 4, 8, 11}) {
    std::string good_ones;
    for (int r = 0; r < before; ++r) good_ones += good;
    for (const auto& shape : shapes) {
      ASSERT_EQ(std::string(shape.record).size(), 24u) << shape.record;
      std::string text = good_ones + shape.record;
      for (int r = 0; r < 12; ++r) text += good;
      const Taken taken = read(way(), text, 40);
      EXPECT_EQ(taken.read.records, before == 0 ? shape.taken_first : before) << shape.record;
      EXPECT_TRUE(agrees_with_the_field_rule(text, taken));
    }
  }
}

// A record ended by LF or CR alone is taken only when the byte after it is known and does not
// pair with its line end; a Ctrl-Z there ends the file behind a whole record.
TEST_P(RecordBlocksTest, TheByteAfterALineEndAlone) {
  struct Case {
    std::string line_end;
    std::string after;  // the bytes after twelve records
    std::int32_t taken;
  };
  const Case cases[] = {
      {"\n", "", 11},     {"\n", "\r", 11},   {"\n", "A", 12},    {"\n", "\n", 12},
      {"\n", "\x1a", 12}, {"\r", "\n", 11},   {"\r", "\r", 12},   {"\r", "", 11},
      {"\r\n", "", 12},   {"\r\n", "\n", 12}, {"\n\r", "\n", 12}, {"\n\r", "", 12},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int r = 1; r <= 12; ++r) {
      char line[32];
      std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d", r * 1000);
      text += line + c.line_end;
    }
    text += c.after;
    const Taken taken = read(way(), text, 12);
    EXPECT_EQ(taken.read.records, c.taken) << c.line_end.size() << " " << c.after.size();
    EXPECT_TRUE(agrees_with_the_field_rule(text, taken));
  }
}

TEST_P(RecordBlocksTest, AtMostMaxRecordsAndOnlyWholeOnes) {
  std::string text;
  for (int r = 1; r <= 20; ++r) {
    char line[32];
    std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d\r\n", r * 1000);
    text += line;
  }
  for (const std::int32_t max : {0, 1, 3, 4, 7, 8, 9, 12, 13, 19, 20}) {
    const Taken taken = read(way(), text, max);
    EXPECT_EQ(taken.read.records, max);
    EXPECT_EQ(taken.read.bytes, static_cast<std::size_t>(max) * 24);
    for (std::int32_t r = 0; r < max; ++r) EXPECT_EQ(taken.indices[r], (r + 1) * 1000);
  }
  EXPECT_EQ(read(way(), std::string_view(text).substr(0, 20 * 24 - 1), 20).read.records, 19);
  EXPECT_EQ(read(way(), std::string_view(text).substr(0, 23), 20).read.records, 0);
}

// Over every way, those beyond the processor's included.
TEST(RecordBlocksChoiceTest, TheWayIsChosenWithinTheProcessors) {
  const RecordBlocks best = best_record_blocks();
  EXPECT_EQ(record_blocks(), best);  // nothing chose another yet
  for (const RecordBlocks way : kRecordWays) {
    EXPECT_EQ(use_record_blocks(way), way <= best);
    EXPECT_EQ(record_blocks(), way <= best ? way : best);
    use_record_blocks(best);
  }
  // A way beyond the processor's takes nothing even when asked directly.
  std::string text;
  for (int r = 0; r < 8; ++r) text += "ABCDEFGHIJKLM    12345\r\n";
  for (const RecordBlocks way : kRecordWays) {
    EXPECT_EQ(read(way, text, 8).read.records, way <= best ? 8 : 0);
  }
}

}  // namespace
}  // namespace kova::pattern
