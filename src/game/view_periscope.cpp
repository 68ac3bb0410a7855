/*
 * Builds and draws the thermal periscope view from the world's contact picture. Each frame
 * `advance` lists the contacts in the field nearest first, and when the glass is raised it renders
 * the FLIR picture, the click boxes and the bearing ticks. `draw` only reads those cached lists,
 * so `advance` must run before `draw`, and a click in `update` is resolved against the boxes of
 * the latest `advance`. Below periscope depth no FLIR picture is made and the click boxes are
 * emptied, so nothing can be designated and the glass shows murk. A drag turns the look by
 * changing `periScan`, and a press released within a few pixels of where it began designates the
 * contact under it.
 */
#include "game/view_periscope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/draw.h"
#include "game/flir.h"
#include "game/labels.h"
#include "game/palette.h"
#include "game/routeview.h"
#include "sim/terrain.h"

namespace game {

namespace {

constexpr double kDeg = sim::kPi / 180;
// Measured from the press point, in pixels, by `update`.
constexpr double kClickSlopPx = 5;  // a press that strays farther is a drag
// `behindLand` hides a contact only when its range passes the land ray by more than this. With
// land at 5000 m, a contact at 5100 m still shows and one at 5130 m is hidden.
constexpr double kHeadlandM = 120;  // a contact this far past the land ray still shows
// The range scale down the glass's right side, and the ship tags that keep left of it.
constexpr double kRangeScaleX = kViewX + kViewW - 30, kTagRight = kRangeScaleX - 8;
// Used both to measure a tag's width and to draw it, so the clamp in `drawPeriOverlay` matches the
// drawn text.
constexpr double kTagScale = 0.78;

bool inGlassKind(sim::Kind k) {
  return k == sim::Kind::Merchant || k == sim::Kind::Corvette || k == sim::Kind::Drone;
}

// Network quality replaces the boat's own quality only when networked and only when it is higher.
double effQ(const sim::World& w, const sim::Contact& c) {
  return w.Networked && c.NetQ > c.Quality ? c.NetQ : c.Quality;
}

// Steps 1 to 3 of the glass: a kind it shows, a held track, within range.
bool inGlassRange(const sim::World& w, const sim::Contact& c, sim::Vec2& en, double& rng) {
  // A track counts as held if either its effective or its blind quality is above this. A blind
  // track can therefore pass with an effective quality of zero, and it is drawn faded later.
  constexpr double kHeldQ = 0.05;
  if (!inGlassKind(c.Kind)) return false;
  if (effQ(w, c) <= kHeldQ && c.BlindQ <= kHeldQ) return false;
  // `en` and `rng` are written only once the kind and quality tests pass.
  en = sim::EastNorth(w.Player->Pos, c.Pos);
  rng = std::hypot(en.X, en.Y);
  return rng <= kPeriVisM;
}

// `dir` is a mathematical angle: cosine to the east, sine to the north. With no terrain nothing is
// ever hidden.
bool behindLand(const sim::World& w, double dir, double rng) {
  if (w.Terrain == nullptr) return false;
  const sim::Vec2 p = w.Player->Pos;
  double land = sim::RayLandRange(w.Terrain, p.X, p.Y, std::cos(dir), std::sin(dir), kPeriVisM);
  return rng - kHeadlandM > land;
}

platform::Color periColour(const sim::Contact& c) {
  constexpr platform::Color kCorvette{255, 96, 84, 255}, kDrone{255, 150, 70, 255},
      kOther{180, 190, 200, 255};
  // Drones get orange and other kinds grey as the second colour handed to `contactMark`.
  return contactMark(c, kCorvette, c.Kind == sim::Kind::Drone ? kDrone : kOther);
}

// The glass darkens through dusk and lightens through dawn; T = 0 is 06:00.
void drawPeriDaylight(platform::Image& dst, double t) {
  // Seconds. Because T = 0 is 06:00, `s` becomes seconds since midnight: dawn at 05:00, full light
  // from 06:00, dusk from 17:00 and full dark from 18:00.
  constexpr double kDay = 86400, kDawn = 18000, kMorning = 21600, kEvening = 61200, kHour = 3600;
  double s = std::fmod(t + kMorning, kDay);
  // `fmod` keeps the sign of a negative T, so a day is added back.
  if (s < 0) s += kDay;
  // `d` is daylight from 0 to 1, ramping over one hour at dawn and at dusk. At 05:30 (`s` =
  // 19800), `d` is 0.5 and the tint alpha is 80.
  double d = 1;
  if (s <= kDawn || s >= kEvening + kHour)
    d = 0;
  else if (s < kMorning)
    d = (s - kDawn) / kHour;
  else if (s > kEvening)
    d = 1 - (s - kEvening) / kHour;
  double a = (1 - d) * 160;
  // Full day, or a tint fainter than one alpha step, draws nothing.
  if (d < 1 && a >= 1)
    dst.fillRect(kViewX, kViewY, kViewW, kViewH, {6, 16, 40, static_cast<std::uint8_t>(a)});
}

// Below periscope depth the glass shows only water, thicker with depth.
void drawPeriMurk(platform::Image& dst, double depth) {
  // Murk opacity rises from 0 at periscope depth to 1 at 35 m deeper. At 28.5 m `f` is 0.5, so
  // alpha is 8 + 123 = 131.
  double f = std::clamp((depth - kPeriDepthM) / 35, 0.0, 1.0);
  constexpr int kBands = 8;
  // Eight horizontal bands that darken towards the bottom, each one pixel taller than its share so
  // the bands meet.
  for (int i = 0; i < kBands; ++i) {
    double t = i / double(kBands);
    auto ch = [](double v) { return static_cast<std::uint8_t>(v); };
    dst.fillRect(kViewX, kViewY + i * kViewH / kBands, kViewW, kViewH / kBands + 1,
                 {ch(10 - 9 * t), ch(26 - 22 * t), ch(40 - 32 * t), ch(8 + 246 * f)});
  }
}

void drawPeriVignette(platform::Image& dst) {
  constexpr double kLeg = 150, x0 = kViewX, y0 = kViewY, x1 = kViewX + kViewW, y1 = kViewY + kViewH;
  constexpr platform::Color kShade{0, 0, 0, 46};
  // Each entry is a glass corner and the direction into the glass, so each shading triangle points
  // inwards.
  for (auto [cx, cy, dx, dy] : std::array<std::array<double, 4>, 4>{
           {{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1}, {x1, y1, -1, -1}}}) {
    const std::array<double, 6> tri{cx, cy, cx + dx * kLeg, cy, cx, cy + dy * kLeg};
    fillPoly(dst, tri, kShade, true);
  }
  // Two nested frames, a bright one outside a dark one.
  dst.strokeRect(x0 + 2, y0 + 2, kViewW - 4, kViewH - 4, 2, {70, 150, 185, 255}, true);
  dst.strokeRect(x0 + 5, y0 + 5, kViewW - 10, kViewH - 10, 1, {20, 50, 70, 255}, true);
}

// Where the glass looks: its field and the look direction, radians.
struct periLook {
  double fov = 0, look = 0;
};
// `look` uses the same mathematical-angle convention as the contact directions in `periVisible`:
// heading plus the scan offset.
periLook lookOf(const sim::World& w, double zoom, double scan) {
  return {periFOV(zoom), w.Player->Heading + scan};
}

// Depth is positive downwards, so the glass is raised at or shallower than `kPeriDepthM`.
bool glassRaised(const sim::World& w) {
  return w.Player->Depth <= kPeriDepthM;
}

void drawPeriReticle(platform::Image& dst, const Text& text,
                     std::span<const periBearingTick> ticks) {
  constexpr double cx = 640, cy = kViewY + kViewH / 2;
  constexpr platform::Color kMinor{90, 170, 200, 180}, kMajor{150, 225, 250, 180},
      kLabel{150, 225, 250, 255}, kHair{150, 225, 250, 150}, kMark{150, 225, 250, 120},
      kRangeTick{90, 170, 200, 150};
  // The ticks come from `periBearingTicks` in `advance`; major ticks fall every 10 degrees.
  for (const periBearingTick& t : ticks) {
    double len = t.major ? 13 : 6;
    dst.line(t.sx, cy - len, t.sx, cy + len, 1, t.major ? kMajor : kMinor, true);
    // A bearing at the glass's edge keeps its tick but not a cut label.
    bool whole = t.sx - 9 >= kViewX && t.sx + 9 <= kViewX + kViewW;
    if (t.major && whole) text.top(dst, captionf("%03d", t.deg), kLabel, t.sx - 9, cy - 24, 0.7);
  }
  // The vertical hair leaves an 18 px gap above and below the centre, and stops 36 px short of the
  // glass edges.
  dst.line(cx, kViewY + 36, cx, cy - 18, 1, kHair, true);
  dst.line(cx, cy + 18, cx, kViewY + kViewH - 36, 1, kHair, true);
  dst.line(cx - 22, cy, cx + 22, cy, 1, kHair, true);
  // Small marks along the horizontal hair at 5 px spacing.
  for (double d : {-15, -10, -5, 5, 10, 15})
    dst.line(cx + d, cy - 2, cx + d, cy + 2, 1, kMark, true);
  constexpr double xr = kRangeScaleX;
  text.top(dst, "KM", palette::dim, xr - 2, kViewY + 44, 0.62);
  for (double m = 5; m <= 30; m += 5) {
    // Range in km maps linearly onto the middle 34 % of the glass height: 0 km at 0.17 of the
    // height above centre, 34 km (`kPeriVisM`) the same distance below. 17 km falls on the centre
    // line.
    double y = cy - 0.17 * kViewH + (m / 34) * 0.34 * kViewH;
    dst.line(xr - 4, y, xr + 4, y, 1, kRangeTick, false);
    text.top(dst, captionf("%.0f", m), palette::dim, xr + 7, y - 4, 0.6);
  }
}

// The box round a ship at screen x on the horizon at hy, sized by its nearness.
periHit shipBox(int id, double sx, double hy, double nearness) {
  // Half-width grows with nearness but never below 14 px. At `s` = 0 it is max(14, 6.65, 8) = 14;
  // at `s` = 1 it is max(14, 38.95, 25) = 38.95. The box rises above the horizon by its height
  // plus 4 px and reaches 6 px below it.
  const double s = nearness, c = std::max({14.0, 0.95 * (7 + 34 * s), 0.5 * (16 + 34 * s)});
  return {id, sx - c, sx + c, hy - std::max(1.05 * (7 + 34 * s), 14.0) - 4, hy + 6};
}

// Corner marks round the designated ship, flashing.
void drawPeriSelBox(platform::Image& dst, const periHit& box, int tick) {
  const double x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
  // Ticks are read at 60 per second, so the colour swaps about every 0.45 s.
  platform::Color col =
      std::sin(7 * tick / 60.0) < 0 ? platform::Color{170, 245, 255, 255} : palette::cyan;
  constexpr double kArm = 8;
  for (auto [x, y, dx, dy] : std::array<std::array<double, 4>, 4>{
           {{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1}, {x1, y1, -1, -1}}}) {
    dst.line(x, y, x + dx * kArm, y, 1.5, col, true);
    dst.line(x, y, x, y + dy * kArm, 1.5, col, true);
  }
}

platform::Color periTagColour(const sim::Contact& c) {
  // The order decides overlaps: a friendly civilian is blue, and a civilian corvette is amber.
  if (c.Friendly) return {120, 205, 255, 255};
  if (c.Civilian()) return palette::amber;
  if (c.Kind == sim::Kind::Corvette) return {255, 120, 110, 255};
  return palette::white;
}

// The designation box and the name, range and bearing tag of each ship,
// tags stepped upwards off one another.
void drawPeriOverlay(platform::Image& dst, const sim::World& w, const FrameCtx& ctx,
                     std::span<const periVis> vis) {
  // Built from the same tick as in `advance`, so the tags sit on the horizon the FLIR picture and
  // the click boxes used.
  const periHorizon horizon(ctx.tick);
  LabelBoard tags({kViewX + 4, kViewY, kTagRight, kViewY + kViewH});
  // The list is nearest first, so nearer ships claim tag places before farther ones.
  for (const periVis& v : vis) {
    const sim::Contact& c = *v.ct;
    double hy = horizon(v.sx);
    // The selection box is drawn even for contacts that get no tag.
    if (c.ID == w.SelTarget) drawPeriSelBox(dst, shipBox(c.ID, v.sx, hy, v.scale), ctx.tick);
    // Only hulls, friendlies and civilians are tagged.
    if (!sim::IsHull(c.Kind) && !c.Friendly && !c.Civilian()) continue;
    caption tag =
        captionf("%.*s %.1fKM %03d°", static_cast<int>(c.PlotLabel().size()), c.PlotLabel().data(),
                 v.rng / 1000, static_cast<int>(sim::compassDeg(v.dir)));
    // Each tag stays whole inside the glass, clear of the range scale.
    double tagW = 6 + ctx.text.width(tag, kTagScale);
    double left = std::clamp(v.sx - tagW / 2, kViewX + 4, kTagRight - tagW);
    // Starts 15 px above the top of the ship's outline.
    double y = hy - (16 + 34 * v.scale) / 2 - 15;
    auto box = [&] { return platform::Box{left, y - 2, left + tagW, y + 10}; };
    // The tag is tried up to eight times, each 14 px higher. If it still overlaps, it is dropped.
    for (int moves = 0; moves < 8 && !tags.fits(box()); ++moves) y -= 14;
    if (!tags.fits(box())) continue;
    // Claimed on the board so that later tags step clear of it.
    tags.take(box());
    dst.fillRect(left, y - 2, tagW, 12, {4, 10, 16, 205}, true);
    ctx.text.top(dst, tag, periTagColour(c), left + 3, y, kTagScale);
  }
}

// The captions: look and magnification, palette, the glass's state and the controls.
void drawPeriCaptions(platform::Image& dst, const sim::World& w, const FrameCtx& ctx,
                      const periLook& aim, double zoom, int pal) {
  const Text& text = ctx.text;
  text.top(dst,
           captionf("THERMAL PERISCOPE · MAG %.1fx · LOOK %03d°", zoom,
                    static_cast<int>(sim::compassDeg(aim.look))),
           palette::cyan, 264, 72, 1.05);
  text.top(dst, captionf("FLIR · %s · PASSIVE", flirPaletteName(pal).data()), palette::green, 804,
           72, 0.82);
  if (glassRaised(w)) {
    // An empty note means a held contact is in view.
    std::string_view note = periGlassNote(&w, aim.look, aim.fov);
    text.top(dst, captionf("FLIR LIVE · %s", note.empty() ? "SCOPE CLEAR" : note.data()),
             palette::green, 480, 90, 1);
  } else {
    // The deep warning blinks by dropping its alpha through part of each cycle.
    auto alpha = static_cast<std::uint8_t>(std::sin(8 * ctx.tick / 60.0) < -0.4 ? 150 : 230);
    text.top(dst,
             captionf("DEEP %dm · RAISE TO ≤%dm FOR FLIR", depthReadout(w.Player->Depth),
                      depthReadout(kPeriDepthM)),
             {255, 40, 40, alpha}, 480, 90, 1);
  }
  // The field of view is shown in degrees.
  text.top(dst,
           captionf("FOV %.0f° · VIS %.0fKM · DRAG SEARCH · CLICK DESIGNATE · +/- MAG · N PALETTE "
                    "· SPACE FIRE",
                    aim.fov / kDeg, kPeriVisM / 1000),
           palette::dim, 264, 758, 0.82);
}

}  // namespace

double wrapPI(double a) {
  // `fmod` leaves a value in (-2π, 2π) with the input's sign, and one shift moves it into (-π, π].
  // For example, 3π/2 becomes -π/2.
  a = std::fmod(a, 2 * sim::kPi);
  if (a <= -sim::kPi) a += 2 * sim::kPi;
  if (a > sim::kPi) a -= 2 * sim::kPi;
  return a;
}

double periFOV(double zoom) {
  // With zoom held to 1..6, this gives 150 down to 25 degrees. The 12-degree floor would matter
  // only above 12.5x.
  return std::clamp(150 / zoom, 12.0, 150.0) * kDeg;
}

// The tilt follows a slow sine of time in seconds, taking ticks at 60 per second.
periHorizon::periHorizon(int tick) : tilt(std::tan(0.0095993 * std::sin(0.55 * tick / 60.0))) {}

// Edges count as inside. Where boxes overlap, the one whose centre is nearest the point wins, and
// an exact tie keeps the earlier box.
int pickPeriHit(std::span<const periHit> hits, double x, double y) {
  int best = -1;
  double bestD = std::numeric_limits<double>::infinity();
  for (const periHit& h : hits) {
    if (x < h.x0 || x > h.x1 || y < h.y0 || y > h.y1) continue;
    double cx = (h.x0 + h.x1) / 2 - x, cy = (h.y0 + h.y1) / 2 - y;
    double d = cx * cx + cy * cy;
    if (d < bestD) bestD = d, best = h.id;
  }
  return best;
}

void periVisible(const sim::World& w, double vx0, double vw, double fov, double look,
                 std::vector<periVis>& out) {
  out.clear();
  if (w.Player == nullptr) return;
  for (const sim::Contact& c : w.Contacts | std::views::values) {
    sim::Vec2 en;
    double rng = 0;
    if (!inGlassRange(w, c, en, rng)) continue;
    // `rel` is positive counterclockwise of the look and maps left of centre: `rel` = `fov`/2
    // lands on `vx0`, and `rel` = 0 lands on the centre.
    double dir = std::atan2(en.Y, en.X), rel = wrapPI(dir - look);
    // The field test runs first, so a land ray is cast only for contacts inside the field.
    if (std::abs(rel) > fov / 2 || behindLand(w, dir, rng)) continue;
    platform::Color col = periColour(c);
    // A track held only by blind quality is drawn faint.
    if (effQ(w, c) <= 0.05) col.a = 80;  // a blind, dead-reckoned track
    periVis v{
        &c, vx0 + (0.5 - rel / fov) * vw, rng, dir, col, std::clamp(1 - rng / kPeriVisM, 0.0, 1.0)};
    // Inserting after the last entry of equal or smaller range keeps `out` sorted ascending, with
    // equal ranges in arrival order.
    auto at = std::ranges::upper_bound(out, rng, {}, &periVis::rng);
    out.insert(at, v);
  }
}

void periHitsFor(std::span<const periVis> vis, const periHorizon& horizon,
                 std::vector<periHit>& out) {
  out.clear();
  for (const periVis& v : vis) {
    // Friendly and civilian contacts get no click box, so they cannot be designated from the
    // glass.
    if (v.ct->Friendly || v.ct->Civilian()) continue;
    out.push_back(shipBox(v.ct->ID, v.sx, horizon(v.sx), v.scale));
  }
}

std::string_view periGlassNote(const sim::World* w, double look, double fov) {
  if (w == nullptr || w->Player == nullptr) return "NO HELD TRACK";
  bool hidden = false, off = false;
  // The loop returns empty at the first held contact that is in the field and not behind land.
  // Otherwise the headland note wins over the off-look note.
  for (const sim::Contact& c : w->Contacts | std::views::values) {
    sim::Vec2 en;
    double rng = 0;
    if (!inGlassRange(*w, c, en, rng)) continue;
    double dir = std::atan2(en.Y, en.X);
    // The field is tested before land, so a contact both off the look and behind land counts as
    // off.
    if (std::abs(wrapPI(dir - look)) > fov / 2) {
      off = true;
    } else if (behindLand(*w, dir, rng)) {
      hidden = true;
    } else {
      return {};
    }
  }
  if (hidden) return "HELD TRACK BEHIND THE HEADLAND";
  return off ? "HELD TRACK IS OFF THIS LOOK" : "NO HELD TRACK";
}

void periBearingTicks(double fov, double look, std::vector<periBearingTick>& out) {
  out.clear();
  // `c` is the look in compass degrees and `half` is the half-field in degrees. `k` may run below
  // 0 or above 360.
  double c = sim::compassDeg(look), half = fov / 2 / kDeg;
  for (double k = std::ceil(c - half); k <= std::floor(c + half); ++k) {
    // (90 − k) turns a clockwise-from-north compass degree into the mathematical angle used for
    // the look. The screen mapping is the same as in `periVisible`.
    double x = kViewX + (0.5 - wrapPI((90 - k) * kDeg - look) / fov) * kViewW;
    // Ticks outside screen x 250..1030 are dropped.
    if (x < 250 || x > 1030) continue;
    // Folds `k` into 0..359: −3 becomes 357, and 360 becomes 0.
    int deg = static_cast<int>(std::lround(std::fmod(k + 360, 360))) % 360;
    out.push_back({x, deg, deg % 10 == 0});
  }
}

void PeriscopeView::reset() {
  periScan = 0;
  periZoom = 1;
  periDragging = false;
  periMoved = false;
  periHits.clear();
}

void PeriscopeView::zoom(double steps) {
  constexpr double kZoomStep = 1.3;
  // Negative steps zoom out. From 1x, two steps give 1.69x.
  periZoom = std::clamp(periZoom * std::pow(kZoomStep, steps), 1.0, 6.0);
}

void PeriscopeView::update(const platform::InputState& in, sim::World* w) {
  double fov = periFOV(periZoom);
  int x = static_cast<int>(in.mouseX), y = static_cast<int>(in.mouseY);
  // Three cases: a drag in progress, a new press inside the game area, or the release of a drag.
  if (in.mouseLeft && periDragging) {
    int dx = x - periPrevX;
    periPrevX = x;
    // Dragging one full view width turns the look by one field of view, and dragging right
    // decreases the scan.
    periScan -= dx / kViewW * fov;
    if (periScan > sim::kPi) periScan -= 2 * sim::kPi;
    if (periScan < -sim::kPi) periScan += 2 * sim::kPi;
    // Distance is taken from the press point. Once set, `periMoved` stays set until the next
    // press.
    if (std::hypot(x - periPressX, y - periPressY) > kClickSlopPx) periMoved = true;
  } else if (in.mouseLeft && cursorInGame(in)) {
    periDragging = true;
    periMoved = false;
    periPressX = periPrevX = x;
    periPressY = y;
  } else if (!in.mouseLeft && periDragging) {
    periDragging = false;
    // Only a press that never strayed counts as a click, and it is resolved at the release point.
    if (!periMoved) designate(w, x, y);
  }
}

// Uses `periHits` from the last `advance`, which are empty while the glass is below periscope
// depth.
void PeriscopeView::designate(sim::World* w, double x, double y) const {
  if (w == nullptr || w->Player == nullptr) return;
  int id = pickPeriHit(periHits, x, y);
  if (id < 0) return;
  w->SelTarget = id;
  w->BaseAim = -1;
}

void PeriscopeView::advance(const sim::World& w, const FrameCtx& ctx, ThermalImager& imager) {
  if (w.Player == nullptr) return;
  const periLook aim = lookOf(w, periZoom, periScan);
  // The visible list is refreshed even when deep, before the depth check.
  periVisible(w, kViewX, kViewW, aim.fov, aim.look, periVisList);
  if (!glassRaised(w)) {
    periHits.clear();
    return;
  }
  const periHorizon horizon(ctx.tick);
  // The FLIR picture is computed into the imager's sensor and must be developed after that, before
  // `draw` shows it.
  computeFLIR(imager.sensorFor(kViewW, kViewH), w,
              {periVisList, horizon, kViewX, kViewY, kViewW, kViewH, aim.look, aim.fov, ctx.tick});
  imager.develop();
  // The same horizon is used as for the FLIR picture, so the click boxes sit over the drawn ships.
  periHitsFor(periVisList, horizon, periHits);
  periBearingTicks(aim.fov, aim.look, periTicks);
}

void PeriscopeView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx,
                         const ThermalImager& imager) const {
  // The background is filled first, so the view is dark even with no player.
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, {2, 3, 5, 255});
  if (w.Player == nullptr) return;
  const periLook aim = lookOf(w, periZoom, periScan);
  if (glassRaised(w)) {
    // The daylight tint goes over the FLIR picture, and the reticle and tags go on top of it so
    // they stay readable.
    imager.flir.draw(dst, kViewX, kViewY, kViewW, kViewH);
    drawPeriDaylight(dst, w.T);
    drawPeriReticle(dst, ctx.text, periTicks);
    drawPeriOverlay(dst, w, ctx, periVisList);
  } else {
    drawPeriMurk(dst, w.Player->Depth);
    drawPeriDaylight(dst, w.T);
  }
  // The vignette and captions are drawn in both states.
  drawPeriVignette(dst);
  drawPeriCaptions(dst, w, ctx, aim, periZoom, imager.flirPal);
}

}  // namespace game
