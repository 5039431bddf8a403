#include "pattern/rotation_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "pattern/record_blocks.hpp"
#include "support/each_record_way.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/run.hpp"

namespace kova::pattern {
namespace {

using console::Console;
using console::HeadlessConsole;

// Reads rotation files from a temporary working folder into `rotated`; linear[j] = j + 0.5,
// so every target value tells which source sample it came from.
struct Rotation {
  HeadlessConsole h;
  test::TempFolder folder;
  test::WorkingDirectory cwd{folder.path()};
  std::unique_ptr<PatternState> st = std::make_unique<PatternState>();

  Rotation() {
    for (std::int32_t j = 1; j <= kSampleCount; ++j) st->linear_gain_table[j] = j + 0.5;
  }
  test::Outcome read(std::int16_t alpha = 0) {
    return test::run_until_error(h.con, [&](Console& con) {
      read_rotation_file(con, alpha, st->linear_gain_table, st->rotated_gain_table);
    });
  }
  test::Outcome read(const test::RotationFile& file) {
    test::write_rotation_file(folder.path(), 0, file);
    return read();
  }
  // The source sample that target i took (0 for element 0).
  std::int64_t source(std::int32_t i) const {
    const double v = st->rotated_gain_table[i];
    return v == 0 ? 0 : static_cast<std::int64_t>(v - 0.5);
  }
};

// Each way of reading records of the usual shape, end to end; a way this processor lacks is
// skipped by name.
class RotationFileTest : public test::EachRecordWay {};

INSTANTIATE_TEST_SUITE_P(Ways, RotationFileTest, testing::ValuesIn(test::kRecordWays),
                         test::WayName{});

TEST(RotationFileNameTest, NameFromTheAlphaDigits) {
  // Two digits, a "0" before a single one.
  const std::pair<std::int16_t, const char*> cases[] = {{0, "00"},  {5, "05"},  {9, "09"},
                                                        {10, "10"}, {30, "30"}, {90, "90"}};
  for (const auto& [alpha, digits] : cases) {
    EXPECT_EQ(rotation_file_name(alpha),
              std::string("FFstep1_phi2_theta2_basic_") + digits + "_V2-0.txt");
  }
}

TEST_P(RotationFileTest, TheIdentityCopiesEverySampleAndClosesTheFile) {
  Rotation r;
  test::RotationFile file;
  file.index_text = [](std::int32_t i) {  // the reverse order, to see each record used
    char text[16];
    std::snprintf(text, sizeof text, "%9d", kSampleCount + 1 - i);
    return std::string(text);
  };
  const auto out = r.read(file);
  ASSERT_FALSE(out.end || out.error);
  for (std::int32_t i = 1; i <= kSampleCount; ++i) ASSERT_EQ(r.source(i), kSampleCount + 1 - i);
  EXPECT_EQ(r.st->rotated_gain_table[0], 0.0);
  EXPECT_FALSE(r.h.con.files().is_open(1));
  EXPECT_EQ(out.label, 210);
}

TEST_P(RotationFileTest, IndexTexts) {
  struct Case {
    std::string record;  // the whole record of target 1
    std::int64_t source;
  };
  const std::string t = "ABCDEFGHIJKLM";  // 13 characters before the index
  const Case cases[] = {
      {t + "      123", 123},
      {t + "         ", 0},  // nine blanks
      {t, 0},                // 13 characters
      {"short", 0},
      {"", 0},                 // an empty line is an empty record
      {t + "  1 2  3 ", 123},  // blanks between digits
      {t + "\t4\t5", 45},
      {t + "    123.5", 124},  // halfway: to the even neighbour
      {t + "    124.5", 124},
      {t + "   124.51", 125},
      {t + "     +125", 125},
      {t + "  126abc ", 126},  // read up to the first other character
      {t + "    1e2  ", 100},
      {t + "    65341", 65341},
      {t + "      12345", 123},        // only characters 14 to 22
      {t + "   4295e6", 32704},        // 4,295,000,000: its low 32 bits
      {"   " + t + "      777", 777},  // leading blanks shift the columns
      {"\t" + t + "      778", 778},
      {t + "      779   ", 779},                // trailing blanks are not part of the record
      {"\"ABC,EFGHIJKLM      321\"junk", 321},  // a quoted record keeps its commas
      // Records of a read block and more: only characters 14 to 22 count.
      {t + "      322" + std::string(300000, '7'), 322},
      {t + "      323" + std::string(300000, ' ') + "x", 323},
      {"\"" + t + "      324" + std::string(300000, '7') + "\"" + std::string(300000, 'j'), 324},
  };
  for (const auto& c : cases) {
    Rotation r;
    test::RotationFile file;
    file.record = [&](std::int32_t i) {
      char line[32];
      std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d", i);
      return i == 1 ? c.record : std::string(line);
    };
    const auto out = r.read(file);
    ASSERT_FALSE(out.error || out.end) << '"' << c.record << '"';
    EXPECT_EQ(r.source(1), c.source) << '"' << c.record << '"';
    EXPECT_EQ(r.source(2), 2) << '"' << c.record << '"';
  }
}

TEST_P(RotationFileTest, CommasSplitALineIntoRecords) {
  Rotation r;
  test::RotationFile file;
  file.records = kSampleCount - 1;  // one line fewer, since the first holds two records
  file.record = [](std::int32_t i) {
    char line[64];
    if (i == 1) return std::string("ABCDEFGHIJKLM        5,ABCDEFGHIJKLM        6");
    std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d", kSampleCount - i);
    return std::string(line);
  };
  ASSERT_FALSE(r.read(file).error);
  EXPECT_EQ(r.source(1), 5);
  EXPECT_EQ(r.source(2), 6);
  EXPECT_EQ(r.source(3), kSampleCount - 2);  // the second line belongs to target 3
  EXPECT_EQ(r.source(kSampleCount), 1);
}

// The reverse of the identity, so that each record is seen to reach its own target.
std::string reverse_record(std::int32_t i) {
  char line[32];
  std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d", kSampleCount + 1 - i);
  return line;
}

TEST_P(RotationFileTest, LineEndsOfEveryKind) {
  for (const std::string end : {"\r\n", "\n", "\r", "\n\r"}) {
    Rotation r;
    std::string text;
    for (std::int32_t i = 1; i <= kSampleCount; ++i) text += reverse_record(i) + end;
    test::write_lines(r.folder.path() / test::rotation_file_name(0), {text}, "");
    ASSERT_FALSE(r.read().error) << end.size();
    for (std::int32_t i = 1; i <= kSampleCount; ++i) {
      ASSERT_EQ(r.source(i), kSampleCount + 1 - i) << end.size() << ' ' << i;
    }
  }
}

// A line end alone takes the other one after it as its pair: LF then CR is one line end, and
// LF then CR LF a line end and an empty record (and the same with CR and LF swapped). Such
// pairs stand among records that are otherwise read in blocks, at every place of a block.
TEST_P(RotationFileTest, LineEndsThatPairWithTheNextByte) {
  for (const std::string end : {"\n", "\r"}) {
    const std::string other = end == "\n" ? "\r" : "\n";
    Rotation r;
    std::string text;
    std::vector<std::int32_t> expected{0};  // expected[i]: the source of target i
    for (std::int32_t k = 1; expected.size() <= static_cast<std::size_t>(kSampleCount); ++k) {
      text += reverse_record(k) + end;
      expected.push_back(kSampleCount + 1 - k);
      if (k % 7 == 3) {
        text += other;  // the pair of the line end: no record
      } else if (k % 11 == 5) {
        text += other + end;  // the pair, then a line end alone: an empty record
        expected.push_back(0);
      }
    }
    test::write_lines(r.folder.path() / test::rotation_file_name(0), {text}, "");
    ASSERT_FALSE(r.read().error) << end.size();
    for (std::int32_t i = 1; i <= kSampleCount; ++i) {
      ASSERT_EQ(r.source(i), expected[i]) << (end == "\n" ? "LF " : "CR ") << i;
    }
  }
}

// Records of many layouts, in short and in long runs, so that records are read in blocks, one
// by one and by the field rule, and the layouts change at every kind of place (the buffer's ends
// included). Each record names a source index that the test knows.
class RecordLayoutsTest : public testing::TestWithParam<std::tuple<RecordBlocks, std::uint32_t>> {
 protected:
  void SetUp() override { test::use_record_way_or_skip(std::get<0>(GetParam())); }
  void TearDown() override { test::use_best_record_way(); }
};

TEST_P(RecordLayoutsTest, RecordsOfEveryLayoutInOneFile) {
  const std::uint32_t longest_run = std::get<1>(GetParam());
  const auto pad = [](std::int32_t index, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*d", width, index);
    return std::string(text);
  };
  const std::string t = "ABCDEFGHIJKLM";
  struct Lines {
    std::string text;
    std::vector<std::int32_t> sources;  // of the records the text holds
  };
  // Each kind writes a line from two random indices j and k.
  const std::function<Lines(std::int32_t, std::int32_t)> kinds[] = {
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + "\r\n", {j}};
      },
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + " xyz\r\n", {j}};
      },  // longer
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + "   \r\n", {j}};
      },  // trailing blanks
      [&](auto j, auto) {
        return Lines{t + pad(j, 8) + "  \r\n", {j}};
      },  // ends in a blank
      [&](auto j, auto) {
        return Lines{"  " + t + pad(j, 9) + "\r\n", {j}};
      },  // leading blanks
      [&](auto j, auto) {
        return Lines{"\"" + t + pad(j, 9) + "\"\r\n", {j}};
      },  // quoted
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + "\n", {j}};
      },
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + "\r", {j}};
      },
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + "\n\r", {j}};
      },
      [&](auto j, auto k) {
        return Lines{t + pad(j, 9) + "," + t + pad(k, 9) + "\r\n", {j, k}};
      },
      [&](auto j, auto) {
        return Lines{t + "\t" + pad(j, 8) + "\r\n", {j}};
      },  // a tab
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + std::string(20, 'z') + "\r\n", {j}};
      },
      // One character more in front: characters 14 to 22 are a blank and the first eight.
      [&](auto j, auto) {
        return Lines{"xABCDEFGHIJKL " + pad(j, 9) + "\r\n", {j / 10}};
      },
      // A comma in a line of the usual length: "ABCD", then "FGHIJKLM" and the nine, whose
      // characters 14 to 17 are the last four of the nine.
      [&](auto, auto k) {
        return Lines{"ABCD,FGHIJKLM" + pad(k, 9) + "\r\n", {0, k % 10000}};
      },
      // A comma in a line of the longer length.
      [&](auto j, auto) {
        return Lines{t + pad(j, 9) + " x,z\r\n", {j, 0}};
      },
      // A blank before the last digit, which the conversion skips.
      [&](auto j, auto) {
        const std::string digits = pad(j, 8);
        return Lines{t + digits.substr(0, 7) + " " + digits.substr(7) + "\r\n", {j}};
      },
      // Leading zeros from character 14 on.
      [&](auto j, auto) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%09d", static_cast<int>(j));
        return Lines{t + digits + "\r\n", {j}};
      },
      // Characters in the body that only the general path takes.
      [&](auto j, auto) {
        return Lines{"ABC+EFG!IJKL(" + pad(j, 9) + "\r\n", {j}};
      },
  };
  std::string text;
  std::vector<std::int32_t> expected{0};  // expected[i]: the source of target i
  std::uint32_t random = 12345;
  const auto next_random = [&] { return (random = random * 1103515245 + 12345) >> 8; };
  while (expected.size() <= static_cast<std::size_t>(kSampleCount)) {
    const auto& kind = kinds[next_random() % std::size(kinds)];
    for (auto run = 1 + next_random() % longest_run; run > 0; --run) {
      const auto j = static_cast<std::int32_t>(next_random() % kSampleCount) + 1;
      const auto k = static_cast<std::int32_t>(next_random() % kSampleCount) + 1;
      const Lines lines = kind(j, k);
      text += lines.text;
      expected.insert(expected.end(), lines.sources.begin(), lines.sources.end());
    }
  }
  Rotation r;
  test::write_lines(r.folder.path() / test::rotation_file_name(0), {text}, "");
  ASSERT_FALSE(r.read().error);
  for (std::int32_t i = 1; i <= kSampleCount; ++i) ASSERT_EQ(r.source(i), expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(RunsOfUpTo, RecordLayoutsTest,
                         testing::Combine(testing::ValuesIn(test::kRecordWays),
                                          testing::Values(40, 3000)),
                         [](const auto& test) {
                           return test::way_name(std::get<0>(test.param)) +
                                  std::to_string(std::get<1>(test.param));
                         });

// A Ctrl-Z ends the file wherever it stands, also inside a record or just after one (where it
// is the byte after a line end alone), in the middle of a read block and at its first byte,
// among records of 24 and of 23 bytes (CR LF and LF): nothing behind it is read, although
// every record there is whole.
TEST_P(RotationFileTest, CtrlZEndsTheFile) {
  for (const std::string line_end : {"\r\n", "\n"}) {
    const std::size_t length = 22 + line_end.size();
    struct Case {
      const char* what;
      std::size_t offset;  // of the Ctrl-Z
      std::int32_t last;   // the last record read, the one the Ctrl-Z cuts short included
      std::int64_t last_source;
    };
    const auto at = [&](std::int32_t record, std::size_t character) {
      return static_cast<std::size_t>(record - 1) * length + character - 1;
    };
    const std::size_t block = 1 << 18;
    const Case cases[] = {
        {"inside the index", at(5000, 21), 5000, 50},  // "     50" of "     5000"
        {"inside the body", at(5000, 6), 5000, 0},     // "targe": no characters 14 to 22
        {"right after a record", at(5001, 1), 5000, 5000},
        {"in place of the line end", at(5000, 23), 5000, 5000},
        // The record there holds at most 16 characters: no digit of its index.
        {"at the second block's first byte", block, static_cast<std::int32_t>(block / length) + 1,
         0},
        {"after the last record", at(kSampleCount + 1, 1), kSampleCount, kSampleCount},
    };
    for (const auto& c : cases) {
      const std::string what = c.what + (" with " + std::to_string(line_end.size()));
      Rotation r;
      std::string text;
      for (std::int32_t i = 1; i <= kSampleCount + 1000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "target%07d%9d", i, i);
        text += line + line_end;
      }
      text[c.offset] = '\x1a';
      test::write_lines(r.folder.path() / test::rotation_file_name(0), {text}, "");
      const auto out = r.read();
      if (c.last == kSampleCount) {
        EXPECT_FALSE(out.error || out.end) << what;
      } else {
        EXPECT_EQ(out.error, console::kInputPastEnd) << what;
        EXPECT_EQ(out.statement, 776) << what;
        EXPECT_EQ(out.label, 210) << what;
        EXPECT_EQ(r.st->rotated_gain_table[c.last + 1], 0.0) << what;
      }
      EXPECT_EQ(r.source(c.last - 1), c.last - 1) << what;
      EXPECT_EQ(r.source(c.last), c.last_source) << what;
    }
  }
}

