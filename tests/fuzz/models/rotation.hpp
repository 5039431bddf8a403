// The rotation-file reader's rule as a plain walk over the records (see rotation.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kova::fuzz {

// Records of one size that end a file, from offset `start` on, whose indices are known. The
// walk takes them from this list once it reaches the start of one of them: where a record
// starts is all that the field rule depends on.
struct KnownRecords {
  std::size_t start = 0;
  std::size_t size = 0;  // 0: none
  const std::int32_t* indices = nullptr;
  std::size_t count = 0;
};

struct RotationOutcome {
  std::optional<int> error;  // 62: the records run out; 9: an index outside the source table
  int statement = 0;         // the statement line of the error
  std::int32_t copied = 0;   // the targets 1 to `copied` hold their source samples
  std::vector<std::string_view> records;  // the records read, for messages
};

// What reading `bytes` as a rotation file gives: the outcome, and in expected[1..copied] the
// source samples of `linear` that the targets take.
RotationOutcome rotation_model(std::string_view bytes, const double* linear, double* expected,
                               const KnownRecords& known = {});

// The first element from `from` to `to` (inclusive) where two tables hold different values.
std::optional<std::size_t> first_difference(const double* actual, const double* expected,
                                            std::size_t from, std::size_t to);

}  // namespace kova::fuzz
