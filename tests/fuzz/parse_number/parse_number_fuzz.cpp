// The number texts of the readers: parse_number in each receiving type, and the source index of a
// rotation record (whose usual nine characters take a faster path), against the rule read afresh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "models/number.hpp"
#include "pattern/parse_number.hpp"
#include "pattern/pattern_state.hpp"
#include "pattern/rotation_file.hpp"
#include "support/fuzz_support.hpp"

using kova::fuzz::model_index;
using kova::fuzz::model_number;
using kova::fuzz::printable;
using kova::fuzz::same_value;
using kova::pattern::parse_number;

// Each input is one number text, read by every parser and checked against the rule; a disagreement
// aborts with the text shown as printable escapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long double expected = model_number(text);

  const long double extended = parse_number<long double>(text);
  KOVA_FUZZ_CHECK(same_value(extended, expected), "\"%s\": %.21Lg, the rule gives %.21Lg",
                  printable(text).c_str(), extended, expected);
  // The rule's long double is rounded once more to double here, so the reader must give exactly
  // that second rounding, not its own direct one.
  const double wide = parse_number<double>(text);
  KOVA_FUZZ_CHECK(same_value(wide, static_cast<double>(expected)), "\"%s\": %.17g as double",
                  printable(text).c_str(), wide);
  const float single = parse_number<float>(text);
  KOVA_FUZZ_CHECK(same_value(single, static_cast<float>(expected)), "\"%s\": %.9g as float",
                  printable(text).c_str(), static_cast<double>(single));

  // The same text as a rotation record's index field, which the reader may take by a faster path.
  const std::int32_t index = kova::pattern::source_index(text);
  if (const auto model = model_index(text)) {
    KOVA_FUZZ_CHECK(index == *model, "index text \"%s\": %d, the rule gives %d",
                    printable(text).c_str(), index, *model);
  } else {
    // Beyond 64 bits the rule gives no index, so any reader value passes if it lies outside 0 to
    // kSampleCount and fails the table's range test.
    KOVA_FUZZ_CHECK(index < 0 || index > kova::pattern::kSampleCount,
                    "index text \"%s\" beyond 64 bits gives %d, within the table",
                    printable(text).c_str(), index);
  }
  return 0;
}
