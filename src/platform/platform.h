// The small 2D framework the game runs on: a window with a fixed 60 Hz update
// and one draw per displayed frame, off-screen images with vector drawing,
// text faces from embedded TrueType data, keyboard, mouse and gamepad state, audio
// players over in-memory PCM and PNG encoding. Nothing here knows the game.
//
// This header and the files of src/platform are the only places that see
// SDL, Cairo or FreeType; their types appear here only as opaque pointers.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct _cairo;
struct _cairo_surface;
struct FT_FaceRec_;
struct _cairo_font_face;
struct _cairo_scaled_font;
struct Mix_Chunk;

namespace platform {

// 8-bit RGBA, not premultiplied.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

// How a picture is resampled where it is drawn. Nearest holds while the two
// images share a scale; onto a screen of another scale (a larger window than
// the layout) a picture is always smoothed, never drawn in blocks.
enum class Filter { Nearest, Linear };

// Scale-and-translate placement of one image onto another:
// destination = source * (sx, sy) + (tx, ty).
struct Placement {
  double sx = 1, sy = 1, tx = 0, ty = 0;
};

// A polygon outline for filled paths: consecutive (x, y) pairs per contour.
// Every contour is closed; contours are filled together with the non-zero rule.
struct Path {
  std::vector<std::vector<double>> contours;
};

// An axis-aligned box: left, top, right, bottom.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where the texts of a frame went, for the layout tests: each text's measured
// ink box and the region it was drawn in (the whole image outside any).
struct TextMark {
  std::string text;
  std::string region;
  Box ink, frame;
  // Drawn before a later region marked as covering it, over the same spot.
  bool covered = false;
  // Not a text but a line of the frame's own (a corner bracket) that texts
  // keep clear of.
  bool frameLine = false;
  // The whole text, when what was drawn is a cut of it made to fit its room
  // (empty when the text was drawn whole).
  std::string cutFrom;
};
struct LayoutLog {
  std::vector<TextMark> texts;
};

// An off-screen RGBA picture with vector drawing. Move-only.
class Image {
 public:
  Image(int width, int height);
  // A picture width x height pixels on which every drawing call measures in
  // units of 1/scale pixel: a layout made for one size renders sharp at any
  // other, drawn rather than resampled.
  Image(int width, int height, double scale);
  // A picture width x height pixels that draws a layout of layoutWidth x
  // layoutHeight units at the largest scale that fits, centred: the screen at
  // any window size, letterboxed. It starts opaque black, and nothing is
  // drawn on the bars beside the layout.
  static Image fitting(int width, int height, int layoutWidth, int layoutHeight);
  ~Image();
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels per unit of the layout.
  double scale() const { return scale_; }
  // The layout's point at pixel (x, y).
  std::pair<double, double> toLayout(double x, double y) const {
    return {(x - originX_) / scale_, (y - originY_) / scale_};
  }
  // A blank (transparent) picture of w x h layout units at this one's scale:
  // a part of the screen cached and copied back into it pixel for pixel.
  Image blankLike(double w, double h) const;

  void fill(Color c);
  // Replaces the whole picture with width*height*4 bytes of non-premultiplied RGBA.
  void upload(std::span<const std::uint8_t> rgba);
  // Non-premultiplied RGBA bytes of the whole picture, row by row.
  std::vector<std::uint8_t> readPixels() const;
  Color pixel(int x, int y) const;

  // Composites src over this image (source-over).
  void drawImage(const Image& src, Placement at, Filter filter);
  // Puts src's pixels in place of this image's where src lands, within the
  // clip: for an opaque src the picture drawImage gives, without blending.
  void copyImage(const Image& src, Placement at = {});

