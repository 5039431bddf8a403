// The checks of keyboard entry texts, read afresh (see entry.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova::fuzz {

enum class EntryKind { kInt16, kSingle, kText };

// The value of a valid entry text. A single-precision value the rule leaves open (an exponent
// letter or sign without digits, a value beyond the largest finite single) is nothing.
struct EntryValue {
  std::int16_t int16 = 0;
  std::optional<float> single;
  std::string text;
};

// The value of an entry text of a kind, or nothing when the text is not valid for it.
std::optional<EntryValue> model_entry(EntryKind kind, std::string_view text);

}  // namespace kova::fuzz
