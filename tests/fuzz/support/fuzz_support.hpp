// What the fuzz harnesses share: the failure of a check, files of the fuzz input's bytes that
// the console opens by name, a run of program logic on the headless console, and the line that
// names the ways of reading records that a harness runs.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/errors.hpp"
#include "console/files.hpp"
#include "pattern/record_blocks.hpp"
#include "support/record_ways.hpp"

namespace kova::fuzz {

// A model and the program disagree: say what and where, then abort, which the fuzzer reports
// as a crash with the input that caused it.
#define KOVA_FUZZ_CHECK(condition, ...)                                                      \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "\n%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                     \
      std::fprintf(stderr, "\n");                                                            \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

// A text with every byte outside printable ASCII as \xNN, for the message of a failed check.
inline std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127 && b != '\\') {
      out.push_back(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
    }
  }
  return out;
}

// A file in memory, rewritten for every input; the system opens it as a regular file.
class MemoryFile {
 public:
  MemoryFile() {
    fd_ = ::memfd_create("kova-fuzz", MFD_CLOEXEC);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { ::close(fd_); }

  void set(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// The system's own files, except that the names given here open memory files: the readers
// open their files by name, and the harness does not touch the disk or the working folder.
class NamedMemoryFiles : public console::FileSystem {
 public:
  void name(const std::string& name, const MemoryFile& file) { names_[name] = file.path(); }
  int open_read(const std::string& path) override {
    const auto named = names_.find(path);
    return FileSystem::open_read(named == names_.end() ? path : named->second);
  }

 private:
  std::map<std::string, std::string> names_;
};

// How a piece of program logic ended: by returning, by ending the program, or with a run-time
// error, and the statement line and error label the console held then.
struct Outcome {
  bool ended = false;
  std::optional<int> error;
  int statement = 0;
  double label = 0;
};

inline Outcome run(console::Console& con, const std::function<void()>& logic) {
  Outcome out;
  try {
    logic();
  } catch (const console::ProgramEnd&) {
    out.ended = true;
  } catch (const console::RuntimeError& e) {
    out.error = e.number;
  }
  out.statement = con.statement_line();
  out.label = con.last_error_label();
  con.files().close_all();
  return out;
}

// Whether a text is on the screen as a whole row (the rest of the row blank).
inline bool row_shows(const console::Console& con, std::string_view text) {
  const console::Screen screen = con.snapshot();
  for (int row = 1; row <= console::kRows; ++row) {
    const std::string line = screen.row_text(row);
    if (line.compare(0, text.size(), text) == 0 &&
        line.find_first_not_of(' ', text.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// For a harness that runs each way of reading records this processor has: one line, before the
// fuzzing, with the ways run and those skipped (run.sh puts it into the summary), so that a run
// on a processor without AVX-512 says so.
inline void say_record_ways() {
  std::string run, skipped;
  for (const pattern::RecordBlocks way : test::kRecordWays) {
    std::string& list = way <= pattern::best_record_blocks() ? run : skipped;
    list += (list.empty() ? "" : ", ") + test::way_name(way);
  }
  std::fprintf(stderr, "record ways run: %s; skipped, not on this processor: %s\n", run.c_str(),
               skipped.empty() ? "none" : skipped.c_str());
}

}  // namespace kova::fuzz
