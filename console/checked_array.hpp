// An array whose every subscript is tested against its bounds, as the console runtime does:
// a subscript outside 0..N-1 raises run-time error 9 "Subscript out of range".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/errors.hpp"

namespace kova::console {

template <typename T, std::size_t N>
class CheckedArray {
 public:
  T& operator[](std::int64_t i) { return data_[check(i)]; }
  const T& operator[](std::int64_t i) const { return data_[check(i)]; }
  static constexpr std::size_t size() { return N; }
  // Unchecked access for loops whose subscripts are in range by construction.
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }

 private:
  static std::size_t check(std::int64_t i) {
    if (i < 0 || i >= static_cast<std::int64_t>(N)) throw RuntimeError{kSubscriptOutOfRange};
    return static_cast<std::size_t>(i);
  }
  std::array<T, N> data_{};
};

}  // namespace kova::console
