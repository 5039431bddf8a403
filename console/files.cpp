#include "console/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "console/characters.hpp"
#include "console/cp437.hpp"
#include "console/errors.hpp"

namespace kova::console {

namespace {

constexpr std::size_t kBlockSize = 1 << 18;
constexpr std::size_t kCacheLine = 64;
// How far ahead of the next byte the buffer is searched for a Ctrl-Z at a time.
constexpr std::size_t kSearchStep = 1 << 12;
constexpr char kCtrlZ = 26;

// The offset of the first of the `kStops` in `text`, or its size. Lines and fields are short as
// a rule, and a plain scan finds their end soonest; past that the search goes by memchr, which
// keeps a line of gigabytes to the speed of reading it.
template <char... kStops>
std::size_t find_stop(std::string_view text) {
  constexpr std::size_t kPlainScan = 64;
  const std::size_t plain = std::min(text.size(), kPlainScan);
  for (std::size_t i = 0; i < plain; ++i) {
    if (((text[i] == kStops) || ...)) return i;
  }
  std::size_t end = text.size();
  for (const char stop : {kStops...}) {
    if (const void* at = std::memchr(text.data() + plain, stop, end - plain)) {
      end = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    }
  }
  return end;
}

// Appends to `kept` what of `bytes` fits below `keep` bytes; the rest is passed over.
void keep_part(std::string& kept, std::string_view bytes, std::size_t keep) {
  if (kept.size() < keep) kept.append(bytes.substr(0, keep - kept.size()));
}

// O_NONBLOCK keeps the opening of a FIFO or a device from waiting; regular files, the only ones
// read or written afterwards, take no notice of it. O_NOCTTY: a terminal named as a file must
// not become the process's controlling terminal.
int open_without_waiting(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

}  // namespace

// --- The system's own calls.

int FileSystem::open_read(const std::string& path) {
  return open_without_waiting(path, O_RDONLY);
}

int FileSystem::open_write(const std::string& path) {
  return open_without_waiting(path, O_WRONLY | O_CREAT | O_TRUNC);
}

long FileSystem::read(int fd, char* buffer, std::size_t size) {
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

long FileSystem::write(int fd, const char* data, std::size_t size) {
  ssize_t n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

void FileSystem::close(int fd) {
  ::close(fd);
}

FileKind FileSystem::kind(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileKind::kOther;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  return S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
}

bool FileSystem::directory_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void read_ahead(const std::string& path) {
  const int fd = open_without_waiting(path, O_RDONLY);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // A file whose first and last bytes are in the cache already, as after a recent reading,
    // is passed over: the advice would walk all of its cache for nothing. A byte read with
    // RWF_NOWAIT comes only from the cache.
    char byte;
    iovec one{&byte, 1};
    const bool cached = ::preadv2(fd, &one, 1, 0, RWF_NOWAIT) == 1 &&
                        ::preadv2(fd, &one, 1, st.st_size - 1, RWF_NOWAIT) == 1;
    if (!cached) ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  }
  ::close(fd);
}

// --- Mapping the system's reasons onto the runtime's numbers.

int open_error_number(int errno_value, const std::string& path, FileSystem& fs) {
  switch (errno_value) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case EAGAIN:
    case EBUSY:
      return kPermissionDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDeviceUnavailable;
    case ENOENT: {
      // Linux says "no such file" for a missing folder as well; the user is told apart.
      const auto slash = path.find_last_of('/');
      if (slash == std::string::npos) return kFileNotFound;
      const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
      return fs.directory_exists(folder) ? kFileNotFound : kPathNotFound;
    }
    default:
      return kFileNotFound;
  }
}

int transfer_error_number(int errno_value) {
  return (errno_value == EACCES || errno_value == EPERM || errno_value == EAGAIN)
             ? kPermissionDenied
             : kPathFileAccessError;
}

bool valid_file_name(std::string_view name) {
  for (unsigned char c : name) {
    if (c < 32 || c == 127 || std::strchr("<>\"|?*", c) != nullptr) return false;
  }
  return true;
}

std::string system_path(std::string_view name) {
  std::string path;
  path.reserve(name.size());
  for (const char c : name) {
    if (c == '\\') {
      path += '/';
    } else {
      append_utf8(path, kCp437[static_cast<unsigned char>(c)]);
    }
  }
  return path;
}

// --- Input files.

InputFile::~InputFile() {
  fs_.close(fd_);
}

void InputFile::search(std::size_t wanted) {
  const std::size_t until = std::min(got_, pos_ + std::max(wanted, kSearchStep));
  if (end_ >= until) return;
  // A Ctrl-Z byte is the end of the file: nothing behind it is ever read.
  if (const void* z = std::memchr(data_ + end_, kCtrlZ, until - end_)) {
    end_ = got_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
    eof_ = true;
  } else {
    end_ = until;
  }
}

bool InputFile::fill() {
  if (pos_ < end_) return true;
  search(kSearchStep);
  if (pos_ < end_) return true;
  if (eof_) return false;
  if (stop_ && *stop_ && (*stop_)()) throw ProgramEnd{0};
  if (!buffer_) buffer_.reset(new char[kBlockSize + kCacheLine]);
  // The system copies into a block that starts on a cache line about a third faster.
  const auto misalignment = reinterpret_cast<std::uintptr_t>(buffer_.get()) % kCacheLine;
  data_ = buffer_.get() + (kCacheLine - misalignment);
  pos_ = end_ = got_ = 0;
  const long n = fs_.read(fd_, data_, kBlockSize);
  if (n < 0) throw RuntimeError{transfer_error_number(static_cast<int>(-n))};
  if (n == 0) {
    eof_ = true;
    return false;
  }
  got_ = static_cast<std::size_t>(n);
  search(kSearchStep);
  return pos_ < end_;
}

bool InputFile::skip_line_end() {
  const int c = peek();
  if (c != '\r' && c != '\n') return false;
  ++pos_;
  const int pair = c == '\r' ? '\n' : '\r';
  if (peek() == pair) ++pos_;
  return true;
}

template <char... kStops, typename Take>
bool InputFile::take_until(Take&& take) {
  while (fill()) {
    const std::string_view rest = buffered();
    const std::size_t n = find_stop<kStops...>(rest);
    take(rest.substr(0, n));
    pos_ += n;
    if (n < rest.size()) return true;
  }
  return false;
}

void InputFile::read_line(std::string& line, std::size_t keep) {
  line.clear();
  if (peek() < 0) throw RuntimeError{kInputPastEnd};
  take_until<'\r', '\n'>([&](std::string_view bytes) { keep_part(line, bytes, keep); });
  skip_line_end();
}

void InputFile::read_field(std::string& field, std::size_t keep) {
  field.clear();
  int c = peek();
  while (is_blank(c)) {
    ++pos_;
    c = peek();
  }
  if (c < 0) throw RuntimeError{kInputPastEnd};
  const auto keep_in_field = [&](std::string_view bytes) { keep_part(field, bytes, keep); };
  if (c == '"') {
    ++pos_;
    if (take_until<'"'>(keep_in_field)) ++pos_;  // the closing quote
    // Whatever follows the closing quote up to the comma or line end is dropped.
    take_until<',', '\r', '\n'>([](std::string_view) {});
  } else {
    // The field's trailing blanks are not its own. Beyond the bytes kept, it is enough to know
    // whether anything but blanks follows: then none of the bytes kept is trailing.
    bool more_after_kept = false;
    take_until<',', '\r', '\n'>([&](std::string_view bytes) {
      const std::size_t before = field.size();
      keep_in_field(bytes);
      if (!more_after_kept) {
        const std::string_view passed = bytes.substr(field.size() - before);
        more_after_kept =
            std::any_of(passed.begin(), passed.end(), [](char b) { return !is_blank(b); });
      }
    });
    if (!more_after_kept) {
      while (!field.empty() && is_blank(field.back())) field.pop_back();
    }
  }
  if (peek() == ',') {
    ++pos_;
  } else {
    skip_line_end();
  }
}

// --- The file table.

struct Files::Slot {
  std::unique_ptr<InputFile> input;
  int output_fd = -1;
};

Files::Files() : fs_(nullptr) {
  use_file_system(nullptr);
}

Files::~Files() {
  close_all();
}

void Files::use_file_system(FileSystem* fs) {
  static FileSystem system_calls;
  fs_ = fs ? fs : &system_calls;
}

Files::Slot& Files::slot(int number) {
  if (number < 1 || number > kMaxNumber) throw RuntimeError{kSubscriptOutOfRange};
  auto& s = slots_[static_cast<std::size_t>(number)];
  if (!s) s = std::make_unique<Slot>();
  return *s;
}

bool Files::is_open(int number) const {
  if (number < 1 || number > kMaxNumber) return false;
  const auto& s = slots_[static_cast<std::size_t>(number)];
  return s && (s->input || s->output_fd >= 0);
}

int Files::open_named(std::string_view name, bool for_output) {
  if (!valid_file_name(name)) throw RuntimeError{kFileNotFound};
  const std::string path = system_path(name);
  const int fd = for_output ? fs_->open_write(path) : fs_->open_read(path);
  if (fd < 0) throw RuntimeError{open_error_number(-fd, path, *fs_)};
  const FileKind kind = fs_->kind(fd);
  if (kind != FileKind::kRegular) {
    fs_->close(fd);
    throw RuntimeError{kind == FileKind::kDirectory ? kPermissionDenied : kDeviceUnavailable};
  }
  return fd;
}

void Files::open_input(int number, std::string_view name) {
  close(number);
  auto file = std::make_unique<InputFile>(*fs_, open_named(name, false), &stop_);
  file->peek();  // the opening reads the first byte; its failure is the opening's
  slot(number).input = std::move(file);
}

void Files::open_output(int number, std::string_view name) {
  close(number);
  slot(number).output_fd = open_named(name, true);
}

void Files::close(int number) {
  if (!is_open(number)) return;
  auto& s = slot(number);
  s.input.reset();
  if (s.output_fd >= 0) fs_->close(s.output_fd);
  s.output_fd = -1;
}

void Files::close_all() {
  for (int n = 1; n <= kMaxNumber; ++n) close(n);
}

InputFile& Files::input(int number) {
  auto& s = slot(number);
  // Reading a file that is not open for input is the runtime's "bad file mode"; the program
  // never does it, so it is reported as a plain access error.
  if (!s.input) throw RuntimeError{kPathFileAccessError};
  return *s.input;
}

void Files::line_input(int number, std::string& line, std::size_t keep) {
  input(number).read_line(line, keep);
}

void Files::write(int number, std::string_view text, bool crlf) {
  auto& s = slot(number);
  if (s.output_fd < 0) throw RuntimeError{kPathFileAccessError};
  // One write per item, its line end included, handed to the system at once.
  std::string bytes(text);
  if (crlf) bytes += "\r\n";
  if (bytes.empty()) return;
  const long n = fs_->write(s.output_fd, bytes.data(), bytes.size());
  if (n < 0) throw RuntimeError{transfer_error_number(static_cast<int>(-n))};
  if (static_cast<std::size_t>(n) < bytes.size()) throw RuntimeError{kPathFileAccessError};
}

}  // namespace kova::console
