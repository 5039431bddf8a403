// Writers of far-field tables and rotation files for tests, and a temporary working folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "pattern/rotation_file.hpp"

namespace kova::test {

// (pi/180)^2 as a double: the linear gain of a 0 dBi sample.
inline constexpr double kStepArea = 0.00030461741978670857;

// How a piece of program logic ended: by returning, by ending the program (its exit code), or
// with a run-time error, and the statement line and error label the console held then.
struct Outcome {
  std::optional<int> end;
  std::optional<int> error;
  int statement = 0;
  double label = 0;
};
Outcome run_until_error(console::Console& con, const std::function<void(console::Console&)>& logic);

// A folder of its own under the system's temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The folder of the program and of the data the build writes beside it (the 91 rotation
// files, example_ff_table.txt): $KOVA_RUN_DIR, or the build's own when it is not set.
std::filesystem::path run_folder();

// Makes a folder the working directory while it lives (the rotation files are looked for
// there), and restores the previous one.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A far-field table in the reader's layout: 9 header lines, then 181 blocks (block 0 is theta
// 180, the nadir) of 3 header lines and 361 data lines (line k is azimuth k). A data line holds
// the azimuth right-aligned in columns 1-3 and, from column 26, the gain text.
struct FarFieldTable {
  // The gain in dBi of azimuth phi and polar angle theta, written with `decimals` decimals
  // right-aligned in columns 26 .. 25 + `gain_width` (10: up to column 35; 7: the line ends in
  // column 32), with a decimal comma instead of the point when `decimal_comma`.
  std::function<double(int phi, int theta)> gain_db = [](int, int) { return 0.0; };
  int decimals = 2;
  int gain_width = 10;
  bool decimal_comma = false;
  // When set, the whole text from column 26 to the line's end (may be empty), in place of the
  // formatted gain.
  std::function<std::string(int phi, int theta)> gain_text;
  // A block (0 = the first) that holds one data line too many: every later line shifts.
  int extra_line_in_block = -1;
  // Lines of any content after the table, which the reader never reaches.
  int trailing_lines = 0;
  // Keeps only the first lines of the file (a table that runs out).
  std::size_t keep_lines = static_cast<std::size_t>(-1);
};

// The file lines of a table (1-based file line n is element n - 1), without line ends.
std::vector<std::string> far_field_table_lines(const FarFieldTable& table = {});
// The lines, each ended by `line_end`.
void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                 const std::string& line_end = "\r\n");
void write_far_field_table(const std::filesystem::path& file, const FarFieldTable& table = {});

// A rotation file: one record per line, each ended by CR LF.
struct RotationFile {
  // Characters 14 to 22 of the record of target sample i; by default sample i itself, which
  // makes the file the identity.
  std::function<std::string(std::int32_t i)> index_text;
  // When set, the whole line of target i in place of 13 characters and index_text(i).
  std::function<std::string(std::int32_t i)> record;
  std::int32_t records = 65341;
};

// The rotation file of `alpha` written into `folder`, under the name the program looks for.
void write_rotation_file(const std::filesystem::path& folder, int alpha,
                         const RotationFile& file = {});
using pattern::rotation_file_name;

}  // namespace kova::test
