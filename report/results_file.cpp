/*
 * Writes the results file under file number 2: a header with program, file name, date, time,
 * temperatures, table name, maximum and average gain and zone values, then column titles and one
 * row per alpha from alpha_first to alpha_last in steps of alpha_step. Every item goes through
 * Writer, which records its statement number, runs the close test and passes the text to the file
 * system as one write. A line's last item carries the line end in that same write. Numbers are
 * passed as lambdas, so they are laid out only after their statement is recorded. An error in
 * layout or writing leaves the earlier items in the file.
 */
#include "report/results_file.hpp"

#include <functional>

#include "console/numfmt.hpp"
#include "model/alpha.hpp"

namespace kova::report {

using namespace console;

namespace {

// Statement line numbers of the writer, named by what they write.
namespace line {
constexpr int kOpen = 868;
constexpr int kProgramName = 869;  // label, then the name at 870
constexpr int kFileName = 871;
constexpr int kDate = 873;
constexpr int kTime = 875;
constexpr int kEmptyAfterTime = 877;
constexpr int kSky = 879;  // label, value, " K": 879 to 881
constexpr int kEarth = 882;
constexpr int kEmptyAfterEarth = 885;
constexpr int kTableName = 887;
constexpr int kEmptyAfterTableName = 889;
constexpr int kMaxGain = 891;  // seven items: 891 to 897
constexpr int kAngleNote = 898;
constexpr int kEmptyAfterAngles = 899;
constexpr int kAverageGainNotAbove = 902;  // four statements: 902 to 905
constexpr int kAverageGainAbove = 908;     // four statements: 908 to 911
constexpr int kEmptyAfterAverage = 913;
constexpr int kSkyZone = 915;  // label, value; earth 917, total 919
constexpr int kEmptyAfterZones = 921;
constexpr int kTitles = 923;
constexpr int kUnits = 924;
constexpr int kRow = 926;  // 23 items: 926 to 948
}  // namespace line

// Writes the items of the file to file 2, each under the line number of its statement. A
// number's text is laid out only once its statement is reached, so a failing layout is
// reported at that statement and nothing of the field is written.
class Writer {
 public:
  explicit Writer(Console& con) : con_(con) {}

  using LaidOut = std::function<std::string()>;

  // An item of a line, and the last item of a line, which the line end follows.
  void item(int statement, std::string_view text) { write(statement, text, false); }
  // These overloads take a function rather than text, so the number is formatted only after the
  // statement is recorded. Formatting it first would report its error at the previous item's
  // statement.
  void item(int statement, const LaidOut& text) { write(statement, text, false); }
  void last_item(int statement, std::string_view text) { write(statement, text, true); }
  void last_item(int statement, const LaidOut& text) { write(statement, text, true); }
  void empty_line(int statement) { last_item(statement, ""); }

