#include "console/allocation_count.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace kova::test {

namespace {

// The innermost count of this thread. A plain pointer with constant initialization: reading it
// in operator new allocates nothing and needs no lock.
constinit thread_local AllocationCount* active = nullptr;

}  // namespace

AllocationCount::AllocationCount() : outer_(active) {
  active = this;
}

AllocationCount::~AllocationCount() {
  active = outer_;
  if (outer_) outer_->bytes_ += bytes_;
}

void count_allocation(std::size_t size) noexcept {
  if (active) active->bytes_ += size;
}

}  // namespace kova::test

namespace {

// A block from malloc, or from posix_memalign for an alignment beyond malloc's (0: none asked).
// Zero bytes still make a distinct block.
void* take_block(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  if (alignment == 0) return std::malloc(size);
  // posix_memalign wants a power of two no smaller than a pointer; the standard's alignments are
  // powers of two.
  void* p = nullptr;
  return ::posix_memalign(&p, std::max(alignment, sizeof(void*)), size) == 0 ? p : nullptr;
}

// The standard's loop: ask the new-handler for room until it gives up by throwing, or there is
// none; then bad_alloc.
void* allocate(std::size_t size, std::align_val_t alignment = std::align_val_t{0}) {
  kova::test::count_allocation(size);
  for (;;) {
    if (void* p = take_block(size, static_cast<std::size_t>(alignment))) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate_or_null(std::size_t size,
                       std::align_val_t alignment = std::align_val_t{0}) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every replaceable form, so that none of them reaches the library's own (or the sanitizer's)
// with a block from here: all blocks come from malloc or posix_memalign and go back to free.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, alignment);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
