// What the user reads when the program thread stops on something that is none of its own ends.
#include "console/unexpected_end.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace kova::console {
namespace {

TEST(UnexpectedEndTest, RunningOutOfMemoryIsSaidPlainly) {
  const struct {
    std::exception_ptr failure;
    const char* text;
  } cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "the program ran out of memory and stopped"},
      {std::make_exception_ptr(std::bad_array_new_length()),
       "the program ran out of memory and stopped"},
      {std::make_exception_ptr(std::runtime_error("a disk on fire")),
       "the program stopped on an unexpected error: a disk on fire"},
      {std::make_exception_ptr(42), "the program stopped on an unexpected error: (no description)"},
  };
  for (const auto& c : cases) EXPECT_EQ(unexpected_end_text(c.failure), c.text);
}

// A front end ends with the program's own code, or with 1 and the text on stderr under its name.
TEST(UnexpectedEndTest, AFailureEndsWithOneAndIsSaidUnderTheFrontEndsName) {
  const struct {
    int own_code;
    std::exception_ptr failure;
    int code;
    const char* said;
  } cases[] = {
      {0, nullptr, 0, ""},
      {3, nullptr, 3, ""},
      {0, std::make_exception_ptr(std::bad_alloc()), 1,
       "kova-tty: the program ran out of memory and stopped\n"},
      {0, std::make_exception_ptr(std::runtime_error("a disk on fire")), 1,
       "kova-tty: the program stopped on an unexpected error: a disk on fire\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(end_code("kova-tty", c.own_code, c.failure), c.code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
  }
}

}  // namespace
}  // namespace kova::console
