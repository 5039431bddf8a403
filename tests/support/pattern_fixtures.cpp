/*
 * Builds test fixtures for the pattern reader. far_field_table_lines lays out a table from a
 * FarFieldTable's settings, formatting each data line through data_line, and write_lines or
 * write_far_field_table puts it on disk. write_rotation_file writes CR LF records under the name
 * the program looks up. TempFolder and WorkingDirectory are scope guards whose destructors undo
 * their setup without throwing, and run_until_error runs logic and records how it ended.
 */
#include "support/pattern_fixtures.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/run.hpp"

namespace kova::test {

namespace fs = std::filesystem;

Outcome run_until_error(console::Console& con,
                        const std::function<void(console::Console&)>& logic) {
  Outcome out;
  try {
    // run_logic turns a ProgramEnd into the exit code, so only a RuntimeError reaches the catch
    // below, and its number is kept instead of an end.
    out.end = run_logic(con, logic);
  } catch (const console::RuntimeError& e) {
    out.error = e.number;
  }
  // Read after either ending, so these are the statement line and label in force when the logic
  // stopped.
  out.statement = con.statement_line();
  out.label = con.last_error_label();
  return out;
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "kova-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the string's own buffer receives the unique name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

fs::path run_folder() {
  if (const char* folder = std::getenv("KOVA_RUN_DIR")) return folder;
  return KOVA_RUN_DIR;
}

WorkingDirectory::WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
  fs::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

namespace {

std::string data_line(const FarFieldTable& table, int phi, int theta) {
  char head[32];
  // The azimuth in 3 columns and the elevation in 8 fill 11 characters; theta 180 prints as -90.0.
  std::snprintf(head, sizeof head, "%3d%8.1f", phi, 90.0 - theta);
  std::string line = head;
  line.resize(25, ' ');  // the columns up to 25 are not read
  if (table.gain_text) return line + table.gain_text(phi, theta);
  char gain[64];
  std::snprintf(gain, sizeof gain, "%*.*f", table.gain_width, table.decimals,
                table.gain_db(phi, theta));
  std::string text = gain;
  if (table.decimal_comma) {
    for (char& c : text) {
      if (c == '.') c = ',';
    }
  }
  return line + text;
}

}  // namespace

std::vector<std::string> far_field_table_lines(const FarFieldTable& table) {
  std::vector<std::string> lines;
  // 9 header lines plus 181 blocks of 3 header lines and 361 data lines gives 65893, with room for
  // one extra line and the trailing ones.
  lines.reserve(65893 + 1 + static_cast<std::size_t>(table.trailing_lines));
  lines.push_back("Test far-field table");
  for (int n = 2; n <= 9; ++n) lines.push_back("header line " + std::to_string(n));
  for (int block = 0; block <= 180; ++block) {
    const int theta = 180 - block;
    lines.push_back("");
    lines.push_back("Elevation = " + std::to_string(90 - theta) + " deg.");
    lines.push_back(" Az    El           Tot dB");
    for (int phi = 0; phi <= 360; ++phi) lines.push_back(data_line(table, phi, theta));
    // Repeats azimuth 360, so every later line sits one further down than the reader expects.
    if (block == table.extra_line_in_block) lines.push_back(data_line(table, 360, theta));
  }
  for (int n = 1; n <= table.trailing_lines; ++n) lines.push_back("trailing line, not read");
  // keep_lines defaults to the largest size_t, so nothing is cut unless a test asks for it.
  if (lines.size() > table.keep_lines) lines.resize(table.keep_lines);
  return lines;
}

void write_lines(const fs::path& file, const std::vector<std::string>& lines,
                 const std::string& line_end) {
  std::string text;
  for (const auto& line : lines) text += line + line_end;
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void write_far_field_table(const fs::path& file, const FarFieldTable& table) {
  write_lines(file, far_field_table_lines(table));
}

void write_rotation_file(const fs::path& folder, int alpha, const RotationFile& file) {
  std::string text;
  // A default record is 13 + 9 characters plus CR LF, 24 bytes.
  text.reserve(static_cast<std::size_t>(file.records) * 24);
  char line[64];
  for (std::int32_t i = 1; i <= file.records; ++i) {
    if (file.record) {
      text += file.record(i);
    } else {
      std::snprintf(line, sizeof line, "target%07d", i);  // 13 characters
      text += line;
      if (file.index_text) {
        text += file.index_text(i);
      } else {
        // Right-aligned in 9 columns, the index fills characters 14 to 22.
        std::snprintf(line, sizeof line, "%9d", i);
        text += line;
      }
    }
    text += "\r\n";
  }
  std::ofstream out(folder / rotation_file_name(static_cast<std::int16_t>(alpha)),
                    std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write a rotation file into " + folder.string());
}

}  // namespace kova::test
