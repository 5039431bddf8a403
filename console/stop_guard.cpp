#include "console/stop_guard.hpp"

#include <unistd.h>

namespace kova::console {

StopGuard::StopGuard(Keyboard& keyboard, std::function<void()> last_words,
                     std::chrono::milliseconds grace)
    : keyboard_(keyboard), last_words_(std::move(last_words)), grace_(grace) {
  watcher_ = std::thread([this] { watch(); });
}

StopGuard::~StopGuard() {
  program_ended();
  watcher_.join();
}

void StopGuard::program_ended() {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    ended_ = true;
  }
  ended_changed_.notify_all();
  // The watcher sleeps until a close request; after the end one more does no harm.
  keyboard_.request_close();
}

void StopGuard::watch() {
  keyboard_.wait_real(-1, false);  // until the close request
  std::unique_lock lock(mutex_);
  if (ended_changed_.wait_for(lock, grace_, [this] { return ended_; })) return;
  if (last_words_) last_words_();
  ::_exit(0);  // files are closed by the system; nothing of the stuck thread runs on
}

}  // namespace kova::console
