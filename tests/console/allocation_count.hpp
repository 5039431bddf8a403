// How many bytes a piece of code asks of operator new: this test program replaces the global
// operator new and delete (allocation_count.cpp) with ones that count while an AllocationCount
// lives on the calling thread, and otherwise only pass the request on to malloc and free.
#pragma once

#include <cstddef>

namespace kova::test {

// Sums the bytes that this thread requests through every form of operator new (single or array,
// aligned or not, throwing or nothrow) while it lives; what is freed is not subtracted, so a
// large block taken and given back counts in full. Only the thread that made it is counted, so
// that another thread's work never shows in it. A count made inside another counts for both.
class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  std::size_t bytes() const { return bytes_; }

 private:
  friend void count_allocation(std::size_t size) noexcept;
  AllocationCount* outer_;
  std::size_t bytes_ = 0;
};

// The bytes that `run` requests.
template <typename Run>
std::size_t bytes_allocated_by(Run&& run) {
  AllocationCount count;
  run();
  return count.bytes();
}

}  // namespace kova::test
