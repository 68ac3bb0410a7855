// The window on a real X server (Xvfb) with a real window manager (Openbox),
// as a player's desktop has it: desktop fullscreen on F11 and Alt+Enter and
// back, and a resize the loop runs on through. Where the window lies is read
// from the X server itself, not from what SDL believes.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../xvfb.h"
#include "platform/platform.h"

// After every other header: Xlib's macros (None, Bool, Status) would rewrite
// names in them.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

// On a real X display SDL loads the system's D-Bus and GL libraries, whose
// allocations outlive the run (some in libraries unloaded by then). The leak
// check is for our own code, which the headless loop tests run under it.
#if defined(__SANITIZE_ADDRESS__)
using SystemLibrariesLeakUnchecked = __lsan::ScopedDisabler;
#else
struct SystemLibrariesLeakUnchecked {};
#endif

constexpr int kScreenW = 2560, kScreenH = 1600;
constexpr const char* kWindowManager = "/usr/bin/openbox";

// Runs the program with its output thrown away; its process, or -1.
pid_t startQuietly(const char* path, const std::vector<const char*>& args) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  std::vector<char*> argv{const_cast<char*>(path)};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  ::execv(path, argv.data());
  ::_exit(127);
}

// Waits up to five seconds for a window manager to take windows in hand: a
// probe window mapped on the display is framed (reparented) by it. Windows
// mapped before that, while it starts, may never be.
bool windowManagerUp() {
  [[maybe_unused]] const SystemLibrariesLeakUnchecked unchecked;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window probe =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XSelectInput(display, probe, StructureNotifyMask);
  XMapWindow(display, probe);
  XEvent event;
  bool framed = false;
  for (int tries = 0; tries < 250 && !framed; ++tries) {
    framed = XCheckTypedWindowEvent(display, probe, ReparentNotify, &event);
    if (!framed) ::usleep(20000);
  }
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return framed;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// A private Xvfb screen with a window manager on it, named in DISPLAY while
// it lasts.
class OnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    if (::access(kWindowManager, X_OK) != 0) GTEST_SKIP() << "Openbox is not installed";
    const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    const std::string display = testing_x::startXvfb(server_, screen);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("DISPLAY", display.c_str(), 1);
    manager_ = startQuietly(kWindowManager, {"--sm-disable"});
    ASSERT_TRUE(windowManagerUp()) << "Openbox did not start";
  }
  void TearDown() override {
    stop(manager_);
    testing_x::stopXvfb(server_);
    ::unsetenv("DISPLAY");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Runs the loop with options, calling act with each update's number and
  // input until it answers false; what it saw of the window is in the input
  // it got.
  std::string runWith(const std::function<bool(int, const InputState&)>& act) {
    RunOptions o = options;
    o.lockstep = true;
    int updates = 0;
    Callbacks callbacks{
        [&](const InputState& in) {
          return act(++updates, in) ? UpdateResult::Continue : UpdateResult::Quit;
        },
        [&](Image& screen) {
          ++draws;
          picture = {screen.width(), screen.height()};
          pictureScale = screen.scale();
        },
    };
    [[maybe_unused]] const SystemLibrariesLeakUnchecked unchecked;
    return run(callbacks, o);
  }

  RunOptions options{.title = "BRINEWOLF"};
  int draws = 0;
  // The last picture drawn: its size in pixels and pixels per layout unit.
  struct {
    int w = 0, h = 0;
  } picture;
  double pictureScale = 0;

 private:
  pid_t server_ = -1, manager_ = -1;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The one window the loop has open.
SDL_Window* theWindow() {
  for (Uint32 id = 1; id < 4096; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void postKey(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};
struct Place {
  int x = 0, y = 0;
  Size size;
};
constexpr Size kScreen{kScreenW, kScreenH}, kWindowed{1280, 800};

// The X display and window of the loop's window; a null display when it has none.
std::pair<Display*, Window> xWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(theWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

// Where the X server has the window's drawing area on the screen.
Place onScreen() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(theWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, info.info.x11.window, &attributes);
  Place place{.size = {attributes.width, attributes.height}};
  Window child;
  XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &place.x,
                        &place.y, &child);
  return place;
}

// The window's place once the window manager has given it the size asked
// for, or as it stands after two seconds.
Place settledAt(Size wanted) {
  Place place = onScreen();
  for (int tries = 0; tries < 100 && place.size != wanted; ++tries) {
    SDL_Delay(20);
    place = onScreen();
  }
  return place;
}

// Where the window lay and what the loop reported once a key had been
// answered: the first frame whose report differs, or the last one.
struct Answer {
  Place place;
  InputState report;
  bool enterSeen = false;
};

class WindowKeys : public OnXvfb {
 protected:
  // Presses the key after ten updates, and again once the first press is
  // answered; each answer waits up to about two seconds.
  std::pair<Answer, Answer> toggleTwice(SDL_Scancode key, Uint16 mod) {
    std::pair<Answer, Answer> out;
    Answer* waiting = nullptr;
    int waited = 0;
    bool before = false;
    EXPECT_EQ(runWith([&](int n, const InputState& in) {
                out.first.enterSeen = out.first.enterSeen || in.just(Key::Enter);
                if (waiting && (in.fullscreen != before || ++waited > 200)) {
                  const Size wanted = waiting == &out.first ? kScreen : kWindowed;
                  *waiting = {settledAt(wanted), in};
                  if (waiting == &out.second) return false;
                  waiting = nullptr;
                }
                if (!waiting && (n == 10 || out.first.place.size.w > 0)) {
                  before = in.fullscreen, waited = 0;
                  waiting = n == 10 ? &out.first : &out.second;
                  postKey(key, mod);
                }
                SDL_Delay(10);
                return true;
              }),
              "");
    return out;
  }
};

TEST_F(WindowKeys, CoverTheScreenAndRestoreTheWindow) {
  for (auto [key, mod] :
       {std::pair{SDL_SCANCODE_F11, KMOD_NONE}, std::pair{SDL_SCANCODE_RETURN, KMOD_LALT}}) {
    auto [full, restored] = toggleTwice(key, static_cast<Uint16>(mod));
    EXPECT_EQ(full.place.size, kScreen) << "key " << key;
    EXPECT_EQ(full.place.x, 0);
    EXPECT_EQ(full.place.y, 0);
    EXPECT_TRUE(full.report.fullscreen);
    EXPECT_EQ(full.report.windowWidth, 1280) << "the windowed size is kept while fullscreen";
    EXPECT_EQ(restored.place.size, kWindowed);
    EXPECT_FALSE(restored.report.fullscreen);
    EXPECT_FALSE(full.enterSeen) << "Alt+Enter is the window's, not the game's";
  }
}

// Opened fullscreen, as the settings may ask, the window still knows the
// size F11 gives it back.
TEST_F(OnXvfb, AWindowOpenedFullscreenGoesBackToItsSize) {
  Size atStart, restored;
  InputState report;
  options.fullscreen = true;
  EXPECT_EQ(runWith([&](int n, const InputState& in) {
              if (n == 5) atStart = settledAt(kScreen).size, postKey(SDL_SCANCODE_F11);
              SDL_Delay(10);
              if (n < 6 || (in.fullscreen && n < 200)) return true;
              restored = settledAt(kWindowed).size, report = in;
              return false;
            }),
            "");
  EXPECT_EQ(atStart, kScreen);
  EXPECT_EQ(restored, kWindowed);
  EXPECT_FALSE(report.fullscreen);
}

// The window dragged to 1920 x 1200 (1.5 times the layout): the loop goes
// on, reports the size, draws the picture at the window's own pixels and maps
// the mouse through the same scale.
TEST_F(OnXvfb, TheLoopRunsOnInAResizedWindow) {
  InputState last;
  Place resized;
  EXPECT_EQ(runWith([&](int n, const InputState& in) {
              if (n == 5) {
                SDL_SetWindowSize(theWindow(), 1920, 1200);
                resized = settledAt({1920, 1200});
              }
              if (n == 15) SDL_WarpMouseInWindow(theWindow(), 1500, 300);
              SDL_Delay(10);
              last = in;
              return n < 30;
            }),
            "");
  EXPECT_EQ(resized.size, (Size{1920, 1200}));
  EXPECT_EQ(last.windowWidth, 1920);
  EXPECT_EQ(last.windowHeight, 1200);
  EXPECT_NEAR(last.mouseX, 1000, 1);
  EXPECT_NEAR(last.mouseY, 200, 1);
  EXPECT_GE(draws, 29);
  EXPECT_EQ(picture.w, 1920);
  EXPECT_EQ(picture.h, 1200);
  EXPECT_EQ(pictureScale, 1.5);
}

// What a desktop reads off the window to match it to its menu entry and
// show it in docks and task switchers, as the X server holds it.
struct Identity {
  std::string name, className;
  std::vector<unsigned long> icon;  // _NET_WM_ICON: width, height, then ARGB pixels
};

Identity identity() {
  Identity out;
  auto [display, window] = xWindow();
  if (!display) return out;
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint)) {
    out.name = hint.res_name ? hint.res_name : "";
    out.className = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 is longs
    out.icon.assign(values, values + count);
    XFree(data);
  }
  return out;
}

