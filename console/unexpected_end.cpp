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

int end_code(const char* front_end, int own_code, std::exception_ptr failure) {
  if (!failure) return own_code;
  std::fprintf(stderr, "%s: %s\n", front_end, unexpected_end_text(failure).c_str());
  return 1;
}

}  // namespace kova::console
