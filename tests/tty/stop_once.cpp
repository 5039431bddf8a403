// Loaded into kova-tty with LD_PRELOAD: the process stops itself (SIGSTOP) once, at its first
// reading of the terminal's settings, and goes on from there when it is continued. That reading
// comes between the program's check that it has the terminal's foreground and its taking of the
// terminal: a test can send the job to the background there (bg), as a stop from outside at that
// moment would.
#include <dlfcn.h>
#include <termios.h>

#include <atomic>
#include <csignal>

extern "C" int tcgetattr(int fd, termios* settings) {
  static std::atomic<bool> stopped{false};
  if (!stopped.exchange(true)) std::raise(SIGSTOP);
  using Real = int (*)(int, termios*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcgetattr"));
  return real(fd, settings);
}