 private:
  void write(int statement, std::string_view text, bool line_end) {
    con_.statement(statement);
    put(text, line_end);
  }
  // The statement is recorded before text() runs, so a picture that cannot hold the value raises
  // its error here and put is never reached: nothing of the field is written.
  void write(int statement, const LaidOut& text, bool line_end) {
    con_.statement(statement);
    const std::string laid_out = text();
    put(laid_out, line_end);
  }
  void put(std::string_view text, bool line_end) {
    con_.check_close();
    con_.files().write(kResultsFileNumber, text, line_end);
  }
  Console& con_;
};

}  // namespace

void write_results_file(Console& con, const pattern::PatternState& pattern,
                        const model::ModelState& model, const ResultsRun& run) {
  // File 2 is closed before it is opened, so the number is free for this writing whatever an
  // earlier attempt left under it.
  con.files().close(kResultsFileNumber);
  // The label and statement 868 are set before the close test and the opening, so a name that
  // cannot be opened is reported at 868, as a FIFO is with error 68.
  con.record_error_label(kResultsFileLabel);
  con.statement(line::kOpen);
  con.check_close();
  con.files().open_output(kResultsFileNumber, run.results_file_name);

  Writer w(con);
  // q is a lone double quote, written around "azimuth" and "elevation" as separate items.
  const std::string q(1, '"');
  w.item(line::kProgramName, "Program name           : ");
  w.last_item(line::kProgramName + 1, "KOVA_V3-06");
  w.item(line::kFileName, "This output file name  : ");
  w.last_item(line::kFileName + 1, run.results_file_name);
  w.item(line::kDate, "Date (mm-dd-yyyy)      : ");
  // The date and time are read only when their statements are reached, not when the writing
  // starts.
  w.last_item(line::kDate + 1, [&] { return con.date_text(); });
  w.item(line::kTime, "Time (hh-mm-ss)        : ");
  w.last_item(line::kTime + 1, [&] { return con.time_text(); });
  w.empty_line(line::kEmptyAfterTime);

  w.item(line::kSky, "Sky   Temperature      : ");
  w.item(line::kSky + 1, [&] { return format_float_using("####.##", run.sky_temperature); });
  w.last_item(line::kSky + 2, " K");
  w.item(line::kEarth, "Earth Temperature      : ");
  w.item(line::kEarth + 1, [&] { return format_float_using("####.##", run.earth_temperature); });
  w.last_item(line::kEarth + 2, " K");
  w.empty_line(line::kEmptyAfterEarth);
  w.item(line::kTableName, "FF Table file name     : ");
  w.last_item(line::kTableName + 1, run.table_file_name);
  w.empty_line(line::kEmptyAfterTableName);

  w.item(line::kMaxGain, "Max     Gain           : ");
  w.item(line::kMaxGain + 1, [&] { return format_float_using("+##.##", pattern.max_gain); });
  w.item(line::kMaxGain + 2, " dBi at phi = ");
  w.item(line::kMaxGain + 3, [&] { return format_int64_using("###", pattern.max_gain_azimuth); });
  w.item(line::kMaxGain + 4, " degree(s)   and theta = ");
  w.item(line::kMaxGain + 5, [&] { return format_int64_using("###", pattern.max_gain_theta); });
  w.last_item(line::kMaxGain + 6, " degree(s)");
  // One statement writes the whole line that relates the angles to the table's columns.
  for (const std::string& part :
       {std::string(34, ' '), std::string("with phi = EZNEC "), q, std::string("azimuth"), q,
        std::string(" and theta =  90 - EZNEC "), q, std::string("elevation"), q}) {
    // The nine parts are nine writes under the one statement 898; the " (deg.)" item after them
    // ends the line.
    w.item(line::kAngleNote, part);
  }
  w.last_item(line::kAngleNote, " (deg.)");
  w.empty_line(line::kEmptyAfterAngles);

  // The ending follows the one above-0.999 rule; the numbers are the same either way.
  const bool above = model::above_0_999(model.average_gain);
  // The average-gain items are numbered 902 to 905, or 908 to 911 when the gain is above 0.999.
  // The label and the gain share the first number of either group.
  const int average_line = above ? line::kAverageGainAbove : line::kAverageGainNotAbove;
  w.item(average_line, "Average Gain (Avg_Gain): ");
  w.item(average_line, [&] { return format_double_using("#.#####", model.average_gain); });
  w.item(average_line + 1, " (/) = ");
  w.item(average_line + 2, [&] { return format_double_using("+#.###", model.average_gain_db); });
  w.last_item(average_line + 3, above ? " dBi, rounded to 1 (0 dBi)!" : " dBi");
  w.empty_line(line::kEmptyAfterAverage);

  w.item(line::kSkyZone, "Sky   zone             : ");
  // Each zone line is a label and a value numbered in pairs: 915 and 916 for sky, 917 and 918 for
  // earth, 919 and 920 for total.
  w.last_item(line::kSkyZone + 1, [&] { return format_float_using("##.#####", model.sky_zone_0); });
  w.item(line::kSkyZone + 2, "Earth zone             : ");
  w.last_item(line::kSkyZone + 3,
              [&] { return format_float_using("##.#####", model.earth_zone_0); });
  w.item(line::kSkyZone + 4, "Total zone             : ");
  w.last_item(line::kSkyZone + 5,
              [&] { return format_float_using("##.#####", model::total_zone_0(model)); });
  w.empty_line(line::kEmptyAfterZones);
  w.last_item(line::kTitles,
              "alpha  T_pattern  T_loss   T_tot      G/T       Sky     Earth     Total   "
              "Local_Avg_Gain  LAG/Avg_Gain  alpha");
  w.last_item(line::kUnits,
              " deg.          K       K       K       dB      zone      zone      zone            "
              "(LAG)                 deg.");

  // Each alpha gives one row after the 21 header lines; alpha 0 to 90 in steps of 5 gives 19 rows
  // and a 40-line file.
  for (std::int16_t a = run.alpha_first; a <= run.alpha_last;
       a = static_cast<std::int16_t>(a + run.alpha_step)) {
    // The shares are computed once per alpha, before its items, and the row's lambdas read them by
    // reference.
    const model::ZoneShares zones = model::zone_shares(model, a);
    // Each item takes the next number, from 926 to 948. With every picture at its full width the
    // row is 109 characters, and its last two (positions 107 and 108, counting from 0) repeat the
    // alpha.
    int s = line::kRow;
    w.item(s++, "   ");
    w.item(s++, [&] { return format_int64_using("##", a); });
    w.item(s++, "    ");
    w.item(s++, [&] { return format_double_using("####.##", model.pattern_temperature[a]); });
    w.item(s++, "  ");
    w.item(s++, [&] { return format_double_using("###.##", model.loss_temperature); });
    w.item(s++, " ");
    w.item(s++, [&] { return format_double_using("####.##", model.total_temperature[a]); });
    w.item(s++, "  ");
    w.item(s++, [&] { return format_double_using("+##.###", model.g_over_t[a]); });
    w.item(s++, "  ");
    w.item(s++, [&] { return format_double_using("##.#####", model.sky_zone_integral[a]); });
    w.item(s++, "  ");
    w.item(s++, [&] { return format_double_using("##.#####", model.earth_zone_integral[a]); });
    w.item(s++, "  ");
    w.item(s++, [&] { return format_double_using("##.#####", zones.zone_sum); });
    w.item(s++, std::string(10, ' '));
    w.item(s++, [&] { return format_double_using("#.#####", zones.local_average_gain); });
    w.item(s++, std::string(5, ' '));
    w.item(s++, [&] { return format_double_using("###.###", zones.percent_of_average); });
    w.item(s++, " %");
    w.item(s++, std::string(5, ' '));
    w.last_item(s++, [&] { return format_int64_using("##", a); });
  }
  con.files().close(kResultsFileNumber);
}

}  // namespace kova::report
