#include "console/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/errors.hpp"

namespace kova::console {

namespace {

constexpr char kCtrlZ = 26;

[[noreturn]] void raise(int number) { throw RuntimeError{number}; }

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// The first comma, CR or LF at or after p, or end.
const char* find_field_end(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: the rotation files are read field by field, 6 million of them
  // for a full range of alphas.
  const __m128i comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                                     _mm_cmpeq_epi8(v, lf));
    if (const int bits = _mm_movemask_epi8(hit)) return p + __builtin_ctz(bits);
  }
#endif
  while (p < end && *p != ',' && *p != '\r' && *p != '\n') ++p;
  return p;
}

}  // namespace

// --- The system's own calls.

int FileSystem::open_read(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

int FileSystem::open_write(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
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

void FileSystem::close(int fd) { ::close(fd); }

bool FileSystem::is_directory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::directory_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// --- Input files.

InputFile::~InputFile() { fs_.close(fd_); }

bool InputFile::fill() {
  if (pos_ < end_) return true;
  if (eof_) return false;
  if (buffer_.empty()) buffer_.resize(kBlockSize);
  data_ = buffer_.data();
  pos_ = end_ = 0;
  const long n = fs_.read(fd_, data_, buffer_.size());
  if (n < 0) raise(transfer_error_number(static_cast<int>(-n)));
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(n);
  // A Ctrl-Z byte is the end of the file: nothing behind it is ever read.
  if (const void* z = std::memchr(data_, kCtrlZ, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
    eof_ = true;
    return end_ > 0;
  }
  return true;
}

bool InputFile::skip_line_end() {
  const int c = peek();
  if (c != '\r' && c != '\n') return false;
  ++pos_;
  const int pair = c == '\r' ? '\n' : '\r';
  if (peek() == pair) ++pos_;
  return true;
}

void InputFile::read_line(std::string& line) {
  line.clear();
  if (peek() < 0) raise(kInputPastEnd);
  while (fill()) {
    const std::string_view rest = buffered();
    std::size_t n = 0;
    while (n < rest.size() && rest[n] != '\r' && rest[n] != '\n') ++n;
    line.append(rest.data(), n);
    pos_ += n;
    if (n < rest.size()) break;
  }
  skip_line_end();
}

void InputFile::skip_blanks() {
  while (is_blank(peek())) ++pos_;
}

void InputFile::read_field(std::string& field) {
  skip_blanks();
  read_field_rest(field);
}

std::string_view InputFile::read_field_view(std::string& scratch) {
  skip_blanks();
  const char* begin = data_ + pos_;
  const char* end = data_ + end_;
  // A view needs the field, its end and the byte after it in the buffer: a CR or LF may pair
  // with the next byte, and looking beyond the buffer would refill it under the view.
  if (begin < end && *begin != '"') {
    const char* stop = find_field_end(begin, end);
    if (end - stop >= 2) {
      const char* last = stop;
      while (last > begin && is_blank(last[-1])) --last;
      pos_ = static_cast<std::size_t>(stop - data_) + 1;
      if (*stop != ',' && stop[1] == (*stop == '\r' ? '\n' : '\r')) ++pos_;
      return {begin, static_cast<std::size_t>(last - begin)};
    }
  }
  read_field_rest(scratch);
  return scratch;
}

void InputFile::read_field_rest(std::string& field) {
  field.clear();
  int c = peek();
  if (c < 0) raise(kInputPastEnd);
  if (c == '"') {
    ++pos_;
    while ((c = get()) >= 0 && c != '"') field.push_back(static_cast<char>(c));
    // Whatever follows the closing quote up to the comma or line end is dropped.
    while ((c = peek()) >= 0 && c != ',' && c != '\r' && c != '\n') ++pos_;
  } else {
    while (fill()) {
      const std::string_view rest = buffered();
      const std::size_t n = static_cast<std::size_t>(
          find_field_end(rest.data(), rest.data() + rest.size()) - rest.data());
      field.append(rest.data(), n);
      pos_ += n;
      if (n < rest.size()) break;
    }
    while (!field.empty() && is_blank(field.back())) field.pop_back();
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

Files::Files() : fs_(nullptr) { use_file_system(nullptr); }

Files::~Files() { close_all(); }

void Files::use_file_system(FileSystem* fs) {
  static FileSystem system_calls;
  fs_ = fs ? fs : &system_calls;
}

Files::Slot& Files::slot(int number) {
  if (number < 1 || number > kMaxNumber) raise(kSubscriptOutOfRange);
  auto& s = slots_[static_cast<std::size_t>(number)];
  if (!s) s = std::make_unique<Slot>();
  return *s;
}

bool Files::is_open(int number) const {
  if (number < 1 || number > kMaxNumber) return false;
  const auto& s = slots_[static_cast<std::size_t>(number)];
  return s && (s->input || s->output_fd >= 0);
}

void Files::open_input(int number, std::string_view name) {
  close(number);
  if (!valid_file_name(name)) raise(kFileNotFound);
  const std::string path = system_path(name);
  const int fd = fs_->open_read(path);
  if (fd < 0) raise(open_error_number(-fd, path, *fs_));
  auto file = std::make_unique<InputFile>(*fs_, fd);
  if (fs_->is_directory(fd)) raise(kPermissionDenied);  // the file closes with `file`
  file->peek();  // the opening reads the first byte; its failure is the opening's
  slot(number).input = std::move(file);
}

void Files::open_output(int number, std::string_view name) {
  close(number);
  if (!valid_file_name(name)) raise(kFileNotFound);
  const std::string path = system_path(name);
  const int fd = fs_->open_write(path);
  if (fd < 0) raise(open_error_number(-fd, path, *fs_));
  slot(number).output_fd = fd;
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
  if (!s.input) raise(kPathFileAccessError);
  return *s.input;
}

void Files::line_input(int number, std::string& line) { input(number).read_line(line); }

void Files::input_string(int number, std::string& field) { input(number).read_field(field); }

void Files::write(int number, std::string_view text, bool crlf) {
  auto& s = slot(number);
  if (s.output_fd < 0) raise(kPathFileAccessError);
  auto put = [&](std::string_view bytes) {
    if (bytes.empty()) return;
    const long n = fs_->write(s.output_fd, bytes.data(), bytes.size());
    if (n < 0) raise(transfer_error_number(static_cast<int>(-n)));
    if (static_cast<std::size_t>(n) < bytes.size()) raise(kPathFileAccessError);
  };
  put(text);
  if (crlf) put("\r\n");
}

}  // namespace kova::console
