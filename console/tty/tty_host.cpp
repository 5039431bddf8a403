#include "console/tty/tty_host.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "console/tty/key_decoder.hpp"
#include "console/tty/painter.hpp"

namespace kova::console::tty {

namespace {

// The window front end redisplays about 60 times a second; more would only repaint
// half-finished screens while the program prints.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kForegroundCheckSeconds = Terminal::kForegroundCheckMs / 1000.0;

double seconds_now() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int to_timeout_ms(std::optional<double> seconds) {
  if (!seconds) return -1;
  return static_cast<int>(std::ceil(*seconds * 1000));
}

}  // namespace

void TtyHost::title_changed(const std::string& title) {
  {
    std::lock_guard lock(title_mutex_);
    title_ = title;
    title_changed_ = true;
  }
  something_changed();
}

void TtyHost::start_tone() {
  if (tone_) tone_();
}

void TtyHost::text_cursor(bool visible) {
  cursor_visible_ = visible;
  something_changed();
}

// With the loop's side in run(): one of the two always sees the other's store (both are
// sequentially consistent), so a change is never left unshown.
void TtyHost::something_changed() {
  changed_.store(true);
  if (wake_on_change_.load()) wake();
}

void TtyHost::finish() {
  finished_ = true;
  wake();
}

void TtyHost::wake() {
  if (!wake_pending_.exchange(true)) terminal_.wake();
}

void TtyHost::run() {
  Keyboard& keyboard = con_->keyboard();
  KeyDecoder decoder;
  ScreenPainter painter;
  std::vector<InputEvent> events;
  bool input_open = true;
  bool resized = true;  // the size is read before the first frame
  bool too_small = false;
  bool paint_all = true;
  // The terminal is the program's: false from a stop until the process runs in the terminal's
  // foreground again. Meanwhile the loop neither reads nor writes it; the program runs on.
  bool active = true;
  double next_frame = 0;
  Terminal::block_background_signals();
  // The terminal went away (hung up, or no longer the process's): the end, as by SIGHUP.
  const auto hang_up = [&] {
    input_open = false;
    keyboard.request_close();
  };

  while (!finished_) {
    // Sleep until something happens: input, a wake-up, a signal, an Esc's timeout, a frame due.
    double now = seconds_now();
    std::optional<double> sleep = decoder.time_left(now);
    const auto at_most = [&sleep](double seconds) {
      sleep = std::min(sleep.value_or(seconds), seconds);
    };
    if (!active) {
      at_most(kForegroundCheckSeconds);
    } else if (!too_small && !wake_on_change_) {
      at_most(std::max(0.0, next_frame - now));
    }
    Terminal::Event event = terminal_.wait(active && input_open, to_timeout_ms(sleep));
    wake_pending_ = false;
    if (finished_) break;
    if (event == Terminal::Event::kHangUp) hang_up();

    if (terminal_.take_close_signal()) keyboard.request_close();
    if (terminal_.take_resize()) resized = true;
    // Here, between two writes, the terminal can be given back for a stop of job control.
    if (const int sig = terminal_.take_stop_signal(); sig != 0) {
      terminal_.stop(sig);  // returns once continued
      active = false;
      event = Terminal::Event::kOther;  // input seen before may have gone to the shell meanwhile
    }
    // A continue without a stop of the program's own: stopped by SIGSTOP, which cannot be
    // caught, the process may find the terminal in the shell's hands, or back in its own with the
    // shell's settings and text. It looks again, as after any stop.
    if (terminal_.take_continued() && active) {
      active = false;
      event = Terminal::Event::kOther;
      if (!Terminal::in_foreground()) Terminal::restore_from_any_thread();
    }
    if (!active && input_open) {
      switch (terminal_.resume()) {
        case Terminal::Resumed::kTaken: {
          active = true;
          resized = true;  // the terminal may have been resized meanwhile; all is painted anew
          std::lock_guard lock(title_mutex_);
          title_changed_ = true;
          break;
        }
        case Terminal::Resumed::kNotYet:
          break;
        case Terminal::Resumed::kGone:
          hang_up();
          break;
      }
    }

    now = seconds_now();
    events.clear();
    if (event == Terminal::Event::kInput) {
      char buffer[256];
      std::size_t count = 0;
      switch (terminal_.read(buffer, sizeof buffer, count)) {
        case Terminal::Input::kBytes:
          decoder.feed(std::string_view(buffer, count), now, events);
          break;
        case Terminal::Input::kNone:  // another reader of the terminal took it first
          break;
        case Terminal::Input::kRefused:
          // Refused in the background: the terminal is the shell's for now, not gone.
          active = false;
          Terminal::restore_from_any_thread();
          break;
        case Terminal::Input::kGone:
          hang_up();
          break;
      }
    }
    decoder.tick(now, events);
    for (const InputEvent& e : events) {
      if (e.kind == InputEvent::Kind::kClose) {
        keyboard.request_close();
      } else {
        keyboard.push(e.key);  // a 16th waiting key is dropped, as on the PC
      }
    }

    if (!active) {
      // Nothing is painted until the terminal is the program's again: changes need not wake the
      // loop.
      wake_on_change_ = false;
      continue;
    }
    if (resized) {
      resized = false;
      const Terminal::Size size = terminal_.size();
      // An unknown size (0) is taken as large enough rather than blocking the screen.
      too_small = size.cols > 0 && size.rows > 0 && (size.cols < kCols || size.rows < kRows);
      painter.forget();
      paint_all = true;
      if (too_small) terminal_.write(too_small_notice(size.cols, size.rows));
    }
    {
      std::lock_guard lock(title_mutex_);
      if (title_changed_) {
        terminal_.write(title_sequence(title_));
        title_changed_ = false;
      }
    }
    if (too_small) {
      // Nothing is painted until the terminal grows: changes need not wake the loop.
      wake_on_change_ = false;
      continue;
    }
    if (now < next_frame) continue;  // woken before the frame: it stays due
    if (changed_.exchange(false) || paint_all) {
      const bool cursor = cursor_visible_;
      terminal_.write(painter.paint(con_->snapshot(), cursor));
      paint_all = false;
      next_frame = now + kFrameSeconds;
      wake_on_change_ = false;  // the next frame looks for changes itself
      continue;
    }
    // A frame was due and nothing had changed: sleep until a change wakes the loop.
    wake_on_change_ = true;
    if (changed_.load()) wake_on_change_ = false;  // it came meanwhile: paint it next turn
  }
}

}  // namespace kova::console::tty
