// The window and the frame loop: fixed 60 Hz updates measured against the
// performance counter, one draw per displayed frame. The screen picture is
// drawn at the window's own pixel size, the layout scaled and letterboxed in
// it, and uploaded to a streaming texture of that size.
#include <SDL.h>
#include <cairo.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/lost_display.h"
#include "platform/platform.h"
#include "platform/sdl_session.h"

namespace platform {

namespace {

constexpr double kUpdateSeconds = 1.0 / 60;
// A late frame catches up at most this much real time and drops what is older,
// so a machine that cannot afford the updates runs the game slower instead of
// spiralling behind; anything it can afford keeps the clock on wall time.
constexpr double kMaxBacklogSeconds = 0.25;
// Once a frame's updates have taken this long, the rest of the backlog waits
// for the next frame, so a heavy run of updates never starves the draws.
constexpr double kUpdateBudgetSeconds = 0.012;

// clang-format off
constexpr std::array<SDL_Scancode, static_cast<std::size_t>(Key::Count)> kScancodes = {
  SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_F,
  SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L,
  SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_Q, SDL_SCANCODE_R,
  SDL_SCANCODE_S, SDL_SCANCODE_T, SDL_SCANCODE_U, SDL_SCANCODE_V, SDL_SCANCODE_W, SDL_SCANCODE_X,
  SDL_SCANCODE_Y, SDL_SCANCODE_Z,
  SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
  SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9,
  SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5,
  SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
  SDL_SCANCODE_F11, SDL_SCANCODE_F12,
  SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_TAB,
  SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_INSERT, SDL_SCANCODE_HOME,
  SDL_SCANCODE_END, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN,
  SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
  SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS,
  SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH,
  SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_ENTER,
  SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,
  SDL_SCANCODE_LALT, SDL_SCANCODE_RALT,
};
// clang-format on
static_assert(kScancodes.back() == SDL_SCANCODE_RALT, "one scancode per key, in enum order");
// The pad's buttons and axes are SDL's, in SDL's order.
constexpr bool sameAs(int ours, int sdls) {
  return ours == sdls;
}
static_assert(sameAs(Gamepad::ButtonCount, SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1) &&
                  sameAs(Gamepad::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
              "the pad's buttons in SDL's order");
static_assert(sameAs(Gamepad::AxisCount, SDL_CONTROLLER_AXIS_MAX) &&
                  sameAs(Gamepad::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              "the pad's axes in SDL's order");

std::string sdlError(std::string_view what) {
  return "SDL: " + std::string(what) + ": " + SDL_GetError();
}

const char* envValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool hasDisplay() {
  return envValue("DISPLAY") != nullptr || envValue("WAYLAND_DISPLAY") != nullptr;
}

// Why a named display failed. Built by appending: g++ 12 at -O3 warns
// falsely (-Wrestrict) on a chain of temporary concatenations.
std::string displayError() {
  const char* x = envValue("DISPLAY");
  std::string text = "SDL: cannot open the display \"";
  text.append(x != nullptr ? x : envValue("WAYLAND_DISPLAY"));
  return text.append("\" (is an X or Wayland server running?)");
}

// A window larger than the display's usable area (less its panels and
// docks) shows no more of the game and costs a picture of its size every
// frame. Without a display nothing bounds it but the largest picture.
SDL_Point windowBound(int displayIndex) {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  SDL_Rect usable{};
  if (driver == "offscreen" || driver == "dummy" ||
      SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    return {kMaxPictureSide, kMaxPictureSide};
  return {usable.w, usable.h};
}

SDL_Point boundedSize(int width, int height, int displayIndex) {
  const SDL_Point most = windowBound(std::max(displayIndex, 0));
  return {std::min(width, most.x), std::min(height, most.y)};
}

bool isFullscreen(SDL_Window* window) {
  const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
  return (SDL_GetWindowFlags(window) & desktop) == desktop;
}

// The game controller in use: the first plugged in is opened and kept until
// it is unplugged, then the next one still plugged in takes over.
class PadSlot {
 public:
  PadSlot() = default;
  ~PadSlot() { close(); }
  PadSlot(const PadSlot&) = delete;
  PadSlot& operator=(const PadSlot&) = delete;

  void added(int deviceIndex) {
    if (!pad_) pad_ = SDL_GameControllerOpen(deviceIndex);
  }
  void removed(SDL_JoystickID instance) {
    if (!owns(instance)) return;
    close();
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
      if (SDL_IsGameController(i)) added(i);
  }
  bool owns(SDL_JoystickID instance) const {
    return pad_ && instance == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  }

  void sample(Gamepad& out) const {
    out.connected = pad_ != nullptr;
    for (int a = 0; a < Gamepad::AxisCount; ++a) out.axes[a] = axis(a);
    for (int b = 0; b < Gamepad::ButtonCount; ++b)
      out.held[b] =
          pad_ && SDL_GameControllerGetButton(pad_, static_cast<SDL_GameControllerButton>(b)) != 0;
  }

 private:
  // SDL's range is -32768..32767; the far end of the short side reads -1 as well.
  double axis(int a) const {
    if (!pad_) return 0;
    const Sint16 raw = SDL_GameControllerGetAxis(pad_, static_cast<SDL_GameControllerAxis>(a));
    return std::max(-1.0, raw / 32767.0);
  }
  void close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }

  SDL_GameController* pad_ = nullptr;
};

// The window and what presents the screen picture in it.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool vsync = false;
  // The picture the game draws, and where it lands in the renderer's output.
  std::optional<Image> screen;
  SDL_Rect shown{};

  // The layout's point under a point of the window (in screen points, which
  // on a HiDPI display are fewer than its pixels).
  std::pair<double, double> toLayout(int windowX, int windowY) const {
    int windowW = 0, windowH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    if (!screen || windowW <= 0 || windowH <= 0 || shown.w <= 0 || shown.h <= 0) return {0, 0};
    const double outX = static_cast<double>(windowX) * outW / windowW;
    const double outY = static_cast<double>(windowY) * outH / windowH;
    return screen->toLayout((outX - shown.x) * screen->width() / shown.w,
                            (outY - shown.y) * screen->height() / shown.h);
  }

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

// Keyboard, mouse and gamepad as the updates see them: levels are read when
// an update is about to run, edges collect from events until an update has
// seen them.
class InputTracker {
 public:
  // A window opened fullscreen still has the size it goes back to.
  InputTracker(int windowWidth, int windowHeight) {
    state_.windowWidth = windowWidth;
    state_.windowHeight = windowHeight;
  }

  // Folds in the pending events; false once the window has been closed.
  bool pump() {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) open = fold(event) && open;
    return open;
  }

  const InputState& sample(const Window& window) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (std::size_t k = 0; k < kScancodes.size(); ++k) state_.held[k] = keys[kScancodes[k]] != 0;
    int windowX = 0, windowY = 0;
    state_.mouseLeft = (SDL_GetMouseState(&windowX, &windowY) & SDL_BUTTON_LMASK) != 0;
    std::tie(state_.mouseX, state_.mouseY) = window.toLayout(windowX, windowY);
    pad_.sample(state_.pad);
    reportWindow(window.window);
    return state_;
  }

  // The state the last update got.
  const InputState& last() const { return state_; }
  // F11 or Alt+Enter came since the last call.
  bool takeFullscreenToggle() { return std::exchange(fullscreenToggle_, false); }

  void edgesSeen() {
    state_.justPressed.reset();
    state_.mouseLeftJustPressed = false;
    state_.wheelY = 0;
    state_.pad.justPressed.reset();
  }

 private:
  bool fold(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (togglesFullscreen(event.key.keysym))
          fullscreenToggle_ = true;
        else
          markPressed(event.key.keysym.scancode);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) state_.mouseLeftJustPressed = true;
        break;
      case SDL_MOUSEWHEEL: {
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        state_.wheelY += flip * event.wheel.preciseY;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        pad_.added(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        pad_.removed(event.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (pad_.owns(event.cbutton.which) && event.cbutton.button < Gamepad::ButtonCount)
          state_.pad.justPressed.set(event.cbutton.button);
        break;
    }
    return true;
  }

  // The window keys belong to the window, not the game: Alt+Enter must not
  // also press Enter on the title.
  static bool togglesFullscreen(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_F11) return true;
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (key.mod & KMOD_ALT) != 0;
  }

  // The windowed size is what a restart reopens, so it is kept while
  // fullscreen, and bounded by the display it is on (asked again only when
  // the size changes: on X11 the question is a round trip to the server).
  void reportWindow(SDL_Window* window) {
    state_.fullscreen = isFullscreen(window);
    if (state_.fullscreen) return;
    SDL_Point now{};
    SDL_GetWindowSize(window, &now.x, &now.y);
    if (now.x == seen_.x && now.y == seen_.y) return;
    seen_ = now;
    const SDL_Point kept = boundedSize(now.x, now.y, SDL_GetWindowDisplayIndex(window));
    state_.windowWidth = kept.x;
    state_.windowHeight = kept.y;
  }

  void markPressed(SDL_Scancode code) {
    for (std::size_t k = 0; k < kScancodes.size(); ++k)
      if (kScancodes[k] == code) state_.justPressed.set(k);
  }

  InputState state_;
  SDL_Point seen_{};  // the window's size at the last report
  PadSlot pad_;
  bool fullscreenToggle_ = false;
};

// One SDL subsystem for the length of a run.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(Uint32 which) : which_(which), up_(SDL_InitSubSystem(which) == 0) {}
  ~SdlSubsystem() {
    if (up_) releaseSdl(which_);
  }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;
  bool up() const { return up_; }

