// Text files opened by number, as the program uses them: file 1 for every input file,
// file 2 for the results file. Failures raise the console runtime's numbered errors.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kova::console {

enum class FileKind { kRegular, kDirectory, kOther };

// The system calls beneath the files, so that tests can make them fail on purpose.
// Each returns a result >= 0, or minus the errno of the failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Neither opening waits: a FIFO without a peer or a device that would block opens (or fails)
  // at once, and the file's kind then decides.
  virtual int open_read(const std::string& path);
  virtual int open_write(const std::string& path);  // create or truncate
  virtual long read(int fd, char* buffer, std::size_t size);
  virtual long write(int fd, const char* data, std::size_t size);
  virtual void close(int fd);
  virtual FileKind kind(int fd);
  virtual bool directory_exists(const std::string& path);
};

// Ignores the signals by which the system would end the process for a failing write (a pipe
// without reader, a file-size limit), so that the write itself returns its error.
void ignore_write_signals();

// Asks the system to read a regular file into its cache in the background, for a reading soon
// after. It never waits and never fails: anything else, or anything that goes wrong, is passed
// over, and the later opening meets whatever is there then.
void read_ahead(const std::string& path);

// The error number for a failed opening, a failed read and a failed write.
int open_error_number(int errno_value, const std::string& path, FileSystem& fs);
int transfer_error_number(int errno_value);

// A name as the system sees it: a backslash separates folders too, and the console's code page
// 437 characters become their UTF-8 text (typed "tabl\x82.txt" opens "tablé.txt"). Names
// holding a character that file names may not hold (< > " | ? * or a control character) are
// invalid (error 53); that test is made on the typed bytes.
bool valid_file_name(std::string_view name);
std::string system_path(std::string_view name);

// Asked before each block is read from a file: true ends the program (ProgramEnd), so that a
// close request ends even a read of one endless line.
using StopCheck = std::function<bool()>;

// An input file, read in large blocks. A Ctrl-Z byte ends the file.
//
// The buffer is searched for a Ctrl-Z step by step, just ahead of the bytes that are read, so
// that a reader that refuses every Ctrl-Z itself can take bytes that were never searched.
class InputFile {
 public:
  InputFile(FileSystem& fs, int fd, const StopCheck* stop = nullptr)
      : fs_(fs), fd_(fd), stop_(stop) {}
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Makes a byte available, reading the next block when the buffer is empty; false at the end
  // of the file. Read failures raise error 70 (access refused) or 75; a stop before a block is
  // read throws ProgramEnd (the file stays open for the one who catches it to close).
  bool fill();
  // The bytes buffered and not yet taken, never past a Ctrl-Z (at least one after fill()).
  std::string_view buffered() const { return {data_ + pos_, end_ - pos_}; }
  // All bytes buffered and not yet taken, some perhaps not yet searched: for a reader that
  // takes none of them that is a Ctrl-Z, or that follows one.
  std::string_view unsearched() const { return {data_ + pos_, got_ - pos_}; }
  // Takes n bytes of buffered() or, by such a reader, of unsearched().
  void consume(std::size_t n) {
    pos_ += n;
    if (end_ < pos_) end_ = pos_;
  }
  // One byte, or -1 at the end of the file.
  int peek() { return (pos_ < end_ || fill()) ? static_cast<unsigned char>(data_[pos_]) : -1; }
  int get() {
    int c = peek();
    if (c >= 0) ++pos_;
    return c;
  }

  // Readers keep only the part of a line or field that they look at: `keep` bytes at the most.
  // The rest is read past, so that a line of any length costs no more memory than that.
  static constexpr std::size_t kWhole = std::string::npos;

  // A line without its end (CR, LF, CR LF or LF CR), its first `keep` bytes. Error 62 at the
  // end of the file.
  void read_line(std::string& line, std::size_t keep = kWhole);
  // One field, its first `keep` bytes: blanks and tabs skipped, a quoted field runs to the next
  // quote, any other field to the next comma or line end without its trailing blanks and tabs;
  // the comma or line end is taken. Error 62 when nothing but blanks and tabs is left.
  void read_field(std::string& field, std::size_t keep = kWhole);
  // Takes a line end that starts at the current byte, if any (CR, LF, CR LF or LF CR).
  bool skip_line_end();

 private:
  // Searches the buffer for a Ctrl-Z until `wanted` bytes from the next one are searched or
  // the buffer ends; a Ctrl-Z found ends the file there.
  void search(std::size_t wanted);
  // Takes the bytes up to the first of `kStops`, handing them to `take` piece by piece (for a
  // line of gigabytes, a piece at a time); true when a stop follows, which is left for the
  // caller, false at the end of the file.
  template <char... kStops, typename Take>
  bool take_until(Take&& take);

  FileSystem& fs_;
  int fd_;
  const StopCheck* stop_;
  std::unique_ptr<char[]> buffer_;  // not cleared: every byte used is read into it first
  char* data_ = nullptr;
  // The next byte, the end of the bytes searched for a Ctrl-Z (none among them from pos_ on),
  // and the end of the bytes read.
  std::size_t pos_ = 0, end_ = 0, got_ = 0;
  bool eof_ = false;
};

class Files {
 public:
  static constexpr int kMaxNumber = 255;

  Files();
  ~Files();
  void use_file_system(FileSystem* fs);  // nullptr restores the system's own
  void stop_when(StopCheck stop) { stop_ = std::move(stop); }

  // Only regular files are read and written: a folder gives 70 and any other kind (a FIFO, a
  // device, a socket) 68, "device unavailable", since reading or writing one could wait for
  // ever or never end.
  // Opening for input reads the first byte. Failures raise 53, 68, 70, 75 or 76.
  void open_input(int number, std::string_view name);
  // Creates or empties the file; other programs may still read and write it.
  void open_output(int number, std::string_view name);
  void close(int number);  // a number that is not open is ignored
  void close_all();
  bool is_open(int number) const;

  void line_input(int number, std::string& line, std::size_t keep = InputFile::kWhole);
  InputFile& input(int number);
  // Writes the item at once (no buffering between items), then CR LF if asked.
  void write(int number, std::string_view text, bool crlf);

 private:
  struct Slot;
  Slot& slot(int number);
  // The system's descriptor of a name opened for reading or writing; failures raise errors.
  int open_named(std::string_view name, bool for_output);
  FileSystem* fs_;
  StopCheck stop_;
  std::array<std::unique_ptr<Slot>, kMaxNumber + 1> slots_;
};

}  // namespace kova::console
