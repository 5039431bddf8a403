#include "console/window/x_server.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/cp437.hpp"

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

XServer::ConnectionLost g_connection_lost = nullptr;
XErrorHandler g_xlib_error_handler = nullptr;
Window g_program_window = None;
bool g_program_window_gone = false;

// X reports a failed request when its answer comes in, after the request was made. One that
// finds the program's window gone (BadWindow, BadDrawable) was made for it after another client
// destroyed it, before take() read the DestroyNotify: freeglut's swap, say. That is the
// destruction, which take() then reports, and no fault. Any other goes to Xlib's own handler,
// which says it and ends the process with exit code 1.
int on_error(Display* display, XErrorEvent* error) {
  if (g_program_window != None && error->resourceid == g_program_window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_program_window_gone = true;
    return 0;
  }
  return g_xlib_error_handler(display, error);
}

// Xlib leaves the cause in errno, as its own handler reads it: ENOMEM when an allocation of
// Xlib or xcb failed, anything else when the connection itself failed.
int on_io_error(Display* display) {
  const bool out_of_memory = errno == ENOMEM;
  g_connection_lost(out_of_memory, DisplayString(display));
  ::_exit(1);  // not reached
}

}  // namespace

void XServer::on_connection_lost(ConnectionLost lost) {
  g_connection_lost = lost;
  XSetIOErrorHandler(on_io_error);
  g_xlib_error_handler = XSetErrorHandler(on_error);
}

XServer::~XServer() {
  if (display_) XCloseDisplay(display_);
}

bool XServer::connect(int argc, char** argv, std::string& error) {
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

bool XServer::use_current_window() {
  window_ = glXGetCurrentDrawable();
  if (window_ == None) return false;
  g_program_window = window_;
  XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
  // freeglut sets no class; window managers and task bars name and group windows by it.
  char name[] = "kova";
  char class_name[] = "Kova";
  XClassHint hint{name, class_name};
  XSetClassHint(display_, window_, &hint);
  XFlush(display_);
  return true;
}

std::vector<KeyEvent> XServer::take() {
  std::vector<KeyEvent> events;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);  // the keyboard's layout changed
      continue;
    }
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
      g_program_window_gone = true;
      continue;
    }
    if (event.type != KeyPress) continue;
    // The keysym of the key with Shift, Caps Lock, Num Lock and the layout's group applied.
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
    events.push_back(from_keysym(keysym, modifiers_of(event.xkey.state)));
  }
  if (g_program_window_gone) window_ = None;  // nothing more is asked of it
  return events;
}

bool XServer::window_destroyed() const {
  return g_program_window_gone;
}

void XServer::set_title(std::string_view title) {
  if (window_ == None) return;
  std::string text = cp437_to_utf8(title);
  // Window managers of today read the UTF-8 names; WM_NAME and WM_ICON_NAME stay for the older
  // ones, in Latin-1 where the title fits it and in compound text where not.
  const Atom utf8_string = XInternAtom(display_, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  const int length = static_cast<int>(text.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(display_, window_, XInternAtom(display_, name, False), utf8_string, 8,
                    PropModeReplace, bytes, length);
  }
  char* list[] = {text.data()};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(display_, window_, &property);
    XSetWMIconName(display_, window_, &property);
    XFree(property.value);
  }
  XFlush(display_);
}

}  // namespace kova::console::window
