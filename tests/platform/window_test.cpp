// The window on a real X server (Xvfb): desktop fullscreen on F11 and
// Alt+Enter and back, and a resize the loop runs on through.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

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

// A private Xvfb screen for the test, named in DISPLAY while it lasts.
class OnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    server_ = ::fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
      ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;  // Xvfb writes its display number once it accepts clients
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  void TearDown() override {
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
    ::unsetenv("DISPLAY");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Runs the loop, calling act with each update's number and input until it
  // answers false; what it saw of the window is in the input it got.
  std::string runWith(const std::function<bool(int, const InputState&)>& act,
                      bool fullscreen = false) {
    RunOptions o;
    o.title = "BRINEWOLF";
    o.fullscreen = fullscreen;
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

  int draws = 0;
  // The last picture drawn: its size in pixels and pixels per layout unit.
  struct {
    int w = 0, h = 0;
  } picture;
  double pictureScale = 0;

 private:
  pid_t server_ = -1;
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
Size windowSize() {
  Size s;
  SDL_GetWindowSize(theWindow(), &s.w, &s.h);
  return s;
}

// What the window and the loop's report showed once the X server had
// answered a key: the first frame whose report differs, or the last one.
struct Answer {
  Size size;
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
                  SDL_Delay(100);  // the resize that follows the state
                  *waiting = {windowSize(), in};
                  if (waiting == &out.second) return false;
                  waiting = nullptr;
                }
                if (!waiting && (n == 10 || out.first.size.w > 0)) {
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
    EXPECT_EQ(full.size, (Size{kScreenW, kScreenH})) << "key " << key;
    EXPECT_TRUE(full.report.fullscreen);
    EXPECT_EQ(full.report.windowWidth, 1280) << "the windowed size is kept while fullscreen";
    EXPECT_EQ(restored.size, (Size{1280, 800}));
    EXPECT_FALSE(restored.report.fullscreen);
    EXPECT_FALSE(full.enterSeen) << "Alt+Enter is the window's, not the game's";
  }
}

// Opened fullscreen, as the settings may ask, the window still knows the
// size F11 gives it back.
TEST_F(OnXvfb, AWindowOpenedFullscreenGoesBackToItsSize) {
  Size atStart, restored;
  InputState report;
  EXPECT_EQ(runWith(
                [&](int n, const InputState& in) {
                  if (n == 5) atStart = windowSize(), postKey(SDL_SCANCODE_F11);
                  SDL_Delay(10);
                  if (n < 6 || (in.fullscreen && n < 200)) return true;
                  SDL_Delay(100);  // the resize that follows the state
                  restored = windowSize(), report = in;
                  return false;
                },
                true),
            "");
  EXPECT_EQ(atStart, (Size{kScreenW, kScreenH}));
  EXPECT_EQ(restored, (Size{1280, 800}));
  EXPECT_FALSE(report.fullscreen);
}

// The window dragged to 1920 x 1200 (1.5 times the layout): the loop goes
// on, reports the size, draws the picture at the window's own pixels and maps
// the mouse through the same scale.
TEST_F(OnXvfb, TheLoopRunsOnInAResizedWindow) {
  InputState last;
  EXPECT_EQ(runWith([&](int n, const InputState& in) {
              if (n == 5) SDL_SetWindowSize(theWindow(), 1920, 1200);
              if (n == 15) SDL_WarpMouseInWindow(theWindow(), 1500, 300);
              SDL_Delay(10);
              last = in;
              return n < 30;
            }),
            "");
  EXPECT_EQ(last.windowWidth, 1920);
  EXPECT_EQ(last.windowHeight, 1200);
  EXPECT_NEAR(last.mouseX, 1000, 1);
  EXPECT_NEAR(last.mouseY, 200, 1);
  EXPECT_GE(draws, 29);
  EXPECT_EQ(picture.w, 1920);
  EXPECT_EQ(picture.h, 1200);
  EXPECT_EQ(pictureScale, 1.5);
}

}  // namespace
}  // namespace platform
