#include "console/numfmt.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "console/errors.hpp"

namespace kova::console {
namespace {

// ---------------------------------------------------------------------------------------------
// Exact decimal digits
// ---------------------------------------------------------------------------------------------

// A magnitude as its significant decimal digits and the place of the decimal point:
// n is the number of digits before the point (the decimal exponent plus 1).
// 123.4 -> {"1234", 3}; 0.5 -> {"5", 0}; 0.0456 -> {"456", -1}; zero -> {"0", 1}.
struct Digits {
  std::string digits;
  int n = 1;
};

std::string uint64_digits(std::uint64_t value) {
  char buffer[20];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Just enough of a big unsigned integer to expand a binary64 value exactly: a mantissa times a
// power of 2 or of 5. Limbs hold 9 decimal digits each, least significant first.
class DecimalBig {
 public:
  explicit DecimalBig(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  // Multiplies by base^exponent, in factors small enough that a limb product stays in 64 bits.
  void multiply_by_power(std::uint32_t base, int exponent) {
    while (exponent > 0) {
      std::uint64_t factor = 1;
      for (; exponent > 0 && factor * base <= kMaxFactor; --exponent) factor *= base;
      multiply(factor);
    }
  }

  std::string to_string() const {
    std::string text = std::to_string(limbs_.back());
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      const std::string limb = std::to_string(*it);
      text.append(9 - limb.size(), '0').append(limb);
    }
    return text;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;
  static constexpr std::uint64_t kMaxFactor = 1ULL << 32;  // (1e9 - 1) * 2^32 + carry < 2^64

  void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  std::vector<std::uint32_t> limbs_;
};

// The exact decimal expansion of a finite double's magnitude. Every binary64 value is
// mantissa * 2^exponent; for a negative exponent that is mantissa * 5^-exponent / 10^-exponent,
// so the digits are always finite (at most 767 significant digits, for the smallest subnormal).
Digits exact_digits(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
  int exponent = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) mantissa |= 1ULL << 52;
  if (mantissa == 0) return Digits{"0", 1};

  DecimalBig big(mantissa);
  if (exponent >= 0) {
    // 3 * 2^2 -> 12
    big.multiply_by_power(2, exponent);
    std::string digits = big.to_string();
    const int n = static_cast<int>(digits.size());
    return Digits{std::move(digits), n};
  }
  // 3 * 2^-3 = 375 / 10^3 -> "375" with the point 3 places from the right: 0.375, n = 0
  big.multiply_by_power(5, -exponent);
  std::string digits = big.to_string();
  const int n = static_cast<int>(digits.size()) + exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return Digits{std::move(digits), n};
}

// Keeps the first `count` digits (zeros past the end of the expansion) and rounds half up on
// the next digit alone; a carry out of the first digit adds a leading 1 and moves the point.
// {"9996", 1}, 3 -> {"1000", 2}: 9.996 to two decimals is 10.00.
// {"5", -5}, 0 -> {"1", -4}: 0.000005 to five decimals is 0.00001.
// {"5", -6}, -1 -> {"", -6}: 0.0000005 to five decimals; its deciding digit is a leading zero.
Digits round_half_up(const Digits& exact, int count) {
  const auto digit_at = [&](int i) {
    return i >= 0 && i < static_cast<int>(exact.digits.size()) ? exact.digits[i] : '0';
  };
  Digits rounded{std::string(), exact.n};
  for (int i = 0; i < count; ++i) rounded.digits.push_back(digit_at(i));
  if (digit_at(count) < '5') return rounded;

  for (auto it = rounded.digits.rbegin(); it != rounded.digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return rounded;
    }
    *it = '0';
  }
  rounded.digits.insert(rounded.digits.begin(), '1');
  ++rounded.n;
  return rounded;
}

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

// An optional leading "+", 1 to 4 digit positions, optionally "." and 2 to 5 decimals.
struct Picture {
  bool plus = false;
  int positions = 0;
  int decimals = 0;
};

Picture parse_picture(std::string_view text) {
  const auto reject = [&] {
    throw std::invalid_argument("unsupported picture template \"" + std::string(text) + "\"");
  };
  Picture picture;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '+') {
    picture.plus = true;
    ++i;
  }
  for (; i < text.size() && text[i] == '#'; ++i) ++picture.positions;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] == '#'; ++i) ++picture.decimals;
    if (picture.decimals < 2 || picture.decimals > 5) reject();
  }
  if (i != text.size() || picture.positions < 1 || picture.positions > 4) reject();
  return picture;
}

