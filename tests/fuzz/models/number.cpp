// The rule: blanks and tabs are skipped wherever they stand, so they are taken out first; then an
// optional sign, digits with at most one point, and an optional exponent (E, e, D or d, an
// optional sign, digits); the first character that does not fit ends the number, and the rest is
// ignored. A text without a digit is 0.
#include "models/number.hpp"

#include <cstdlib>
#include <memory>

namespace kova::fuzz {

long double model_number(std::string_view text) {
  // Plain character arrays, on the stack for the short texts of records and table lines: the
  // model runs for every record of a file, and the string's own inline functions would come
  // with the fuzzer's instrumentation of the program.
  constexpr std::size_t kShort = 64;
  char short_s[kShort], short_number[kShort + 3];
  std::unique_ptr<char[]> long_s, long_number;
  if (text.size() > kShort) {
    long_s.reset(new char[text.size()]);
    long_number.reset(new char[text.size() + 3]);
  }
  char* const s = long_s ? long_s.get() : short_s;
  char* const number = long_number ? long_number.get() : short_number;  // as the C library reads
  std::size_t size = 0;
  for (const char c : text) {
    if (c != ' ' && c != '\t') s[size++] = c;
  }
  const auto digit = [&](std::size_t i) { return i < size && s[i] >= '0' && s[i] <= '9'; };
  std::size_t length = 0;
  std::size_t i = 0;
  if (i < size && (s[i] == '+' || s[i] == '-')) number[length++] = s[i++];
  bool any_digit = false;
  bool point = false;
  for (; digit(i) || (i < size && s[i] == '.' && !point); ++i) {
    point = point || s[i] == '.';
    any_digit = any_digit || s[i] != '.';
    number[length++] = s[i];
  }
  if (!any_digit) return 0;
  // An exponent counts only with its digits: "1e" and "1e+" are 1.
  if (i < size && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t k = i + 1;
    const bool sign = k < size && (s[k] == '+' || s[k] == '-');
    if (digit(k + sign)) {
      number[length++] = 'e';
      if (sign) number[length++] = s[k++];
      while (digit(k)) number[length++] = s[k++];
    }
  }
  number[length] = '\0';
  return std::strtold(number, nullptr);
}

std::optional<std::int32_t> model_index(std::string_view text) {
  const long double value = std::nearbyint(model_number(text));  // ties to even by default
  if (!(value >= -9223372036854775808.0L && value < 9223372036854775808.0L)) return std::nullopt;
  const auto wide = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace kova::fuzz
