#include "app/main_routine.hpp"

#include <memory>
#include <optional>

#include "app/error_handler.hpp"
#include "app/opening_dialogue.hpp"
#include "app/program_state.hpp"
#include "app/start_up.hpp"

namespace kova::app {

using namespace console;

namespace {

// Where a run continues: from the start of the dialogue, or from one of the two points where
// the error handler resumes it.
enum class Step { kOpeningDialogue, kTableFileName };

[[noreturn]] void run_from(Console& con, ProgramState& st, Step step) {
  if (step == Step::kOpeningDialogue) {
    ask_sky_temperature(con, st);
    ask_earth_temperature(con, st);
  }
  ask_table_file_name(con, st);
  con.program_stop();
}

Step resume_step(Resume resume) {
  switch (resume) {
    case Resume::kTableFileName:
      return Step::kTableFileName;
    case Resume::kResultsFileName:
      break;
  }
  return Step::kTableFileName;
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
