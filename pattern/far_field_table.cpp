#include "pattern/far_field_table.hpp"

#include <cmath>
#include <cstdint>

#include "console/dialogue.hpp"
#include "console/pi.hpp"
#include "pattern/parse_number.hpp"
#include "pattern/text_ops.hpp"

namespace kova::pattern {

using console::Console;
using console::fatal_end;
using console::kPi;

namespace {

// Statement line numbers of the reader's file operations, as the generic error line shows them.
namespace line {
constexpr int kOpenPass1 = 270;
constexpr int kSkipPass1 = 273;  // file lines 1 to 12
constexpr int kLine13 = 275;
constexpr int kLine14 = 278;
constexpr int kOpenPass2 = 297;
constexpr int kSkipPass2 = 299;  // the file header
constexpr int kBlockHeader1 = 310;
constexpr int kBlockHeader2 = 311;
constexpr int kBlockHeader3 = 312;
constexpr int kDataLine = 314;
}  // namespace line

constexpr int kFile = 1;

// A data line's gain stands in columns 26 to 35; nothing of a line beyond them is looked at, so
// nothing beyond them is kept.
constexpr std::size_t kGainPosition = 26;
constexpr std::size_t kGainLength = 10;
constexpr std::size_t kLineKept = kGainPosition + kGainLength - 1;

void comma_note(Console& con) {
  con.end_line();
  con.set_color(console::kLightBlue);
  con.print_line(" Replacing commas by dots, please wait a little more!");
  con.set_color(console::kLightGrey);
  con.end_line();
}

// The gain text of a data line, columns 26 to 35, with a decimal comma at its 5th or 8th
// character turned into a point. The fix keeps the characters before the comma and appends
// the last two characters of the text, which are the decimals only when the comma is the
// third character from the end.
std::string gain_text(Console& con, std::string_view data_line, bool first_data_line) {
  std::string gain(mid(data_line, kGainPosition, kGainLength));
  const auto comma = static_cast<std::int16_t>(find_char(gain, ','));
  if (comma == 5) {
    if (first_data_line) comma_note(con);
    gain = std::string(left(gain, 4)) + "." + std::string(right(gain, 2));
  }
  if (comma == 8) {
    if (first_data_line) comma_note(con);
    gain = std::string(left(gain, 7)) + "." + std::string(right(gain, 2));
  }
  return gain;
}

[[noreturn]] void wrong_format(Console& con) {
  fatal_end(con, {{" The FF Table file is not in accordance with the right format"},
                  {" (number of lines and/or content of lines)."}});
}

// Pass 1: the first two data lines, file lines 13 and 14, must name azimuths 1 degree apart.
void check_resolution(Console& con, const std::string& name) {
  auto& files = con.files();
  std::string text;
  files.close(kFile);
  con.record_error_label(label::kTable);
  con.statement(line::kOpenPass1);
  files.open_input(kFile, name);
  con.statement(line::kSkipPass1);
  for (std::int16_t n = 1; n <= 12; ++n) files.line_input(kFile, text, kLineKept);
  con.statement(line::kLine13);
  files.line_input(kFile, text, kLineKept);
  const float first = parse_number<float>(left(text, 3));
  con.statement(line::kLine14);
  files.line_input(kFile, text, kLineKept);
  const float second = parse_number<float>(left(text, 3));
  // Extended precision holds the difference of two singles of this size exactly.
  if (static_cast<long double>(second) - static_cast<long double>(first) != 1) {
    fatal_end(con, {{" The FF Table must be of 1 deg. resolution but is not!"}});
  }
  files.close(kFile);
}

}  // namespace

void read_far_field_table(Console& con, const std::string& table_file_name, PatternState& st) {
  check_resolution(con, table_file_name);
  con.set_window_title("KOVA v3.06" + std::string(9, ' ') + "FFTab: " + table_file_name);
  con.delay_seconds(2);

  // Pass 2. The label of the first opening stays in force up to the first block.
  auto& files = con.files();
  std::string text;
  con.statement(line::kOpenPass2);
  files.open_input(kFile, table_file_name);
  con.statement(line::kSkipPass2);
  for (std::int16_t n = 1; n <= 9; ++n) files.line_input(kFile, text, kLineKept);
  con.end_line();
  con.print_line(" Extracting the 65,341 Tot_dB values from the FF Table,");
  con.print_line(" looking at any possible comma and preparing");
  con.print_line(" the 65,341 elements for the double integration,");
  con.print_line(" please, wait ...");

  // The area of one 1-degree by 1-degree step in square radians, for the double integration.
  const long double step_area = std::pow(kPi / 180, 2.0L);
  st.max_gain = -1000;
  // Block by block from the nadir (theta 180) up to the zenith; theta and phi come from the
  // positions of the lines alone.
  for (std::int16_t theta = 180; theta >= 0; --theta) {
    con.record_error_label(label::kBlockHeader1);
    con.statement(line::kBlockHeader1);
    files.line_input(kFile, text, kLineKept);
    con.record_error_label(label::kBlockHeader2);
    con.statement(line::kBlockHeader2);
    files.line_input(kFile, text, kLineKept);
    con.record_error_label(label::kBlockHeader3);
    con.statement(line::kBlockHeader3);
    files.line_input(kFile, text, kLineKept);
    for (std::int16_t phi = 0; phi <= 360; ++phi) {
      con.check_close();
      con.record_error_label(label::kDataLine);
      con.statement(line::kDataLine);
      files.line_input(kFile, text, kLineKept);
      const std::string gain = gain_text(con, text, theta == 180 && phi == 0);
      const std::int32_t j = sample_index(phi, theta);
      st.gain_db_table[j] = parse_number<double>(gain);
      // Among gains equal in single precision the first read wins: the lowest elevation,
      // then the smallest azimuth.
      const auto gain_single = static_cast<float>(st.gain_db_table[j]);
      if (gain_single > st.max_gain) {
        st.max_gain = gain_single;
        st.max_gain_azimuth = phi;
        st.max_gain_theta = theta;
      }
      st.linear_gain_table[j] = static_cast<double>(
          std::pow(10.0L, static_cast<long double>(st.gain_db_table[j]) / 10) * step_area);
    }
  }
  // The last line read is file line 65,893, the line of azimuth 360 of the zenith block.
  if (left(text, 3) != "360") wrong_format(con);

  // A maximum found below the horizon that the horizon sample of azimuth 0 equals is reported
  // on the horizon, at the azimuth the search found.
  if (static_cast<float>(st.gain_db_table[sample_index(0, 90)]) == st.max_gain) {
    st.max_gain_theta = 90;
  }
  files.close(kFile);
}

}  // namespace kova::pattern
