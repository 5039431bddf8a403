// The last guard of the close request. The program thread honours a close request before its
// next operation and at once in every wait; should it still be inside one system call that does
// not return (a file system that hangs, say), the guard ends the process itself a short grace
// time after the request: the front end's last words (the terminal restored), then exit code 0.
// The system closes every file of the process on the way out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/keyboard.hpp"

namespace kova::console {

class StopGuard {
 public:
  static constexpr std::chrono::milliseconds kGrace{500};

  // `last_words` runs on the guard's thread while the program thread is still inside its
  // call: it must be safe beside it (no locks the program may hold).
  StopGuard(Keyboard& keyboard, std::function<void()> last_words,
            std::chrono::milliseconds grace = kGrace);
  ~StopGuard();  // calls program_ended()
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

  // The program thread has stopped: nothing is left to guard. Any thread.
  void program_ended();

 private:
  void watch();

  Keyboard& keyboard_;
  std::function<void()> last_words_;
  std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  std::thread watcher_;
};

}  // namespace kova::console