// Lays out a value, given as its sign and its exact magnitude, into the field of a picture.
std::string lay_out(const Picture& picture, bool negative, const Digits& exact) {
  const int d = picture.decimals;
  const bool zero = exact.digits == "0";
  Digits shown = round_half_up(exact, exact.n + d);
  int n = shown.n;

  // "#.###" holds -0.25 as -.250: without a "+", the minus sign takes a digit position.
  const bool minus_in_field = negative && !picture.plus;
  int positions = picture.positions - (minus_in_field ? 1 : 0);
  // A negative zero in "#.###": the minus sign took the only position, so it is laid out like
  // -0.0001 (n = -3) as -.000 rather than overflowing.
  if (minus_in_field && positions == 0 && zero) n = 0;

  // 12.5 in "#.###" -> %12.500: the field grows to the integer digits, which are all shown.
  const bool overflow = n > positions;
  if (overflow) positions = n;

  std::string text;
  if (overflow) text += '%';
  // 7.85 in "+##.##" -> "+ 7.85": the sign of a "+" template comes first, before any blanks.
  if (picture.plus) text += negative ? '-' : '+';
  // 0.5 in "###.##" -> "  0.50": a value below 1 shows a "0" before the point when a position
  // is free for it, and gives up one blank for it.
  const int free = n > 0 ? positions - n : positions;
  const bool zero_before_point = n <= 0 && free >= 1;
  text.append(static_cast<std::size_t>(free - (zero_before_point ? 1 : 0)), ' ');
  // -5 in "###.##" -> " -5.00": the minus sign stands right before the first digit.
  if (minus_in_field) text += '-';
  if (zero_before_point) text += '0';
  // 45.678 in "###.##" -> " 45.68": the digits before the point, then those after it.
  if (n > 0) text.append(shown.digits, 0, static_cast<std::size_t>(n));
  if (d > 0) {
    // 0.0456 with two decimals -> ".05": -n zeros, then the shown digits.
    std::string decimals(static_cast<std::size_t>(n < 0 ? -n : 0), '0');
    decimals += shown.digits.substr(static_cast<std::size_t>(n > 0 ? n : 0));
    decimals.resize(static_cast<std::size_t>(d), '0');
    text += '.';
    text += decimals;
  }
  return text;
}

std::uint64_t magnitude(std::int64_t value) {
  // Unsigned negation, so the most negative value has its magnitude too.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

Digits integer_digits(std::uint64_t value) {
  std::string digits = uint64_digits(value);
  const int n = static_cast<int>(digits.size());
  return Digits{std::move(digits), n};
}

// ---------------------------------------------------------------------------------------------
// Free format
// ---------------------------------------------------------------------------------------------

std::string integer_to_text(std::int64_t value) {
  return (value < 0 ? "-" : " ") + uint64_digits(magnitude(value));
}

}  // namespace

std::string format_int64_using(std::string_view picture, std::int64_t value) {
  return lay_out(parse_picture(picture), value < 0, integer_digits(magnitude(value)));
}

std::string format_float_using(std::string_view picture, float value) {
  // Widening to double is exact: the single's own binary value is laid out.
  return format_double_using(picture, static_cast<double>(value));
}

std::string format_double_using(std::string_view picture, double value) {
  const Picture parsed = parse_picture(picture);
  if (!std::isfinite(value)) throw RuntimeError{kIllegalFunctionCall};
  // The sign is the sign bit: a negative zero is laid out with its minus sign, as a negative
  // value that rounds to zero is ("####.##" -> "  -0.00").
  return lay_out(parsed, std::signbit(value), exact_digits(value));
}

std::string float_to_text(float value) {
  // Only finite values are ever shown; one that is not has no digits to show.
  if (!std::isfinite(value)) throw RuntimeError{kIllegalFunctionCall};
  if (value == 0) return " 0";  // also a negative zero

  // Seven significant digits, half up on the exact eighth digit: 1234.5625 -> 1234.563.
  Digits rounded = round_half_up(exact_digits(static_cast<double>(value)), 7);
  std::string& digits = rounded.digits;
  while (digits.back() == '0') digits.pop_back();
  const int s = static_cast<int>(digits.size());
  const int e = rounded.n - 1;

  std::string text(1, value < 0 ? '-' : ' ');
  if (e >= 7 || e - s < -8) {
    // 12345678 -> 1.234568E+07; 0.000000012345 -> 1.2345E-08; 10000000 -> 1E+07
    text += digits[0];
    if (s > 1) text.append(".").append(digits, 1);
    const std::string power = std::to_string(e < 0 ? -e : e);
    text.append(e < 0 ? "E-" : "E+").append(power.size() < 2 ? "0" : "").append(power);
  } else if (e >= 0) {
    // 22.5 -> 22.5; 120 -> 120 (digits "12", padded to the point)
    if (s <= e + 1) {
      text.append(digits).append(static_cast<std::size_t>(e + 1 - s), '0');
    } else {
      text.append(digits, 0, static_cast<std::size_t>(e + 1)).append(".").append(digits, e + 1);
    }
  } else {
    // 0.00001 -> .00001: no "0" before the point, -e - 1 zeros after it.
    text.append(".").append(static_cast<std::size_t>(-e - 1), '0').append(digits);
  }
  return text;
}

std::string int16_to_text(std::int16_t value) {
  return integer_to_text(value);
}

std::string int32_to_text(std::int32_t value) {
  return integer_to_text(value);
}

std::string uint32_to_text(std::uint32_t value) {
  return integer_to_text(value);
}

}  // namespace kova::console
