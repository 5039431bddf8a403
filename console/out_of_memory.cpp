#include "console/out_of_memory.hpp"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "console/unexpected_end.hpp"

namespace kova::console {

namespace {

std::string_view g_front_end;
void (*g_last_words)() = nullptr;
std::terminate_handler g_previous = nullptr;
// This thread is throwing for a failed allocation and has not yet got the exception's memory.
constinit thread_local bool t_throwing = false;

// Made in the exception's own storage (a prvalue thrown is never copied): once it exists, the
// throw has found its memory.
struct OutOfMemory : std::bad_alloc {
  OutOfMemory() noexcept { t_throwing = false; }
};

void on_allocation_failure() {
  t_throwing = true;
  throw OutOfMemory();
}

[[noreturn]] void on_terminate() {
  if (t_throwing) {
    if (g_last_words) g_last_words();
    ::_exit(end_code(g_front_end, 0, UnexpectedEnd::out_of_memory()));
  }
  g_previous();
  std::abort();  // a terminate handler never returns; the previous one does not either
}

}  // namespace

void end_even_without_exceptions_when_out_of_memory(std::string_view front_end,
                                                    void (*last_words)()) {
  g_front_end = front_end;
  g_last_words = last_words;
  std::set_new_handler(on_allocation_failure);
  g_previous = std::set_terminate(on_terminate);
}

}  // namespace kova::console
