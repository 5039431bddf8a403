#include "console/unexpected_end.hpp"

#include <cstdio>
#include <new>

namespace kova::console {

std::string unexpected_end_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "the program ran out of memory and stopped";
  } catch (const std::exception& e) {
    return std::string("the program stopped on an unexpected error: ") + e.what();
  } catch (...) {
  }
  return "the program stopped on an unexpected error: (no description)";
}

void tell_unexpected_end(const char* front_end, std::exception_ptr failure) {
  std::fprintf(stderr, "%s: %s\n", front_end, unexpected_end_text(failure).c_str());
}

}  // namespace kova::console
