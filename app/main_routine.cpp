#include "app/main_routine.hpp"

#include <memory>
#include <optional>

#include "app/alpha_menu.hpp"
#include "app/closing.hpp"
#include "app/error_handler.hpp"
#include "app/opening_dialogue.hpp"
#include "app/program_state.hpp"
#include "app/result_pages.hpp"
#include "app/start_up.hpp"
#include "pattern/far_field_table.hpp"
#include "report/results_file.hpp"

namespace kova::app {

using namespace console;

namespace {

// Where a run continues: from the start of the dialogue, or from one of the two points where
// the error handler resumes it.
enum class Step { kOpeningDialogue, kTableFileName, kResultsFileName };

// save_results: the name, then the file; the program then ends at once.
[[noreturn]] void save_results(Console& con, ProgramState& st) {
  ask_results_file_name(con, st);
  report::write_results_file(con, st.pattern, st.model,
                             {st.results_file_name, st.table_file_name, st.sky_temperature,
                              st.earth_temperature, st.alpha_first, st.alpha_last, st.alpha_step});
  con.program_stop();
}

[[noreturn]] void run_from(Console& con, ProgramState& st, Step step) {
  switch (step) {
    case Step::kOpeningDialogue:
      ask_sky_temperature(con, st);
      ask_earth_temperature(con, st);
      [[fallthrough]];
    case Step::kTableFileName:
      ask_table_file_name(con, st);
      pattern::read_far_field_table(con, st.table_file_name, st.pattern);
      alpha_zero_pass(con, st);
      for (;;) {
        alpha_menu(con, st);
        const ClosingAnswer answer = closing_questions(con, st);
        if (answer == ClosingAnswer::kAnotherRange) continue;
        if (answer == ClosingAnswer::kEnd) con.program_stop();
        break;
      }
      [[fallthrough]];
    case Step::kResultsFileName:
      save_results(con, st);
  }
  con.program_stop();
}

Step resume_step(Resume resume) {
  return resume == Resume::kResultsFileName ? Step::kResultsFileName : Step::kTableFileName;
}

}  // namespace

int run_main_routine(Console& con) {
  try {
    set_extended_precision();
    // Created once, every field zero; about 1.6 MB, so not on the thread's stack.
    auto st = std::make_unique<ProgramState>();
    start_up(con, *st);
    // The error handler is armed from here on. A run-time error abandons the step it arose in;
    // the handler then resumes the dialogue by a turn of this loop, so nothing accumulates
    // from one resume to the next.
    Step step = Step::kOpeningDialogue;
    for (;;) {
      std::optional<int> error;
      try {
        run_from(con, *st, step);
      } catch (const RuntimeError& e) {
        error = e.number;
      }
      step = resume_step(error_handler(con, *st, *error));
    }
  } catch (const ProgramEnd& end) {
    con.files().close_all();
    return end.exit_code;
  } catch (const RuntimeError&) {
    // An error raised while the handler runs is not handled again: the program ends.
    con.files().close_all();
    return 0;
  }
}

}  // namespace kova::app
