// Turns the bytes a terminal sends for the keyboard into the program's keys: one-byte codes as
// the PC keyboard gives them, and extended keys (code 0 and the PC scan code) for the escape
// sequences of arrows, editing and function keys. No I/O: bytes and their arrival time go in,
// keys come out, so every case can be tested with a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.hpp"

namespace kova::console::tty {

struct InputEvent {
  enum class Kind { kKey, kClose };
  Kind kind = Kind::kKey;
  Key key{};

  static InputEvent of(Key k) { return InputEvent{Kind::kKey, k}; }
  static InputEvent close() { return InputEvent{Kind::kClose, {}}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class KeyDecoder {
 public:
  // A terminal sends an escape sequence in one write, so its bytes arrive together; nobody types
  // Esc and a further key within this time. An Esc still alone after it is the Esc key.
  static constexpr double kEscapeTimeout = 0.05;
  // No key's sequence comes near this length (in bytes, Esc and final byte included). A longer
  // one gives no key: it is skipped up to its final byte as it arrives, rather than kept and
  // decoded again with every read.
  static constexpr std::size_t kLongestSequence = 256;

  // Decodes the bytes read at `now` (seconds on a steady clock), appending the events they
  // complete. An incomplete sequence waits for more bytes or for tick().
  void feed(std::string_view bytes, double now, std::vector<InputEvent>& out);
  // Decodes an incomplete sequence as it stands once its bytes are older than the timeout.
  void tick(double now, std::vector<InputEvent>& out);
  // Seconds until tick() has work to do; nothing while no sequence is incomplete.
  std::optional<double> time_left(double now) const;

 private:
  // The parts of a control sequence "ESC [": parameter bytes, then intermediate bytes, then
  // one final byte.
  enum class CsiPart { kParameters, kIntermediates };

  void decode(bool timed_out, std::vector<InputEvent>& out);
  // Takes the bytes of an over-long sequence from the start of pending_, up to its final byte.
  void skip_long_sequence();
  // Where the parameter and intermediate bytes from `at` on end, `part` being the part `at`
  // stands in; `part` becomes the part at the end.
  static std::size_t csi_body_end(std::string_view in, std::size_t at, CsiPart& part);

  std::string pending_;
  std::optional<CsiPart> skipping_;  // inside an over-long sequence, its bytes so far dropped
  double last_byte_time_ = 0;
};

}  // namespace kova::console::tty
