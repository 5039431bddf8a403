// What the window asks of the X server itself, beside freeglut: a check of the display before
// anything else opens, the window's key presses, its title and its class.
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
  // and gives it its class (kova, Kova). False when there is none.
  bool use_current_window();
  // The presses that arrived since the last call, oldest first. Never waits.
  std::vector<KeyEvent> take();
  // Titles the window and its icon with `title`, the console's code page 437 bytes, as UTF-8.
  void set_title(std::string_view title);

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;  // Xlib's Window
};

}  // namespace kova::console::window