 private:
  Uint32 which_;
  bool up_;
};

void trace(const RunOptions& options, const std::string& line) {
  if (options.trace) options.trace(line);
}

// Without a display there is no hardware to ask, so the software renderer is
// taken directly. Its vsync is only simulated with sleeps; the loop paces
// itself better. Lockstep captures want no vsync wait at all.
SDL_Renderer* createRenderer(SDL_Window* window, bool headless, bool lockstep) {
  if (!headless) {
    const Uint32 vsync = lockstep ? 0 : SDL_RENDERER_PRESENTVSYNC;
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync))
      return r;
  }
  SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (software) SDL_RenderSetVSync(software, 0);
  return software;
}

// The window's class is read as SDL's video starts; one named in the
// environment is the player's and stays.
void nameWindowClass(const std::string& windowClass) {
  if (windowClass.empty()) return;
  for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
    ::setenv(variable, windowClass.c_str(), /*overwrite=*/0);
}

void setIcon(SDL_Window* window, const Image& icon) {
  std::vector<std::uint8_t> rgba = icon.readPixels();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      rgba.data(), icon.width(), icon.height(), 32, icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// Opens the window at size (centred on the first display), its icon set.
std::string openWindow(const RunOptions& options, SDL_Point size, bool headless, Window& out) {
  out.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                    (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!out.window) return sdlError("cannot open the window");
  if (options.icon) setIcon(out.window, *options.icon);
  out.renderer = createRenderer(out.window, headless, options.lockstep);
  if (!out.renderer) return sdlError("no renderer");
  SDL_RendererInfo info;
  SDL_GetRendererInfo(out.renderer, &info);
  out.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // A capture's fixed picture size may differ from the window's: it is shown smoothed.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  trace(options, std::string("video: driver ") + SDL_GetCurrentVideoDriver() + ", renderer " +
                     info.name + (out.vsync ? ", vsync" : ", no vsync"));
  return {};
}

