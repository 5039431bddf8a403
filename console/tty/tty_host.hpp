// The terminal front end: the program runs on its own thread while the terminal loop, on the
// thread that calls run(), turns typed bytes into keys and close requests and draws the screen
// whenever it changed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "console/console.hpp"
#include "console/host.hpp"
#include "console/tty/terminal.hpp"

namespace kova::console::tty {

class TtyHost : public Host {
 public:
  // Starts the beep's tone and returns at once; empty for silence.
  using Tone = std::function<void()>;

  TtyHost(Terminal& terminal, Tone tone) : terminal_(terminal), tone_(std::move(tone)) {}

  void attach(Console& con) { con_ = &con; }

  // The terminal loop, until finish() is called. Needs an attached console.
  void run();
  // The program has ended: run() returns without drawing again. Any thread.
  void finish();

  // Host (called on the program thread).
  void title_changed(const std::string& title) override;
  void start_tone() override;
  void text_cursor(bool visible) override;
  void screen_changed() override { something_changed(); }

 private:
  // Something to show changed. While the loop waits for its next frame anyway, it is not woken:
  // it finds the change then. So the terminal loop wakes at most once a frame while the
  // program prints, and not at all while nothing changes.
  void something_changed();
  void wake();

  Terminal& terminal_;
  Tone tone_;
  Console* con_ = nullptr;
  std::atomic<bool> finished_{false};
  std::atomic<bool> cursor_visible_{false};
  std::atomic<bool> changed_{true};          // since the last frame painted
  std::atomic<bool> wake_on_change_{false};  // the loop sleeps without a frame due
  std::atomic<bool> wake_pending_{false};    // one wake-up byte per turn of the loop is enough
  std::mutex title_mutex_;
  std::string title_ = "Untitled";  // until the program sets its own
  bool title_changed_ = true;
};

}  // namespace kova::console::tty
