#include "console/window/window.hpp"

#include <GL/glew.h>
// glew.h goes first: it replaces gl.h.
#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "console/program_folder.hpp"
#include "console/stop_guard.hpp"
#include "console/unexpected_end.hpp"
#include "console/window/frame.hpp"
#include "console/window/keys.hpp"
#include "console/window/x_server.hpp"

namespace kova::console::window {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kTickMs = 16;  // about 60 redisplays a second
constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(250);
// OpenGL 1.1 textures have power-of-two sides; the frame fills the top-left 640x400 texels.
constexpr int kTextureWidth = 1024;
constexpr int kTextureHeight = 512;

// What the program thread tells the window thread; read there on every tick.
class WindowHost : public Host {
 public:
  explicit WindowHost(std::function<void()> start_tone) : start_tone_(std::move(start_tone)) {}

  void title_changed(const std::string& /*title*/) override { title_pending.store(true); }
  void start_tone() override {
    if (start_tone_) start_tone_();
  }
  void text_cursor(bool visible) override { cursor_visible.store(visible); }

  std::atomic<bool> title_pending{false};
  std::atomic<bool> cursor_visible{false};

 private:
  std::function<void()> start_tone_;
};

// What was last rendered into the texture, so a frame is rendered only on a change.
struct Shown {
  bool valid = false;
  std::uint64_t version = 0;
  bool cursor_lit = false;
};

struct Session {
  explicit Session(std::function<void()> start_tone) : host(std::move(start_tone)) {}

  WindowHost host;
  Console con{host};
  StopGuard guard{con.keyboard(), nullptr};  // a window needs no last words
  std::thread program;
  std::atomic<bool> program_done{false};
  int exit_code = 0;  // written by the program thread before program_done

  int window = 0;  // 0 once the window is closed
  GLuint texture = 0;
  Frame frame;
  Shown shown;
  bool cursor_was_visible = false;
  Clock::time_point cursor_since{};
  int width = kFrameWidth;
  int height = kFrameHeight;
};

Session* g_session = nullptr;
// Connected by open_display, before freeglut, and listening once the window exists.
XServer g_x_server;
volatile std::sig_atomic_t g_stop_signal = 0;

void on_stop_signal(int) {
  g_stop_signal = 1;
}

// The cursor blinks from the moment it is shown: a quarter second lit, a quarter second dark.
bool cursor_lit(Session& s) {
  const bool visible = s.host.cursor_visible.load();
  if (visible && !s.cursor_was_visible) s.cursor_since = Clock::now();
  s.cursor_was_visible = visible;
  return visible && ((Clock::now() - s.cursor_since) / kBlinkHalfPeriod) % 2 == 0;
}

void update_texture(Session& s) {
  const bool lit = cursor_lit(s);
  // A moved cursor is a change of the screen's version too.
  if (s.shown.valid && s.con.version() == s.shown.version && lit == s.shown.cursor_lit) return;
  std::uint64_t version = 0;
  const Screen screen = s.con.snapshot(&version);
  render_frame(screen, lit, s.frame);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kFrameWidth, kFrameHeight, GL_RGB, GL_UNSIGNED_BYTE,
                  s.frame.data());
  s.shown = Shown{true, version, lit};
}

