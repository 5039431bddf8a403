// The last guard of the close request: a program thread that does not stop after a close request
// is ended with the process, after the front end's last words; one that stops is left alone.
#include "console/stop_guard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "console/keyboard.hpp"

namespace kova::console {
namespace {

using std::chrono::milliseconds;

TEST(StopGuardDeathTest, AProgramStuckAfterTheCloseRequestEndsWithTheProcess) {
  const auto stuck_program = [] {
    Keyboard keyboard;
    const auto last_words = [] { std::fputs("terminal restored\n", stderr); };
    StopGuard guard(keyboard, last_words, milliseconds(0));
    keyboard.request_close();
    // Stuck in a call that never returns: only the guard ends the process.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  };
  EXPECT_EXIT(stuck_program(), ::testing::ExitedWithCode(0), "terminal restored");
}

TEST(StopGuardTest, AProgramThatStopsInTimeIsLeftAlone) {
  int spoken = 0;
  const auto last_words = [&] { ++spoken; };
  {
    // Ended before any request, and ended at once after one.
    Keyboard keyboard;
    StopGuard guard(keyboard, last_words, milliseconds(60'000));
  }
  {
    Keyboard keyboard;
    StopGuard guard(keyboard, last_words, milliseconds(60'000));
    keyboard.request_close();
    guard.program_ended();
  }
  EXPECT_EQ(spoken, 0);
}

}  // namespace
}  // namespace kova::console
