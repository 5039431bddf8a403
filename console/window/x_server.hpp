// What the window asks of the X server itself, beside freeglut: a check of the display before
// anything else opens, and the window's key presses.
#pragma once

#include <string>
#include <vector>

#include "console/window/keys.hpp"

struct _XDisplay;  // Xlib's Display

namespace kova::console::window {

// The key presses of the program's window, read on a connection of our own. freeglut passes on
// only the character X makes of a key, and that loses keys the console needs: Ctrl+Break makes
// none, Ctrl+M the same as Ctrl+Enter, é a Latin-1 byte. Several clients may listen to the key
// presses of one window; freeglut goes on receiving them too.
class KeyPresses {
 public:
  KeyPresses() = default;
  KeyPresses(const KeyPresses&) = delete;
  KeyPresses& operator=(const KeyPresses&) = delete;
  ~KeyPresses();

  // Connects to the display that freeglut will open (the one after -display on the command line,
  // or $DISPLAY) and checks that it offers OpenGL (GLX); when not, says why in `error`. freeglut
  // would end the process itself on either failure, past anything its caller has opened. Held
  // open from here on, the connection also keeps an X server with no other client from resetting
  // before freeglut connects: a server resets when its last client leaves, refusing connections
  // meanwhile.
  bool connect(int argc, char** argv, std::string& error);
  // Starts listening to the window of the current GLX drawable; false when there is none.
  bool listen_to_current_window();
  // The presses that arrived since the last call, oldest first. Never waits.
  std::vector<KeyEvent> take();

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace kova::console::window
