/*
 * Implements the console on one screen guarded by a mutex. Each screen change runs under the lock
 * and bumps the version that front ends compare with their last snapshot; the host is told
 * afterwards. Nearly every operation calls check_close first, so a pending close request closes
 * every file and throws ProgramEnd.
 */
#include "console/console.hpp"

#include <ctime>
#include <utility>

namespace kova::console {

namespace {
constexpr double kBeepReturnSeconds = 0.25;  // the tone is 0.2 s; the program waits 0.05 s more
constexpr double kEndPromptPollSeconds = 0.1;
}  // namespace

// The host is notified after the lock is released, so a host that calls snapshot from
// screen_changed does not block on mutex_.
template <typename F>
void Console::change_screen(F&& change) {
  check_close();
  {
    std::lock_guard lock(mutex_);
    change(screen_);
    ++version_;
  }
  host_.screen_changed();
}

void Console::clear_screen() {
  change_screen([](Screen& s) { s.clear(); });
}
void Console::set_color(int foreground) {
  change_screen([&](Screen& s) { s.set_color(foreground); });
}
void Console::locate_cursor(int row, int col) {
  change_screen([&](Screen& s) { s.locate(row, col); });
}
void Console::make_room_for_item(std::string_view text) {
  change_screen([&](Screen& s) { s.make_room_for_item(text); });
}
void Console::print_string(std::string_view text, bool line_end) {
  change_screen([&](Screen& s) { s.print(text, line_end); });
}

void Console::set_window_title(std::string title) {
  check_close();
  {
    std::lock_guard lock(mutex_);
    title_ = title;
  }
  host_.title_changed(title);
}

void Console::beep() {
  check_close();
  host_.start_tone();
  delay_seconds(kBeepReturnSeconds);
}

void Console::delay_seconds(double seconds) {
  check_close();
  host_.wait(keyboard_, WaitFor::kTime, seconds);
  // Checked again because the close request may arrive while the host waits.
  check_close();
}

std::string Console::poll_key() {
  check_close();
  auto key = keyboard_.poll();
  return key ? key->text() : std::string{};
}

void Console::wait_for_key() {
  // The host's wait may return with the queue still empty, so the loop waits again; the key stays
  // queued for poll_key.
  while (keyboard_.empty()) {
    check_close();
    host_.wait(keyboard_, WaitFor::kKey, -1);
  }
  check_close();
}

namespace {
std::string clock_text(Host& host, const char* format) {
  std::tm now{};
  if (!host.local_time(now)) throw RuntimeError{kIllegalFunctionCall};
  // Sixteen bytes hold either format's ten or eight characters plus the terminator; strftime
  // returns 0 when the text does not fit.
  char text[16];
  if (std::strftime(text, sizeof text, format, &now) == 0) throw RuntimeError{kIllegalFunctionCall};
  return text;
}
}  // namespace

std::string Console::date_text() {
  check_close();
  return clock_text(host_, "%m-%d-%Y");
}

std::string Console::time_text() {
  check_close();
  return clock_text(host_, "%H:%M:%S");
}

void Console::end_program() {
  files_.close_all();
  change_screen([](Screen& s) {
    s.blank_row(kRows);
    s.locate(kRows, 1);
    s.print("Press any key to continue", false);
  });
  keyboard_.drop_all();  // only a key pressed after the prompt ends it
  // Waking every 0.1 s means a close request is noticed even when no key comes.
  while (!keyboard_.poll()) {
    check_close();
    host_.wait(keyboard_, WaitFor::kKey, kEndPromptPollSeconds);
  }
  program_stop();
}

void Console::program_stop() {
  files_.close_all();
  show_text_cursor(false);
  // The end is thrown rather than exiting, so the stack unwinds up to whoever catches ProgramEnd.
  throw ProgramEnd{0};
}

void Console::check_close() {
  if (keyboard_.close_requested()) {
    files_.close_all();
    throw ProgramEnd{0};
  }
}

Screen Console::screen_copy() const {
  std::lock_guard lock(mutex_);
  return screen_;
}

void Console::restore_screen(const Screen& copy) {
  change_screen([&](Screen& s) { s = copy; });
}

void Console::show_text_cursor(bool visible) {
  host_.text_cursor(visible);
}

// The screen and its version are read under one lock, so the version returned belongs to this
// copy.
Screen Console::snapshot(std::uint64_t* version) const {
  std::lock_guard lock(mutex_);
  if (version) *version = version_;
  return screen_;
}

std::uint64_t Console::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

std::string Console::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

}  // namespace kova::console