  void fillRect(double x, double y, double w, double h, Color c, bool antialias = false);
  void strokeRect(double x, double y, double w, double h, double lineWidth, Color c,
                  bool antialias = false);
  void fillCircle(double cx, double cy, double r, Color c, bool antialias = true);
  void strokeCircle(double cx, double cy, double r, double lineWidth, Color c,
                    bool antialias = true);
  // A thin circle outline anti-aliased on a coarse 4 x 4 grid: at the size of
  // a chart mark it looks the same as strokeCircle and costs under half.
  void strokeCircleCoarse(double cx, double cy, double r, double lineWidth, Color c);
  void line(double x0, double y0, double x1, double y1, double lineWidth, Color c, bool antialias);
  // One open line through consecutive (x, y) pairs, laid as a single stroke:
  // a translucent line does not darken where its pieces meet.
  void polyline(std::span<const double> xy, double lineWidth, Color c, bool antialias);
  void fillPath(const Path& path, Color c, bool antialias);
  // One closed contour of consecutive (x, y) pairs, without building a Path.
  void fillPolygon(std::span<const double> xy, Color c, bool antialias);
  // Closed contours packed end to end in xy, contour i ending before ends[i],
  // filled together as one non-zero path: where contours meet edge to edge the
  // anti-aliased coverage adds up and no seam shows.
  void fillContours(std::span<const double> xy, std::span<const std::size_t> ends, Color c,
                    bool antialias);

  // Texts drawn from now on are logged here (nullptr stops it); the log
  // must outlive the drawing.
  void recordLayout(LayoutLog* log) { layout_ = log; }
  bool recordsLayout() const { return layout_ != nullptr; }

  // For the platform's own use (text, presenting, PNG encoding).
  _cairo* context() const { return cr_; }
  _cairo_surface* surface() const { return surface_; }
  // Logs a text's ink box against the innermost open region.
  void noteText(std::string_view text, Box ink);
  // Logs the extent of a frame line that texts keep clear of, named by what it is.
  void noteFrameLine(std::string_view what, Box extent);
  // Notes that the text just drawn, shown, was cut from whole to fit.
  void noteCut(std::string_view shown, std::string_view whole);

 private:
  friend class Region;
  friend std::string writeSVG(const std::string& path, double width, double height,
                              const std::function<void(Image&)>& draw);
  Image(_cairo_surface* surface, int width, int height);
  void setScale(double scale, double originX, double originY);
  void note(TextMark mark);
  struct OpenRegion {
    std::string name;
    Box frame;
  };
  int width_ = 0, height_ = 0;
  double scale_ = 1, originX_ = 0, originY_ = 0;
  _cairo_surface* surface_ = nullptr;
  _cairo* cr_ = nullptr;
  LayoutLog* layout_ = nullptr;
  std::vector<OpenRegion> regions_;
};

// A named rectangle of an image that drawing keeps inside: while it lives,
// everything drawn on the image is clipped to it (and to any region it lies
// in), and logged texts are charged to it. A covering region (a card, a
// banner) hides what was drawn under it before, so texts it covers are not
// counted as colliding with it.
class Region {
 public:
  enum Kind { Inset, Covering };
  Region(Image& img, std::string_view name, double x, double y, double w, double h,
         Kind kind = Inset);
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

 private:
  Image& img_;
};

// Records the drawing calls of draw as vector shapes in an SVG file of
// width x height units. The image handed to draw takes drawing calls only: it
// has no pixels to read back or upload. Returns the error, empty on success.
std::string writeSVG(const std::string& path, double width, double height,
                     const std::function<void(Image&)>& draw);

class FontSource;

// A text face of one pixel size made from a font source. Faces are owned by
// their source and stay valid as long as it lives.
class Face {
 public:
  double advance(std::string_view text) const;
  // Line height in pixels: ascent plus descent.
  double height() const;
  double ascent() const;
  // Draws the text with its top-left corner at (x, y), tinted by the colour.
  void draw(Image& dst, std::string_view text, double x, double y, Color tint) const;

