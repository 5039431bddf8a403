#include "console/tty/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "console/tty/painter.hpp"

namespace kova::console::tty {

namespace {

// ---- State the signal handlers reach: plain globals, touched only async-signal-safely.
termios g_saved{};
// The settings as the program set them, read back: any others are someone else's.
termios g_ours{};
// The terminal is in raw mode: a crash must restore it. Taken by exchange, so that of the loop,
// the stop guard and a crash handler only one restores it.
std::atomic<bool> g_raw{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "touched by signal handlers");
volatile std::sig_atomic_t g_close_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
std::atomic<int> g_stop_signal{0};
std::atomic<bool> g_continued{false};
int g_wake_read = -1;
int g_wake_write = -1;
// The terminal, opened once more for reading alone, without blocking: a read can never hold up
// the end, even when another reader took the key that poll() saw.
int g_input = -1;

void write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone: nothing left to show
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

sigset_t signal_set(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : signals) sigaddset(&set, sig);
  return set;
}

// A shell's settings for reading a line, as shells give them to their jobs: lines edited by the
// terminal, each key echoed. The program's own raw mode is never one, edited or not.
bool line_mode(const termios& t) {
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

bool same_settings(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) ||
      cfgetospeed(&a) != cfgetospeed(&b)) {
    return false;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

// Runs `action` with SIGTTOU blocked on this thread. Should the process have lost the foreground
// without a stop of its own, the terminal's settings are then changed still, instead of the call
// stopping the process or, under the handler, being retried for ever.
template <typename Action>
void without_ttou(Action action) {
  const sigset_t ttou = signal_set({SIGTTOU});
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &ttou, &old);
  action();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Only async-signal-safe calls: it also runs inside the crash handler.
void restore_terminal() {
  if (!g_raw.exchange(false)) return;
  without_ttou([] {
    write_fully(STDOUT_FILENO, kLeaveSequence.data(), kLeaveSequence.size());
    // In the background the settings are the shell's once it has put back its own after a stop
    // the program did not see: those stay.
    termios now;
    if (Terminal::in_foreground() ||
        (tcgetattr(STDIN_FILENO, &now) == 0 && same_settings(now, g_ours))) {
      tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
    }
  });
}

// Raw mode from the settings to restore, then the alternate screen entered by `enter`. `when` as
// for tcsetattr(). On failure errno says why.
bool take_terminal(int when, std::string_view enter) {
  // Every key as it is typed, unechoed: Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+M reach
  // the program as bytes; Ctrl+C becomes the close request there.
  termios raw = g_saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;  // read() is called only when poll() found input
  raw.c_cc[VTIME] = 0;
  int failure = 0;
  without_ttou([&] {
    if (tcsetattr(STDIN_FILENO, when, &raw) != 0) {
      failure = errno;
      return;
    }
    if (tcgetattr(STDIN_FILENO, &g_ours) != 0) g_ours = raw;
    g_raw = true;
    write_fully(STDOUT_FILENO, enter.data(), enter.size());
  });
  errno = failure;
  return failure == 0;
}

// The errors of a terminal that hung up, or that no longer controls the process.
bool gone_error(int error) {
  return error == EIO || error == ENXIO || error == ENOTTY;
}

void poke_wake_pipe() {
  const int saved_errno = errno;
  if (g_wake_write >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake_write, &byte, 1);  // full pipe: awake anyway
  }
  errno = saved_errno;
}

void on_close_signal(int) {
  g_close_signal = 1;
  poke_wake_pipe();
}

void on_resize(int) {
  g_resized = 1;
  poke_wake_pipe();
}

// The terminal is not given back here: the loop may be in the middle of an escape sequence. It
// does so between two writes, then stops the process (Terminal::stop()).
void on_stop_signal(int sig) {
  g_stop_signal = sig;
  poke_wake_pipe();
}

// A continue after `bg` leaves the terminal to the shell; one after `fg` finds it in the
// foreground. Either way the loop looks at once.
void on_continue(int) {
  g_continued = true;
  poke_wake_pipe();
}

// A crash, or any other signal whose default is to end the process, leaves the user a usable
// shell: terminal restored, then the signal's own end (a core, an exit status naming it).
void on_fatal_signal(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

// The stop signals while the program has the terminal: noted, and acted on by the loop between
// two writes. While it waits for the terminal: their default, the process stops at once.
void catch_stop_signals(bool caught) {
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    if (caught) {
      install(sig, on_stop_signal, SA_RESTART);
    } else {
      install(sig, SIG_DFL, 0);
    }
  }
}

}  // namespace

