// Linked into the window program of the sanitizer build only. At the end the display closes and
// unloads its OpenGL driver (under Xvfb, Mesa's software renderer) before the leak check runs:
// the check then finds the driver's memory unreachable and cannot even name the library it came
// from. With unloading a no-op, every library stays loaded until the check, so its memory is
// still reachable from it, or at least reported under the library's name.
extern "C" int dlclose(void*) {
  return 0;
}
