// What the window test needs beyond xdotool and ImageMagick:
//   kova_window_helper close WINDOW-ID
//     asks a window to close as a window manager's close button does, by sending it
//     WM_DELETE_WINDOW (Xvfb runs no window manager, and xdotool cannot send client messages);
//   kova_window_helper bind KEYSYM...
//     gives each keysym a key of its own on the display's keyboard, as a keyboard that has it
//     does. Without one, xdotool binds the keysym to a spare key only while it presses it, and a
//     client that looks the key up a few milliseconds late finds it unbound again;
//   kova_window_helper glyph CODE
//     writes the cell of character CODE, light grey on black as the window draws it, as a PPM
//     picture to stdout.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/screen.hpp"
#include "console/window/glyphs.hpp"

namespace {

int close_window(Display* display, const char* id) {
  const Window window = std::strtoul(id, nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return sent ? 0 : 1;
}

int bind_keysyms(Display* display, int count, char** names) {
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int per_code = 0;
  KeySym* map =
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
  // A key that has no symbol at all.
  auto unbound = [&](int code) {
    for (int j = 0; j < per_code; ++j) {
      if (map[(code - first) * per_code + j] != NoSymbol) return false;
    }
    return true;
  };
  int result = 0;
  int code = first;
  for (int i = 0; i < count && result == 0; ++i) {
    KeySym keysym = XStringToKeysym(names[i]);
    while (code <= last && !unbound(code)) ++code;
    if (keysym == NoSymbol || code > last) {
      std::fprintf(stderr, "kova_window_helper: cannot bind %s\n", names[i]);
      result = 1;
    } else {
      XChangeKeyboardMapping(display, code++, 1, &keysym, 1);
    }
  }
  XFree(map);
  XSync(display, False);
  return result;
}

int write_glyph(const char* code_text) {
  const int code = std::atoi(code_text);
  if (code < 0 || code > 255) return 2;
  const auto& glyph = kova::console::window::kGlyphs[code];
  const std::uint32_t fg = kova::console::kPalette[kova::console::kLightGrey];
  std::printf("P3\n8 16\n255\n");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t rgb = (glyph[y] & (0x80 >> x)) ? fg : 0;
      std::printf("%u %u %u\n", rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "glyph") == 0) return write_glyph(argv[2]);
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool bind = argc >= 3 && std::strcmp(argv[1], "bind") == 0;
  if (!close && !bind) {
    std::fprintf(stderr,
                 "usage: kova_window_helper close WINDOW-ID | bind KEYSYM... | glyph CODE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "kova_window_helper: cannot open the display\n");
    return 1;
  }
  const int result =
      close ? close_window(display, argv[2]) : bind_keysyms(display, argc - 2, argv + 2);
  XCloseDisplay(display);
  return result;
}