Terminal::Opened Terminal::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return Opened::kFailed;
  }
  // Without job control to share it (a start by setsid, say), the shell that started the program
  // may go on reading the terminal, and the keys would be split between the two.
  if (tcgetpgrp(STDIN_FILENO) == -1 || tcgetpgrp(STDOUT_FILENO) == -1) {
    error = "standard input and output must be the controlling terminal of the process";
    return Opened::kFailed;
  }
  g_input = ::open("/dev/tty", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (g_input < 0) {
    error = std::string("cannot open the terminal: ") + std::strerror(errno);
    return Opened::kFailed;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return Opened::kFailed;
  }
  g_wake_read = pipe_fds[0];
  g_wake_write = pipe_fds[1];

  g_close_signal = 0;
  g_resized = 0;
  g_stop_signal = 0;
  g_continued = false;
  install(SIGINT, on_close_signal, SA_RESTART);
  install(SIGTERM, on_close_signal, SA_RESTART);
  install(SIGHUP, on_close_signal, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGSYS, SIGTRAP, SIGXCPU,
                  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR, SIGIO}) {
    install(sig, on_fatal_signal, SA_RESETHAND);
  }

  for (;;) {
    // Started in the background (`kova-tty &`): asleep until the shell gives the process the
    // terminal (`fg`), which it does not touch before. Not stopped, as a stopped process would
    // hold a SIGTERM until it is continued, and dash's `kill %1` continues nothing. Meanwhile
    // the stop signals keep their default action: `kill -TSTP` stops it, `bg` lets it wait on.
    // A terminal that goes away meanwhile ends it as a hang-up signal does.
    for (Place now = place(); now != Place::kForeground; now = place()) {
      if (now == Place::kGone || wait(false, kForegroundCheckMs) == Event::kHangUp ||
          g_close_signal) {
        return Opened::kClosed;
      }
    }
    // Read in the foreground: the settings that the shell gives its job, not its own at a
    // prompt.
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) {
      if (gone_error(errno)) return Opened::kClosed;
      error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
      return Opened::kFailed;
    }
    catch_stop_signals(true);
    install(SIGCONT, on_continue, SA_RESTART);
    if (!take_terminal(TCSAFLUSH, kEnterSequence)) {
      if (gone_error(errno)) return Opened::kClosed;
      error = std::string("cannot switch the terminal to raw mode: ") + std::strerror(errno);
      return Opened::kFailed;
    }
    // A stop and `bg` between the check and the taking leave the process in the background
    // with the terminal taken: it is given back at once, and waited for again.
    if (in_foreground()) break;
    restore_terminal();
    catch_stop_signals(false);
    g_stop_signal = 0;
  }
  open_ = true;
  return Opened::kTaken;
}

void Terminal::restore() {
  if (!open_) return;
  open_ = false;
  restore_terminal();
}

void Terminal::restore_from_any_thread() {
  restore_terminal();
}

void Terminal::block_background_signals() {
  const sigset_t background = signal_set({SIGTTIN, SIGTTOU});
  pthread_sigmask(SIG_BLOCK, &background, nullptr);
}

int Terminal::take_stop_signal() {
  return g_stop_signal.exchange(0);
}

void Terminal::stop(int sig) {
  restore_terminal();
  // The signal once more, now with its default action: the whole process stops, and the shell
  // learns which signal stopped it. This thread may block it; unblocked, the raised signal
  // stops the process before pthread_sigmask() returns.
  install(sig, SIG_DFL, 0);
  const sigset_t only = signal_set({sig});
  sigset_t old;
  std::raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &only, &old);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  install(sig, on_stop_signal, SA_RESTART);
}

bool Terminal::take_continued() {
  return g_continued.exchange(false);
}

// -1: the terminal hung up (EIO), or it no longer controls the process (ENOTTY).
Terminal::Place Terminal::place() {
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  if (group == -1) return Place::kGone;
  return group == getpgrp() ? Place::kForeground : Place::kBackground;
}

Terminal::Resumed Terminal::resume() {
  switch (place()) {
    case Place::kForeground:
      break;
    case Place::kBackground:
      return Resumed::kNotYet;
    case Place::kGone:
      return Resumed::kGone;
  }
  termios now;
  if (tcgetattr(STDIN_FILENO, &now) != 0) {
    return gone_error(errno) ? Resumed::kGone : Resumed::kNotYet;
  }
  // The screen is still the program's when nothing gave it back (a stop by SIGSTOP): it is
  // entered again without saving the title once more.
  const bool shown = g_raw.load();
  // The user or the shell may have changed the settings while the program was stopped: the end
  // restores these when they are a shell's. A shell that leaves the program's raw mode as it
  // finds it (dash, after SIGSTOP) gets the settings of the start back, whatever was edited in
  // them meanwhile.
  if (line_mode(now)) g_saved = now;
  // Not TCSAFLUSH: keys typed ahead are kept.
  if (take_terminal(TCSADRAIN, shown ? kReenterSequence : kEnterSequence)) return Resumed::kTaken;
  return gone_error(errno) ? Resumed::kGone : Resumed::kNotYet;
}

Terminal::Size Terminal::size() const {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

void Terminal::write(std::string_view bytes) {
  write_fully(STDOUT_FILENO, bytes.data(), bytes.size());
}

Terminal::Event Terminal::wait(bool watch_input, int timeout_ms) {
  // Without POLLIN asked, poll() still reports a hang-up (POLLHUP, with POLLERR).
  pollfd fds[2] = {{g_wake_read, POLLIN, 0},
                   {g_input, static_cast<short>(watch_input ? POLLIN : 0), 0}};
  const int n = poll(fds, hung_up_ ? 1 : 2, timeout_ms);
  if (n <= 0) return Event::kOther;  // timeout, or a signal (its flag tells)
  if (fds[0].revents & POLLIN) {
    char drain[64];
    while (::read(g_wake_read, drain, sizeof drain) > 0) {
    }
  }
  if (!hung_up_ && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    hung_up_ = true;
    return Event::kHangUp;
  }
  if (watch_input && (fds[1].revents & POLLIN)) return Event::kInput;
  return Event::kOther;
}

Terminal::Input Terminal::read(char* buffer, std::size_t size, std::size_t& count) {
  for (;;) {
    const ssize_t n = ::read(g_input, buffer, size);
    if (n > 0) {
      count = static_cast<std::size_t>(n);
      return Input::kBytes;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Input::kNone;
    // EIO: refused in the background (SIGTTIN is blocked), or the terminal hung up; 0: hung up.
    if (n < 0 && place() == Place::kBackground) return Input::kRefused;
    hung_up_ = true;
    return Input::kGone;
  }
}

void Terminal::wake() {
  poke_wake_pipe();
}

bool Terminal::take_close_signal() {
  if (!g_close_signal) return false;
  g_close_signal = 0;
  return true;
}

bool Terminal::take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

}  // namespace kova::console::tty