// Keeps the picture at the size it is shown in: the renderer's output in real
// pixels, or the fixed size a capture asks for, letterboxed in the output. A
// picture of a new size starts black, with a texture of its own.
std::string fitScreen(Window& w, const RunOptions& options) {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(w.renderer, &outW, &outH) != 0) return sdlError("output size");
  const bool fixed = options.pictureWidth > 0 && options.pictureHeight > 0;
  const int width = fixed ? options.pictureWidth : std::max(outW, 1);
  const int height = fixed ? options.pictureHeight : std::max(outH, 1);
  if (!w.screen || w.screen->width() != width || w.screen->height() != height) {
    w.screen = Image::fitting(width, height, options.logicalWidth, options.logicalHeight);
    if (w.texture) SDL_DestroyTexture(w.texture);
    // Cairo's ARGB32 is SDL's ARGB8888 on a little-endian machine: no conversion.
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    if (!w.texture) return sdlError("no screen texture");
    // The picture is opaque everywhere: copied in, not blended.
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
  }
  const double fit =
      std::min(static_cast<double>(outW) / width, static_cast<double>(outH) / height);
  w.shown.w = static_cast<int>(std::lround(width * fit));
  w.shown.h = static_cast<int>(std::lround(height * fit));
  w.shown.x = (outW - w.shown.w) / 2;
  w.shown.y = (outH - w.shown.h) / 2;
  return {};
}

std::string present(Window& w) {
  cairo_surface_t* surface = w.screen->surface();
  cairo_surface_flush(surface);
  if (SDL_UpdateTexture(w.texture, nullptr, cairo_image_surface_get_data(surface),
                        cairo_image_surface_get_stride(surface)) != 0)
    return sdlError("screen upload");
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (SDL_RenderCopy(w.renderer, w.texture, nullptr, &w.shown) != 0) return sdlError("present");
  SDL_RenderPresent(w.renderer);
  return {};
}

