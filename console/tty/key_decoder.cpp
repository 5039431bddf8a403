#include "console/tty/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "console/characters.hpp"
#include "console/cp437.hpp"

namespace kova::console::tty {

namespace {

using Events = std::vector<InputEvent>;
using Used = std::optional<std::size_t>;  // bytes decoded; nothing while a sequence is incomplete

constexpr char kEsc = 27;
constexpr std::uint8_t kCtrlC = 3;

void push_char(Events& out, std::uint8_t code) {
  out.push_back(InputEvent::of(Key::character(code)));
}
void push_scan(Events& out, std::uint8_t scan_code) {
  out.push_back(InputEvent::of(Key::extended(scan_code)));
}

// A key's PC scan codes alone and with Shift, Ctrl or Alt.
struct ScanSet {
  std::uint8_t plain, shift, ctrl, alt;
};

// The cursor and editing keys: with Shift they give their plain codes.
constexpr ScanSet kHomeKey{scan::kHome, scan::kHome, 119, 151};
constexpr ScanSet kUpKey{scan::kUp, scan::kUp, 141, 152};
constexpr ScanSet kPageUpKey{scan::kPageUp, scan::kPageUp, 132, 153};
constexpr ScanSet kLeftKey{scan::kLeft, scan::kLeft, 115, 155};
constexpr ScanSet kRightKey{scan::kRight, scan::kRight, 116, 157};
constexpr ScanSet kEndKey{scan::kEnd, scan::kEnd, 117, 159};
constexpr ScanSet kDownKey{scan::kDown, scan::kDown, 145, 160};
constexpr ScanSet kPageDownKey{scan::kPageDown, scan::kPageDown, 118, 161};
constexpr ScanSet kInsertKey{scan::kInsert, scan::kInsert, 146, 162};
constexpr ScanSet kDeleteKey{scan::kDelete, scan::kDelete, 147, 163};

// F1..F10 run in four blocks of ten; F11 and F12 were added later, further up.
constexpr ScanSet function_key(int n) {
  if (n == 11) return {scan::kF11, 135, 137, 139};
  if (n == 12) return {scan::kF12, 136, 138, 140};
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::kF1 + i), static_cast<std::uint8_t>(84 + i),
          static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
}

// Keys whose sequence ends in a letter: "ESC [ x", "ESC [ 1 ; m x" and "ESC O x".
constexpr std::pair<char, ScanSet> kLetterKeys[] = {
    {'A', kUpKey},          {'B', kDownKey},        {'C', kRightKey},       {'D', kLeftKey},
    {'H', kHomeKey},        {'F', kEndKey},         {'P', function_key(1)}, {'Q', function_key(2)},
    {'R', function_key(3)}, {'S', function_key(4)},
};

// Keys of "ESC [ n ~" and "ESC [ n ; m ~" (the VT220 numbers, and rxvt's 7 and 8).
constexpr std::pair<int, ScanSet> kTildeKeys[] = {
    {1, kHomeKey},         {2, kInsertKey},        {3, kDeleteKey},        {4, kEndKey},
    {5, kPageUpKey},       {6, kPageDownKey},      {7, kHomeKey},          {8, kEndKey},
    {11, function_key(1)}, {12, function_key(2)},  {13, function_key(3)},  {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)},  {18, function_key(7)},  {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, function_key(11)}, {24, function_key(12)},
};

template <typename Table, typename Id>
std::optional<ScanSet> look_up(const Table& table, Id id) {
  for (const auto& [key_id, key] : table) {
    if (key_id == id) return key;
  }
  return std::nullopt;
}

// xterm's modifier parameter m: m - 1 holds Shift 1, Alt 2, Ctrl 4. The PC keyboard lets Alt
// win over Ctrl, and Ctrl over Shift.
std::uint8_t with_modifier(const ScanSet& key, int m) {
  const int bits = m > 1 ? m - 1 : 0;
  if (bits & 2) return key.alt;
  if (bits & 4) return key.ctrl;
  if (bits & 1) return key.shift;
  return key.plain;
}

// "ESC [ ..." from its start: parameter bytes, intermediate bytes, one final byte.
Used decode_csi(std::string_view in, Events& out) {
  if (in.size() > 2 && in[2] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
    if (in.size() < 4) return std::nullopt;
    if (in[3] >= 'A' && in[3] <= 'E') push_scan(out, function_key(in[3] - 'A' + 1).plain);
    return 4;
  }
  std::size_t i = 2;
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  const std::string_view params = in.substr(2, i - 2);
  const std::size_t params_end = i;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i == in.size()) return std::nullopt;
  const char final = in[i];
  if (final < 0x40 || final > 0x7E) return i;  // broken off: the stray byte is decoded anew
  // Private sequences (mouse, focus, replies) and ones with intermediates are no keys.
  const bool is_private = !params.empty() && params[0] >= '<';
  if (is_private || i != params_end) return i + 1;

  // The first two numeric parameters; an empty one counts as 1. Sub-parameters after ':'
  // (kitty's event types) do not change the key.
  std::array<int, 2> p{0, 0};
  std::array<bool, 2> given{false, false};
  std::size_t field = 0;
  bool sub_parameter = false;
  for (char c : params) {
    if (c == ';') {
      ++field;
      sub_parameter = false;
    } else if (c == ':') {
      sub_parameter = true;
    } else if (field < p.size() && !sub_parameter && is_digit(c)) {
      p[field] = std::min(p[field] * 10 + (c - '0'), 9999);
      given[field] = true;
    }
  }
  for (std::size_t k = 0; k < p.size(); ++k) {
    if (!given[k]) p[k] = 1;
  }
  if (final == 'Z') {
    push_scan(out, scan::kShiftTab);
  } else if (auto key = final == '~' ? look_up(kTildeKeys, p[0]) : look_up(kLetterKeys, final)) {
    push_scan(out, with_modifier(*key, p[1]));
  }
  return i + 1;
}

