// The character tests that the runtime's text rules share: the field input, the number texts of
// the readers and the keyboard entry. They take a byte as char or as int (a negative char, or
// -1 for the end of a file, is neither).
#pragma once

namespace kova::console {

inline constexpr bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// The blanks that the field input and the number texts pass over: space and tab.
inline constexpr bool is_blank(int c) {
  return c == ' ' || c == '\t';
}

}  // namespace kova::console