void on_display() {
  Session& s = *g_session;
  update_texture(s);

  glViewport(0, 0, s.width, s.height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The largest 8:5 area that fits the window, centred (full screen keeps the cells' shape).
  int w = s.width;
  int h = s.width * kFrameHeight / kFrameWidth;
  if (h > s.height) {
    h = s.height;
    w = s.height * kFrameWidth / kFrameHeight;
  }
  glViewport((s.width - w) / 2, (s.height - h) / 2, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 1, 0, -1, 1);  // y down, like the frame's rows
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  const float u = static_cast<float>(kFrameWidth) / kTextureWidth;
  const float v = static_cast<float>(kFrameHeight) / kTextureHeight;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(u, 0);
  glVertex2f(1, 0);
  glTexCoord2f(u, v);
  glVertex2f(1, 1);
  glTexCoord2f(0, v);
  glVertex2f(0, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glutSwapBuffers();
}

void on_reshape(int width, int height) {
  g_session->width = width;
  g_session->height = height;
}

void deliver(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::kKey:
      g_session->con.keyboard().push(event.key);  // a 16th waiting key is dropped
      break;
    case KeyEvent::Kind::kToggleFullScreen:
      glutFullScreenToggle();
      break;
    case KeyEvent::Kind::kClose:
      g_session->con.keyboard().request_close();
      break;
    case KeyEvent::Kind::kNone:
      break;
  }
}

// Every key comes from our own connection to the X server (x_server.hpp), none from what
// freeglut makes of it: one source keeps the keys in the order they were typed and delivers none
// twice. freeglut's key callbacks only say that presses wait. Taking them then, and not on the
// next tick, reads each press while the keyboard's layout is still the one it was typed with: a
// program that types by binding a character to a spare key, as xdotool does, unbinds it a few
// milliseconds later. Keys of which freeglut reports nothing, Ctrl+Break among them, are taken
// on the tick.
void take_key_presses() {
  if (g_session->window == 0) return;
  for (const KeyEvent& event : g_x_server.take()) deliver(event);
}
void on_keyboard(unsigned char, int, int) {
  take_key_presses();
}
void on_special(int, int, int) {
  take_key_presses();
}

// freeglut destroys the window after this returns; the event loop then ends, having no window.
void on_close() {
  g_session->window = 0;
  g_session->con.keyboard().request_close();
}

void on_tick(int) {
  Session& s = *g_session;
  if (g_stop_signal) s.con.keyboard().request_close();
  if (s.program_done.load()) {
    glutLeaveMainLoop();
    return;
  }
  if (s.window != 0) {
    take_key_presses();
    if (s.host.title_pending.exchange(false)) g_x_server.set_title(s.con.title());
    glutPostRedisplay();
  }
  glutTimerFunc(kTickMs, on_tick, 0);
}

bool set_up_texture(Session& s) {
  glGenTextures(1, &s.texture);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureWidth, kTextureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
               nullptr);
  return glGetError() == GL_NO_ERROR;
}

// The terminal version is built beside this program.
void point_to_terminal_version() {
  std::string ignored;
  const std::string folder = program_folder(ignored);
  std::fprintf(stderr, "kova: the terminal version needs no display: %s%skova-tty\n",
               folder.c_str(), folder.empty() ? "" : "/");
}

void run_program(Session& s, const Program& program) {
  int own_code = 0;
  UnexpectedEnd failure;
  try {
    own_code = program(s.con);
  } catch (...) {
    // Nothing should escape the program's own error handler; if something does, it is said.
    failure = UnexpectedEnd::of_current_exception();
  }
  s.exit_code = end_code("kova", own_code, failure);
  s.guard.program_ended();
  s.program_done.store(true);
}

// Ends the program thread (it stops at its next operation or wait) and collects its code.
int finish(Session& s) {
  s.con.keyboard().request_close();
  if (s.program.joinable()) s.program.join();
  g_session = nullptr;
  return s.exit_code;
}

}  // namespace

bool open_display(int& argc, char** argv) {
  std::string error;
  if (!g_x_server.connect(argc, argv, error)) {
    std::fprintf(stderr, "kova: %s\n", error.c_str());
    point_to_terminal_version();
    return false;
  }
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) {
    std::fprintf(stderr, "kova: the display offers no RGBA double-buffered mode with depth\n");
    point_to_terminal_version();
    return false;
  }
  return true;
}

int run(std::function<void()> start_tone, const Program& program) {
  Session s(std::move(start_tone));
  g_session = &s;
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  s.program = std::thread([&s, &program] { run_program(s, program); });

  // Titled with the program's title if it has set one by now (once the window is ours, below,
  // and before it shows); later titles follow on a tick.
  std::string title = s.con.title();
  if (title.empty()) title = "Untitled";
  glutInitWindowSize(kFrameWidth, kFrameHeight);
  s.window = glutCreateWindow(title.c_str());
  const GLenum glew = glewInit();
  if (glew != GLEW_OK) {
    std::fprintf(stderr, "kova: GLEW: %s\n", glewGetErrorString(glew));
    finish(s);
    return 1;
  }
  if (!set_up_texture(s)) {
    std::fprintf(stderr, "kova: the text screen's texture cannot be created\n");
    finish(s);
    return 1;
  }
  if (!g_x_server.use_current_window()) {
    std::fprintf(stderr, "kova: the window's key presses cannot be read\n");
    finish(s);
    return 1;
  }
  g_x_server.set_title(title);
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutKeyboardFunc(on_keyboard);
  glutSpecialFunc(on_special);
  glutCloseFunc(on_close);
  glutTimerFunc(kTickMs, on_tick, 0);
  glutMainLoop();
  return finish(s);
}

}  // namespace kova::console::window
