#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/tty/key_decoder.hpp"

namespace kova::console::tty {

// Readable failure messages: "key 13", "extended 72", "close".
void PrintTo(const InputEvent& e, std::ostream* os) {
  if (e.kind == InputEvent::Kind::kClose) {
    *os << "close";
  } else if (e.key.is_extended()) {
    *os << "extended " << int{e.key.scan};
  } else {
    *os << "key " << int{e.key.code};
  }
}

namespace {

using Events = std::vector<InputEvent>;

InputEvent ch(int code) {
  return InputEvent::of(Key::character(static_cast<std::uint8_t>(code)));
}
InputEvent ext(int scan_code) {
  return InputEvent::of(Key::extended(static_cast<std::uint8_t>(scan_code)));
}

// All bytes arriving at once, then enough time for any lone Esc to count as the Esc key.
Events decode_all(const std::string& bytes) {
  KeyDecoder decoder;
  Events out;
  decoder.feed(bytes, 0, out);
  decoder.tick(1, out);
  return out;
}

// Expected extended codes are the IBM PC BIOS scan codes (its keyboard tables for the plain,
// Shift, Ctrl and Alt shift states), not taken from the decoder.
TEST(TtyKeyDecoderTest, BytesAndSequencesGiveThePcKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    Events expected;
  };
  const std::vector<Case> cases = {
      {"printable ASCII", "a Z~1", {ch('a'), ch(' '), ch('Z'), ch('~'), ch('1')}},
      {"Enter (raw mode: no CR to LF)", "\r", {ch(13)}},
      {"Ctrl+J", "\n", {ch(10)}},
      {"Tab", "\t", {ch(9)}},
      {"Backspace as DEL", "\x7f", {ch(8)}},
      {"Backspace as Ctrl+H", "\x08", {ch(8)}},
      {"Ctrl+A, Ctrl+G, Ctrl+S, Ctrl+Z", "\x01\x07\x13\x1a", {ch(1), ch(7), ch(19), ch(26)}},
      {"Ctrl with backslash, ], 6 and -", "\x1c\x1d\x1e\x1f", {ch(28), ch(29), ch(30), ch(31)}},
      {"Ctrl+C is the close request",
       "a\x03"
       "b",
       {ch('a'), InputEvent::close(), ch('b')}},
      {"Ctrl+2 (NUL)", std::string(1, '\0'), {ext(3)}},
      {"lone Esc", "\x1b", {ch(27)}},
      {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
      {"Esc before a control key", "\x1b\t\x1b\x7f", {ch(27), ch(9), ch(27), ch(8)}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"arrows, application mode", "\x1bOA\x1bOD", {ext(72), ext(75)}},
      {"Home and End, three forms",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
      {"Insert, Delete, Page Up, Page Down",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {ext(82), ext(83), ext(73), ext(81)}},
      {"F1..F4, xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"F1..F5, Linux console", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
      {"F1, F5..F12, VT form",
       "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {ext(59), ext(63), ext(64), ext(68), ext(133), ext(134)}},
      {"Shift+Tab", "\x1b[Z", {ext(15)}},
      {"Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+End",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
       {ext(115), ext(116), ext(119), ext(117)}},
      {"Ctrl+Page Up, Ctrl+Page Down", "\x1b[5;5~\x1b[6;5~", {ext(132), ext(118)}},
      {"Alt+Up, Alt+Delete, Shift+Up",
       "\x1b[1;3A\x1b[3;3~\x1b[1;2A",
       {ext(152), ext(163), ext(72)}},
      {"Shift+F1, Ctrl+F1, Alt+F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ext(84), ext(94), ext(104)}},
      {"Shift+F10, Ctrl+F12", "\x1b[21;2~\x1b[24;5~", {ext(93), ext(138)}},
      {"Alt+Ctrl counts as Alt", "\x1b[1;7D", {ext(155)}},
      {"Alt with letters",
       "\x1bq\x1bP\x1b"
       "a\x1bl\x1bz\x1bM",
       {ext(16), ext(25), ext(30), ext(38), ext(44), ext(50)}},
      {"Alt with digits",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0",
       {ext(120), ext(128), ext(129)}},
      {"Alt+Enter and Alt with punctuation give nothing", "\x1b\r\x1b,x", {ch('x')}},
      {"Esc then Ctrl+C still closes", "\x1b\x03", {ch(27), InputEvent::close()}},
      {"keypad Enter", "\x1bOM", {ch(13)}},
      {"sequences that are no keys",
       "\x1b[200~\x1b[<0;3;4M\x1b[I\x1b[?1;2c\x1b[1 q\x1b[99~x",
       {ch('x')}},
      {"kitty sub-parameters", "\x1b[1;5:1A", {ext(141)}},
      {"UTF-8 letters of the code page",
       "\xc3\xa9\xc3\xbc\xc3\x87\xc2\xa3",
       {ch(130), ch(129), ch(128), ch(156)}},
      {"UTF-8 symbols of the code page",
       "\xe2\x94\x82\xcf\x80\xc2\xa0",
       {ch(179), ch(227), ch(255)}},
      {"UTF-8 outside the code page", "\xe2\x82\xac\xf0\x9f\x98\x80y", {ch('y')}},
      {"glyphs of control codes are not control keys", "\xe2\x98\xba", {}},
      {"broken UTF-8 is dropped, the rest kept", "\xff\xc3z\x80", {ch('z')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_all(c.bytes), c.expected) << c.what;
  }
}

TEST(TtyKeyDecoderTest, LoneEscWaitsForTheTimeout) {
  const double t = KeyDecoder::kEscapeTimeout;
  KeyDecoder d;
  Events out;
  d.feed("\x1b", 10.0, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.time_left(10.0));
  EXPECT_NEAR(*d.time_left(10.0), t, 1e-9);
  d.tick(10.0 + t * 0.9, out);
  EXPECT_TRUE(out.empty());
  d.tick(10.0 + t * 1.1, out);
  EXPECT_EQ(out, Events{ch(27)});
  EXPECT_FALSE(d.time_left(11.0));
}

TEST(TtyKeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder d;
  Events out;
  d.feed("\x1b", 0, out);
  d.feed("[1;", 0.01, out);
  d.feed("5", 0.02, out);
  EXPECT_TRUE(out.empty());
  d.feed("D", 0.03, out);
  EXPECT_EQ(out, Events{ext(115)});

  out.clear();
  d.feed("\xc3", 1, out);  // é in two reads
  d.feed("\xa9", 1.01, out);
  EXPECT_EQ(out, Events{ch(130)});
}

TEST(TtyKeyDecoderTest, EscThenKeysAfterTheTimeoutAreSeparateKeys) {
  // Esc, then "[A" typed by hand long after: Esc, '[' and 'A', not the Up arrow.
  KeyDecoder d;
  Events out;
  d.feed("\x1b", 0, out);
  d.feed("[A", 0.5, out);
  EXPECT_EQ(out, (Events{ch(27), ch('['), ch('A')}));

  // Esc and "O" alone, timed out: Alt+O as a terminal sends it.
  out.clear();
  d.feed("\x1bO", 2, out);
  EXPECT_TRUE(out.empty());
  d.tick(2.1, out);
  EXPECT_EQ(out, Events{ext(24)});

  // A sequence that stops half-way is given up as typed characters.
  out.clear();
  d.feed("\x1b[1", 3, out);
  d.tick(3.1, out);
  EXPECT_EQ(out, (Events{ch(27), ch('['), ch('1')}));
}

// A sequence that never ends (a paste of "ESC [" and parameter bytes) is not kept: beyond the
// longest sequence its bytes are dropped as they come, and its final byte, or the timeout, ends
// it. Keys after it decode as usual.
TEST(TtyKeyDecoderTest, OverLongSequenceIsSkippedToItsEnd) {
  const std::string parameters(4096, ';');
  const std::string chunk = parameters.substr(0, 256);
  struct Case {
    const char* what;
    std::string end;  // what follows the parameter bytes, in the same instant
    Events expected;
  };
  const std::vector<Case> cases = {
      {"a final byte ends it", "~a", {ch('a')}},
      {"Esc ends it and starts a key", "\x1b[A", {ext(72)}},
      {"a control byte ends it and is a key", "\r", {ch(13)}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    Events out;
    d.feed("\x1b[", 0, out);
    for (std::size_t at = 0; at < parameters.size(); at += chunk.size()) d.feed(chunk, 0, out);
    EXPECT_TRUE(out.empty()) << c.what;
    d.feed(c.end, 0, out);
    d.tick(1, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }

  // Given up at the timeout: nothing of it is a key, and what is typed later is.
  KeyDecoder d;
  Events out;
  d.feed("\x1b[" + parameters, 0, out);
  ASSERT_TRUE(d.time_left(0));
  d.tick(0.5, out);
  EXPECT_FALSE(d.time_left(0.5));
  d.feed("x", 1, out);
  EXPECT_EQ(out, Events{ch('x')});

  // A sequence of the longest length is still a key, one byte more is none: whole or in pieces.
  const std::string longest = "\x1b[" + std::string(KeyDecoder::kLongestSequence - 5, '1') + ";5D";
  ASSERT_EQ(longest.size(), KeyDecoder::kLongestSequence);
  EXPECT_EQ(decode_all(longest), Events{ext(115)});
  const std::string longer = "\x1b[1" + longest.substr(2);
  EXPECT_EQ(decode_all(longer), Events{});
  for (const std::size_t split : {std::size_t{3}, longest.size() - 1}) {
    out.clear();
    d.feed(longest.substr(0, split), 2, out);
    d.feed(longest.substr(split), 2, out);
    EXPECT_EQ(out, Events{ext(115)}) << split;
    out.clear();
    d.feed(longer.substr(0, split), 2, out);
    d.feed(longer.substr(split), 2, out);
    EXPECT_EQ(out, Events{}) << split;
  }
}

}  // namespace
}  // namespace kova::console::tty