// Desktop fullscreen (the desktop's own mode, no mode switch) and back to
// the window as it was: without a window manager to remember its size, the
// window is given it again.
void toggleFullscreen(SDL_Window* window, const InputState& before) {
  if (!isFullscreen(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window, 0);
  if (before.windowWidth > 0) SDL_SetWindowSize(window, before.windowWidth, before.windowHeight);
}

// A hang-up or a quit signal ends the loop as closing the window does, so
// the game finishes as on any regular quit; SDL does the same for SIGINT and
// SIGTERM. A signal the parent ignores (nohup) stays ignored.
volatile std::sig_atomic_t quitSignalled = 0;

void noteQuitSignal(int /*signal*/) {
  quitSignalled = 1;
}

class QuitSignals {
 public:
  QuitSignals() {
    quitSignalled = 0;
    struct sigaction note {};
    note.sa_handler = noteQuitSignal;
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], nullptr, &before_[i]);
      if (before_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &note, nullptr);
    }
  }
  ~QuitSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &before_[i], nullptr);
  }
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  static constexpr std::array<int, 2> kSignals{SIGHUP, SIGQUIT};
  std::array<struct sigaction, kSignals.size()> before_{};
};

// Everything one run needs between frames.
struct Frame {
  const Callbacks& callbacks;
  const RunOptions& options;
  Window& window;
  InputTracker& input;

  // Folds in the pending events and answers the window keys; false once
  // the window has been closed or a quit signal came.
  bool pump() {
    const bool open = input.pump();
    if (input.takeFullscreenToggle()) toggleFullscreen(window.window, input.last());
    return open && quitSignalled == 0;
  }

  // One update with the input as it stands; false when the game asks to stop.
  bool update() {
    const bool goOn = callbacks.update(input.sample(window)) == UpdateResult::Continue;
    input.edgesSeen();
    return goOn;
  }

  std::string draw() {
    if (auto error = fitScreen(window, options); !error.empty()) return error;
    callbacks.draw(*window.screen);
    return present(window);
  }
};

std::string runLockstep(Frame& frame) {
  while (frame.pump() && frame.update())
    if (auto error = frame.draw(); !error.empty()) return error;
  return {};
}

std::string runFixedRate(Frame& frame) {
  const double countsPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  auto secondsSince = [countsPerSecond](Uint64 then) {
    return static_cast<double>(SDL_GetPerformanceCounter() - then) / countsPerSecond;
  };
  Uint64 last = SDL_GetPerformanceCounter();
  double backlog = kUpdateSeconds;  // the first frame is drawn after one update
  while (frame.pump()) {
    // One counter reading per frame both ends this interval and starts the
    // next, so no time falls between frames.
    const Uint64 now = SDL_GetPerformanceCounter();
    backlog =
        std::min(backlog + static_cast<double>(now - last) / countsPerSecond, kMaxBacklogSeconds);
    last = now;
    while (backlog >= kUpdateSeconds) {
      if (!frame.update()) return {};
      backlog -= kUpdateSeconds;
      if (secondsSince(now) > kUpdateBudgetSeconds) break;
    }
    if (auto error = frame.draw(); !error.empty()) return error;
    // Without vsync, sleep until the next update is due (rounded up to whole
    // milliseconds: oversleeping only shifts the phase, the backlog keeps time);
    // with updates still owed, go straight on.
    if (!frame.window.vsync) {
      const double wait = kUpdateSeconds - backlog - secondsSince(last);
      if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
    }
  }
  return {};
}

}  // namespace

std::string run(const Callbacks& callbacks, const RunOptions& options) {
  const bool headless = !hasDisplay();
  // Hints only: an SDL_VIDEODRIVER set in the environment still wins. Without
  // a display the window surface stays in plain memory rather than going
  // through a GL texture that SDL would otherwise try to set up.
  if (headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  nameWindowClass(options.windowClass);
  const LostDisplayHook lostDisplay(callbacks.lostDisplay);
  SdlSubsystem video(SDL_INIT_VIDEO);
  if (!video.up()) return sdlError("no video");
  // A named display that cannot be opened is an error, not a cue to run
  // invisibly: SDL falls back to the offscreen driver on its own.
  if (!headless && std::getenv("SDL_VIDEODRIVER") == nullptr &&
      std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen") {
    return displayError();
  }
  Window window;
  const SDL_Point opened = boundedSize(options.windowWidth, options.windowHeight, 0);
  if (auto error = openWindow(options, opened, headless, window); !error.empty()) return error;
  // Without controller support the game still runs on keyboard and mouse;
  // the pads plugged in already arrive as device-added events.
  SdlSubsystem pads(SDL_INIT_GAMECONTROLLER);
  if (!pads.up()) trace(options, sdlError("no gamepads"));
  if (auto error = fitScreen(window, options); !error.empty()) return error;
  InputTracker input(opened.x, opened.y);
  const QuitSignals quitSignals;
  Frame frame{callbacks, options, window, input};
  return options.lockstep ? runLockstep(frame) : runFixedRate(frame);
}

}  // namespace platform