 private:
  friend class FontSource;
  const FontSource* source_ = nullptr;
  double size_ = 0;
  double ascent_ = 0, descent_ = 0;
  _cairo_scaled_font* scaled_ = nullptr;  // owned by the source
};

// TrueType font data held in memory (usually embedded in the binary); hands
// out faces of any pixel size, cached per size.
class FontSource {
 public:
  // Throws std::runtime_error when the data is not a usable font.
  explicit FontSource(std::span<const std::uint8_t> ttf);
  ~FontSource();
  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  const Face& face(double pixelSize) const;
  _cairo_font_face* cairoFace() const { return cairoFace_; }

 private:
  FT_FaceRec_* ftFace_ = nullptr;
  _cairo_font_face* cairoFace_ = nullptr;
  mutable std::map<double, Face> faces_;
};

// Keys the game can read. Letters and digits are the main row keys.
// clang-format off
enum class Key : int {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftBracket, RightBracket, Equal, Minus, Comma, Period, Slash,
  KeypadPlus, KeypadMinus, KeypadEnter,
  ShiftLeft, ShiftRight, ControlLeft, ControlRight, AltLeft, AltRight,
  Count
};
// clang-format on

// The game controller in use, in the standard layout (an Xbox-style pad):
// the first one plugged in, until it is unplugged.
struct Gamepad {
  // clang-format off
  enum Button : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, ButtonCount
  };
  // clang-format on
  enum Axis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, AxisCount };

  bool connected = false;
  // Sticks -1..1, right and down positive; triggers 0 (released) to 1.
  std::array<double, AxisCount> axes{};
  std::bitset<ButtonCount> held;         // down this frame
  std::bitset<ButtonCount> justPressed;  // went down this frame

  double axis(Axis a) const { return axes[a]; }
  bool pressed(Button b) const { return held[b]; }
  bool just(Button b) const { return justPressed[b]; }
};

// Keyboard, mouse and gamepad as the loop saw them this frame. A plain
// record, so tests can drive a game frame by frame without a window.
struct InputState {
  std::bitset<static_cast<int>(Key::Count)> held;         // down this frame
  std::bitset<static_cast<int>(Key::Count)> justPressed;  // went down this frame
  bool mouseLeft = false;
  bool mouseLeftJustPressed = false;
  double mouseX = 0, mouseY = 0;  // logical screen coordinates
  double wheelY = 0;              // vertical wheel steps this frame, positive away from the user
  // The window as it stands: desktop fullscreen or not, and its size as a
  // window in screen points (kept while fullscreen), no larger than the
  // display's usable area, so a window dragged past it reopens within it.
  // Zero without a window.
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;
  Gamepad pad;

  bool pressed(Key k) const { return held[static_cast<int>(k)]; }
  bool just(Key k) const { return justPressed[static_cast<int>(k)]; }
  bool shift() const { return pressed(Key::ShiftLeft) || pressed(Key::ShiftRight); }
  // Marks a key as going down this frame (and held).
  void press(Key k) {
    held.set(static_cast<int>(k));
    justPressed.set(static_cast<int>(k));
  }
};

enum class UpdateResult { Continue, Quit };

struct Callbacks {
  std::function<UpdateResult(const InputState&)> update;  // 60 times a second
  // Once per displayed frame, onto the screen picture in layout units, which
  // it paints whole: the screen still holds the last frame (opaque black
  // before the first, and after the window's pixel size changes).
  std::function<void(Image& screen)> draw;
  // When the display goes away mid-run the process ends without returning
  // from run; this is called first, between or inside frames, so the game can
  // keep what it would keep on a regular quit.
  std::function<void()> lostDisplay;
};

// The largest picture drawn, in pixels a side: a capture's largest, and
// without a display the largest window, which no screen bounds there.
inline constexpr int kMaxPictureSide = 8192;

