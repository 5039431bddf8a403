// The terminal's key decoder on any bytes, split into reads in different ways. When no read comes
// later than the Esc timeout after the one before, the keys must not depend on how the bytes
// were split: all at once, in reads of the lengths the input chooses, and one byte at a time.
// After the timeout nothing may be left undecoded, and no byte gives more than one key. Bytes
// without Esc and outside the UTF-8 range are keys of their own: each its code, except Ctrl+C
// (the close request), 0 (Ctrl+2) and DEL (Backspace).
//
// Depends on KeyDecoder of console/tty/key_decoder.hpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/tty/key_decoder.hpp"
#include "support/fuzz_support.hpp"

namespace {

using kova::console::Key;
using kova::console::tty::InputEvent;
using kova::console::tty::KeyDecoder;
using Events = std::vector<InputEvent>;

// Well within the timeout: a terminal's reads of one write.
constexpr double kGap = KeyDecoder::kEscapeTimeout / 4;

// The keys of `bytes` fed in reads of the given lengths (the last read takes the rest), then
// the timeout passed.
Events decode(std::string_view bytes, const std::vector<std::size_t>& reads) {
  KeyDecoder decoder;
  Events out;
  double now = 100;
  std::size_t at = 0;
  for (const std::size_t length : reads) {
    if (at >= bytes.size()) break;
    decoder.feed(bytes.substr(at, length), now, out);
    at += length;
    now += kGap;
  }
  if (at < bytes.size()) decoder.feed(bytes.substr(at), now, out);
  const auto left = decoder.time_left(now);
  KOVA_FUZZ_CHECK(!left || (*left >= 0 && *left <= KeyDecoder::kEscapeTimeout),
                  "%g s left until the timeout", *left);
  now += KeyDecoder::kEscapeTimeout;
  decoder.tick(now, out);
  KOVA_FUZZ_CHECK(!decoder.time_left(now), "bytes left undecoded after the timeout");
  return out;
}

std::string describe(const Events& events) {
  std::string text;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::kClose) {
      text += " close";
    } else if (e.key.is_extended()) {
      text += " ext" + std::to_string(e.key.scan);
    } else {
      text += " " + std::to_string(e.key.code);
    }
  }
  return text;
}

}  // namespace

// Byte 0 seeds the lengths of the reads (1 to 8 bytes each); the rest are the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Events whole = decode(bytes, {bytes.size()});
  std::vector<std::size_t> chosen, single(bytes.size(), 1);
  std::uint32_t state = data[0] * 2654435761u + 1;
  for (std::size_t total = 0; total < bytes.size(); total += chosen.back()) {
    state = state * 1103515245u + 12345u;
    chosen.push_back(1 + (state >> 16) % 8);
  }
  for (const auto& reads : {chosen, single}) {
    const Events split = decode(bytes, reads);
    KOVA_FUZZ_CHECK(split == whole, "\"%s\" read at once gives%s, split into %zu reads%s",
                    kova::fuzz::printable(bytes).c_str(), describe(whole).c_str(), reads.size(),
                    describe(split).c_str());
  }
  KOVA_FUZZ_CHECK(whole.size() <= bytes.size(), "%zu keys from %zu bytes", whole.size(),
                  bytes.size());

  bool plain = true;
  for (const char c : bytes) plain = plain && c != 27 && static_cast<unsigned char>(c) < 128;
  if (plain) {
    Events expected;
    for (const char c : bytes) {
      const auto code = static_cast<std::uint8_t>(c);
      expected.push_back(code == 3     ? InputEvent::close()
                         : code == 0   ? InputEvent::of(Key::extended(3))
                         : code == 127 ? InputEvent::of(Key::character(8))
                                       : InputEvent::of(Key::character(code)));
    }
    KOVA_FUZZ_CHECK(whole == expected, "plain bytes \"%s\" give%s",
                    kova::fuzz::printable(bytes).c_str(), describe(whole).c_str());
  }
  return 0;
}
