/*
 * Tests the error handler one error at a time. Each case prints two lines in a headless console,
 * records an error label and a statement line, calls the handler with an error number, and lets
 * one key typed ahead answer the handler's wait. The test then reads the first frame, the beeps,
 * the resume point returned and the run's exit code. The label and number pick the answer: asking
 * for the table name again, asking for the results name again, a fatal message ending through the
 * end prompt, or the generic error line.
 */
#include "app/error_handler.hpp"

#include <gtest/gtest.h>

#include "support/run.hpp"
#include "support/screen_text.hpp"

namespace kova::app {
namespace {

using console::Cursor;
using console::HeadlessConsole;
using console::Screen;
using test::colors;
using test::repeat;
using test::row;
using test::run_logic;

// What one handled error left behind; resume is set only if the handler returned, exit_code is
// whatever run_logic gave back.
struct Handled {
  std::optional<Resume> resume;
  std::optional<int> exit_code;
  Screen shown;  // what stood on the screen while the handler waited for its key
  std::size_t beeps = 0;
};

// Runs the handler for an error raised under `label` by the statement `line`, with the cursor
// on row 3 as after a prompt; one key answers its wait.
Handled handle(int number, double label, int line, std::int16_t alpha = 0) {
  HeadlessConsole h;
  // A single typed key is enough, since each case expects the handler to wait for a key only once.
  h.host.type("k");
  ProgramState st;
  st.quote_char = "\"";
  // Alpha is only read by the rotation-file messages, which name it in degrees.
  st.current_alpha = alpha;
  Handled out;
  out.exit_code = run_logic(h.con, [&](console::Console& con) {
    con.print_line("first");
    con.print_line("second");
    // The label chooses among the handler's messages; the statement line is what the generic error
    // line reports.
    con.record_error_label(label);
    con.statement(line);
    out.resume = error_handler(con, st, number);
  });
  // With no frame at all, shown stays a default Screen and the row checks fail.
  if (!h.host.frames().empty()) out.shown = h.host.frames().front().screen;
  out.beeps = h.host.beeps().size();
  return out;
}

TEST(ErrorHandlerTest, GenericErrorLineWithoutBeepThenTheEnd) {
  // Label 210 with error 9 has no message of its own. The two printed lines fill rows 1 and 2, so
  // the error line lands on row 3 with no beep.
  const Handled d = handle(9, 210, 779);
  EXPECT_EQ(d.exit_code, 0);
  EXPECT_EQ(d.beeps, 0u);
  EXPECT_EQ(d.shown.row_text(3).substr(0, 20), "Error 9 at line 779 ");
  EXPECT_EQ(colors(d.shown, 3, 20), repeat('C', 20));
  EXPECT_EQ(row(d.shown, 4), "");
  // After one empty row the close prompt follows, and the key answering it ends the run with code
  // 0.
  EXPECT_EQ(row(d.shown, 5), " Press any key to close the windows!");
  EXPECT_EQ(colors(d.shown, 5, 36), repeat('9', 36));

  // Any error that no test names ends the same way, also under labels the handler knows.
  for (auto [number, label, line] :
       {std::tuple{68, 20.0, 270}, std::tuple{75, 10.0, 927}, std::tuple{5, 210.0, 754},
        std::tuple{62, 20.0, 273}, std::tuple{70, 200.0, 774}, std::tuple{53, 0.0, 100}}) {
    const Handled g = handle(number, label, line);
    EXPECT_EQ(g.exit_code, 0);
    EXPECT_EQ(row(g.shown, 3),
              "Error " + std::to_string(number) + " at line " + std::to_string(line))
        << number << " " << label;
  }
}

TEST(ErrorHandlerTest, TableNotFoundAsksForTheNameAgain) {
  // Errors 53, 70 and 76 under label 20 all count as a missing table. Each beeps once and returns
  // to the name prompt, with the message on row 4 after an empty row 3.
  for (auto [number, label] : {std::pair{53, 20.0}, std::pair{70, 20.0}, std::pair{76, 20.0}}) {
    const Handled b = handle(number, label, 270);
    EXPECT_EQ(b.resume, Resume::kTableFileName) << number;
    EXPECT_EQ(b.beeps, 1u);
    EXPECT_EQ(row(b.shown, 3), "");
    EXPECT_EQ(row(b.shown, 4), " The FF Table file has not been found!");
    EXPECT_EQ(colors(b.shown, 4, 2), "CC");
    EXPECT_EQ(row(b.shown, 6), " Press any key to continue!");
  }
}

TEST(ErrorHandlerTest, ResultsFileMessagesWithoutTheFirstEmptyLine) {
  const struct {
    int number;
    const char* message;
  } cases[] = {
      {53, " No  <  >  ?  *  \"  <ESC>  in the file name!"},
      {70, " A file with the same name is already opened in another application!"},
      {76, " Filename exceeds 222 characters!"},
  };
  for (const auto& c : cases) {
    // Label 10 is the results file. Its messages start on row 3, right after the printed lines,
    // with one empty row before the continue prompt on row 5.
    const Handled a = handle(c.number, 10, 868);
    EXPECT_EQ(a.resume, Resume::kResultsFileName) << c.number;
    EXPECT_EQ(row(a.shown, 3), c.message);
    EXPECT_EQ(row(a.shown, 4), "");
    EXPECT_EQ(row(a.shown, 5), " Press any key to continue!");
  }
  // The message of a name the system refuses is one line of 44 characters, in light red.
  EXPECT_EQ(colors(handle(53, 10, 868).shown, 3, 45), repeat('C', 44) + "7");
}

TEST(ErrorHandlerTest, FatalMessagesEndThroughTheEndPrompt) {
  const struct {
    int number;
    double label;
    std::int16_t alpha;
    const char* line1;
    const char* line2;
  } cases[] = {
      {62, 100, 0, " The FF Table file is not in accordance with the right format",
       " (number of lines and/or content of lines)."},
      {62, 130, 0, " The FF Table file is not in accordance with the right format",
       " (number of lines and/or content of lines)."},
      {53, 200, 1, " The Matrix file for alpha = 1 degree has not been found!", ""},
      {53, 200, 0, " The Matrix file for alpha = 0 degrees has not been found!", ""},
      {53, 200, 5, " The Matrix file for alpha = 5 degrees has not been found!", ""},
      {62, 210, 1, " The Matrix file for alpha = 1 degree is incomplete!", ""},
      {62, 210, 90, " The Matrix file for alpha = 90 degrees is incomplete!", ""},
  };
  // Label 100 or 130 gives the format message; label 200 or 210 gives the missing or incomplete
  // rotation message for the current alpha. Alpha 1 says "degree", any other value says "degrees".
  for (const auto& c : cases) {
    const Handled f = handle(c.number, c.label, 300, c.alpha);
    EXPECT_EQ(f.exit_code, 0);
    EXPECT_EQ(f.beeps, 1u);
    EXPECT_EQ(row(f.shown, 3), "");
    EXPECT_EQ(row(f.shown, 4), c.line1) << c.label;
    // The close line follows one empty row. With two message lines on rows 4 and 5 it stands on
    // row 7; with one line, on row 6.
    const int please = *c.line2 ? 7 : 6;
    if (*c.line2) {
      EXPECT_EQ(row(f.shown, 5), c.line2);
    }
    EXPECT_EQ(row(f.shown, please), " Please close the program window ...");
    // The end prompt has its own place on the bottom row, 25, wherever the message ended.
    EXPECT_EQ(row(f.shown, 25), "Press any key to continue");
  }
  // For alpha 5 the line of a missing rotation file is 58 characters long, in light red.
  EXPECT_EQ(colors(handle(53, 200, 300, 5).shown, 4, 59), repeat('C', 58) + "7");
}

}  // namespace
}  // namespace kova::app
