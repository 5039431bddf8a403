// The file layer against what the system may put under a name: only regular files are read and
// written, nothing waits on a FIFO or a device, a close request ends an endless read, a line or
// field of any length costs only the part its reader keeps, a failing write returns its error
// instead of a signal ending the process, and typed names beyond ASCII become their UTF-8 names.
#include "console/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/allocation_count.hpp"
#include "console/errors.hpp"
#include "support/file_text.hpp"
#include "support/input_rules.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::console {
namespace {

using test::TempFolder;

// The error number an operation raised; 0 when it raised none.
template <typename F>
int error_of(F&& operation) {
  try {
    operation();
  } catch (const RuntimeError& e) {
    return e.number;
  }
  return 0;
}

// A socket bound to a name in the folder; closed with the object.
class BoundSocket {
 public:
  explicit BoundSocket(const std::filesystem::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~BoundSocket() { ::close(fd_); }
  bool bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(FilesTest, OnlyRegularFilesAreOpenedAndNothingWaits) {
  TempFolder folder;
  const auto dir = folder.path();
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  BoundSocket socket(dir / "socket");
  ASSERT_TRUE(socket.bound());
  test::write_lines(dir / "plain.txt", {"a line"});
  std::filesystem::create_directory(dir / "folder");

  // A FIFO without a writer would wait in open() for ever, /dev/zero never ends, /dev/tty
  // waits for the keyboard: each is "device unavailable", at once.
  const struct {
    std::string name;
    int input_error;
    int output_error;
  } cases[] = {
      {(dir / "plain.txt").string(), 0, 0},
      {(dir / "fifo.txt").string(), kDeviceUnavailable, kDeviceUnavailable},
      {(dir / "socket").string(), kDeviceUnavailable, kDeviceUnavailable},
      {"/dev/zero", kDeviceUnavailable, kDeviceUnavailable},
      {"/dev/null", kDeviceUnavailable, kDeviceUnavailable},
      {"/dev/tty", kDeviceUnavailable, kDeviceUnavailable},
      {(dir / "folder").string(), kPermissionDenied, kPermissionDenied},
  };
  for (const auto& c : cases) {
    Files files;
    EXPECT_EQ(error_of([&] { files.open_input(1, c.name); }), c.input_error) << c.name;
    EXPECT_EQ(files.is_open(1), c.input_error == 0) << c.name;
    EXPECT_EQ(error_of([&] { files.open_output(2, c.name); }), c.output_error) << c.name;
    EXPECT_EQ(files.is_open(2), c.output_error == 0) << c.name;
  }
  // The FIFO with a reader waiting at its other end is refused all the same.
  const int reader = ::open((dir / "fifo.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Files files;
  EXPECT_EQ(error_of([&] { files.open_output(2, (dir / "fifo.txt").string()); }),
            kDeviceUnavailable);
  ::close(reader);
}

TEST(FilesTest, NamesBeyondAsciiBecomeTheirUtf8Names) {
  const struct {
    std::string typed;
    std::string path;
  } cases[] = {
      {"tabl\x82.txt", "tabl\xC3\xA9.txt"},          // é
      {"r\x82sum\x82", "r\xC3\xA9sum\xC3\xA9"},      // résumé
      {"\x81\xE1\x9C", "\xC3\xBC\xC3\x9F\xC2\xA3"},  // ü ß £
      {"\xFF", "\xC2\xA0"},                          // the code page's no-break space
      {"data\\t.txt", "data/t.txt"},
      {"plain name.txt", "plain name.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(system_path(c.typed), c.path) << c.typed;

  // The rule of invalid names is the typed bytes' own: é passes, a control character does not.
  EXPECT_TRUE(valid_file_name("tabl\x82.txt"));
  EXPECT_FALSE(valid_file_name("tab\x1b"));

  TempFolder folder;
  test::write_lines(folder.path() / "tabl\xC3\xA9.txt", {"first"});
  Files files;
  files.open_input(1, (folder.path() / "tabl").string() + "\x82.txt");
  std::string line;
  files.line_input(1, line);
  EXPECT_EQ(line, "first");
  files.open_output(2, (folder.path() / "r").string() + "\x82sum\x82.txt");
  files.write(2, "r\x82sum\x82", true);  // the bytes written are the typed ones
  files.close_all();
  EXPECT_EQ(test::file_text(folder.path() / "r\xC3\xA9sum\xC3\xA9.txt"), "r\x82sum\x82\r\n");
}

// A file that never ends and has no line end: each read fills the buffer.
class EndlessLine : public FileSystem {
 public:
  int open_read(const std::string&) override { return ::dup(STDIN_FILENO); }
  FileKind kind(int) override { return FileKind::kRegular; }
  long read(int, char* buffer, std::size_t size) override {
    if (++reads > 1000) return 0;  // a safety end, should the stop be missed
    std::memset(buffer, 'x', size);
    return static_cast<long>(size);
  }
  int reads = 0;
};

TEST(FilesTest, AStopEndsAReadOfOneEndlessLineBetweenBlocks) {
  EndlessLine endless;
  Files files;
  files.use_file_system(&endless);
  // The request comes while the line is read: the read ends before the next block.
  const int stop_after = 5;
  files.stop_when([&] { return endless.reads >= stop_after; });
  files.open_input(1, "endless");
  std::string line;
  EXPECT_THROW(files.line_input(1, line), ProgramEnd);
  EXPECT_EQ(endless.reads, stop_after);
  files.close_all();
}

// A file served from memory, in reads of whatever size is asked.
class MemoryFile : public FileSystem {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int open_read(const std::string&) override { return kFd; }
  FileKind kind(int) override { return FileKind::kRegular; }
  void close(int) override {}
  long read(int, char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  static constexpr int kFd = 1000;
  std::string bytes_;
  std::size_t at_ = 0;
};

// Every line or field of `bytes`, each by `read` with `keep`, until the file has no more.
template <typename Read>
std::vector<std::string> read_all(const std::string& bytes, std::size_t keep, Read read) {
  MemoryFile memory(bytes);
  Files files;
  files.use_file_system(&memory);
  files.open_input(1, "memory");
  std::vector<std::string> out;
  std::string text;
  while (error_of([&] { read(files.input(1), text, keep); }) == 0) out.push_back(text);
  files.close_all();
  return out;
}

// A reader keeps the first bytes of each line or field and reads past the rest: what it keeps is
// the start of what the whole line or field would be, also where one runs across read blocks,
// ends in blanks beyond the kept part, is quoted or is cut by a Ctrl-Z.
TEST(FilesTest, KeptPartsOfLinesAndFieldsAreTheirFirstBytes) {
  const std::string pieces[] = {
      "a",
      "7",
      " ",
      "\t",
      ",",
      "\r",
      "\n",
      "\"",
      "ABCDEFGHIJKLM    12345",
      std::string(40, ' '),
      std::string(300000, 'x'),
      std::string(300000, ' '),
      std::string(70000, '"'),
  };
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  for (int n = 0; n < 40; ++n) {
    std::string bytes;
    for (int k = 0; k < 16; ++k) bytes += pieces[piece(random)];
    if (n % 8 == 7) bytes.insert(bytes.size() / 2, "\x1a");  // the file ends there
    const auto fields = test::field_records(bytes, bytes.size());
    const auto lines = test::text_parts(bytes, bytes.size(), test::line_at);
    for (const std::size_t keep :
         {std::size_t{0}, std::size_t{1}, std::size_t{22}, std::size_t{35}, InputFile::kWhole}) {
      // Every part the rule reads, cut to the bytes kept.
      const auto expect_kept = [&](const auto& read_one, const std::vector<test::TextPart>& parts) {
        const auto read = read_all(bytes, keep, read_one);
        ASSERT_EQ(read.size(), parts.size()) << n << " keep " << keep;
        for (std::size_t i = 0; i < parts.size(); ++i) {
          ASSERT_EQ(read[i], parts[i].text.substr(0, keep)) << n << " keep " << keep;
        }
      };
      ASSERT_NO_FATAL_FAILURE(expect_kept(
          [](InputFile& file, std::string& text, std::size_t k) { file.read_field(text, k); },
          fields));
      ASSERT_NO_FATAL_FAILURE(expect_kept(
          [](InputFile& file, std::string& text, std::size_t k) { file.read_line(text, k); },
          lines));
    }
  }
}

// A field's trailing blanks are cut only where nothing but blanks follows them: a kept part that
// ends in blanks keeps them when more of the field comes after the cut, at once or in a later
// piece of the buffer searched.
TEST(FilesTest, BlanksAtTheCutStayWhenMoreOfTheFieldFollows) {
  const struct {
    std::string bytes;
    std::string kept;
  } cases[] = {
      {"a  x,next", "a  "},
      {"a" + std::string(4095, ' ') + "x,next", "a  "},
      {"a    ,next", "a"},
      {"a" + std::string(9000, ' ') + ",next", "a"},
  };
  for (const auto& c : cases) {
    const auto read = read_all(c.bytes, 3, [](InputFile& file, std::string& text, std::size_t k) {
      file.read_field(text, k);
    });
    ASSERT_EQ(read.size(), 2u) << c.kept;
    EXPECT_EQ(read[0], c.kept) << c.bytes.size();
    EXPECT_EQ(read[1], "nex");
  }
}

// One line of many read blocks costs the kept part alone: 64 blocks of 256 KiB here. The capacity
// of the result alone would pass a reader that holds the whole line and then cuts it, so what the
// read requests is counted as well.
TEST(FilesTest, ALongLineOrFieldCostsOnlyItsKeptPart) {
  const std::size_t length = std::size_t{64} << 18;
  const struct {
    std::string bytes;
    bool field;
    std::string kept;
  } cases[] = {
      {std::string(length, '7') + "\r\nnext\r\n", false, std::string(35, '7')},
      {std::string(length, '7') + ",next\r\n", true, std::string(35, '7')},
      {"\"" + std::string(length, '7') + "\"" + std::string(length, 'j') + ",next", true,
       std::string(35, '7')},
      {"ab" + std::string(length, ' ') + ",next", true, "ab"},
  };
  for (const auto& c : cases) {
    MemoryFile memory(c.bytes);
    Files files;
    files.use_file_system(&memory);
    files.open_input(1, "memory");
    InputFile& file = files.input(1);
    std::string text;
    // The read block exists since the opening read the first byte. The read needs room for the
    // kept 35 bytes and no more; 4 KiB leaves a string's growth its slack and is still far below
    // one read block, let alone the 16 MiB of the line.
    const std::size_t allocated = test::bytes_allocated_by(
        [&] { c.field ? file.read_field(text, 35) : file.read_line(text, 35); });
    EXPECT_EQ(text, c.kept);
    EXPECT_LT(text.capacity(), std::size_t{1} << 12);
    EXPECT_LT(allocated, std::size_t{1} << 12);
    c.field ? file.read_field(text, 35) : file.read_line(text, 35);
    EXPECT_EQ(text, "next");
  }
}

TEST(FilesTest, FailingWritesReturnTheirErrorInsteadOfEndingTheProcess) {
  ignore_write_signals();
  // A pipe whose reader has gone: EPIPE, not SIGPIPE.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  FileSystem system;
  EXPECT_EQ(system.write(fds[1], "x", 1), -EPIPE);
  ::close(fds[1]);
  EXPECT_EQ(transfer_error_number(EPIPE), kPathFileAccessError);

  // A file-size limit of 0: EFBIG, not SIGXFSZ. In a child, so the limit stays there.
  TempFolder folder;
  const std::string path = (folder.path() / "limited.txt").string();
  const auto write_under_the_limit = [&path] {
    ignore_write_signals();
    rlimit none{};
    ::setrlimit(RLIMIT_FSIZE, &none);
    Files files;
    files.open_output(2, path);
    const int error = error_of([&] { files.write(2, "row", true); });
    std::_Exit(error == kPathFileAccessError ? 0 : 1);
  };
  EXPECT_EXIT(write_under_the_limit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kova::console
