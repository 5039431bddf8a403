// How the headless console reports the end of a run: the program's own end, a close request, or
// the scripted keys running out.
#include "console/headless.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/run.hpp"

namespace kova::console {
namespace {

TEST(HeadlessRunEndTest, TellsTheProgramsOwnEndFromACloseRequestAndFromKeysRunningOut) {
  const auto end_prompt = [](Console& con) { con.end_program(); };
  const auto delay_then_end = [](Console& con) {
    con.delay_seconds(2);
    con.program_stop();
  };
  const struct {
    const char* what;
    std::function<void(HeadlessConsole&)> script;
    std::function<void(Console&)> logic;
    RunEnd end;
  } cases[] = {
      {"a key at the end prompt", [](HeadlessConsole& c) { c.host.type("k"); }, end_prompt,
       RunEnd::kProgramEnd},
      {"the end at once", [](HeadlessConsole&) {}, [](Console& con) { con.program_stop(); },
       RunEnd::kProgramEnd},
      {"a delay run to its end", [](HeadlessConsole&) {}, delay_then_end, RunEnd::kProgramEnd},
      {"nothing typed at the end prompt", [](HeadlessConsole&) {}, end_prompt, RunEnd::kKeysRanOut},
      {"a close request at the end prompt", [](HeadlessConsole& c) { c.host.close(); }, end_prompt,
       RunEnd::kCloseRequest},
      {"a close request during a delay", [](HeadlessConsole& c) { c.host.close_at(1); },
       delay_then_end, RunEnd::kCloseRequest},
      {"a close request made on the keyboard",
       [](HeadlessConsole& c) { c.con.keyboard().request_close(); }, end_prompt,
       RunEnd::kCloseRequest},
      // At one moment: the key ends the prompt before the close request comes.
      {"a key, then a close request",
       [](HeadlessConsole& c) { c.host.type_at(5, "k").close_at(5); }, end_prompt,
       RunEnd::kProgramEnd},
      {"a close request, then a key",
       [](HeadlessConsole& c) { c.host.close_at(5).type_at(5, "k"); }, end_prompt,
       RunEnd::kCloseRequest},
  };
  for (const auto& c : cases) {
    HeadlessConsole h;
    c.script(h);
    EXPECT_EQ(test::run_logic(h.con, c.logic), 0) << c.what;
    EXPECT_EQ(h.host.run_end(), c.end) << c.what;
  }
}

}  // namespace
}  // namespace kova::console