TEST_P(RotationFileTest, RecordCountAndIndexRange) {
  struct Case {
    const char* what;
    std::int32_t records;
    std::string bad_index;  // for target 100
    std::optional<int> error;
    int statement;
    double label;
  };
  const Case cases[] = {
      {"65,342 records: the extra one is not read", kSampleCount + 1, "", {}, 779, 210},
      {"65,340 records", kSampleCount - 1, "", console::kInputPastEnd, 776, 210},
      {"index -1", kSampleCount, "       -1", console::kSubscriptOutOfRange, 779, 210},
      {"index 65342", kSampleCount, "    65342", console::kSubscriptOutOfRange, 779, 210},
      {"index 70000", kSampleCount, "    70000", console::kSubscriptOutOfRange, 779, 210},
      {"beyond 64 bits", kSampleCount, "     1e30", console::kSubscriptOutOfRange, 779, 210},
      {"4,294,967,000: low 32 bits -296", kSampleCount, "4294967e3", console::kSubscriptOutOfRange,
       779, 210},
  };
  for (const auto& c : cases) {
    Rotation r;
    test::RotationFile file;
    file.records = c.records;
    file.index_text = [&](std::int32_t i) {
      char text[16];
      std::snprintf(text, sizeof text, "%9d", i);
      return i == 100 && !c.bad_index.empty() ? c.bad_index : std::string(text);
    };
    const auto out = r.read(file);
    EXPECT_EQ(out.error, c.error) << c.what;
    EXPECT_EQ(out.statement, c.statement) << c.what;
    EXPECT_EQ(out.label, c.label) << c.what;
    if (c.error == console::kSubscriptOutOfRange) {
      EXPECT_EQ(r.source(99), 99) << c.what;  // the records before it were copied
      EXPECT_EQ(r.st->rotated_gain_table[100], 0.0) << c.what;
    }
  }
}

