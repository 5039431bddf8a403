#include "pattern/parse_number.hpp"

#include <stdlib.h>

#include <string>

#include "console/c_locale.hpp"
#include "console/characters.hpp"

namespace kova::pattern {

namespace {

using console::c_locale;
using console::is_blank;
using console::is_digit;

// The number's characters without the blanks, in the form strtod reads:
// [-]digits[.digits][e[+-]digits]. False when the mantissa has no digit.
bool number_characters(std::string_view text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  const auto next = [&]() -> char {  // the next character that is not a blank, or 0
    while (i < text.size() && is_blank(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  char c = next();
  if (c == '+' || c == '-') {
    if (c == '-') out.push_back('-');
    ++i;
    c = next();
  }
  bool digits = false, point = false;
  for (;; ++i, c = next()) {
    if (is_digit(c)) {
      digits = true;
      out.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      out.push_back(c);
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    // "1e" or "1e+" without exponent digits read as 1.
    std::string exponent = "e";
    ++i;
    c = next();
    if (c == '+' || c == '-') {
      exponent.push_back(c);
      ++i;
      c = next();
    }
    bool exponent_digits = false;
    for (; is_digit(c); ++i, c = next()) {
      exponent_digits = true;
      exponent.push_back(c);
    }
    if (exponent_digits) out += exponent;
  }
  return true;
}

}  // namespace

template <typename T>
T parse_number(std::string_view text) {
  thread_local std::string chars;
  if (!number_characters(text, chars)) return T{0};
  return static_cast<T>(strtold_l(chars.c_str(), nullptr, c_locale()));
}

template float parse_number<float>(std::string_view);
template double parse_number<double>(std::string_view);
template long double parse_number<long double>(std::string_view);

}  // namespace kova::pattern
