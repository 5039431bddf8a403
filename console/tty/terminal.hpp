// The controlling terminal: raw mode on the alternate screen, restored on every way out (a normal
// end, a close signal, a crash) and for every stop of job control, taken back when the process
// continues in the foreground; the signals that concern the front end, and a wake-up that other
// threads use to make the terminal loop look at the screen again.
#pragma once

#include <string>
#include <string_view>

namespace kova::console::tty {

class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() { restore(); }

  // How often the terminal is looked at while it belongs to the shell, to see whether the
  // process is in its foreground again: bash's `fg` of a job that runs in the background sends
  // no SIGCONT.
  static constexpr int kForegroundCheckMs = 50;

  enum class Opened { kTaken, kClosed, kFailed };
  // Installs the signal handlers, waits asleep while the process is in the terminal's background
  // (started with `&`), then saves the terminal's settings and switches to raw mode and the
  // alternate screen: kTaken. kClosed when a close signal (SIGINT, SIGTERM, SIGHUP) came while it
  // waited, or the terminal went away, the terminal untouched. kFailed, with the reason, when
  // standard input or output is no terminal, or not the process's controlling terminal (which
  // a shell may be reading meanwhile). One Terminal at a time: the signal handlers share its
  // state.
  Opened open(std::string& error);
  // The saved settings and the normal screen back. Safe to call more than once.
  void restore();
  // The same from any thread, while the terminal loop may still run: for an end that cannot
  // wait for it. Only async-signal-safe calls. Does nothing while the terminal is given back.
  // In the background (the terminal taken by the shell without a stop of the program's own) it
  // gives back the screen, and the settings only while they are still the program's: a shell
  // that has put back its own keeps them.
  static void restore_from_any_thread();

  // Called once by the thread that runs the terminal loop, before its first wait(). That thread
  // keeps SIGTTIN and SIGTTOU blocked: should it touch the terminal from the background after
  // all, the call fails or goes through instead of being retried for ever under their handler.
  // Sent to the process, they reach the handler on another thread.
  static void block_background_signals();

  // A stop signal (SIGTSTP, SIGTTIN or SIGTTOU) arrived since the last call: its number, or 0.
  int take_stop_signal();
  // Gives the terminal back as it was found (restore()) and stops the process by `sig`, so the
  // shell sees the job stopped by it. Returns once the process continues; a SIGCONT also makes
  // wait() return.
  void stop(int sig);
  // A SIGCONT arrived since the last call: the process may have been stopped by a signal it
  // cannot catch (SIGSTOP), and the shell may have taken the terminal meanwhile.
  bool take_continued();
  // Where the process stands: in the terminal's foreground, where it may use it; in its
  // background; or without the terminal, which hung up or is no longer its controlling one.
  // Async-signal-safe.
  enum class Place { kForeground, kBackground, kGone };
  static Place place();
  static bool in_foreground() { return place() == Place::kForeground; }
  // Takes the terminal again after stop(), a continue, or a restore in the background, when the
  // process is in its foreground: settings found there that are a shell's line mode become the
  // ones to restore, then raw mode and the alternate screen: kTaken, and everything must be
  // painted anew. In the background it touches nothing: kNotYet. kGone when the terminal is.
  enum class Resumed { kTaken, kNotYet, kGone };
  Resumed resume();
  struct Size {
    int cols = 0;
    int rows = 0;
  };
  Size size() const;

  void write(std::string_view bytes);

  enum class Event { kInput, kHangUp, kOther };
  // Blocks until input waits (when `watch_input`), the terminal hangs up (watched until it has
  // once: kHangUp), a wake-up, a signal or `timeout_ms` passed (negative: no limit).
  Event wait(bool watch_input, int timeout_ms);
  // Reads what waits, after wait() said kInput, without ever blocking: kBytes with `count` (at
  // most `size`); kNone when another reader took it first; kRefused when the process is no
  // longer in the terminal's foreground; kGone when the terminal is.
  enum class Input { kBytes, kNone, kRefused, kGone };
  Input read(char* buffer, std::size_t size, std::size_t& count);
  // Any thread: makes wait() return.
  void wake();
  // SIGINT, SIGTERM or SIGHUP arrived since the last call.
  bool take_close_signal();
  // SIGWINCH arrived since the last call.
  bool take_resize();

 private:
  bool open_ = false;
  bool hung_up_ = false;  // seen once: the terminal is no longer watched
};

}  // namespace kova::console::tty