TEST_P(RotationFileTest, MissingFileIsFileNotFoundAtTheOpening) {
  Rotation r;
  const auto out = r.read(5);
  EXPECT_EQ(out.error, console::kFileNotFound);
  EXPECT_EQ(out.statement, 774);
  EXPECT_EQ(out.label, 200);
}

TEST_P(RotationFileTest, CloseRequestEndsTheReadingBetweenRecords) {
  Rotation r;
  test::write_rotation_file(r.folder.path(), 0);
  r.h.con.keyboard().request_close();
  const auto out = r.read();
  EXPECT_EQ(out.end, 0);
  EXPECT_EQ(r.st->rotated_gain_table[1], 0.0);
  EXPECT_FALSE(r.h.con.files().is_open(1));
}

// A close request that comes while the file is read (here with the second read of the file)
// ends the reading at the next record: the records read until then are copied, no other.
TEST_P(RotationFileTest, CloseRequestWhileReading) {
  class ClosingReads : public console::FileSystem {
   public:
    explicit ClosingReads(console::Console& con) : con_(con) {}
    long read(int fd, char* buffer, std::size_t size) override {
      if (++reads_ == 2) con_.keyboard().request_close();
      return FileSystem::read(fd, buffer, size);
    }

   private:
    console::Console& con_;
    int reads_ = 0;
  };
  Rotation r;
  test::write_rotation_file(r.folder.path(), 0);
  ClosingReads fs(r.h.con);
  r.h.con.files().use_file_system(&fs);
  const auto out = r.read();
  r.h.con.files().use_file_system(nullptr);
  EXPECT_EQ(out.end, 0);
  std::int32_t copied = 0;
  while (copied < kSampleCount && r.source(copied + 1) == copied + 1) ++copied;
  EXPECT_GT(copied, (1 << 18) / 24);  // the records of the first block at least
  EXPECT_LT(copied, kSampleCount);
  for (std::int32_t i = copied + 1; i <= kSampleCount; ++i) {
    ASSERT_EQ(r.st->rotated_gain_table[i], 0.0) << i;
  }
}

