// The instrument views: the frame they share (view area, bezel, footer,
// angle wrap, cursor test, hashed noise) and the helpers of each view that
// keep no state. The views themselves are in instruments.h, view_periscope.h
// and view_weapcam.h; views.h holds them all and the table that dispatches.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

#include "game/draw.h"
#include "game/format.h"
#include "game/text.h"
#include "game/waterfall.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace game {

// The views, in the order V steps through them: the tactical chart, then the
// instruments drawn in the view area.
inline constexpr int kViewTactical = 0;
inline constexpr int kViewSonar = 1;
inline constexpr int kViewSonar3D = 2;
inline constexpr int kViewRF = 3;
inline constexpr int kViewRoute = 4;
inline constexpr int kViewPeriscope = 5;
inline constexpr int kViewBottom = 6;
inline constexpr int kViewCScope = 7;
inline constexpr int kViewAScope = 8;
inline constexpr int kViewLOFAR = 9;
inline constexpr int kViewWeaponCam = 10;
inline constexpr int kViews = 11;

// What a view's display step and painter read besides the world.
struct FrameCtx {
  const Text& text;
  const platform::InputState& in;  // this frame's mouse and keys
  int tick = 0;                    // updates since boot: the displays' flicker and noise
  bool frozen = false;             // pause, a card or the end of the patrol holds the displays
  double pingAt = 0;               // world time of the last own active ping; 0 before any
};

// The layout every screen is drawn in, in its own units: pixels of a
// 1280 x 800 picture, drawn at the picture's scale in a larger one.
inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 800;
// The view area of the screen that every instrument fills.
inline constexpr double kViewX = 248, kViewY = 64, kViewW = 784, kViewH = 710;
// The view frame inside it, with corner brackets of kBezelArm pixels.
inline constexpr double kBezelL = 254, kBezelT = 70, kBezelR = 1026, kBezelB = 768, kBezelArm = 14;
// Captions along the frame's edges keep this far in, clear of the brackets.
inline constexpr double kInsideBezelL = kBezelL + kBezelArm + 4;
inline constexpr double kInsideBezelR = kBezelR - kBezelArm - 4;

// Above this own speed, in knots, flow noise masks the organic picture.
inline constexpr double kMaskingKnots = 18;

// ---- The view frame.

// Deterministic pseudo-noise in [0, 1) for the synthetic displays.
double hashNoise(double a, double b);
// Degrees into (-180, 180].
double wrapDeg(double d);
// The mouse is over the view area, its right and bottom edges included.
bool cursorInGame(const platform::InputState& in);
// The view frame's corner brackets and faint outline (the alpha is unused).
void viewBezel(platform::Image& dst, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a);
// The bezel in the colour, the label bottom left and the view-switch hint
// bottom right inside its brackets.
void viewFooter(const Text& text, platform::Image& dst, std::string_view label, platform::Color c,
                double scale);

// Levels (each clamped to [0, 1]) into opaque RGBA pixels of the ramp.
void rampPixels(std::span<const RampStop> ramp, std::span<const float> levels,
                std::span<std::uint8_t> px);

// ---- What the sonar views share.

// Relative bearing of a point from the own bow, degrees, positive to starboard.
double sonarRelDeg(const sim::World& w, sim::Vec2 p);
// The layer lies well between the surface and the own boat.
bool underLayer(const sim::World& w);
double ownKnots(const sim::World& w);
// Why the organic picture is empty: the layer, the boat's own noise, or nothing.
std::string_view organicEmptyNote(bool under, double knots);
// Contacts the own sonar plots, in ascending ID, without touching the world.
inline auto plottable(const sim::World& w) {
  return w.Contacts | std::views::values | std::views::filter(&sim::Contact::Plottable);
}
// How many plottable contacts lie within a range, metres, and how many beyond.
struct rangeCount {
  int inside = 0, beyond = 0;
};
rangeCount countByRange(const sim::World& w, double rangeM);
// The designated contact when own sonar plots it; nullptr otherwise.
const sim::Contact* selectedPlottable(const sim::World& w);
// A contact's marker colour: friendly blue, civilian amber, else by warship or not.
platform::Color contactMark(const sim::Contact& c, platform::Color corvette, platform::Color other);
// Left edge of a label of the width beside a mark at x: right of it by the
// gap, or left of it when it would run past the limit.
double flipLeft(double x, double gap, double width, double limit);

