/*
 * Handles the questions that follow an alpha choice's pages. The first asks whether to compute
 * another range; on No, a second asks whether to save the results. yes_or_no reads each answer,
 * and any answer other than Y or N makes the question appear again. The results file name is asked
 * until it is non-empty and free of ".", ":" and "/", and then ".txt" is appended.
 */
#include "app/closing.hpp"

#include <string_view>

#include "console/dialogue.hpp"
#include "console/entry.hpp"

namespace kova::app {

using namespace console;

namespace {

// The question line: its text, "(Y/N)" in white and "?".
void question_line(Console& con, const char* text) {
  // Each question starts on a cleared screen, so a refused answer's error box is gone when the
  // question is asked again.
  con.clear_screen();
  con.set_color(kLightGrey);
  con.print_item(text);
  con.set_color(kWhite);
  con.print_item("(Y/N)");
  con.set_color(kLightGrey);
  con.print_item("?");
  con.end_line();
}

// The answer, compared whole: "Y", "y", "N" or "n"; 0 for anything else after its refusal.
char yes_or_no(Console& con, ProgramState& st) {
  std::string answer;
  con.print_item(" Enter # =>");
  input_from_keyboard(con, answer);
  // The whole line is compared, so "yes" or " y" is refused.
  if (answer == "Y" || answer == "y") return 'Y';
  if (answer == "N" || answer == "n") return 'N';
  const std::string& q = st.quote_char;
  error_box(con, {" Enter only ", q, "Y", q, " or ", q, "N", q, "!"}, false);
  // Callers treat 0 as no answer and repeat their question.
  return 0;
}

}  // namespace

ClosingAnswer closing_questions(Console& con, ProgramState& st) {
  for (;;) {
    question_line(con, " Enter another range of alpha for computation ");
    con.end_line();
    const char answer = yes_or_no(con, st);
    if (answer == 'Y') return ClosingAnswer::kAnotherRange;
    // No leads on to the save question; any other answer repeats this one.
    if (answer == 'N') break;
  }
  for (;;) {
    question_line(con, " Save last alpha choice results ");
    for (const std::string& item :
         {std::string(" "), st.quote_char, std::string("N"), st.quote_char,
          std::string(" will close KOVA without any results saving!")}) {
      con.print_item(item);
    }
    con.end_line();
    con.end_line();
    const char answer = yes_or_no(con, st);
    if (answer == 'Y') return ClosingAnswer::kSave;
    if (answer == 'N') return ClosingAnswer::kEnd;
  }
}

void ask_results_file_name(Console& con, ProgramState& st) {
  for (;;) {
    con.print_line(" Please type name of file name for saving results to");
    for (const std::string& item :
         {std::string(" Enter name without extension: "), st.quote_char, std::string(".txt"),
          st.quote_char, std::string(" will be added.")}) {
      con.print_item(item);
    }
    con.end_line();
    con.print_line(" Be careful if this file name + extension is already in use in your directory");
    con.print_line(" as it will be erased !");
    con.end_line();
    con.print_item(" Enter file name for Output");
    input_from_keyboard(con, st.results_file_name);
    // An empty name is refused before the character test.
    if (st.results_file_name.empty()) {
      error_box(con, {" You did not set any file name"});
      con.clear_screen();
      continue;
    }
    // A typed "out.txt" is refused because it holds "."; "results" becomes "results.txt".
    if (st.results_file_name.find_first_of(".:/") != std::string::npos) {
      error_box(con, {" No special characters like  .  :  /  allowed in file name!"});
      con.clear_screen();
      continue;
    }
    con.end_line();
    st.results_file_name += ".txt";
    return;
  }
}

}  // namespace kova::app