// "ESC O x": the keys of xterm's application mode.
Used decode_ss3(std::string_view in, Events& out) {
  const char x = in[2];
  if (x < 0x40 || x > 0x7E) {  // not a sequence after all: Alt+O, then x anew
    push_scan(out, *alt_scan_code('O'));
    return 2;
  }
  if (x == 'M') {
    push_char(out, 13);  // the keypad's Enter
  } else if (auto key = look_up(kLetterKeys, x)) {
    push_scan(out, key->plain);
  }
  return 3;
}

Used decode_escape(std::string_view in, bool timed_out, Events& out) {
  if (in.size() == 1) {
    if (!timed_out) return std::nullopt;
    push_char(out, kEsc);
    return 1;
  }
  const char c = in[1];
  if ((c == '[' || c == 'O') && in.size() > 2) {
    const Used used = c == '[' ? decode_csi(in, out) : decode_ss3(in, out);
    if (used || !timed_out) return used;
    push_char(out, kEsc);  // a sequence that never finished: its bytes count as typed
    return 1;
  }
  if ((c == '[' || c == 'O') && !timed_out) return std::nullopt;
  const auto u = static_cast<std::uint8_t>(c);
  if (u < 32 && c != '\r') {  // Esc itself, then a control key decoded on its own
    push_char(out, kEsc);
    return 1;
  }
  if (u >= 127) {
    push_char(out, kEsc);
    return 1;
  }
  // Alt with a key: a letter or a digit gives an extended key; Alt+Enter and Alt with
  // punctuation give none.
  if (auto scan_code = alt_scan_code(c)) push_scan(out, *scan_code);
  return 2;
}

// A UTF-8 character: the letter of the code page that shows the same glyph, or nothing.
Used decode_utf8(std::string_view in, bool timed_out, Events& out) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
  if (length == 0) return 1;
  char32_t cp = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return timed_out ? Used{i} : std::nullopt;
    const auto b = static_cast<std::uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken: dropped, the byte decoded anew
    cp = (cp << 6) | (b & 0x3F);
  }
  if (auto code = upper_cp437_code(cp)) push_char(out, *code);
  return length;
}

Used decode_one(std::string_view in, bool timed_out, Events& out) {
  const auto b = static_cast<std::uint8_t>(in[0]);
  if (b == kEsc) return decode_escape(in, timed_out, out);
  if (b >= 128) return decode_utf8(in, timed_out, out);
  if (b == kCtrlC) {
    out.push_back(InputEvent::close());
  } else if (b == 0) {
    push_scan(out, scan::kCtrl2);  // Ctrl+2 (Ctrl+Space on most terminals)
  } else if (b == 127) {
    push_char(out, 8);  // Backspace as most terminals send it
  } else {
    push_char(out, b);
  }
  return 1;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, double now, std::vector<InputEvent>& out) {
  tick(now, out);
  if (bytes.empty()) return;
  pending_ += bytes;
  last_byte_time_ = now;
  decode(false, out);
}

void KeyDecoder::tick(double now, std::vector<InputEvent>& out) {
  if (now - last_byte_time_ < kEscapeTimeout) return;
  skipping_.reset();  // an over-long sequence that never finished gives no key
  if (!pending_.empty()) decode(true, out);
}

std::optional<double> KeyDecoder::time_left(double now) const {
  if (pending_.empty() && !skipping_) return std::nullopt;
  return std::max(0.0, last_byte_time_ + kEscapeTimeout - now);
}

std::size_t KeyDecoder::csi_body_end(std::string_view in, std::size_t at, CsiPart& part) {
  if (part == CsiPart::kParameters) {
    while (at < in.size() && in[at] >= 0x30 && in[at] <= 0x3F) ++at;
    if (at == in.size()) return at;
    part = CsiPart::kIntermediates;
  }
  while (at < in.size() && in[at] >= 0x20 && in[at] <= 0x2F) ++at;
  return at;
}

void KeyDecoder::skip_long_sequence() {
  const std::size_t end = csi_body_end(pending_, 0, *skipping_);
  std::size_t at = end;
  if (end < pending_.size()) {
    skipping_.reset();
    // Its final byte ends it; any other byte breaks it off and is decoded anew.
    if (pending_[end] >= 0x40 && pending_[end] <= 0x7E) ++at;
  }
  pending_.erase(0, at);
}

// A control sequence longer than any key's gives no key, however its bytes arrive: whole, it is
// passed over here; unfinished, it is skipped as the rest of it comes.
void KeyDecoder::decode(bool timed_out, std::vector<InputEvent>& out) {
  if (skipping_) skip_long_sequence();
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    if (rest.size() > 2 && rest[0] == kEsc && rest[1] == '[' && rest[2] != '[') {
      CsiPart part = CsiPart::kParameters;
      const std::size_t end = csi_body_end(rest, 2, part);
      if (end >= kLongestSequence) {  // with its final byte, longer than the longest
        if (end == rest.size()) {
          skipping_ = part;
          at = pending_.size();
          break;
        }
        at += end;
        if (rest[end] >= 0x40 && rest[end] <= 0x7E) ++at;
        continue;
      }
    }
    const Used used = decode_one(rest, timed_out, out);
    if (!used) break;
    at += *used;
  }
  pending_.erase(0, at);
}

}  // namespace kova::console::tty
