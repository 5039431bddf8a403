// The counting allocator that the "allocates nothing" checks rely on: it has to see what is
// allocated, or every such check passes whatever the code under test does.
#include "console/allocation_count.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace kova::test {
namespace {

constexpr std::size_t kBytes = 1000;

// Every form of operator new counts the bytes it is asked for.
TEST(AllocationCountTest, EveryFormOfOperatorNewCounts) {
  constexpr std::align_val_t kAligned{64};
  const struct {
    const char* form;
    void* (*take)();
    void (*give)(void*);
  } cases[] = {
      {"new", [] { return ::operator new(kBytes); }, [](void* p) { ::operator delete(p); }},
      {"new[]", [] { return ::operator new[](kBytes); }, [](void* p) { ::operator delete[](p); }},
      {"new nothrow", [] { return ::operator new(kBytes, std::nothrow); },
       [](void* p) { ::operator delete(p); }},
      {"new[] nothrow", [] { return ::operator new[](kBytes, std::nothrow); },
       [](void* p) { ::operator delete[](p); }},
      {"new aligned", [] { return ::operator new(kBytes, kAligned); },
       [](void* p) { ::operator delete(p, kAligned); }},
      {"new[] aligned", [] { return ::operator new[](kBytes, kAligned); },
       [](void* p) { ::operator delete[](p, kAligned); }},
      {"new aligned nothrow", [] { return ::operator new(kBytes, kAligned, std::nothrow); },
       [](void* p) { ::operator delete(p, kAligned); }},
      {"new[] aligned nothrow", [] { return ::operator new[](kBytes, kAligned, std::nothrow); },
       [](void* p) { ::operator delete[](p, kAligned); }},
  };
  for (const auto& c : cases) {
    void* block = nullptr;
    EXPECT_EQ(bytes_allocated_by([&] { block = c.take(); }), kBytes) << c.form;
    ASSERT_NE(block, nullptr) << c.form;
    // What is given back is not subtracted.
    EXPECT_EQ(bytes_allocated_by([&] { c.give(block); }), 0u) << c.form;
  }
}

// The containers the checks are about: a text beyond the short-string size and a vector's
// reserve count at least the room they hold.
TEST(AllocationCountTest, ContainersCountTheirRoom) {
  std::string text;
  std::vector<double> values;
  EXPECT_GE(bytes_allocated_by([&] { text.assign(kBytes, 'x'); }), kBytes + 1);
  EXPECT_GE(bytes_allocated_by([&] { values.reserve(kBytes); }), kBytes * sizeof(double));
  EXPECT_EQ(text.size(), kBytes);
  EXPECT_GE(values.capacity(), kBytes);
}

// A count inside another adds to it: the outer one holds its own bytes and the inner one's.
// Another thread's allocation counts in neither.
TEST(AllocationCountTest, InnerCountsAddUpAndOtherThreadsDoNot) {
  std::size_t inner = 0;
  std::vector<char> mine, theirs;
  const std::size_t outer = bytes_allocated_by([&] {
    mine.reserve(kBytes);
    inner = bytes_allocated_by([&] { mine.reserve(2 * kBytes); });
    std::thread([&theirs] { theirs.reserve(4 * kBytes); }).join();
  });
  EXPECT_EQ(inner, 2 * kBytes);
  EXPECT_GE(outer, kBytes + inner);
  EXPECT_LT(outer, kBytes + inner + 4 * kBytes);
}

}  // namespace
}  // namespace kova::test