// Four rows of labels, each remembering where its last label ends.
struct labelRows {
  std::array<double, 4> right{-1e9, -1e9, -1e9, -1e9};
  // The first row with room for a label from left of the width (2 px apart),
  // which it then holds; -1 when none has room.
  int place(double left, double width);
};

// ---- Passive sonar waterfall.

// A contact drawn this frame: its bin column 0..255.
struct plotted {
  double col = 0;
  const sim::Contact* ct = nullptr;
};
// Bin column 0..255 of a relative bearing; 127.5 is the bow.
double sonarColumn(double relDeg);
// Screen x of a bin column.
double sonarX(double col);

// ---- 3D sonar and own track.

struct sonar3DMark {
  std::string_view label;
  platform::Color colr;
};
sonar3DMark sonar3DContactMark(const sim::Contact& c);
caption sonar3DStatus(double heading, double depth);
// Track points joined per line: fewer as the chart spans more.
int trackStep(double spanMetres);

// ---- RF / SIGINT spectrum.

// One marked line of the spectrum.
struct rfTrack {
  double col = 0;
  platform::Color colr;
  caption tag;
};
struct rfClassInfo {
  std::string_view name;
  platform::Color colr;
  double ghz;
};
const rfClassInfo& rfClassOf(int rfClass);
// The radiating hostile corvettes inside the SIGINT horizon of the receiver,
// in entity order; empty while the own RF gear is dark. Refills out.
void rfEmittersInRange(const sim::World& w, std::vector<const sim::Entity*>& out);
// Why the receiver hears nothing; empty when it hears something.
std::string_view rfQuietNote(const sim::World* w);
// Bearing of the emitter from the bow, whole degrees clockwise, 0..359.
int rfTagBrg(double heading, sim::Vec2 own, sim::Vec2 emitter);
// addGauss on three colour rows at once with their own amplitudes.
void addColor(std::span<float> r, std::span<float> g, std::span<float> b, double centre,
              double sigma, double ar, double ag, double ab);

// ---- C-scope and A-scope.

// Screen unit vector of a relative bearing: 0 up (bow), 90 right (starboard).
sim::Vec2 cScopeBlip(double relDeg);
// The sweep angle in [0, 2 pi) at which a relative bearing is passed.
double cScopeSweepAngle(double relDeg);
std::string_view aScopeEmptyNote(int inside, int beyond, bool under, double knots);
// An arc as 20 straight segments between screen angles (0 right, clockwise).
void strokeArc(platform::Image& dst, platform::Color c, double cx, double cy, double r, double from,
               double to, double width);

// ---- LOFAR.

// A contact's line this frame: its frequency row 0..159.
struct trackT {
  double bin = 0;
  const sim::Contact* ct = nullptr;
  double captionY = 0;  // top of its caption once placed
  bool placed = false;
};
double lofarTonalHz(const sim::Contact& c);
// One line a contact draws on the gram: its frequency, its width in rows
// (a tonal is a row or so wide, a broadband band many) and its weight.
struct lofarLine {
  double hz = 0, widthRows = 0, weight = 0;
};
// A merchant's tonal, its second harmonic and its low band; a warship's
// tonal and its blade-rate band (the third line unused, weight 0).
using lofarLineSet = std::array<lofarLine, 3>;
lofarLineSet lofarLines(const sim::Contact& c);
// How strongly a contact's lines show: nearer and better held is stronger.
double lofarSignal(const sim::Contact& c);
// The own shaft line, Hz, at a speed in knots.
double ownShaftHz(double knots);
caption lofarHzCaption(const sim::Contact& c);
// Row of a frequency, 0 at 800 Hz down to 159 at 0 Hz.
double lofarRow(double hz);

// ---- Bottom scan.

// Red below 12 m of water, amber below 30, else green.
platform::Color clearanceColour(double metres);
RGB bathRelief(double depth, double least, double span);

}  // namespace game
