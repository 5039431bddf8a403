// The keyboard queue shared by the program thread (which takes keys) and a front end's
// event thread (which puts them), together with the close request that either side may
// wait on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kova::console {

// One key: a one-byte code, or an extended key (code 0 followed by a scan code).
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;

  static Key character(std::uint8_t c) { return Key{c, 0}; }
  static Key extended(std::uint8_t scan_code) { return Key{0, scan_code}; }
  bool is_extended() const { return code == 0; }
  // The key as the program's text: one character, or code 0 and the scan code.
  std::string text() const {
    return is_extended() ? std::string{'\0', static_cast<char>(scan)}
                         : std::string(1, static_cast<char>(code));
  }
  friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys a front end may deliver.
namespace scan {
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                              kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
                              kF1 = 59, kF11 = 133, kF12 = 134, kShiftTab = 15, kCtrlBackspace = 14,
                              kCtrl2 = 3;
// F2..F10 follow F1; Alt with a digit runs from Alt+1 (120) to Alt+0 (129).
inline constexpr std::uint8_t kKeypad5 = 76, kCtrlDelete = 147, kCtrlTab = 148, kAlt1 = 120;
}  // namespace scan

// The extended key of Alt with a letter (either case) or a digit of the main keys: the key's
// PC scan code; none for any other character.
std::optional<std::uint8_t> alt_scan_code(char c);

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Adds a key; a key typed while 15 wait is dropped (returns false).
  bool push(Key key);
  // The oldest key, removed from the queue; none when the queue is empty. Never waits.
  std::optional<Key> poll();
  bool empty() const;
  void drop_all();

  // The close request (window closed, Ctrl+Break, a terminal signal): once set it stays set.
  void request_close();
  bool close_requested() const { return close_.load(std::memory_order_relaxed); }

  // Blocks in real time for at most `seconds` (negative: no limit), returning early when the
  // close request is set or, if `until_key`, when a key waits.
  void wait_real(double seconds, bool until_key);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Key> keys_;
  std::atomic<bool> close_{false};
};

}  // namespace kova::console
