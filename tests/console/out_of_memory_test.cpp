// The out-of-memory end that needs no exception changes nothing while the exception can be made:
// an allocation that fails still throws std::bad_alloc, caught and said as running out of memory.
#include "console/out_of_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>
#include <span>
#include <string>

#include "console/unexpected_end.hpp"

namespace kova::console {
namespace {

TEST(OutOfMemoryTest, AFailedAllocationStillThrowsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator ends the process on a request this large";
#endif
  const std::new_handler before = std::get_new_handler();
  end_even_without_exceptions_when_out_of_memory("kova-tty");
  // No system has this much: malloc fails at once, and operator new asks the handler.
  volatile std::size_t too_much = std::numeric_limits<std::size_t>::max() / 4;
  UnexpectedEnd end;
  try {
    void* p = ::operator new(too_much);
    ::operator delete(p);
    ADD_FAILURE() << "an allocation of " << too_much << " bytes succeeded";
  } catch (const std::bad_alloc&) {
    end = UnexpectedEnd::of_current_exception();
  }
  std::set_new_handler(before);
  char buffer[128];
  EXPECT_EQ(std::string(end.line("kova-tty", buffer)),
            "kova-tty: the program ran out of memory and stopped\n");
}

}  // namespace
}  // namespace kova::console
