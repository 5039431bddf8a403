// What the window asks of the X server itself, beside freeglut: a check of the display before
// anything else opens, the window's key presses, its title and its class, the news that another
// client destroyed it, and what ends the process when a connection to the server breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/window/keys.hpp"

struct _XDisplay;  // Xlib's Display

namespace kova::console::window {

// The program window's key presses and its title, on a connection of our own. freeglut passes
// on only the character X makes of a key, and that loses keys the console needs: Ctrl+Break
// makes none, Ctrl+M the same as Ctrl+Enter, é a Latin-1 byte. Several clients may listen to the
// key presses of one window; freeglut goes on receiving them too. freeglut sets a title's bytes
// as they are, which shows the console's code page 437 characters wrongly, and never the icon's.
class XServer {
 public:
  // Called when a connection of the process to an X server (freeglut's or ours) breaks: the
  // server went away, or Xlib ran out of memory, which it reports as a broken connection with
  // errno ENOMEM. Runs on the thread that found it, which Xlib would end with exit(), past
  // everything still using the broken connection; so it must not return.
  using ConnectionLost = void (*)(bool out_of_memory, const char* display_name);
  // Installs `lost` for every connection, before any is opened, and with it the handler of the
  // errors of X requests: one that finds the program's window destroyed is that destruction
  // (window_destroyed), any other Xlib's as before.
  static void on_connection_lost(ConnectionLost lost);

  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  // Connects to the display that freeglut will open (the one after -display on the command line,
  // or $DISPLAY) and checks that it offers OpenGL (GLX); when not, says why in `error`. freeglut
  // would end the process itself on either failure, past anything its caller has opened. Held
  // open from here on, the connection also keeps an X server with no other client from resetting
  // before freeglut connects: a server resets when its last client leaves, refusing connections
  // meanwhile.
  bool connect(int argc, char** argv, std::string& error);
  // Takes the window of the current GLX drawable as the program's: listens to its key presses
  // and its destruction, and gives it its class (kova, Kova). False when there is none.
  bool use_current_window();
  // The presses that arrived since the last call, oldest first. Never waits.
  std::vector<KeyEvent> take();
  // Whether a take() met the window's destruction by another client (XDestroyWindow, as a task
  // manager or a window manager that crashed may do), or an error of a request made for it
  // since. freeglut takes no notice of it.
  bool window_destroyed() const;
  // Titles the window and its icon with `title`, the console's code page 437 bytes, as UTF-8.
  void set_title(std::string_view title);

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;  // Xlib's Window; None again once destroyed
};

}  // namespace kova::console::window
