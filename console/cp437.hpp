// The PC code page 437 glyphs that the screen's character codes stand for, as Unicode: the one
// mapping between the console's bytes and the text of the system around it (what a terminal
// shows, what a keyboard types).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova::console {

// The glyph of each code. Code 0 draws as a blank.
extern const std::array<char32_t, 256> kCp437;

void append_utf8(std::string& out, char32_t code_point);
// Every byte as its glyph: the result holds no control character.
std::string cp437_to_utf8(std::string_view bytes);
// The code 128..255 whose glyph is `code_point`; none for ASCII or a glyph the page lacks.
std::optional<std::uint8_t> upper_cp437_code(char32_t code_point);

}  // namespace kova::console
