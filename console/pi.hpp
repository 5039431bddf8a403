// Pi as the console runtime gives it to the program's arithmetic: the double
// 3.141592653589793, used at extended precision.
#pragma once

namespace kova::console {

inline constexpr long double kPi = 3.141592653589793;

}  // namespace kova::console
