// The entry text's rule. Common to every kind: a double quote as the first character opens a
// quoted entry (the quotes are not part of the value, and nothing may follow the closing one);
// outside it a comma is refused. The value text V is then checked by the kind:
// - 16-bit integer: empty, "-", "&", "&H" or "&O" alone are 0; &H with 1 to 4 hexadecimal
//   digits, &O with 1 to 6 octal digits up to 65535, stored as the 16-bit pattern; otherwise an
//   optional minus and decimal digits without a leading zero, from -32768 to 32767.
// - single: empty, "-", "0", "-0", ".", "-." and the radix prefixes alone are 0; &H with 1 to 16
//   hexadecimal digits, &O with 1 to 22 octal digits (22 only from a first 0 or 1); otherwise
//   a decimal number text within the limits on its digits and magnitude.
// - text: any V.
#include "models/entry.hpp"

#include <cmath>
#include <cstdlib>

namespace kova::fuzz {

namespace {

bool all_of(std::string_view digits, int radix) {
  for (const char c : digits) {
    const bool ok =
        radix == 8    ? c >= '0' && c <= '7'
        : radix == 10 ? c >= '0' && c <= '9'
                      : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return false;
  }
  return true;
}

std::uint64_t value_of(std::string_view digits, int radix) {
  return std::strtoull(std::string(digits).c_str(), nullptr, radix);
}

// "&H..." or "&O...": the radix, and the digits after the prefix.
std::optional<std::pair<int, std::string_view>> radix_text(std::string_view v) {
  if (v.size() < 2 || v[0] != '&') return std::nullopt;
  if (v[1] == 'H' || v[1] == 'h') return std::make_pair(16, v.substr(2));
  if (v[1] == 'O' || v[1] == 'o') return std::make_pair(8, v.substr(2));
  return std::nullopt;
}

bool zero_alone(std::string_view v, bool single) {
  for (const char* zero : {"", "-", "&", "&H", "&h", "&O", "&o"}) {
    if (v == zero) return true;
  }
  return single && (v == "0" || v == "-0" || v == "." || v == "-.");
}

std::optional<std::int16_t> int16_value(std::string_view v) {
  if (zero_alone(v, false)) return std::int16_t{0};
  if (const auto radix = radix_text(v)) {
    const auto [base, digits] = *radix;
    const std::size_t most = base == 16 ? 4 : 6;
    if (digits.empty() || digits.size() > most || !all_of(digits, base)) return std::nullopt;
    const std::uint64_t n = value_of(digits, base);
    if (n > 65535) return std::nullopt;
    return static_cast<std::int16_t>(n >= 32768 ? static_cast<std::int64_t>(n) - 65536
                                                : static_cast<std::int64_t>(n));
  }
  const bool negative = !v.empty() && v[0] == '-';
  const std::string_view digits = v.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 5 || !all_of(digits, 10)) return std::nullopt;
  if (digits[0] == '0' && digits.size() > 1) return std::nullopt;
  const auto n = static_cast<std::int64_t>(value_of(digits, 10));
  const std::int64_t value = negative ? -n : n;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// The first significant digits (at most seven) against a limit's: the first that differs decides.
int compare_first_seven(std::string_view digits, std::string_view limit) {
  for (std::size_t k = 0; k < 7 && k < digits.size(); ++k) {
    if (digits[k] != limit[k]) return digits[k] < limit[k] ? -1 : 1;
  }
  return 0;
}

struct SingleCheck {
  bool valid = false;
  std::optional<float> value;
};

SingleCheck single_value(std::string_view v) {
  if (zero_alone(v, true)) return {true, 0.0f};
  if (!v.empty() && v[0] == '&') {
    const auto radix = radix_text(v);
    if (!radix) return {};
    const auto [base, digits] = *radix;
    const std::size_t most = base == 16 ? 16 : 22;
    if (digits.empty() || digits.size() > most || !all_of(digits, base)) return {};
    if (base == 8 && digits.size() == 22 && digits[0] != '0' && digits[0] != '1') return {};
    return {true, static_cast<float>(value_of(digits, base))};
  }
  // [-] integer part [. fraction] [E|e [+|-] exponent digits]
  std::size_t i = 0;
  const auto digit = [&](std::size_t k) { return k < v.size() && v[k] >= '0' && v[k] <= '9'; };
  if (i < v.size() && v[i] == '-') ++i;
  std::string_view integer, fraction;
  bool point = false;
  if (i < v.size() && v[i] == '0') {
    ++i;  // a lone 0, which only a point may follow; it does not count as a digit
    if (i < v.size() && v[i] != '.') return {};
  } else {
    const std::size_t from = i;
    while (digit(i)) ++i;
    integer = v.substr(from, i - from);
  }
  if (i < v.size() && v[i] == '.') {
    point = true;
    const std::size_t from = ++i;
    while (digit(i)) ++i;
    fraction = v.substr(from, i - from);
  }
  const std::size_t mantissa_end = i;
  long long exponent = 0;
  bool exponent_digits = true;
  if (i < v.size() && (v[i] == 'E' || v[i] == 'e')) {
    const bool nonzero_typed = integer.find_first_not_of('0') != std::string_view::npos ||
                               fraction.find_first_not_of('0') != std::string_view::npos;
    if (!nonzero_typed || (point && fraction.empty())) return {};
    ++i;
    const bool minus = i < v.size() && v[i] == '-';
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    const std::size_t from = i;
    while (digit(i)) {
      exponent = std::min(exponent * 10 + (v[i] - '0'), 1000000LL);
      ++i;
    }
    exponent_digits = i > from;
    if (i - from > 1 && v[from] == '0') return {};
    if (minus) exponent = -exponent;
  }
  if (i != v.size()) return {};

  // The limits. I: integer digits; F: fraction digits; Z: zeros right after the point before
  // the first non-zero digit; a single fraction digit 0 counts for nothing.
  const auto I = static_cast<long long>(integer.size());
  long long F = static_cast<long long>(fraction.size());
  long long Z = static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
  if (fraction == "0") F = Z = 0;
  if (Z >= 44) return {};
  if (I > 0 || F > Z) {
    const long long m = (I > 0 ? I : -Z) + exponent;
    const std::string significant =
        I > 0 ? std::string(integer) + std::string(fraction) : std::string(fraction.substr(Z));
    if (m >= 40) return {};
    if (m == 39 && compare_first_seven(significant, "3402823") > 0) return {};
    if (F > 0 && (I > 0 ? I + F > 8 : F - Z > 8)) return {};
    if (m < -44) return {};
    if (m == -44 && compare_first_seven(significant, "1401298") < 0) return {};
  }
  if (!exponent_digits) return {true, std::nullopt};
  const std::string number =
      std::string(v.substr(0, mantissa_end)) + "e" + std::to_string(exponent);
  const float value = std::strtof(number.c_str(), nullptr);
  if (std::isinf(value)) return {true, std::nullopt};
  return {true, value};
}

}  // namespace

std::optional<EntryValue> model_entry(EntryKind kind, std::string_view text) {
  std::string_view v = text;
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    if (close != std::string_view::npos && close + 1 != text.size()) return std::nullopt;
    v = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else if (text.find(',') != std::string_view::npos) {
    return std::nullopt;
  }
  EntryValue value;
  switch (kind) {
    case EntryKind::kInt16: {
      const auto n = int16_value(v);
      if (!n) return std::nullopt;
      value.int16 = *n;
      break;
    }
    case EntryKind::kSingle: {
      const SingleCheck check = single_value(v);
      if (!check.valid) return std::nullopt;
      value.single = check.value;
      break;
    }
    case EntryKind::kText:
      value.text = std::string(v);
      break;
  }
  return value;
}

}  // namespace kova::fuzz
