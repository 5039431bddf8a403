// The console layer: the one interface through which the program logic reaches its platform.
// It owns the text screen, the keyboard queue, the window title, the error state and the
// numbered text files; a Host (window, terminal or headless) shows and feeds it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "console/errors.hpp"
#include "console/files.hpp"
#include "console/host.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"

namespace kova::console {

class Console {
 public:
  explicit Console(Host& host) : host_(host) {
    // A close request also ends a long read between two blocks of the file.
    files_.stop_when([this] { return keyboard_.close_requested(); });
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- The screen. Each operation first honours a pending close request.
  void clear_screen();
  void set_color(int foreground);
  void locate_cursor(int row, int col);
  void make_room_for_item(std::string_view text);
  void print_string(std::string_view text, bool line_end);

  // How the program prints: a text item (fit test, no line end), a picture's text (no fit
  // test), the line end after a line's items, and a whole line of one item.
  void print_item(std::string_view text) {
    make_room_for_item(text);
    print_string(text, false);
  }
  void print_picture(std::string_view text) { print_string(text, false); }
  void end_line() { print_string("", true); }
  void print_line(std::string_view text) {
    print_item(text);
    end_line();
  }

  // --- Title, sound, time and keys.
  void set_window_title(std::string title);
  // The tone starts, and the program goes on 0.25 s later.
  void beep();
  void delay_seconds(double seconds);
  // The oldest waiting key as text (one character, or code 0 and a scan code); empty if none.
  std::string poll_key();
  // Blocks until a key waits (it is not taken) or the close request ends the program.
  void wait_for_key();

  // The local date "mm-dd-yyyy" and time "hh:mm:ss"; error 5 when the clock cannot be read.
  std::string date_text();
  std::string time_text();

  // --- The ends. Both close every file and finish with exit code 0.
  [[noreturn]] void end_program();   // "Press any key to continue" on row 25, then the end
  [[noreturn]] void program_stop();  // at once, without a message
  // Ends the program at once if the window was closed or Ctrl+Break pressed.
  void check_close();

  // --- Keyboard entry support: the copy taken at the entry's start and the text cursor.
  Screen screen_copy() const;
  void restore_screen(const Screen& copy);
  void show_text_cursor(bool visible);

  // --- Run-time errors.
  // The line number of the statement being executed; errors are reported against it.
  void statement(int line) { statement_line_ = line; }
  int statement_line() const { return statement_line_; }
  void record_error_label(double label) { last_error_label_ = label; }
  double last_error_label() const { return last_error_label_; }

  // --- Text files by number.
  Files& files() { return files_; }

  // --- For front ends (any thread).
  Screen snapshot(std::uint64_t* version = nullptr) const;
  std::uint64_t version() const;
  std::string title() const;
  Keyboard& keyboard() { return keyboard_; }

 private:
  template <typename F>
  void change_screen(F&& change);

  Host& host_;
  Keyboard keyboard_;
  mutable std::mutex mutex_;  // guards screen_, version_ and title_
  Screen screen_;
  std::uint64_t version_ = 0;
  std::string title_;
  Files files_;
  int statement_line_ = 0;
  double last_error_label_ = 0;  // 0 until the first label is recorded; never reset
};

}  // namespace kova::console
