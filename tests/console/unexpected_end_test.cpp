// What the user reads when the program thread or a front end stops on something that is none of
// the program's own ends, and that saying it needs no memory.
#include "console/unexpected_end.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/allocation_count.hpp"

namespace kova::console {
namespace {

constexpr const char* kOutOfMemory = "kova-tty: the program ran out of memory and stopped\n";

// A front end ends with the program's own code, or with 1 and the line on stderr under its name;
// from the catch to the line, nothing is allocated.
TEST(UnexpectedEndTest, AFailureEndsWithOneAndIsSaidUnderTheFrontEndsName) {
  const std::string long_text(300, 'x');
  const struct {
    std::function<void()> fail;  // empty: the program ended by itself
    int own_code;
    int code;
    std::string said;
  } cases[] = {
      {nullptr, 0, 0, ""},
      {nullptr, 3, 3, ""},
      {[] { throw std::bad_alloc(); }, 0, 1, kOutOfMemory},
      {[] { throw std::bad_array_new_length(); }, 0, 1, kOutOfMemory},
      // std::thread's constructor, when the system lacks the resources for a thread.
      {[] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }, 0, 1,
       kOutOfMemory},
      {[] { throw std::system_error(ENOMEM, std::system_category()); }, 0, 1, kOutOfMemory},
      {[] { throw std::system_error(EPERM, std::generic_category(), "thread"); }, 0, 1,
       "kova-tty: the program stopped on an unexpected error: thread: " +
           std::generic_category().message(EPERM) + "\n"},
      {[] { throw std::runtime_error("a disk on fire"); }, 0, 1,
       "kova-tty: the program stopped on an unexpected error: a disk on fire\n"},
      {[] { throw 42; }, 0, 1,
       "kova-tty: the program stopped on an unexpected error: (no description)\n"},
      // A description longer than the object holds is cut; the line still ends.
      {[&long_text] { throw std::runtime_error(long_text); }, 0, 1,
       "kova-tty: the program stopped on an unexpected error: " + std::string(159, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    UnexpectedEnd end;
    std::size_t allocated = 0;
    if (c.fail) {
      try {
        c.fail();
      } catch (...) {
        allocated +=
            test::bytes_allocated_by([&end] { end = UnexpectedEnd::of_current_exception(); });
      }
    }
    testing::internal::CaptureStderr();
    int code = -1;
    allocated += test::bytes_allocated_by([&] { code = end_code("kova-tty", c.own_code, end); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(code, c.code) << c.said;
    EXPECT_EQ(allocated, 0u) << c.said;
  }
}

// Ends that a library reports by an error code, made without an exception: said as those made
// from one, the front end's own words as they are, and nothing allocated on the way.
TEST(UnexpectedEndTest, AnEndMadeWithoutAnExceptionIsSaidAsTheOthers) {
  const std::string long_part(100, 'x');
  const struct {
    std::function<UnexpectedEnd()> make;
    std::string said;
  } cases[] = {
      {[] { return UnexpectedEnd::out_of_memory(); }, kOutOfMemory},
      {[] {
         return UnexpectedEnd::in_words({"the connection to the X display ", ":7", " was lost"});
       },
       "kova-tty: the connection to the X display :7 was lost\n"},
      // Parts longer than the object holds are cut; the line still ends.
      {[&long_part] {
         return UnexpectedEnd::in_words({long_part, long_part});
       },
       "kova-tty: " + std::string(159, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    UnexpectedEnd end;
    std::size_t allocated = test::bytes_allocated_by([&] { end = c.make(); });
    testing::internal::CaptureStderr();
    int code = -1;
    allocated += test::bytes_allocated_by([&] { code = end_code("kova-tty", 0, end); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(code, 1) << c.said;
    EXPECT_EQ(allocated, 0u) << c.said;
  }
}

// A line longer than its buffer is cut to it, the line end kept.
TEST(UnexpectedEndTest, TheLineFitsItsBuffer) {
  UnexpectedEnd end;
  try {
    throw std::bad_alloc();
  } catch (...) {
    end = UnexpectedEnd::of_current_exception();
  }
  char buffer[12];
  EXPECT_EQ(end.line("kova-tty", buffer), "kova-tty: t\n");
  char none[1];
  EXPECT_EQ(end.line("kova-tty", none), "\n");
}

}  // namespace
}  // namespace kova::console
