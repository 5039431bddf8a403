// The far-field table reader as a whole, on a file that begins with the fuzzer's bytes and goes
// on with the lines of a table of the right layout, against the reader's rule walked line by
// line: how it ends (done, the resolution or the format message, error 62 at the statement and
// label of the line that is missing), the gains and linear gains of every sample read, the
// largest gain and its direction, the title, the wait and the comma note.
//
// Depends on read_far_field_table of pattern/far_field_table.hpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless.hpp"
#include "models/far_field.hpp"
#include "pattern/far_field_table.hpp"
#include "pattern/pattern_state.hpp"
#include "support/fuzz_support.hpp"
#include "support/pattern_fixtures.hpp"

namespace {

using End = kova::fuzz::FarFieldOutcome::End;
using kova::pattern::PatternState;

constexpr std::size_t kTableLines = 65893;
const std::string kName = "fuzz_table.txt";

// The lines of a table of the right layout, and two lines more, each ended by `end`; gains in
// dBi with a decimal point or a decimal comma, the largest of them first found below the horizon
// and found again at azimuth 0 on the horizon.
struct Table {
  std::string text;
  std::vector<std::size_t> line_starts;  // and the end of the text

  Table(const char* end, bool decimal_comma) {
    kova::test::FarFieldTable table;
    table.gain_db = [](int phi, int theta) {
      return ((phi * 37 + theta * 11 + 129) % 160 - 100) / 4.0;  // 14.75 at phi 0, theta 90
    };
    table.decimal_comma = decimal_comma;
    table.trailing_lines = 2;
    for (const std::string& line : kova::test::far_field_table_lines(table)) {
      line_starts.push_back(text.size());
      text += line + end;
    }
    line_starts.push_back(text.size());
  }
  // Lines `first` (0 = file line 1) up to the end of line `last`.
  std::string_view lines(std::size_t first, std::size_t last) const {
    if (first > last) return {};
    return std::string_view(text).substr(line_starts[first],
                                         line_starts[last + 1] - line_starts[first]);
  }
};

struct Fixture {
  const char* ends[4] = {"\r\n", "\n", "\r", "\n\r"};
  std::vector<Table> tables;
  kova::fuzz::MemoryFile file;
  kova::fuzz::NamedMemoryFiles files;

  Fixture() {
    for (const char* end : ends) {
      tables.emplace_back(end, false);
      tables.emplace_back(end, true);
    }
    files.name(kName, file);
  }
};

// Built before the fuzzing starts: its tables take seconds, which no input should be charged.
std::unique_ptr<Fixture> fixture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fixture = std::make_unique<Fixture>();
  return 0;
}

// The first byte chooses how the file goes on after the fuzzer's bytes: the line end (bits 0-1),
// decimal commas (bit 2), and the lines (bits 3-4: up to file line 65,893, one fewer, one more,
// or none at all).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = *fixture;
  if (size < 1) return 0;
  const Table& table = f.tables[data[0] & 7];
  const int lines = (data[0] >> 3) & 3;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (lines != 3) {
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
      bytes += f.ends[data[0] & 3];
    }
    const std::size_t last = kTableLines - 1 + (lines == 2) - (lines == 1);
    bytes += table.lines(kova::fuzz::line_count(bytes), last);
  }
  f.file.set(bytes);

  kova::console::HeadlessConsole h;
  h.con.files().use_file_system(&f.files);
  auto st = std::make_unique<PatternState>();
  const auto out =
      kova::fuzz::run(h.con, [&] { kova::pattern::read_far_field_table(h.con, kName, *st); });

  auto expected = std::make_unique<PatternState>();
  const auto model = kova::fuzz::far_field_model(bytes, expected->gain_db_table.data(),
                                                 expected->linear_gain_table.data());
  const bool ended = model.end == End::kResolution || model.end == End::kFormat;
  KOVA_FUZZ_CHECK(
      out.ended == ended && out.error.value_or(0) == model.error && out.label == model.label &&
          (model.end != End::kError || out.statement == model.statement),
      "the reader %s with error %d, statement %d, label %g; the rule gives end %d, "
      "error %d, statement %d, label %g",
      out.ended ? "ended the program" : "returned", out.error.value_or(0), out.statement, out.label,
      static_cast<int>(model.end), model.error, model.statement, model.label);
  KOVA_FUZZ_CHECK(
      kova::fuzz::row_shows(h.con, " The FF Table must be of 1 deg. resolution but is not!") ==
          (model.end == End::kResolution),
      "the resolution message shown: %d", static_cast<int>(model.end == End::kResolution));
  KOVA_FUZZ_CHECK(kova::fuzz::row_shows(
                      h.con, " The FF Table file is not in accordance with the right format") ==
                      (model.end == End::kFormat),
                  "the format message shown: %d", static_cast<int>(model.end == End::kFormat));

  const std::string title = "KOVA v3.06" + std::string(9, ' ') + "FFTab: " + kName;
  KOVA_FUZZ_CHECK(h.host.titles() == std::vector<std::string>(model.titled, title) &&
                      (h.host.now() >= 2) == model.titled,
                  "%zu titles, %g s waited; the table passes the resolution check: %d",
                  h.host.titles().size(), h.host.now(), static_cast<int>(model.titled));
  KOVA_FUZZ_CHECK(kova::fuzz::row_shows(h.con, " please, wait ...") == model.extracting,
                  "the extraction notice shown: %d", static_cast<int>(model.extracting));
  KOVA_FUZZ_CHECK(
      kova::fuzz::row_shows(h.con, " Replacing commas by dots, please wait a little more!") ==
          model.comma_note,
      "the comma note shown: %d", static_cast<int>(model.comma_note));

  if (const auto j = kova::fuzz::first_difference_at(
          st->gain_db_table.data(), expected->gain_db_table.data(), model.samples)) {
    KOVA_FUZZ_CHECK(false, "sample %d: %.17g dBi, the rule gives %.17g", *j,
                    st->gain_db_table.data()[*j], expected->gain_db_table.data()[*j]);
  }
  if (const auto j = kova::fuzz::first_difference_at(
          st->linear_gain_table.data(), expected->linear_gain_table.data(), model.samples)) {
    KOVA_FUZZ_CHECK(false, "sample %d: linear %.17g, the rule gives %.17g", *j,
                    st->linear_gain_table.data()[*j], expected->linear_gain_table.data()[*j]);
  }
  KOVA_FUZZ_CHECK(st->gain_db_table.data()[0] == 0 && st->linear_gain_table.data()[0] == 0,
                  "element 0 of a gain table was written");
  if (model.end == End::kDone) {
    KOVA_FUZZ_CHECK(
        st->max_gain == model.max_gain && st->max_gain_azimuth == model.max_gain_azimuth &&
            st->max_gain_theta == model.max_gain_theta,
        "largest gain %.9g at phi %d, theta %d; the rule gives %.9g at %d, %d",
        static_cast<double>(st->max_gain), st->max_gain_azimuth, st->max_gain_theta,
        static_cast<double>(model.max_gain), model.max_gain_azimuth, model.max_gain_theta);
    KOVA_FUZZ_CHECK(!h.con.files().is_open(1), "the table is still open");
  }
  return 0;
}
