/*
 * Maps a run-time error number, together with the console's last error label, to an action; the
 * label marks which file operation failed. Open failures of the results file or of the table show
 * a message and return the dialogue step to resume at. Running out of input in the table or in a
 * rotation file ends the program through fatal_end. Any other error shows its number and statement
 * line, waits for a key and stops the program.
 */
#include "app/error_handler.hpp"

#include "console/dialogue.hpp"
#include "console/numfmt.hpp"
#include "pattern/far_field_table.hpp"
#include "pattern/rotation_file.hpp"
#include "report/results_file.hpp"

namespace kova::app {

using namespace console;
namespace label = pattern::label;
using report::kResultsFileLabel;

namespace {

// These are the table's three block-header labels and its data line, so running short anywhere in
// a block gives the same format message.
bool is_table_block_label(double l) {
  return l == label::kBlockHeader1 || l == label::kBlockHeader2 || l == label::kBlockHeader3 ||
         l == label::kDataLine;
}

MessageLine matrix_message(const ProgramState& st, const char* singular, const char* plural) {
  // Alpha 1 takes the singular wording; every other alpha, 0 included, takes the plural.
  return {" The Matrix file for alpha =", int16_to_text(st.current_alpha) + " ",
          st.current_alpha == 1 ? singular : plural};
}

// A results file that cannot be opened: its message, a key, and the name is asked again.
Resume results_name_again(Console& con, const MessageLine& message) {
  error_box(con, message, false);
  // The screen is cleared so the name prompt that follows starts afresh.
  con.clear_screen();
  return Resume::kResultsFileName;
}

// A table that cannot be opened: its message, a key, and the name is asked again.
Resume table_name_again(Console& con) {
  error_box(con, {" The FF Table file has not been found!"});
  con.clear_screen();
  return Resume::kTableFileName;
}

// Any other error: the generic error line, a key, and the immediate end. No beep.
[[noreturn]] void generic_error(Console& con, int error_number, int line) {
  con.set_color(kLightRed);
  con.print_item("Error");
  con.print_item(uint32_to_text(static_cast<std::uint32_t>(error_number)) + " ");
  con.print_item("at line");
  con.print_item(int32_to_text(line) + " ");
  con.end_line();
  con.end_line();
  con.set_color(kLightBlue);
  con.print_item(" Press any key to close the windows!");
  con.set_color(kLightGrey);
  key_wait(con);
  con.program_stop();
}

}  // namespace

Resume error_handler(Console& con, const ProgramState& st, int error_number) {
  const double l = con.last_error_label();
  const int n = error_number;
  // The same error number leads elsewhere depending on the label: kFileNotFound while opening the
  // table asks for the table name instead.
  if (n == kFileNotFound && l == kResultsFileLabel) {
    return results_name_again(con,
                              {" No  <  >  ?  *  ", st.quote_char, "  <ESC>  in the file name!"});
  }
  if (n == kPermissionDenied && l == kResultsFileLabel) {
    return results_name_again(
        con, {" A file with the same name is already opened in another application!"});
  }
  if (n == kPathNotFound && l == kResultsFileLabel) {
    return results_name_again(con, {" Filename exceeds 222 characters!"});
  }
  if (n == kFileNotFound && l == label::kTable) return table_name_again(con);
  // Both of these errors on the table lead to the same message as a missing file.
  if ((n == kPermissionDenied || n == kPathNotFound) && l == label::kTable) {
    return table_name_again(con);
  }
  if (n == kInputPastEnd && is_table_block_label(l)) {
    fatal_end(con, {{" The FF Table file is not in accordance with the right format"},
                    {" (number of lines and/or content of lines)."}});
  }
  if (n == kFileNotFound && l == label::kRotationOpen) {
    fatal_end(con,
              {matrix_message(st, "degree has not been found!", "degrees has not been found!")});
  }
  if (n == kInputPastEnd && l == label::kRotationRecord) {
    fatal_end(con, {matrix_message(st, "degree is incomplete!", "degrees is incomplete!")});
  }
  // Reached only when no case above matched; the statement line comes from the console.
  generic_error(con, n, con.statement_line());
}

}  // namespace kova::app
