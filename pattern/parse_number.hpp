// Text to number, as the console runtime converts the text of a far-field table or a rotation
// record.
#pragma once

#include <string_view>

namespace kova::pattern {

// The number at the start of a text. Blanks and tabs are skipped wherever they stand, also
// between digits; then an optional "+" or "-", digits with at most one ".", and an optional
// exponent: E, e, D or d, an optional sign and digits. The first character that does not fit
// ends the number (a comma too) and the rest is ignored. A text without a digit before the
// exponent gives 0. No text raises an error.
//
// T is the type of the variable that receives the value: float, double or long double. The
// value is formed in extended precision (the decimal rounded to nearest long double) and then
// rounded to T, as every value the program stores. A value beyond T's range becomes an
// infinity, one below its smallest becomes 0 or a subnormal.
template <typename T>
T parse_number(std::string_view text);

extern template float parse_number<float>(std::string_view);
extern template double parse_number<double>(std::string_view);
extern template long double parse_number<long double>(std::string_view);

}  // namespace kova::pattern
