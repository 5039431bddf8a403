// What a front end supplies to the console: showing the title and the text cursor, the tone,
// and waiting (in real time for the window and the terminal, on a test clock for the headless
// console). Everything else of the console is the same on every front end.
#pragma once

#include <ctime>
#include <string>

#include "console/keyboard.hpp"

namespace kova::console {

enum class WaitFor { kTime, kKey };

class Host {
 public:
  virtual ~Host() = default;

  virtual void title_changed(const std::string& /*title*/) {}
  // Starts the beep's tone; returns at once while the tone plays.
  virtual void start_tone() {}
  // The text cursor is shown only during keyboard entry.
  virtual void text_cursor(bool /*visible*/) {}
  // The screen's cells or cursor changed (a front end may redraw; the program never waits for it).
  virtual void screen_changed() {}

  // The local date and time; false when the clock cannot be read.
  virtual bool local_time(std::tm& out) {
    const std::time_t now = std::time(nullptr);
    return now != static_cast<std::time_t>(-1) && localtime_r(&now, &out) != nullptr;
  }

  // Blocks the program thread for `seconds` (negative: no limit). Returns early when the close
  // request is set or, for WaitFor::kKey, as soon as a key waits in the queue.
  virtual void wait(Keyboard& keyboard, WaitFor what, double seconds) {
    keyboard.wait_real(seconds, what == WaitFor::kKey);
  }
};

}  // namespace kova::console