// The file of an alpha read ahead while another one is computed: the hint neither fails nor
// waits, whatever stands under the name, and the reading of that alpha later meets whatever
// stands there then, with exactly the outcome it has without the hint.
TEST(ReadAheadTest, TheReadingLaterFailsAsItWouldHaveWithoutIt) {
  using Step = std::function<void(Rotation&)>;
  const auto file_path = [](Rotation& r) { return r.folder.path() / test::rotation_file_name(0); };
  const Step nothing = [](Rotation&) {};
  const Step identity = [](Rotation& r) { test::write_rotation_file(r.folder.path(), 0); };
  struct Case {
    const char* what;
    Step before, between;  // the hint comes between them
    std::optional<int> error;
    int statement;
    double label;
  };
  const Case cases[] = {
      {"no file", nothing, nothing, console::kFileNotFound, 774, 200},
      {"removed after the hint", identity,
       [&](Rotation& r) { std::filesystem::remove(file_path(r)); }, console::kFileNotFound, 774,
       200},
      {"cut short after the hint", identity,
       [](Rotation& r) {
         test::RotationFile short_file;
         short_file.records = kSampleCount - 1;
         test::write_rotation_file(r.folder.path(), 0, short_file);
       },
       console::kInputPastEnd, 776, 210},
      {"an index outside after the hint", identity,
       [](Rotation& r) {
         test::RotationFile bad;
         bad.record = [](std::int32_t i) {
           char line[32];
           std::snprintf(line, sizeof line, "ABCDEFGHIJKLM%9d", i == 100 ? 70000 : i);
           return std::string(line);
         };
         test::write_rotation_file(r.folder.path(), 0, bad);
       },
       console::kSubscriptOutOfRange, 779, 210},
      {"written after the hint", nothing, identity, {}, 779, 210},
      {"empty", [&](Rotation& r) { test::write_lines(file_path(r), {}, ""); }, nothing,
       console::kInputPastEnd, 776, 210},
      // Whatever the opening gives for a folder, the hint changes nothing of it.
      {"a folder", [&](Rotation& r) { std::filesystem::create_directory(file_path(r)); }, nothing,
       console::kPermissionDenied, 774, 200},
  };
  for (const auto& c : cases) {
    std::optional<test::Outcome> outcomes[2];
    for (const bool hinted : {false, true}) {
      Rotation r;
      c.before(r);
      if (hinted) read_ahead_rotation_file(0);
      c.between(r);
      outcomes[hinted] = r.read();
      if (!c.error) {
        for (std::int32_t i = 1; i <= kSampleCount; ++i) ASSERT_EQ(r.source(i), i) << c.what;
      }
    }
    for (const auto& out : outcomes) {
      EXPECT_EQ(out->error, c.error) << c.what;
      EXPECT_EQ(out->statement, c.statement) << c.what;
      EXPECT_EQ(out->label, c.label) << c.what;
      EXPECT_FALSE(out->end) << c.what;
    }
  }
}

// A FIFO under the name, which nothing writes: opening it to read would wait for a writer.
TEST(ReadAheadTest, AFifoIsNotWaitedFor) {
  test::TempFolder folder;
  test::WorkingDirectory cwd(folder.path());
  ASSERT_EQ(::mkfifo(test::rotation_file_name(0).c_str(), 0600), 0);
  read_ahead_rotation_file(0);  // returns at once
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path() / test::rotation_file_name(0)));
}

TEST(SourceIndexTest, RoundsHalfToEvenThroughALowWord) {
  EXPECT_EQ(source_index("0.5"), 0);
  EXPECT_EQ(source_index("1.5"), 2);
  EXPECT_EQ(source_index("2.5"), 2);
  EXPECT_EQ(source_index("-2.5"), -2);
  EXPECT_EQ(source_index("2147483648"), INT32_MIN);  // 2^31
  EXPECT_EQ(source_index("4294967301"), 5);          // 2^32 + 5
}

}  // namespace
}  // namespace kova::pattern
