// The text-to-number rule of the readers, read afresh (see number.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kova::fuzz {

// The number at the start of a text, rounded once to the extended type; the caller rounds that
// to the type that receives it.
long double model_number(std::string_view text);

// The source index of a rotation record's index text: the number rounded to the nearest
// integer, ties to even, as a 64-bit integer whose low 32 bits are the signed index. Nothing
// for a number beyond the 64-bit range (the reader's choice there only has to fail the range
// test of the source table).
std::optional<std::int32_t> model_index(std::string_view text);

// Two values are the same value: equal, or both not a number.
template <typename T>
bool same_value(T a, T b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace kova::fuzz
