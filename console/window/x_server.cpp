#include "console/window/x_server.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace kova::console::window {

namespace {

// As glutInit reads it.
const char* display_option(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) return argv[i + 1];
  }
  return nullptr;
}

Modifiers modifiers_of(unsigned state) {
  return Modifiers{(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
}

}  // namespace

KeyPresses::~KeyPresses() {
  if (display_) XCloseDisplay(display_);
}

bool KeyPresses::connect(int argc, char** argv, std::string& error) {
  const char* name = display_option(argc, argv);
  display_ = XOpenDisplay(name);
  if (!display_) {
    const std::string shown = XDisplayName(name);
    error =
        shown.empty() ? "no X display (DISPLAY is not set)" : "cannot open the X display " + shown;
    return false;
  }
  int error_base = 0;
  int event_base = 0;
  if (!glXQueryExtension(display_, &error_base, &event_base)) {
    error = "the X display " + std::string(DisplayString(display_)) + " offers no OpenGL (GLX)";
    return false;
  }
  return true;
}

bool KeyPresses::listen_to_current_window() {
  const GLXDrawable window = glXGetCurrentDrawable();
  if (window == None) return false;
  XSelectInput(display_, window, KeyPressMask);
  XFlush(display_);
  return true;
}

std::vector<KeyEvent> KeyPresses::take() {
  std::vector<KeyEvent> events;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);  // the keyboard's layout changed
      continue;
    }
    if (event.type != KeyPress) continue;
    // The keysym of the key with Shift, Caps Lock, Num Lock and the layout's group applied.
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
    events.push_back(from_keysym(keysym, modifiers_of(event.xkey.state)));
  }
  return events;
}

}  // namespace kova::console::window
