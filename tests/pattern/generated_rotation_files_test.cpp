// The 91 rotation files that the build writes next to the program, read back as the program
// reads them, against the geometry of the tilt: the beam raised from the horizon at azimuth 0
// to elevation alpha, about the axis through azimuths 90 and 270.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/headless.hpp"
#include "pattern/record_blocks.hpp"
#include "pattern/rotation_file.hpp"
#include "support/each_record_way.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::pattern {
namespace {

TEST(GeneratedRotationFilesTest, TiltTheBeamToElevationAlpha) {
  console::HeadlessConsole h;
  test::WorkingDirectory cwd(test::run_folder());
  auto st = std::make_unique<PatternState>();
  // linear[j] = j, so each target value names its source sample.
  for (std::int32_t j = 1; j <= kSampleCount; ++j) st->linear_gain_table[j] = j;
  const auto source = [&](int phi, int theta) {
    return static_cast<std::int32_t>(st->rotated_gain_table[sample_index(phi, theta)]);
  };
  for (std::int16_t alpha = 0; alpha <= 90; ++alpha) {
    const auto out = test::run_until_error(h.con, [&](console::Console& con) {
      read_rotation_file(con, alpha, st->linear_gain_table, st->rotated_gain_table);
    });
    ASSERT_FALSE(out.error || out.end) << alpha;
    for (std::int32_t i = 1; i <= kSampleCount; ++i) {
      ASSERT_GE(st->rotated_gain_table[i], 1) << alpha << " " << i;
      if (alpha == 0) {
        ASSERT_EQ(st->rotated_gain_table[i], i);
      }
    }
    // The beam, on the horizon at azimuth 0, now stands at elevation alpha (theta 90 - alpha).
    EXPECT_EQ(source(0, 90 - alpha), sample_index(0, 90)) << alpha;
    // The axis of the tilt stays where it is.
    EXPECT_EQ(source(90, 90), sample_index(90, 90)) << alpha;
    EXPECT_EQ(source(270, 90), sample_index(270, 90)) << alpha;
    if (alpha == 0) continue;
    // The zenith shows what stood alpha below it towards azimuth 0, the nadir what stood
    // alpha above it towards azimuth 180; at the poles every azimuth is the same direction.
    for (int phi : {0, 45, 180, 360}) {
      EXPECT_EQ(source(phi, 0), sample_index(0, alpha)) << alpha;
      EXPECT_EQ(source(phi, 180), sample_index(180, 180 - alpha)) << alpha;
    }
  }
}

// The generated files with their CR LF changed into every other line end the field rule takes,
// read in each way this processor has: the same table, to the last bit, as the files as they
// are read one by one.
class GeneratedRotationFilesWayTest : public test::EachRecordWay {};

INSTANTIATE_TEST_SUITE_P(Ways, GeneratedRotationFilesWayTest, testing::ValuesIn(test::kRecordWays),
                         test::WayName{});

TEST_P(GeneratedRotationFilesWayTest, EveryLineEndGivesTheSameTable) {
  console::HeadlessConsole h;
  test::TempFolder folder;
  test::WorkingDirectory cwd(folder.path());
  auto st = std::make_unique<PatternState>();
  for (std::int32_t j = 1; j <= kSampleCount; ++j) st->linear_gain_table[j] = j + 0.25;
  const auto read = [&] {
    const auto out = test::run_until_error(h.con, [&](console::Console& con) {
      read_rotation_file(con, 0, st->linear_gain_table, st->rotated_gain_table);
    });
    EXPECT_FALSE(out.error || out.end);
    return std::vector<double>(st->rotated_gain_table.data(),
                               st->rotated_gain_table.data() + kSampleCount + 1);
  };
  for (const int alpha : {0, 1, 37, 90}) {
    std::ifstream in(test::run_folder() / test::rotation_file_name(alpha), std::ios::binary);
    const std::string crlf{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(crlf.empty()) << alpha;
    const auto write = [&](const std::string& line_end) {
      std::string text;
      for (std::size_t k = 0; k < crlf.size(); ++k) {
        if (crlf[k] == '\r' && k + 1 < crlf.size() && crlf[k + 1] == '\n') {
          text += line_end;
          ++k;
        } else {
          text += crlf[k];
        }
      }
      test::write_lines(folder.path() / test::rotation_file_name(0), {text}, "");
    };
    write("\r\n");
    ASSERT_TRUE(use_record_blocks(RecordBlocks::kNone));
    const std::vector<double> expected = read();
    ASSERT_TRUE(use_record_blocks(way()));
    for (const std::string line_end : {"\r\n", "\n", "\n\r", "\r"}) {
      write(line_end);
      EXPECT_TRUE(read() == expected) << alpha << " " << line_end.size();
    }
  }
}

}  // namespace
}  // namespace kova::pattern
