#include "console/keyboard.hpp"

#include <chrono>

namespace kova::console {

bool Keyboard::push(Key key) {
  {
    std::lock_guard lock(mutex_);
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
  }
  changed_.notify_all();
  return true;
}

std::optional<Key> Keyboard::poll() {
  std::lock_guard lock(mutex_);
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool Keyboard::empty() const {
  std::lock_guard lock(mutex_);
  return keys_.empty();
}

void Keyboard::drop_all() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

void Keyboard::request_close() {
  {
    std::lock_guard lock(mutex_);
    close_.store(true);
  }
  changed_.notify_all();
}

void Keyboard::wait_real(double seconds, bool until_key) {
  std::unique_lock lock(mutex_);
  auto done = [&] { return close_.load() || (until_key && !keys_.empty()); };
  if (seconds < 0) {
    changed_.wait(lock, done);
  } else {
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), done);
  }
}

}  // namespace kova::console
