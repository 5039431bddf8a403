// Keyboard entry of one value after a "? " prompt: the typed text is checked after every
// keystroke against the kind of the field, and a keystroke that would make it invalid is
// silently taken back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace kova::console {

inline constexpr std::size_t kMaxEntryLength = 255;

void input_from_keyboard(Console& con, std::int16_t& field);
void input_from_keyboard(Console& con, float& field);
void input_from_keyboard(Console& con, std::string& field);

// The checks of a whole entry text, each giving the field's value or nothing when the text is
// invalid for the kind. Exposed for tests.
std::optional<std::int16_t> check_int16_entry(std::string_view text);
std::optional<float> check_single_entry(std::string_view text);
std::optional<std::string> check_text_entry(std::string_view text);

}  // namespace kova::console
