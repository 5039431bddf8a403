/*
 * Builds the dialogue's fixed sequences from Console calls. The three message sequences begin with
 * a beep, print in light red and return to light grey; error_box and fatal_end then wait for a
 * key.
 */
#include "console/dialogue.hpp"

namespace kova::console {

namespace {
void print_message_line(Console& con, const MessageLine& line) {
  for (const auto& item : line) con.print_item(item);
  con.end_line();
}
}  // namespace

void key_wait(Console& con) {
  std::string key;
  // wait_for_key only blocks until a key is queued, so poll_key runs again to take it.
  while (key.empty()) {
    key = con.poll_key();
    if (key.empty()) con.wait_for_key();
  }
}

void error_box(Console& con, const MessageLine& message, bool first_empty_line) {
  con.beep();
  if (first_empty_line) con.end_line();
  con.set_color(kLightRed);
  print_message_line(con, message);
  con.set_color(kLightGrey);
  con.end_line();
  con.set_color(kLightBlue);
  con.print_item(" Press any key to continue!");
  con.set_color(kLightGrey);
  key_wait(con);
}

void short_error(Console& con, const std::string& message) {
  con.beep();
  con.set_color(kLightRed);
  con.print_line(message);
  con.set_color(kLightGrey);
  con.end_line();
}

void fatal_end(Console& con, const std::vector<MessageLine>& lines) {
  con.beep();
  con.end_line();
  con.set_color(kLightRed);
  for (const auto& line : lines) print_message_line(con, line);
  con.end_line();
  con.set_color(kLightBlue);
  con.print_line(" Please close the program window ...");
  con.set_color(kLightGrey);
  // end_program waits for a key and throws ProgramEnd, so fatal_end never returns.
  con.end_program();
}

}  // namespace kova::console
