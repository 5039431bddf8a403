#include "app/main_routine.hpp"

#include <memory>

#include "app/program_state.hpp"
#include "app/start_up.hpp"

namespace kova::app {

using namespace console;

namespace {

// The steps of the run. Each returns the step that follows; a run-time error leaves a step at
// once and the error handler names the step where the dialogue resumes. Resuming is a turn of
// the loop in run_main_routine, so nothing accumulates from one resume to the next.
enum class Step {
  kOpeningDialogue,
};

Step run_step(Console& con, ProgramState& /*st*/, Step step) {
  switch (step) {
    case Step::kOpeningDialogue:
      con.program_stop();
  }
  con.program_stop();
}

}  // namespace

int run_main_routine(Console& con) {
  try {
    set_extended_precision();
    // Created once, every field zero; about 1.6 MB, so not on the thread's stack.
    auto st = std::make_unique<ProgramState>();
    start_up(con, *st);
    Step step = Step::kOpeningDialogue;
    for (;;) step = run_step(con, *st, step);
  } catch (const ProgramEnd& end) {
    con.files().close_all();
    return end.exit_code;
  }
}

}  // namespace kova::app
