// The string operations of the console runtime that the readers use, 1-based like the
// runtime's: each gives fewer characters when the text is shorter, and none past its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kova::pattern {

inline std::string_view left(std::string_view text, std::size_t n) {
  return text.substr(0, n);
}

inline std::string_view right(std::string_view text, std::size_t n) {
  return text.substr(text.size() - std::min(n, text.size()));
}

// n characters from position `position` (1-based).
inline std::string_view mid(std::string_view text, std::size_t position, std::size_t n) {
  const std::size_t start = std::min(position - 1, text.size());
  return text.substr(start, n);
}

// The position (1-based) of the first `c`, or 0 when there is none.
inline std::size_t find_char(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace kova::pattern
