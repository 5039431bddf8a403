// Number text: the picture layout of the program's fixed templates and the free format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kova::console {

// The picture layout of a value, from its exact stored binary value. A picture is an optional
// leading "+", one to four "#" digit positions, and optionally "." with two to five decimals;
// any other throws std::invalid_argument. A value whose integer digits do not fit is laid out
// whole behind a "%". A value that is not finite gives no text and raises run-time error 5
// (throws RuntimeError{kIllegalFunctionCall}).
std::string format_int64_using(std::string_view picture, std::int64_t value);
std::string format_float_using(std::string_view picture, float value);
std::string format_double_using(std::string_view picture, double value);

// The free format: a blank or "-" before the digits; singles to 7 significant digits.
std::string float_to_text(float value);
std::string int16_to_text(std::int16_t value);
std::string int32_to_text(std::int32_t value);
std::string uint32_to_text(std::uint32_t value);

}  // namespace kova::console
