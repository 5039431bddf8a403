#include "console/entry.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "console/c_locale.hpp"
#include "console/characters.hpp"

namespace kova::console {

namespace {

constexpr std::uint8_t kPause = 7, kBackspace = 8, kTab = 9, kEnter = 13;
constexpr double kPauseSeconds = 0.25;

bool ignored(std::uint8_t code) {
  return code == 10 || code == 11 || code == 12 || (code >= 28 && code <= 31);
}

bool is_octal(char c) {
  return c >= '0' && c <= '7';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// The common part of every check: an entry that begins with a double quote is quoted (the
// quotes are not part of the value and nothing may follow the closing one); outside quotes a
// comma is refused, since the entry asks for one value only.
std::optional<std::string> value_text(std::string_view text) {
  std::string value;
  if (!text.empty() && text[0] == '"') {
    bool open = true;
    for (char c : text.substr(1)) {
      if (!open) return std::nullopt;
      if (c == '"') {
        open = false;
      } else {
        value.push_back(c);
      }
    }
    return value;
  }
  for (char c : text) {
    if (c == ',') return std::nullopt;
    value.push_back(c);
  }
  return value;
}

bool radix_prefix(std::string_view v, char letter) {
  return v.size() >= 2 && v[0] == '&' && (v[1] | 0x20) == letter;
}

// Digits after "&H" or "&O": every one valid for the radix, at most max_digits of them.
std::optional<std::uint64_t> radix_digits(std::string_view digits, int radix,
                                          std::size_t max_digits) {
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (radix == 16 ? !is_hex(c) : !is_octal(c)) return std::nullopt;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(hex_value(c));
  }
  return value;
}

// Compares the first significant digits typed (at most seven) with a limit's digits; the first
// digit that differs decides. Returns <0, 0 or >0 like a comparison.
int compare_leading_digits(std::string_view significant, std::string_view limit) {
  for (std::size_t i = 0; i < significant.size() && i < limit.size(); ++i) {
    if (significant[i] != limit[i]) return significant[i] < limit[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::optional<std::int16_t> check_int16_entry(std::string_view text) {
  const auto v = value_text(text);
  if (!v) return std::nullopt;
  const std::string_view s = *v;
  if (s.empty() || s == "-" || s == "&" || s == "&H" || s == "&h" || s == "&O" || s == "&o") {
    return std::int16_t{0};
  }
  if (s[0] == '&') {
    std::optional<std::uint64_t> n;
    if (radix_prefix(s, 'h')) n = radix_digits(s.substr(2), 16, 4);
    if (radix_prefix(s, 'o')) n = radix_digits(s.substr(2), 8, 6);
    if (!n || *n > 0xFFFF) return std::nullopt;
    // Stored as the 16-bit pattern: &HFFFF is -1, &H8000 is -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(*n));
  }
  const bool negative = s[0] == '-';
  const std::string_view digits = s.substr(negative ? 1 : 0);
  if (digits.empty() || (digits[0] == '0' && digits.size() > 1)) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<float> check_single_entry(std::string_view text) {
  const auto v = value_text(text);
  if (!v) return std::nullopt;
  const std::string_view s = *v;
  if (s.empty() || s == "-" || s == "0" || s == "-0" || s == "." || s == "-.") return 0.0f;
  if (s[0] == '&') {
    if (s == "&" || s == "&H" || s == "&h" || s == "&O" || s == "&o") return 0.0f;
    std::optional<std::uint64_t> n;
    if (radix_prefix(s, 'h')) n = radix_digits(s.substr(2), 16, 16);
    if (radix_prefix(s, 'o')) {
      const std::string_view digits = s.substr(2);
      // Twenty-two octal digits hold 66 bits: only a leading 0 or 1 keeps them within 64.
      if (digits.size() == 22 && digits[0] != '0' && digits[0] != '1') return std::nullopt;
      n = radix_digits(digits, 8, 22);
    }
    if (!n) return std::nullopt;
    return static_cast<float>(*n);
  }

  // Decimal number text, read left to right.
  std::size_t i = 0;
  const bool negative = s[i] == '-';
  if (negative) ++i;
  std::string significant;  // digits from the first non-zero one, integer part and fraction
  int int_digits = 0;       // I: a lone 0 before the point does not count
  int fraction_digits = 0;  // F
  int leading_zeros = 0;    // Z: zeros right after the point before the first non-zero digit
  bool nonzero_seen = false;
  if (i < s.size() && s[i] == '0') {
    ++i;
    if (i < s.size() && s[i] != '.') return std::nullopt;  // only a point may follow a lone 0
  } else {
    while (i < s.size() && is_digit(s[i])) {
      significant.push_back(s[i]);
      nonzero_seen = true;  // an integer part never begins with 0 here
      ++int_digits;
      ++i;
    }
  }
  bool point = false;
  std::string fraction;
  if (i < s.size() && s[i] == '.') {
    point = true;
    ++i;
    while (i < s.size() && is_digit(s[i])) {
      fraction.push_back(s[i]);
      if (s[i] != '0') nonzero_seen = true;
      if (nonzero_seen) significant.push_back(s[i]);
      ++i;
    }
  }
  int exponent = 0;
  std::string mantissa_end(s.substr(0, i));
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    // Only after a non-zero digit, and never right after the point.
    if (!nonzero_seen || (point && fraction.empty())) return std::nullopt;
    ++i;
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      sign = s[i] == '-' ? -1 : 1;
      ++i;
    }
    const std::size_t first = i;
    while (i < s.size() && is_digit(s[i])) {
      if (i > first && s[first] == '0') return std::nullopt;  // no leading zero in the exponent
      exponent = std::min(exponent * 10 + (s[i] - '0'), 100000);
      ++i;
    }
    exponent *= sign;
  }
  if (i != s.size()) return std::nullopt;

  fraction_digits = static_cast<int>(fraction.size());
  while (leading_zeros < fraction_digits &&
         fraction[static_cast<std::size_t>(leading_zeros)] == '0') {
    ++leading_zeros;
  }
  if (fraction == "0") fraction_digits = leading_zeros = 0;
  if (leading_zeros >= 44) return std::nullopt;
  if (int_digits > 0 || fraction_digits > leading_zeros) {
    const int magnitude = (int_digits > 0 ? int_digits : -leading_zeros) + exponent;
    const std::string_view first_seven = std::string_view(significant).substr(0, 7);
    if (magnitude >= 40) return std::nullopt;
    if (magnitude == 39 && compare_leading_digits(first_seven, "3402823") > 0) return std::nullopt;
    if (fraction_digits > 0) {
      if (int_digits > 0 && int_digits + fraction_digits > 8) return std::nullopt;
      if (int_digits == 0 && fraction_digits - leading_zeros > 8) return std::nullopt;
    }
    if (magnitude < -44) return std::nullopt;
    if (magnitude == -44 && compare_leading_digits(first_seven, "1401298") < 0) return std::nullopt;
  }

  // The value: the number the text denotes, to the nearest single. An exponent letter or sign
  // without digits counts as no exponent.
  std::string number = mantissa_end;
  if (number.empty() || number == "-") number += "0";
  if (number.back() == '.') number += "0";
  if (number == "-.0" || number == ".0") number = "0";
  number += "e" + std::to_string(exponent);
  float value = strtof_l(number.c_str(), nullptr, c_locale());
  // A text at the largest magnitude may lie just beyond the largest single: keep it finite.
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);
  return value;
}

std::optional<std::string> check_text_entry(std::string_view text) {
  return value_text(text);
}

namespace {

// The entry itself, common to the three kinds; `accepts` is the check of the kind.
std::string run_entry(Console& con, const std::function<bool(std::string_view)>& accepts) {
  con.print_string("? ", false);
  const Screen start = con.screen_copy();
  con.show_text_cursor(true);
  std::string text;
  int tab_blanks = 0;
  auto take_back = [&] {
    con.restore_screen(start);
    con.print_string(text, false);
  };
  for (;;) {
    std::uint8_t code;
    if (tab_blanks > 0) {
      --tab_blanks;
      code = ' ';
    } else {
      std::string key = con.poll_key();
      while (key.empty()) {
        con.wait_for_key();
        key = con.poll_key();
      }
      if (key.size() != 1) continue;  // extended keys are dropped
      code = static_cast<std::uint8_t>(key[0]);
    }
    if (code == kEnter) break;
    if (code == kPause) {
      con.delay_seconds(kPauseSeconds);
    } else if (ignored(code)) {
      continue;
    } else if (code == kTab) {
      tab_blanks = 8 - static_cast<int>(text.size() % 8);
    } else if (code == kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      take_back();
    } else if (text.size() < kMaxEntryLength) {
      text.push_back(static_cast<char>(code));
      if (accepts(text)) {
        con.print_string(text.substr(text.size() - 1), false);
      } else {
        // Taken back without a sound: as if the key had never been typed.
        text.pop_back();
      }
    }
  }
  con.print_string("", true);
  con.show_text_cursor(false);
  return text;
}

}  // namespace

void input_from_keyboard(Console& con, std::int16_t& field) {
  field = 0;
  const std::string text =
      run_entry(con, [](std::string_view t) { return check_int16_entry(t).has_value(); });
  field = *check_int16_entry(text);
}

void input_from_keyboard(Console& con, float& field) {
  field = 0;
  const std::string text =
      run_entry(con, [](std::string_view t) { return check_single_entry(t).has_value(); });
  field = *check_single_entry(text);
}

void input_from_keyboard(Console& con, std::string& field) {
  field.clear();
  const std::string text =
      run_entry(con, [](std::string_view t) { return check_text_entry(t).has_value(); });
  field = *check_text_entry(text);
}

}  // namespace kova::console
