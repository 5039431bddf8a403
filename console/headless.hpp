// The headless console for tests: scripted keys in; screens, title, beeps and the end out, on
// a clock the test controls. Nothing sleeps: delays and beeps move the virtual clock.
#pragma once

#include <ctime>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/host.hpp"

namespace kova::console {

// How a run on the headless console ended.
enum class RunEnd {
  kProgramEnd,    // by the program itself: its own end, after its end prompt, or on an error
                  // in the error handler
  kCloseRequest,  // by a close request: a scripted or timed one, or one made on the keyboard
  kKeysRanOut,    // the program waited for a key when the script had none left
};
std::ostream& operator<<(std::ostream& out, RunEnd end);

class HeadlessHost : public Host {
 public:
  // What the screen showed each time the program waited for a key with none queued.
  struct Frame {
    Screen screen;
    double time = 0;
    bool text_cursor = false;
  };

  // Keys the user types when the program next waits for one with the queue empty, one key
  // per character ("\r" is Enter, "\b" Backspace).
  HeadlessHost& type(std::string_view characters);
  HeadlessHost& press(Key key);
  // A close request (window closed, Ctrl+Break) when the program next waits for a key.
  HeadlessHost& close();
  // Keys that arrive, and a close request that comes, at a moment of the virtual clock,
  // whatever the program is doing (typed ahead, or during a delay or a beep).
  HeadlessHost& type_at(double time, std::string_view characters);
  HeadlessHost& close_at(double time);
  // The local time that the clock reports; `clock_fails` makes it unreadable.
  void set_local_time(const std::tm& time) { local_time_ = time; }
  void set_clock_fails(bool fails) { clock_fails_ = fails; }

  void attach(Console& con) { con_ = &con; }

  double now() const { return now_; }
  const std::vector<double>& beeps() const { return beeps_; }
  const std::vector<Frame>& frames() const { return frames_; }
  const std::vector<std::string>& titles() const { return titles_; }
  bool text_cursor_visible() const { return cursor_visible_; }
  // How the run ended, once it has. A close request ends the program at its next console
  // operation, so the program ended by itself exactly when none stands.
  RunEnd run_end() const;

  // Host.
  void title_changed(const std::string& title) override { titles_.push_back(title); }
  void start_tone() override { beeps_.push_back(now_); }
  void text_cursor(bool visible) override { cursor_visible_ = visible; }
  bool local_time(std::tm& out) override;
  void wait(Keyboard& keyboard, WaitFor what, double seconds) override;

 private:
  struct Event {
    double time = 0;  // for timed events
    bool close = false;
    Key key{};
  };
  void deliver(Keyboard& keyboard, const Event& event);
  // Delivers the timed events due up to `until`; stops early at a close request, and for a
  // key wait before one while a key waits.
  void run_clock(Keyboard& keyboard, double until, WaitFor what);

  Console* con_ = nullptr;
  double now_ = 0;
  std::deque<Event> script_;  // untimed, in order
  std::vector<Event> timed_;  // sorted by time
  std::vector<double> beeps_;
  std::vector<Frame> frames_;
  std::vector<std::string> titles_;
  bool cursor_visible_ = false;
  bool exhausted_ = false;  // a wait for a key found no key left in the script
  std::tm local_time_{};
  bool clock_fails_ = false;
};

// A headless console ready for a run: the host is attached to the console.
struct HeadlessConsole {
  HeadlessHost host;
  Console con{host};
  HeadlessConsole() { host.attach(con); }
};

}  // namespace kova::console
