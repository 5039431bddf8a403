/*
 * The headless host holds scripted keys and close requests, untimed ones in order and timed ones
 * sorted by virtual time, and hands them to the keyboard only when the program waits. A wait for
 * time, or for a key while one already waits, moves the virtual clock on and delivers the timed
 * events due by then. A key wait with the queue empty records a frame of the screen, then delivers
 * the next untimed event, or else runs the clock towards the next timed one. With neither left it
 * marks the script exhausted and requests a close.
 */
#include "console/headless.hpp"

#include <algorithm>
#include <ostream>

namespace kova::console {

HeadlessHost& HeadlessHost::type(std::string_view characters) {
  for (char c : characters) {
    script_.push_back(Event{0, false, Key::character(static_cast<std::uint8_t>(c))});
  }
  return *this;
}

HeadlessHost& HeadlessHost::press(Key key) {
  script_.push_back(Event{0, false, key});
  return *this;
}

HeadlessHost& HeadlessHost::close() {
  script_.push_back(Event{0, true, {}});
  return *this;
}

HeadlessHost& HeadlessHost::type_at(double time, std::string_view characters) {
  for (char c : characters) {
    timed_.push_back(Event{time, false, Key::character(static_cast<std::uint8_t>(c))});
  }
  // The stable sort keeps events of equal time in the order they were added, so characters typed
  // at one moment arrive in their typed order.
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return *this;
}

HeadlessHost& HeadlessHost::close_at(double time) {
  timed_.push_back(Event{time, true, {}});
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return *this;
}

bool HeadlessHost::local_time(std::tm& out) {
  if (clock_fails_) return false;
  out = local_time_;
  return true;
}

void HeadlessHost::deliver(Keyboard& keyboard, const Event& event) {
  if (event.close) {
    keyboard.request_close();
  } else {
    keyboard.push(event.key);  // a 16th waiting key is dropped, as on a real keyboard
  }
}

std::ostream& operator<<(std::ostream& out, RunEnd end) {
  switch (end) {
    case RunEnd::kProgramEnd:
      return out << "the program's own end";
    case RunEnd::kCloseRequest:
      return out << "a close request";
    case RunEnd::kKeysRanOut:
      return out << "the scripted keys running out";
  }
  return out << "RunEnd " << static_cast<int>(end);
}

RunEnd HeadlessHost::run_end() const {
  // Checked first, since the exhaustion itself made a close request.
  if (exhausted_) return RunEnd::kKeysRanOut;
  return con_ && con_->keyboard().close_requested() ? RunEnd::kCloseRequest : RunEnd::kProgramEnd;
}

void HeadlessHost::run_clock(Keyboard& keyboard, double until, WaitFor what) {
  while (!timed_.empty() && timed_.front().time <= until) {
    // A key wait returns once a key waits: a close request due at the same moment comes with
    // the next wait, so that the end prompt never takes a key and a close request together.
    if (what == WaitFor::kKey && timed_.front().close && !keyboard.empty()) return;
    const Event event = timed_.front();
    timed_.erase(timed_.begin());
    // The clock never runs backwards: an event whose time has passed arrives at the current time.
    now_ = std::max(now_, event.time);
    deliver(keyboard, event);
    if (keyboard.close_requested()) return;
  }
  now_ = std::max(now_, until);
}

void HeadlessHost::wait(Keyboard& keyboard, WaitFor what, double seconds) {
  if (keyboard.close_requested()) return;
  if (what == WaitFor::kTime || !keyboard.empty()) {
    // A negative limit counts as zero here, so only events already due arrive.
    run_clock(keyboard, now_ + std::max(seconds, 0.0), what);
    return;
  }
  // The program is idle until the user types: remember what it shows.
  if (con_) frames_.push_back(Frame{con_->snapshot(), now_, cursor_visible_});
  if (!script_.empty()) {
    const Event event = script_.front();
    script_.pop_front();
    deliver(keyboard, event);
    return;
  }
  if (!timed_.empty()) {
    const double next = timed_.front().time;
    // With a limit the clock stops at whichever comes first: now 2, limit 1, next event at 5 runs
    // it to 3 and delivers nothing.
    run_clock(keyboard, seconds >= 0 ? std::min(next, now_ + seconds) : next, what);
    return;
  }
  exhausted_ = true;
  keyboard.request_close();
}

}  // namespace kova::console