struct RunOptions {
  std::string title;
  // The window's class, by which a desktop matches the window to its menu
  // entry (X11's WM_CLASS, Wayland's app id); empty leaves SDL's, the
  // program's file name. SDL_VIDEO_X11_WMCLASS in the environment still wins.
  std::string windowClass;
  // The window's icon, whose pixels are copied as the window opens.
  const Image* icon = nullptr;
  // The window's size in screen points, as large as the display's usable
  // area (less its panels and docks) at most.
  int windowWidth = 1280, windowHeight = 800;
  // Opens over the whole desktop; F11 and Alt+Enter toggle it while running.
  bool fullscreen = false;
  // The layout the game draws in, scaled to fit the picture and centred.
  int logicalWidth = 1280, logicalHeight = 800;
  // The picture's size in pixels when fixed (captures); 0 draws it at the
  // window's own pixel size, sharp on any screen.
  int pictureWidth = 0, pictureHeight = 0;
  // Exactly one update per draw, as fast as possible: deterministic captures.
  bool lockstep = false;
  // Diagnostic trace sink (may be empty).
  std::function<void(std::string_view)> trace;
};

// Opens the window (SDL's offscreen driver when there is no display) and runs
// the loop until an update asks to quit or the window is closed. Returns an
// empty string on regular termination, else the error that ended the loop.
std::string run(const Callbacks& callbacks, const RunOptions& options);

class Audio;

// The newest of the values one thread publishes, read by another without a
// lock or a wait: a triple buffer. The writer fills its own slot and swaps it
// with the middle one; the reader takes the middle slot when it is fresh.
template <class T>
class Mailbox {
  static_assert(std::is_trivially_copyable_v<T>, "values are copied whole between threads");

 public:
  // Writer side.
  void publish(const T& value) {
    slots_[back_] = value;
    back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kSlot;
  }
  // Reader side: the newest value published, or the last one read when
  // nothing came since (a default T before the first).
  const T& latest() {
    if (middle_.load(std::memory_order_acquire) & kFresh)
      front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kSlot;
    return slots_[front_];
  }

 private:
  static constexpr unsigned kSlot = 3, kFresh = 4;
  std::array<T, 3> slots_{};
  unsigned back_ = 0, front_ = 1;  // the writer's and the reader's own slots
  std::atomic<unsigned> middle_{2};
};

// Renders frames of the live layer as interleaved stereo floats, full scale
// at +-1, on the audio thread: it must not lock, allocate or log.
using LiveRenderer = void (*)(void* user, float* stereo, int frames);

// One voice over an in-memory 16-bit little-endian stereo PCM buffer at 44100 Hz.
// Players must be dropped before the audio context that made them.
class Player {
 public:
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void play();
  void rewind();
  bool isPlaying() const;

 private:
  friend class Audio;
  Player(std::vector<std::uint8_t> pcm, int channel, bool live);
  std::vector<std::uint8_t> pcm_;
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  bool live_ = false;
  bool rewound_ = true;
};

// The audio context at 44100 Hz. Without a sound device it stays silent:
// players are still made and report that they are not playing.
class Audio {
 public:
  static constexpr int kSampleRate = 44100;
  explicit Audio(const std::function<void(std::string_view)>& trace = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool live() const { return live_; }
  std::unique_ptr<Player> newPlayer(std::vector<std::uint8_t> pcm);

  // The live layer, mixed under the players on every pass and ducked while
  // they are loud; nullptr stops it. What user points to must stay valid
  // until the renderer is replaced or the context is gone.
  void setLiveRenderer(LiveRenderer render, void* user);
  // The master volume over players and live layer, 0 (silence) to 1, eased in
  // over a few milliseconds so a change never clicks.
  void setMasterGain(double gain);

  struct Bus;  // the master bus: live layer, volume and limiter

 private:
  bool live_ = false;
  int channels_ = 0;
  std::unique_ptr<Bus> bus_;
};

// PNG bytes (8-bit RGBA) of the whole image.
std::vector<std::uint8_t> encodePNG(const Image& image);

}  // namespace platform
