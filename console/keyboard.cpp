/*
 * Holds a bounded key queue and a close flag that stays set, both under one mutex. push and
 * request_close signal a condition variable that wait_real sleeps on, while poll, empty and
 * drop_all only lock and never wait.
 */
#include "console/keyboard.hpp"

#include <array>
#include <chrono>
#include <string_view>
#include <utility>

namespace kova::console {

// Works by position in the rows below: 'E' folds to 'e', found at index 2 of the first row, giving
// 16 + 2 = 18; '0' comes after '9' as kAlt1 + 9.
std::optional<std::uint8_t> alt_scan_code(char c) {
  // The letter keys row by row, each row's scan codes running from its first key.
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kRows = {
      {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(scan::kAlt1 + (c - '1'));
  if (c == '0') return static_cast<std::uint8_t>(scan::kAlt1 + 9);
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& [letters, first] : kRows) {
    const auto at = letters.find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(first + at);
  }
  return std::nullopt;
}

bool Keyboard::push(Key key) {
  {
    std::lock_guard lock(mutex_);
    // A full queue leaves the key out and reports false, so the queue never holds more than
    // kCapacity keys.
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
    // Setting the flag under the mutex keeps a waiter from missing it between testing its
    // predicate and blocking.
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
