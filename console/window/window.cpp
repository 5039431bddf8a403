#include "console/window/window.hpp"

#include <GL/glew.h>
// glew.h goes first: it replaces gl.h.
#include <GL/freeglut.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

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
  // Written by the program thread before program_done: its own code, or what stopped it.
  int exit_code = 0;
  UnexpectedEnd failure;

  int window = 0;              // 0 once the window is closed
  std::vector<KeyEvent> keys;  // taken, and given to the program after the next frame
  bool drawn_since_tick = false;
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

// Ends the program thread (it stops at its next operation or wait) and waits for it.
void stop_program(Session& s) {
  s.con.keyboard().request_close();
  if (s.program.joinable() && s.program.get_id() != std::this_thread::get_id()) s.program.join();
}

}  // namespace

// Going back neither to freeglut's loop nor to main: freeglut's own end as its loop is left, and
// the destructors and exit handlers after main, would go on using the X connections, which by now
// may be broken or out of memory, or hold a window that is gone.
void end_unexpectedly(const UnexpectedEnd& failure) noexcept {
  static std::atomic_flag ending;
  if (ending.test_and_set()) {
    for (;;) ::pause();  // another thread is ending the process
  }
  int own_code = 0;
  UnexpectedEnd said = failure;
  if (Session* s = g_session) {
    try {
      stop_program(*s);
    } catch (...) {
      // Not joined, it ends with the process.
    }
    own_code = s->exit_code;
    if (!said && s->program_done.load()) said = s->failure;
  }
  // The line goes out with write(2), as results files do: nothing waits in a buffer.
  ::_exit(end_code("kova", own_code, said));
}

namespace {

// No exception may unwind through freeglut's C frames: one that reaches a callback ends the
// program as its unexpected end.
template <auto callback>
struct Guarded;
template <typename... Args, void (*callback)(Args...)>
struct Guarded<callback> {
  static void call(Args... args) noexcept {
    try {
      callback(args...);
    } catch (...) {
      end_unexpectedly(UnexpectedEnd::of_current_exception());
    }
  }
};

// Xlib's report of a broken connection.
[[noreturn]] void on_connection_lost(bool out_of_memory, const char* display_name) {
  end_unexpectedly(out_of_memory ? UnexpectedEnd::out_of_memory()
                                 : UnexpectedEnd::in_words({"the connection to the X display ",
                                                            display_name, " was lost"}));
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

// libX11 aborts the process when it cannot allocate its note of a request that awaits a reply
// (an assertion), and a frame makes two such requests: Mesa's software renderer asks for the
// window's size at the frame's first drawing and waits for the X server at the swap. So each is
// made only while memory is at hand; when not, the window ends as out of memory.
void require_memory_for_x() {
  constexpr std::size_t kHeadroom = 4096;  // far more than a request takes
  void* volatile probe = std::malloc(kHeadroom);
  if (!probe) throw std::bad_alloc();
  std::free(probe);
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

// The keys taken so far, to the program.
void give_keys(Session& s) {
  for (const KeyEvent& event : s.keys) deliver(event);
  s.keys.clear();
}

void on_display() {
  Session& s = *g_session;
  update_texture(s);
  require_memory_for_x();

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
  glFinish();  // drawn: the swap only shows it
  require_memory_for_x();
  glutSwapBuffers();

  // The keys go to the program once the frame is shown: what they set going there, memory
  // running out among it, then comes while this thread waits for its next tick, not in the
  // middle of a frame, and the next frame's check sees it.
  s.drawn_since_tick = true;
  give_keys(s);
}

void on_reshape(int width, int height) {
  g_session->width = width;
  g_session->height = height;
}

// Every key comes from our own connection to the X server (x_server.hpp), none from what
// freeglut makes of it: one source keeps the keys in the order they were typed and delivers none
// twice. freeglut's key callbacks only say that presses wait. Taking them then, and not on the
// next tick, reads each press while the keyboard's layout is still the one it was typed with: a
// program that types by binding a character to a spare key, as xdotool does, unbinds it a few
// milliseconds later. Keys of which freeglut reports nothing, Ctrl+Break among them, are taken
// on the tick. They are given to the program after the next frame (on_display).
//
// A window destroyed by another client ends the program as a close does, at once; freeglut,
// were its loop left, would destroy it again.
void take_key_presses() {
  Session& s = *g_session;
  if (s.window == 0) return;
  const std::vector<KeyEvent> events = g_x_server.take();
  if (g_x_server.window_destroyed()) end_unexpectedly(UnexpectedEnd());
  s.keys.insert(s.keys.end(), events.begin(), events.end());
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
    if (s.failure) end_unexpectedly(UnexpectedEnd());  // its line, and none of freeglut's end
    glutLeaveMainLoop();
    return;
  }
  if (s.window != 0) {
    // No frame since the last tick: freeglut draws none while the window does not show.
    if (!s.drawn_since_tick) give_keys(s);
    s.drawn_since_tick = false;
    take_key_presses();
    if (s.host.title_pending.exchange(false)) g_x_server.set_title(s.con.title());
    glutPostRedisplay();
  }
  glutTimerFunc(kTickMs, Guarded<on_tick>::call, 0);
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
  try {
    s.exit_code = program(s.con);
  } catch (...) {
    // Nothing should escape the program's own error handler; if something does, the window's
    // thread says it as the process ends.
    s.failure = UnexpectedEnd::of_current_exception();
  }
  s.guard.program_ended();
  s.program_done.store(true);
}

// Ends the program thread and collects its code.
int finish(Session& s) {
  stop_program(s);
  g_session = nullptr;
  return s.exit_code;
}

// The window and freeglut's loop, beside the program thread.
int show(Session& s) {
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
  glutDisplayFunc(Guarded<on_display>::call);
  glutReshapeFunc(on_reshape);
  glutKeyboardFunc(Guarded<on_keyboard>::call);
  glutSpecialFunc(Guarded<on_special>::call);
  glutCloseFunc(Guarded<on_close>::call);
  glutTimerFunc(kTickMs, Guarded<on_tick>::call, 0);
  glutMainLoop();
  return finish(s);
}

}  // namespace

bool open_display(int& argc, char** argv) {
  // Mesa writes its shader cache from a thread of the lowest priority, and a process is gone,
  // its window with it, only once all its threads are: ended at once while that thread had work,
  // on a busy machine the program lingered for seconds. The window's few shaders take no time to
  // build at each start. A setting of the user's own stays.
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  XServer::on_connection_lost(on_connection_lost);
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
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  s.program = std::thread([&s, &program] { run_program(s, program); });
  g_session = &s;
  try {
    return show(s);
  } catch (...) {
    end_unexpectedly(
        UnexpectedEnd::of_current_exception());  // the program thread stopped and joined
  }
}

}  // namespace kova::console::window
