// The "C" locale, in which the program reads its number texts: strtod and its kin read the
// decimal point of the current locale, and the program's texts always use ".".
#pragma once

#include <locale.h>

namespace kova::console {

inline locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace kova::console
