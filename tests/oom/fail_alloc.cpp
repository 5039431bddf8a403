// A system that runs out of memory from a moment the test chooses: loaded into a program with
// LD_PRELOAD, every allocation succeeds until then, and every one fails after it (with ENOMEM, as
// malloc does), as may the start of a thread (EAGAIN, as pthread_create does when the system
// lacks the resources).
//
//   KOVA_FAIL_FROM=TEXT     the moment: when a path that ends in TEXT is opened or made the
//                           working directory; `:start`: the process's first allocation, before
//                           even the C++ runtime's reserve for exceptions is made, so that no
//                           exception can be thrown. Without it nothing fails.
//   KOVA_FAIL_SPARE=N       allocations that still succeed after the moment (default 0).
//   KOVA_FAIL_THREADS=WHICH main: only the process's main thread fails; others: every other
//                           thread; all (default).
//   KOVA_FAIL_WHAT=WHAT     allocations, thread-starts or both (default).
//
// The real allocator is glibc's own, by its __libc_ names, so that no lookup (which may itself
// allocate) stands between a call and its answer.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace {

enum class Threads { kAll, kMain, kOthers };

std::atomic<bool> g_failing{false};
std::atomic<long> g_spare{0};

// Read once, the first time they are needed; getenv allocates nothing.
const char* fail_from() {
  static const char* text = std::getenv("KOVA_FAIL_FROM");
  return text;
}

Threads threads() {
  static const Threads which = [] {
    const char* v = std::getenv("KOVA_FAIL_THREADS");
    if (v && std::strcmp(v, "main") == 0) return Threads::kMain;
    if (v && std::strcmp(v, "others") == 0) return Threads::kOthers;
    return Threads::kAll;
  }();
  return which;
}

bool fails(const char* what) {
  const char* v = std::getenv("KOVA_FAIL_WHAT");
  return !v || std::strcmp(v, "both") == 0 || std::strcmp(v, what) == 0;
}

bool on_this_thread() {
  if (threads() == Threads::kAll) return true;
  const bool main = syscall(SYS_gettid) == getpid();
  return main == (threads() == Threads::kMain);
}

constexpr const char* kStart = ":start";

void start_failing() {
  const char* spare = std::getenv("KOVA_FAIL_SPARE");
  g_spare = spare ? std::atol(spare) : 0;
  g_failing = true;
}

// The moment comes with this path?
void look_at(const char* path) {
  const char* text = fail_from();
  if (!text || !*text || !path || g_failing.load() || std::strcmp(text, kStart) == 0) return;
  const std::size_t length = std::strlen(path);
  const std::size_t tail = std::strlen(text);
  if (length < tail || std::strcmp(path + length - tail, text) != 0) return;
  start_failing();
}

// Looked at once, at the first allocation, while the process has its one thread.
bool g_start_seen = false;

// The flags first: before the moment nothing else is looked at, not even the settings, so that
// the allocations of the program's start (the loader's among them) pass straight through.
bool allocation_fails() {
  if (!g_start_seen) {
    g_start_seen = true;
    const char* text = fail_from();
    if (text && std::strcmp(text, kStart) == 0) start_failing();
  }
  if (!g_failing.load(std::memory_order_relaxed)) return false;
  static const bool allocations = fails("allocations");
  if (!allocations || !on_this_thread()) return false;
  if (g_spare.fetch_sub(1) > 0) return false;
  errno = ENOMEM;
  return true;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_realloc(p, size);
}
void* reallocarray(void* p, size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void* memalign(size_t alignment, size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_pvalloc(size);
}
void free(void* p) noexcept {
  __libc_free(p);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                   void* arg) noexcept {
  if (g_failing.load() && fails("thread-starts") && on_this_thread()) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = next<Create>("pthread_create");
  return real(thread, attr, start, arg);
}

// The opening calls, each passed on as it came.
#define KOVA_OPEN(name, ...)                     \
  int name(__VA_ARGS__, int flags, ...) {        \
    mode_t mode = 0;                             \
    if (flags & (O_CREAT | O_TMPFILE)) {         \
      va_list args;                              \
      va_start(args, flags);                     \
      mode = va_arg(args, mode_t);               \
      va_end(args);                              \
    }                                            \
    look_at(path);                               \
    using Real = int (*)(__VA_ARGS__, int, ...); \
    static const Real real = next<Real>(#name);  \
    return real(KOVA_OPEN_ARGS, flags, mode);    \
  }
#define KOVA_OPEN_ARGS path
KOVA_OPEN(open, const char* path)
KOVA_OPEN(open64, const char* path)
#undef KOVA_OPEN_ARGS
#define KOVA_OPEN_ARGS dir, path
KOVA_OPEN(openat, int dir, const char* path)
KOVA_OPEN(openat64, int dir, const char* path)
#undef KOVA_OPEN_ARGS
#undef KOVA_OPEN

#define KOVA_FOPEN(name)                              \
  FILE* name(const char* path, const char* mode) {    \
    look_at(path);                                    \
    using Real = FILE* (*)(const char*, const char*); \
    static const Real real = next<Real>(#name);       \
    return real(path, mode);                          \
  }
KOVA_FOPEN(fopen)
KOVA_FOPEN(fopen64)
#undef KOVA_FOPEN

int chdir(const char* path) noexcept {
  look_at(path);
  using Real = int (*)(const char*);
  static const Real real = next<Real>("chdir");
  return real(path);
}

}  // extern "C"