TEST_F(OnXvfb, TheWindowCarriesItsClassAndIcon) {
  Image icon(16, 16);
  icon.fillRect(0, 0, 16, 16, Color{10, 20, 30, 255});
  options.windowClass = "io.example.Test";
  options.icon = &icon;
  Identity seen;
  EXPECT_EQ(runWith([&](int n, const InputState&) {
              if (n < 3) return true;
              seen = identity();
              return false;
            }),
            "");
  EXPECT_EQ(seen.name, "io.example.Test");
  EXPECT_EQ(seen.className, "io.example.Test");
  ASSERT_EQ(seen.icon.size(), 2u + 16 * 16);
  EXPECT_EQ(seen.icon[0], 16u);
  EXPECT_EQ(seen.icon[1], 16u);
  // Xlib hands 32-bit items over as longs.
  EXPECT_EQ(seen.icon[2] & 0xffffffffu, 0xff0a141eu) << "opaque, red 10, green 20, blue 30";
}

// A window asked for at 16384 x 16384 (by a hand-edited settings file) opens
// within the screen's usable area; dragged past it (here to a size whose
// picture stays cheap to draw), it reports a size within it, so neither is
// what a restart reopens.
TEST_F(OnXvfb, AWindowLargerThanTheScreenOpensAndIsKeptWithinIt) {
  options.windowWidth = options.windowHeight = 16384;
  Place opened;
  InputState first, dragged;
  EXPECT_EQ(runWith([&](int n, const InputState& in) {
              if (n == 1) first = in;
              if (n == 3) {
                opened = onScreen();
                SDL_SetWindowSize(theWindow(), kScreenW + 800, kScreenH + 500);
              }
              SDL_Delay(10);
              dragged = in;
              return n < 10;
            }),
            "");
  EXPECT_GT(opened.size.w, 0);
  EXPECT_LE(opened.size.w, kScreenW);
  EXPECT_LE(opened.size.h, kScreenH);
  for (const InputState& report : {first, dragged}) {
    EXPECT_GT(report.windowWidth, 0);
    EXPECT_LE(report.windowWidth, kScreenW);
    EXPECT_LE(report.windowHeight, kScreenH);
  }
}

}  // namespace
}  // namespace platform
