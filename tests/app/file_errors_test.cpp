// Failures of the input files, answered by the error handler, run end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "app/run_program.hpp"
#include "console/headless.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/screen_text.hpp"

namespace kova::test {
namespace {

using console::HeadlessConsole;
using console::Screen;

class FileErrorsTest : public ::testing::Test {
 protected:
  Ended run(std::string_view keys) { return run_program(folder.path(), h, keys); }
  // The screen at the last wait for a key.
  Screen last() const { return h.host.frames().back().screen; }
  void write_table(const FarFieldTable& table = {}) {
    write_far_field_table(folder.path() / "t.txt", table);
  }

  TempFolder folder;
  HeadlessConsole h;
};

TEST_F(FileErrorsTest, MissingTableIsAskedForAgainEachTime) {
  EXPECT_EQ(run("120\r290\rnone.txt\rknone.txt\rk"), kKeysRanOut);
  // The first refusal stands under the name prompt of the opening dialogue.
  const Screen first = first_showing(h.host, " The FF Table file has not been found!");
  EXPECT_EQ(row(first, 6), " Enter FFTab's file name  _ _ _ .txt? none.txt");
  EXPECT_EQ(row(first, 7), "");
  EXPECT_EQ(row(first, 8), " The FF Table file has not been found!");
  EXPECT_EQ(colors(first, 8, 3), "CCC");
  EXPECT_EQ(row(first, 10), " Press any key to continue!");
  // Then, and after the same failure again, the name prompt on row 1 of a cleared screen.
  const Screen again = last();
  EXPECT_EQ(row(again, 1), " Enter FFTab's file name  _ _ _ .txt?");
  EXPECT_EQ(row(again, 2), "");
  EXPECT_EQ(colors(again, 1, 3), "777");
  EXPECT_EQ(h.host.beeps().size(), 2u);
}

TEST_F(FileErrorsTest, TemperaturesAreKeptAfterTheNameIsAskedAgain) {
  write_table();
  write_rotation_file(folder.path(), 0);
  EXPECT_EQ(run("120\r290\rnone\rkt.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 8), " Enter # =>?");  // the menu
  write_rotation_file(folder.path(), 5);
  HeadlessConsole page;
  EXPECT_EQ(run_program(folder.path(), page, "120\r290\rnone\rkt.txt\r4\r5\r"), kKeysRanOut);
  EXPECT_EQ(row(page.con.snapshot(), 3),
            "  T_sky =  120.00 K                                        T_earth =  290.00 K");
}

TEST_F(FileErrorsTest, ShortTablesEndWithTheGenericErrorLine) {
  const struct {
    std::size_t lines;
    const char* error;
  } cases[] = {
      {0, "Error 62 at line 273"},
      {11, "Error 62 at line 273"},
      {12, "Error 62 at line 275"},
      {13, "Error 62 at line 278"},
  };
  for (const auto& c : cases) {
    FarFieldTable short_table;
    short_table.keep_lines = c.lines;
    write_far_field_table(folder.path() / "short.txt", short_table);
    HeadlessConsole run_;
    // The key at the error line ends the program.
    EXPECT_EQ(run_program(folder.path(), run_, "1\r1\rshort.txt\rk"), kEndedByItself) << c.lines;
    const Screen s = run_.host.frames().back().screen;
    EXPECT_EQ(row(s, 6), " Enter FFTab's file name  _ _ _ .txt? short.txt") << c.lines;
    EXPECT_EQ(row(s, 7), c.error) << c.lines;
    EXPECT_EQ(row(s, 9), " Press any key to close the windows!");
    EXPECT_TRUE(run_.host.beeps().empty());
  }
}

TEST_F(FileErrorsTest, TableRunningOutInItsBlocksEndsThroughTheEndPrompt) {
  FarFieldTable table;
  table.keep_lines = 40000;
  write_table(table);
  EXPECT_EQ(run("1\r1\rt.txt\rk"), kEndedByItself);
  const Screen s = last();
  EXPECT_EQ(row(s, 13), " The FF Table file is not in accordance with the right format");
  EXPECT_EQ(row(s, 14), " (number of lines and/or content of lines).");
  EXPECT_EQ(row(s, 16), " Please close the program window ...");
  EXPECT_EQ(row(s, 25), "Press any key to continue");
}

TEST_F(FileErrorsTest, MissingAndShortRotationFilesNameTheirAlpha) {
  write_table();
  // Alpha 0 is computed before the menu: its file is missing.
  EXPECT_EQ(run("1\r1\rt.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 11), " please, wait ...");
  EXPECT_EQ(row(last(), 12), "");
  EXPECT_EQ(row(last(), 13), " The Matrix file for alpha = 0 degrees has not been found!");
  EXPECT_EQ(row(last(), 25), "Press any key to continue");

  write_rotation_file(folder.path(), 0);
  RotationFile short_file;
  short_file.records = 65340;
  write_rotation_file(folder.path(), 1, short_file);
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"1\r1\rt.txt\r4\r1\r", " The Matrix file for alpha = 1 degree is incomplete!"},
      {"1\r1\rt.txt\r4\r2\r", " The Matrix file for alpha = 2 degrees has not been found!"},
  };
  for (const auto& c : cases) {
    HeadlessConsole run_;
    EXPECT_EQ(run_program(folder.path(), run_, c.keys), kKeysRanOut) << c.message;
    const Screen s = run_.host.frames().back().screen;
    // Under the summary, the header and nothing else: the row was never printed.
    EXPECT_EQ(row(s, 5), "");
    EXPECT_EQ(row(s, 6), c.message);
    EXPECT_EQ(row(s, 8), " Please close the program window ...");
  }
}

TEST_F(FileErrorsTest, RotationIndexOutsideTheTablesIsError9At779) {
  write_table();
  write_rotation_file(folder.path(), 0);
  RotationFile bad;
  bad.index_text = [](std::int32_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "%9d", i == 500 ? 70000 : i);
    return std::string(text);
  };
  write_rotation_file(folder.path(), 7, bad);
  EXPECT_EQ(run("1\r1\rt.txt\r4\r7\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 5), "Error 9 at line 779");
  EXPECT_EQ(row(last(), 7), " Press any key to close the windows!");
}

TEST_F(FileErrorsTest, ZeroTemperaturesWithALosslessPatternFailAtTheFirstPageRow) {
  write_table();  // 0 dBi everywhere: Avg_Gain above 0.999, T_total = T_pattern = 0
  write_rotation_file(folder.path(), 0);
  EXPECT_EQ(run("\r\rt.txt\r4\r0\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 4).substr(0, 13), " Alpha (deg.)");
  EXPECT_EQ(row(last(), 5), "Error 5 at line 754");
}

TEST_F(FileErrorsTest, RotationWithoutAnyIndexFailsInTheRowFromColumn19) {
  write_table();
  RotationFile empty;
  empty.index_text = [](std::int32_t) { return std::string(9, ' '); };
  write_rotation_file(folder.path(), 0, empty);
  EXPECT_EQ(run("1\r1\rt.txt\r"), kKeysRanOut);
  const Screen s = last();
  int r = 1;
  while (r < 24 && row(s, r).find("Error") == std::string::npos) ++r;
  EXPECT_EQ(s.row_text(r).substr(0, 18), "       0          ");
  EXPECT_EQ(test::rtrim(s.row_text(r).substr(18)), "Error 5 at line 760");
}

// A file system whose reads of one file fail after some of them succeeded. Reads deliver at
// most `chunk` bytes, so that a failure can be placed within the first lines of a file.
class FailingReads : public console::FileSystem {
 public:
  FailingReads(std::string name_part, int good_reads, int error, std::size_t chunk)
      : name_part_(std::move(name_part)), good_(good_reads), error_(error), chunk_(chunk) {}
  int open_read(const std::string& path) override {
    const int fd = FileSystem::open_read(path);
    if (path.find(name_part_) != std::string::npos) failing_fd_ = fd;
    return fd;
  }
  long read(int fd, char* buffer, std::size_t size) override {
    if (fd != failing_fd_) return FileSystem::read(fd, buffer, size);
    if (good_-- <= 0) return -error_;
    return FileSystem::read(fd, buffer, std::min(size, chunk_));
  }

 private:
  std::string name_part_;
  int good_;
  int error_;
  std::size_t chunk_;
  int failing_fd_ = -1;
};

TEST_F(FileErrorsTest, RefusedAndFailingReadsOfTheTable) {
  write_table();
  // A read refused within the first lines counts as a table that cannot be opened.
  FailingReads refused("t.txt", 1, EACCES, 100);
  h.con.files().use_file_system(&refused);
  EXPECT_EQ(run("1\r1\rt.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 8), " The FF Table file has not been found!");

  const struct {
    int good_reads;
    const char* error;
  } cases[] = {
      {1, "Error 75 at line 273"},   // while skipping the first 12 lines
      {40, "Error 75 at line 314"},  // within the data lines of pass 2
  };
  for (const auto& c : cases) {
    HeadlessConsole run_;
    FailingReads failing("t.txt", c.good_reads, EIO, 100);
    run_.con.files().use_file_system(&failing);
    EXPECT_EQ(run_program(folder.path(), run_, "1\r1\rt.txt\r"), kKeysRanOut) << c.error;
    bool shown = false;
    const Screen s = run_.host.frames().back().screen;
    for (int r = 1; r <= 24; ++r) shown = shown || row(s, r) == c.error;
    EXPECT_TRUE(shown) << c.error;
  }
}

TEST_F(FileErrorsTest, FailingReadOfARotationFile) {
  write_table();
  write_rotation_file(folder.path(), 0);
  FailingReads failing("_00_", 1, EIO, 1 << 16);
  h.con.files().use_file_system(&failing);
  EXPECT_EQ(run("1\r1\rt.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 12), "Error 75 at line 776");
}

// What cannot be read to its end or would wait for ever is "device unavailable" at the opening:
// a FIFO, a device or a socket as the table, a FIFO as a rotation file.
TEST_F(FileErrorsTest, FifosAndDevicesAreDeviceUnavailableAtTheirOpening) {
  ASSERT_EQ(::mkfifo((folder.path() / "fifo.txt").c_str(), 0600), 0);
  for (const char* name : {"fifo.txt", "/dev/zero", "/dev/tty"}) {
    HeadlessConsole run_;
    EXPECT_EQ(run_program(folder.path(), run_, std::string("1\r1\r") + name + "\r"), kKeysRanOut)
        << name;
    const Screen s = run_.host.frames().back().screen;
    EXPECT_EQ(row(s, 7), "Error 68 at line 270") << name;
    EXPECT_EQ(row(s, 9), " Press any key to close the windows!") << name;
  }

  write_table();
  std::filesystem::rename(folder.path() / "fifo.txt", folder.path() / rotation_file_name(0));
  EXPECT_EQ(run("1\r1\rt.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 12), "Error 68 at line 774");
}

TEST_F(FileErrorsTest, ATableNameBeyondAsciiOpensItsUtf8Name) {
  write_far_field_table(folder.path() / "tabl\xC3\xA9.txt");
  write_rotation_file(folder.path(), 0);
  EXPECT_EQ(run("1\r1\rtabl\x82.txt\r"), kKeysRanOut);
  EXPECT_EQ(row(last(), 8), " Enter # =>?");  // the menu: the table was read
  EXPECT_EQ(h.host.titles().back(), "KOVA v3.06         FFTab: tabl\x82.txt");
}

}  // namespace
}  // namespace kova::test
