// The weapon camera: ride one own weapon in flight. An infrared missile shows
// a synthetic thermal picture of the sea ahead of it, an acoustic torpedo its
// seeker's bow-up scope, a weapon without a seeker its programmed run; the
// chrome around the picture reads out the weapon's telemetry.
#include "game/view_weapcam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "game/chart.h"
#include "game/flir.h"
#include "game/palette.h"
#include "sim/network.h"

namespace game {

namespace {

constexpr double kPi = sim::kPi;
constexpr double kDeg = kPi / 180;

// The seeker picture inside the view's chrome.
constexpr viewRect kPicture{260, 92, 760, 610};
constexpr viewRect kViewArea{kViewX, kViewY, kViewW, kViewH};
// The remembered echo's rings reach this far round it, pixels: past the rim
// when the echo lies on it, so the rim's caption keeps above them.
constexpr double kEchoRingsR = 17;

// The infrared scene: ships within 20 km, a field a little wider than the
// picture, and the range at which the weapon counts as closing in.
constexpr double kIRFieldM = 20000;
constexpr double kIRFieldOfFOV = 0.62;
constexpr double kCloseInM = 2200;
// Beyond this many screen pixels from the horizon the warm band adds under
// 3e-10 of heat, a millionth of one palette step: its exponential is skipped.
constexpr double kBandReachPx = 80;

constexpr platform::Color kCamFill{2, 3, 5, 255};
constexpr platform::Color kTrail{150, 210, 230, 150};
constexpr platform::Color kLockGreen{120, 240, 160, 235}, kTrackAmber{255, 190, 90, 200};

double closeness(double rangeM) {
  return std::clamp(1 - rangeM / kCloseInM, 0.0, 1.0);
}

// Focal length in screen pixels of a picture w wide at the field of view.
double focalPx(double w, double fov) {
  return w / (2 * std::tan(fov / 2));
}

// Where the horizon lies below the picture's top: lower while the weapon is
// far, higher as it closes.
double horizonDrop(double closeness, double h) {
  return (0.26 - 0.13 * closeness) * h;
}

std::uint32_t u32(int v) {
  return static_cast<std::uint32_t>(v);
}

// Right-angle marks at the four corners of the rectangle, pointing inwards,
// their arms ax and ay long.
void cornerMarks(platform::Image& dst, platform::Color c, const viewRect& r, double ax, double ay,
                 double width) {
  const double x1 = r.x + r.w, y1 = r.y + r.h;
  for (auto [x, y, dx, dy] : std::array<std::array<double, 4>, 4>{
           {{r.x, r.y, 1, 1}, {x1, r.y, -1, 1}, {r.x, y1, 1, -1}, {x1, y1, -1, -1}}}) {
    dst.line(x, y, x + dx * ax, y, width, c, true);
    dst.line(x, y, x, y + dy * ay, width, c, true);
  }
}

// 14-px corner brackets round the picture.
void pictureBrackets(platform::Image& dst, platform::Color c, const viewRect& r) {
  cornerMarks(dst, c, r, 14, 14, 1);
}

void weaponMarker(platform::Image& dst, double cx, double cy) {
  const std::array<double, 6> tri{cx, cy - 9, cx + 5, cy + 6, cx - 5, cy + 6};
  fillPoly(dst, tri, palette::cyan, true);
}

// Sky, horizon band and sea of the infrared picture, rolled slightly, with
// the sensor's per-frame and fixed-pattern noise.
struct irSky {
  double fx, fy;  // sensor pixels per screen pixel
  double drop;    // horizon below the picture's top, screen pixels
  double tilt;    // tangent of the roll
  double w, h;    // picture size, screen pixels
  int tick;
};

void paintIRSky(flirSensor& s, const irSky& k) {
  const std::uint32_t frame = u32(k.tick / 2) * 1640531527U;
  for (int j = 0; j < s.bh; ++j) {
    const std::uint32_t row = u32(j) * 1372562289U - frame;
    float* out = s.heat.data() + static_cast<std::size_t>(j) * s.bw;
    for (int col = 0; col < s.bw; ++col) {
      double a = j / k.fy - ((col / k.fx - k.w / 2) * k.tilt + k.drop);
      double f = a < 0 ? 0.055 + 0.035 * std::clamp(a / (k.h / 2) + 1, 0.0, 1.0)
                       : 0.155 - 0.055 * std::clamp(a / (0.7 * k.h), 0.0, 1.0);
      if (std::abs(a) < kBandReachPx) f += 0.14 * std::exp(-0.25 * std::abs(a));
      f += 0.05 * (mix32Unit(row + u32(col) * 521288629U) - 0.5) + s.fpn[col];
      out[col] = static_cast<float>(f);
    }
  }
}

bool inIRPicture(const sim::World& w, const sim::Entity& e) {
  if (!e.Alive || e.Friendly) return false;
  if (e.Kind == sim::Kind::Merchant || e.Kind == sim::Kind::Corvette) return true;
  if (e.Kind != sim::Kind::Drone) return false;
  auto it = w.Contacts.find(e.ID);
  return sim::Visible(w, it == w.Contacts.end() ? nullptr : &it->second);
}

// The ships inside the weapon's infrared field, farthest first; refills out.
void irTargets(const sim::World& w, const sim::WeaponCam& c, double fov,
               std::vector<irTarget>& out) {
  out.clear();
  for (const sim::Entity* e : w.Entities) {
    if (!inIRPicture(w, *e)) continue;
    sim::Vec2 en = sim::EastNorth(c.Pos, e->Pos);
    double rng = std::hypot(en.X, en.Y);
    if (rng < 1 || rng > kIRFieldM) continue;
    double err = camBearErr(c.Heading, en.X, en.Y);
    if (std::abs(err) > kIRFieldOfFOV * fov) continue;
    out.push_back({rng, err, e->Len});
  }
  std::ranges::sort(out, std::greater{}, &irTarget::rng);
}

// A ship's hull and three superstructure blobs, sized by its apparent length.
void stampIRTarget(flirSensor& s, const irTarget& t, const irSky& k, double focal) {
  double near = closeness(t.rng);
  double a = t.len / t.rng * focal, hgt = std::max(1.0, a / 9);
  double amp = std::clamp(90 / t.rng + 0.45, 0.45, 0.92);
  double y = 3 + k.drop + near * (0.6 * k.h - (3 + k.drop));
  double cx = (k.w / 2 - std::tan(t.err) * focal) * k.fx, cy = y * k.fy;
  auto blob = [&](double bx, double by, double rx, double ry, double b) {
    flirAddGaussEllipse(s.heat, s.bw, s.bh, bx, by, rx, ry, b);
  };
  blob(cx, cy, std::max(0.9, 0.26 * a), std::max(0.7, 0.55 * hgt), amp);
  constexpr std::array<double, 3> kOffsets{-0.22, 0.02, 0.21};
  double r = std::max(0.6, 0.045 * a);
  for (int l = 0; l < 3; ++l)
    blob(cx + kOffsets[l] * a, cy - (0.5 + 0.3 * l) * hgt, r, r, (1.12 + 0.06 * l) * amp);
}

std::string_view opticalNote(const sim::WeaponCam& c, double fov) {
  if (!c.HasTarget) return "NO TRACK";
  if (c.TargetLen <= 0) return "DEAD-RECKONED — NO HULL HEAT";
  if (c.RangeM > kIRFieldM) return "BEYOND THE IR FIELD";
  if (std::abs(c.BearErr) > kIRFieldOfFOV * fov) return "OFF THE SEEKER FIELD";
  return {};
}

void crossHair(platform::Image& dst, double cx, double cy) {
  constexpr platform::Color kHair{200, 235, 250, 170};
  for (auto [dx, dy] : std::array<std::array<double, 2>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
    for (auto [from, to] : std::array<std::array<double, 2>, 2>{{{14, 30}, {46, 62}}})
      dst.line(cx + dx * from, cy + dy * from, cx + dx * to, cy + dy * to, 1, kHair, true);
  }
  dst.strokeCircle(cx, cy, 3, 1, {200, 235, 250, 200});
}

// What the no-seeker scope says about the run: its kind and the distance.
struct noSeekerPlot {
  std::string_view what;
  caption detail;
};

// The weapon's place in the list of those in flight.
flightPlace placeIn(std::span<const sim::Entity* const> flight, int id) {
  auto at = std::ranges::find(flight, id, &sim::Entity::ID);
  if (at == flight.end()) return {};
  return {static_cast<int>(at - flight.begin()) + 1, static_cast<int>(flight.size())};
}

// The infrared picture's heat: sky, horizon band, sea and the ships in the
// field, coloured in the imager's palette. Refills ships.
void developIR(ThermalImager& imager, const sim::World& w, const sim::WeaponCam& c, double fov,
               int tick, std::vector<irTarget>& ships) {
  const viewRect& r = kPicture;
  flirSensor& flir = imager.sensorFor(r.w, r.h);
  const irSky sky{(flir.bw - 1) / r.w,
                  (flir.bh - 1) / r.h,
                  horizonDrop(closeness(c.RangeM), r.h),
                  std::tan(0.9 * kDeg * std::sin(0.9 * tick / 60.0)),
                  r.w,
                  r.h,
                  tick};
  paintIRSky(flir, sky);
  irTargets(w, c, fov, ships);
  const double focal = focalPx(r.w, fov);
  for (const irTarget& t : ships) stampIRTarget(flir, t, sky, focal);
  imager.develop();
}

void drawCamNoSignal(platform::Image& dst, const FrameCtx& ctx, const viewRect& r) {
  const std::uint32_t frame = u32(ctx.tick / 6) * 1640531527U;  // ten new snowfalls a second
  for (int i = 0; i < 90; ++i) {
    std::uint32_t e = u32(i) * 521288629U - frame;
    double g = mix32Unit(e + 2006417934U);
    dst.fillRect(r.x + g * r.w, r.y + mix32Unit(e - 275623391U) * r.h, 3, 1,
                 {120, 150, 170, static_cast<std::uint8_t>(16 + 44 * g)});
  }
  double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  ctx.text.centered(dst, "NO SIGNAL", palette::dim, cx, cy - 26, 2.6);
  ctx.text.centered(dst, "CLICK ONE OF OUR WEAPONS IN FLIGHT TO HOOK THE CAMERA", palette::dim, cx,
                    cy + 18, 1.1);
}

// The target box, or an arrow to a target off the field, on the infrared picture.
void drawIRTrack(platform::Image& dst, const Text& text, const sim::WeaponCam& c, const viewRect& r,
                 double fov) {
  const double cx = r.x + r.w / 2, focal = focalPx(r.w, fov), near = closeness(c.RangeM);
  double bx = cx - std::tan(c.BearErr) * focal;
  double by = r.y + 3 + horizonDrop(near, r.h);
  by += near * (r.y + 0.6 * r.h - by);
  bool offField = std::abs(c.BearErr) > fov / 2 || bx < r.x || bx > r.x + r.w;
  if (offField) {
    // A box for a target off the field would land outside the picture, or
    // for one abaft the beam on the wrong side: an arrow points to it instead.
    if (c.BearErr > 0)
      text.top(dst, "TRK <<", palette::amber, r.x + 8, by - 6, 0.95);
    else
      text.top(dst, "TRK >>", palette::amber, r.x + r.w - 34, by - 6, 0.95);
    return;
  }
  double half = focal * (c.TargetLen / c.RangeM) / 2;
  half = half < 9 ? 9 : std::min(half, 0.28 * r.w);
  double v = std::max(7.0, 0.34 * half);
  platform::Color box = c.Locked ? kLockGreen : kTrackAmber;
  cornerMarks(dst, box, {bx - half, by - v, 2 * half, 2 * v}, 0.6 * half, 0.6 * v, 2);
  text.top(dst, captionf("%.0fm", c.RangeM), box, bx + half + 6, by - v, 0.9);
}

void drawCamOpticalOverlay(platform::Image& dst, const Text& text, const sim::WeaponCam& c,
                           const viewRect& r, double fov) {
  const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const double focal = focalPx(r.w, fov);
  const double mark = 0.06 * std::min(r.w, r.h);
  cornerMarks(dst, {190, 225, 240, 150}, r, mark, mark, 2);
  crossHair(dst, cx, cy);
  constexpr platform::Color kScale{160, 210, 235, 190}, kScaleText{160, 210, 235, 150};
  for (int a = -30; a <= 30; a += 2) {
    if (std::abs(a) >= fov / 2 / kDeg) continue;
    double x = cx + std::tan(a * kDeg) * focal;
    bool tens = a % 10 == 0;
    dst.line(x, r.y + 6, x, r.y + 6 + (tens ? 11 : 5), 1, kScale, true);
    if (tens && a != 0)
      text.centered(dst, captionf("%d", std::abs(a)), kScaleText, x, r.y + 19, 0.72);
  }
  if (c.HasTarget && c.RangeM > 1) drawIRTrack(dst, text, c, r, fov);
  const double near = closeness(c.RangeM);
  text.top(dst, "HORIZON", {150, 200, 230, 110}, r.x + 8, r.y + horizonDrop(near, r.h) - 13, 0.75);
  text.top(dst, captionf("FOV %.1f°", fov / kDeg), {150, 200, 230, 150}, r.x + r.w - 74,
           r.y + r.h - 16, 0.8);
}

void drawCamOptical(platform::Image& dst, const Text& text, const ThermalImager& imager,
                    const sim::WeaponCam& c, const viewRect& r, double fov) {
  imager.flir.draw(dst, r.x, r.y, r.w, r.h);
  drawCamOpticalOverlay(dst, text, c, r, fov);
  if (std::string_view note = opticalNote(c, fov); !note.empty())
    text.centered(dst, note, palette::amber, r.x + r.w / 2, r.y + r.h - 36, 1.15);
}

// A bow-up scope disc with range rings labelled with their ranges for a
// scale in metres (none when 0).
void drawScopeFrame(platform::Image& dst, const Text& text, double cx, double cy, double radius,
                    double scaleM) {
  dst.fillCircle(cx, cy, radius, {3, 9, 12, 255});
  for (int i = 1; i <= 4; ++i) {
    double ring = i * radius / 4;
    dst.strokeCircle(cx, cy, ring, 1, {70, 130, 150, 90});
    if (scaleM > 0)
      text.top(dst, rangeText(i * scaleM / 4), palette::dim, cx + 0.707 * ring + 3,
               cy - 0.707 * ring - 11, 0.72);
  }
  constexpr platform::Color kTick{90, 160, 180, 120};
  for (int k = 0; k < 24; ++k) {
    double th = k * 15 * kDeg, sn = std::sin(th), cs = std::cos(th);
    dst.line(cx + sn * radius, cy - cs * radius, cx + sn * (radius - 7), cy - cs * (radius - 7),
             k % 3 == 0 ? 2 : 1, kTick, true);
  }
  text.centered(dst, "BOW", palette::cyan, cx, cy - radius - kEchoRingsR - 13, 0.8);
}

// The sweep line with its fading trail and the sea clutter of the acoustic scope.
void drawSweepAndClutter(platform::Image& dst, double cx, double cy, double radius, int tick) {
  const double phi = 2 * kPi * std::fmod(0.5 * tick / 60.0, 1.0);  // a turn in 2 s
  for (int i = 0; i < 26; ++i) {
    double a = phi - 0.012 * i;
    dst.line(cx, cy, cx + std::sin(a) * radius, cy - std::cos(a) * radius, 1,
             {110, 230, 200, static_cast<std::uint8_t>(160 * std::exp(-i / 5.0))}, true);
  }
  const std::uint32_t frame = u32(tick / 9) * 1640531527U;  // clutter changes every 9 ticks
  for (int i = 0; i < 46; ++i) {
    std::uint32_t x = u32(i) * 521288629U - frame;
    double a = 2 * kPi * mix32Unit(x - 1765271600U);
    double dist = (0.12 + 0.86 * mix32Unit(x + 86162033U)) * radius;
    auto alpha = static_cast<std::uint8_t>(20 + 70 * mix32Unit(x + 357965363U));
    dst.fillCircle(cx + std::sin(a) * dist, cy - std::cos(a) * dist, 1.6, {120, 190, 200, alpha});
  }
}

void drawCamAcoustic(platform::Image& dst, const FrameCtx& ctx, const sim::WeaponCam& c,
                     const viewRect& r) {
  const Text& text = ctx.text;
  const double radius = std::min(0.42 * r.w, 0.46 * r.h);
  const double cx = r.x + r.w / 2, cy = r.y + 0.54 * r.h;
  drawScopeFrame(dst, text, cx, cy, radius, c.SeekerR);
  drawSweepAndClutter(dst, cx, cy, radius, ctx.tick);
  weaponMarker(dst, cx, cy);
  if (!c.HasTarget && !c.Locked) {
    text.centered(dst, "NO TRACK — NO ECHO", palette::red, cx, r.y + r.h - 58, 1.3);
    return;
  }
  sim::Vec2 echo =
      camEchoXY(cx, cy, c.BearErr, std::clamp(c.RangeM / c.SeekerR, 0.06, 1.0) * radius);
  if (!c.Locked) {
    for (int i = 0; i < 4; ++i)
      dst.strokeCircle(echo.X, echo.Y, kEchoRingsR - 4 * (3 - i), 1,
                       {120, 200, 220, static_cast<std::uint8_t>(110 - 24 * i)});
    text.top(dst, "REMEMBRANCE", palette::amber, echo.X + 20, echo.Y - 6, 0.9);
    return;
  }
  double q = std::clamp(1 - c.RangeM / c.SeekerR, 0.0, 1.0), l = 3 + 22 * q;
  for (int n = 3; n >= 1; --n)
    dst.fillCircle(echo.X, echo.Y, n * l / 2.2,
                   {255, 240, 200, static_cast<std::uint8_t>(50 * n * (0.4 + 0.6 * q))});
  dst.fillCircle(echo.X, echo.Y, 0.34 * l, {255, 255, 240, 255});
  dst.strokeCircle(echo.X, echo.Y, l + 5, 1, {255, 120, 110, 220});
  text.top(dst, captionf("HULL %.0fm", c.RangeM), palette::red, echo.X + l + 8, echo.Y - 6, 1);
}

void drawCamNoSeeker(platform::Image& dst, const Text& text, const sim::WeaponCam& c,
                     const viewRect& r) {
  const double radius = std::min(0.36 * r.w, 0.38 * r.h);
  const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const double runOut = std::max(c.Speed, 1.0) * std::max(c.Fuel, 0.0);
  drawScopeFrame(dst, text, cx, cy, radius, runOut);
  weaponMarker(dst, cx, cy);
  const double reach = std::max(runOut, 1.0);
  noSeekerPlot plot{"UNGUIDED STRAIGHT RUN", captionf("MOTOR RUN-OUT %.0f m", runOut)};
  if (c.HasTarget) {
    sim::Vec2 en = sim::EastNorth(c.Pos, c.TargetPos);
    if (c.Kind == sim::Kind::Interceptor) {
      double d = std::hypot(en.X, en.Y);
      sim::Vec2 p =
          camBowPlot(cx, cy, c.Heading, en.X, en.Y, std::clamp(d / reach, 0.08, 0.9) * radius);
      dst.fillCircle(p.X, p.Y, 4, palette::amber);
      plot = {"INTERCEPT", captionf("INBOUND %.0f m", d)};
    } else {
      sim::Vec2 p = camBowPlot(cx, cy, c.Heading, en.X, en.Y,
                               std::clamp(c.RangeM / reach, 0.08, 1.0) * radius);
      dst.line(cx, cy, p.X, p.Y, 1, kTrail, true);
      const std::array<double, 10> diamond{p.X,     p.Y - 8, p.X + 8, p.Y, p.X,
                                           p.Y + 8, p.X - 8, p.Y,     p.X, p.Y - 8};
      for (int i = 0; i < 4; ++i)
        dst.line(diamond[2 * i], diamond[2 * i + 1], diamond[2 * i + 2], diamond[2 * i + 3], 2,
                 palette::amber, true);
      plot = {"BALLISTIC RUN TO TASKED OBJECTIVE", captionf("PROGRAMMED POINT %.0f m", c.RangeM)};
    }
  } else {
    double tip = cy - radius + 12;
    dst.line(cx, cy, cx, tip, 1, kTrail, true);
    dst.line(cx, tip, cx - 8, cy - radius + 20, 2, palette::amber, true);
    dst.line(cx, tip, cx + 8, cy - radius + 20, 2, palette::amber, true);
  }
  text.centered(dst, "NO TERMINAL SEEKER", palette::amber, cx, cy + radius + 6, 1.6);
  text.centered(dst,
                captionf("%.*s · %.*s", static_cast<int>(plot.what.size()), plot.what.data(),
                         static_cast<int>(plot.detail.n), plot.detail.s.data()),
                palette::dim, cx, cy + radius + 30, 1.1);
}

void drawCamStatus(platform::Image& dst, const FrameCtx& ctx, const sim::WeaponCam& c) {
  std::string_view status = "MID-COURSE · DATALINK TRACK";
  platform::Color col = palette::amber;
  if (c.Locked || c.Lost) {
    status = c.Locked ? "TERMINAL LOCK — HOMING ON ECHO" : "NO TRACK — RUNNING PROGRAMMED";
    col = palette::red;
    if (std::sin(9 * ctx.tick / 60.0) < -0.3) col.a = 120;
  } else if (c.Kind == sim::Kind::Interceptor) {
    status = "INTERCEPT";
  } else if (c.Seeker == sim::SeekerKind::None) {
    status = "NO SEEKER — PROGRAMMED RUN";
  }
  ctx.text.centered(dst, status, col, 640, 710, 1.2);
}

// The depth cell: a weapon under water gives its depth, a cruise missile
// skims the sea, the ballistic missile flies its arc above it all.
std::pair<std::string_view, caption> heightCell(const sim::WeaponCam& c) {
  if (c.Depth > 0) return {"DEPTH", captionf("%d m", depthReadout(c.Depth))};
  if (c.Kind == sim::Kind::ICBM) return {"FLIGHT", "BALLISTIC"};
  return {"ALT", "SEA SKIM"};
}

void drawCamReadout(platform::Image& dst, const Text& text, const sim::WeaponCam& c) {
  const std::array<std::pair<std::string_view, caption>, 8> cells{{
      {"RANGE", c.HasTarget ? captionf("%.0f m", c.RangeM) : captionf("NO TRACK")},
      {"CLOSURE", captionf("%.0f kn", sim::kKnotsPerMPS * c.Closure)},
      {"ETA", fmtETA(c.EtaS)},
      {"SPEED", captionf("%.0f kn", sim::kKnotsPerMPS * c.Speed)},
      {"HEADING", captionf("%03d°", static_cast<int>(sim::compassDeg(c.Heading)))},
      heightCell(c),
      {"FUEL", captionf("%.0f s", std::max(c.Fuel, 0.0))},
      {"BORESIGHT", captionf("%+.1f°", -c.BearErr / kDeg)},
  }};
  constexpr double kColumn = kViewW / 8;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    double x = 256 + kColumn * static_cast<double>(i);
    text.top(dst, cells[i].first, palette::dim, x, 728, 0.78);
    text.top(dst, cells[i].second, palette::green, x, 741, 1.05);
  }
}

// Around the picture: the weapon's name, its place in flight, the recording
// light, the status, the readout and the controls.
void drawCamChrome(platform::Image& dst, const FrameCtx& ctx, const sim::WeaponCam& c,
                   flightPlace place) {
  const Text& text = ctx.text;
  dst.strokeRect(kPicture.x, kPicture.y, kPicture.w, kPicture.h, 1, {52, 150, 190, 160});
  std::string_view seeker = c.Seeker.String();
  text.top(dst,
           captionf("WEAPON CAMERA · %.*s #%d · %.*s", static_cast<int>(c.Name.size()),
                    c.Name.data(), c.ID, static_cast<int>(seeker.size()), seeker.data()),
           palette::cyan, kInsideBezelL, 70, 1.15);
  text.top(dst, captionf("TRACK %d OF %d IN FLIGHT", place.at, place.of), palette::dim, 796, 72,
           0.9);
  if (std::sin(5 * ctx.tick / 60.0) > 0) {
    dst.fillCircle(980, 78, 4, palette::red);
    text.top(dst, "REC", palette::red, 986, 72, 0.9);
  }
  drawCamStatus(dst, ctx, c);
  drawCamReadout(dst, text, c);
  text.top(dst,
           "CLICK A WEAPON IN FLIGHT TO HOOK · , . STEP · WHEEL SEEKER FOV · N PALETTE · V LEAVES",
           palette::dim, kInsideBezelL, 758, 0.8);
}

}  // namespace

int pickWeaponShot(std::span<const weaponShot> shots, double x, double y, double radius) {
  int best = -1;
  double bestD = std::numeric_limits<double>::infinity();
  for (const weaponShot& s : shots) {
    double d = std::hypot(s.x - x, s.y - y);
    if (d <= radius && d <= bestD) bestD = d, best = s.id;
  }
  return best;
}

double camBearErr(double heading, double east, double north) {
  return wrapPI(std::atan2(north, east) - heading);
}

sim::Vec2 camEchoXY(double cx, double cy, double angle, double r) {
  return {cx - std::sin(angle) * r, cy - std::cos(angle) * r};
}

sim::Vec2 camBowPlot(double cx, double cy, double heading, double east, double north, double r) {
  return camEchoXY(cx, cy, camBearErr(heading, east, north), r);
}

caption fmtETA(double seconds) {
  if (!(seconds > 0) || std::isinf(seconds)) return captionf("--");
  if (seconds < 60) return captionf("T-%.1fs", seconds);
  double whole = std::floor(seconds);  // kept a double: no overflow for any finite time
  return captionf("T-%.0f:%02.0f", std::floor(whole / 60), std::fmod(whole, 60));
}

void WeaponCamView::reset() {
  camWpnID = 0;
}

std::optional<sim::WeaponCam> WeaponCamView::hooked(const sim::World* w) {
  if (w == nullptr || camWpnID == 0) return std::nullopt;
  const sim::Entity* e = w->Ent(camWpnID);
  return e ? sim::WeaponCamera(*w, *e, flightScratch) : std::nullopt;
}

bool WeaponCamView::hook(const sim::World& w, int id) {
  const sim::Entity* e = w.Ent(id);
  if (e == nullptr || !sim::WeaponCamera(w, *e, flightScratch)) return false;
  camWpnID = id;
  if (camFOV <= 0) camFOV = kCamFOVDefault;
  return true;
}

bool WeaponCamView::hookAt(const sim::World& w, const game::cam& chart,
                           const platform::InputState& in) {
  if (!w.Player || chart.z <= 0 || !in.mouseLeftJustPressed || !cursorInGame(in)) return false;
  camShots.clear();
  for (const sim::Entity* e : sim::OwnFlight(w, flightScratch))
    camShots.push_back({e->ID, chart.px(e->Pos.X), chart.py(e->Pos.Y)});
  int id = pickWeaponShot(camShots, in.mouseX, in.mouseY, kWeaponPickPx);
  return id >= 0 && hook(w, id);
}

bool WeaponCamView::keepHook(const sim::World* w) {
  return (w != nullptr && hooked(w)) || hookNewest(w);
}

bool WeaponCamView::hookNewest(const sim::World* w) {
  if (w != nullptr) {
    std::span<const sim::Entity* const> flight = sim::OwnFlight(*w, flightScratch);
    if (!flight.empty()) return hook(*w, flight.back()->ID);
  }
  camWpnID = 0;
  return false;
}

void WeaponCamView::cycle(const sim::World& w, int step, int current) {
  std::span<const sim::Entity* const> flight = sim::OwnFlight(w, flightScratch);
  if (flight.empty()) return;
  auto n = static_cast<int>(flight.size());
  int p = 0;
  for (int i = 0; i < n; ++i)
    if (flight[i]->ID == current) p = i;
  camWpnID = flight[((p + step) % n + n) % n]->ID;
}

bool WeaponCamView::update(const sim::World* w, const platform::InputState& in,
                           ThermalImager& imager) {
  if (!keepHook(w)) return false;
  if (in.just(platform::Key::Comma)) cycle(*w, -1, camWpnID);
  if (in.just(platform::Key::Period)) cycle(*w, 1, camWpnID);
  if (in.just(platform::Key::N)) imager.nextPalette();
  return true;
}

void WeaponCamView::zoom(double steps) {
  if (camFOV <= 0) camFOV = kCamFOVDefault;
  camFOV = std::clamp(camFOV * std::pow(kCamFOVStep, -steps), kCamFOVMin, kCamFOVMax);
}

double WeaponCamView::fieldOfView() const {
  return camFOV > 0 ? camFOV : kCamFOVDefault;
}

void WeaponCamView::advance(const sim::World& w, const FrameCtx& ctx, ThermalImager& imager) {
  camNow = hooked(&w);
  if (!camNow) return;
  if (camNow->Seeker == sim::SeekerKind::ImagingIR)
    developIR(imager, w, *camNow, fieldOfView(), ctx.tick, camIR);
  camPlace = placeIn(sim::OwnFlight(w, flightScratch), camNow->ID);
}

void WeaponCamView::draw(platform::Image& dst, const sim::World& /*w*/, const FrameCtx& ctx,
                         const ThermalImager& imager) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kCamFill);
  if (!camNow) return drawCamNoSignal(dst, ctx, kViewArea);
  const sim::WeaponCam& c = *camNow;
  if (c.Seeker == sim::SeekerKind::ImagingIR) {
    drawCamOptical(dst, ctx.text, imager, c, kPicture, fieldOfView());
    pictureBrackets(dst, palette::cyan, kPicture);
  } else if (c.Seeker == sim::SeekerKind::ActiveAcoustic) {
    drawCamAcoustic(dst, ctx, c, kPicture);
    pictureBrackets(dst, palette::cyan, kPicture);
  } else {
    drawCamNoSeeker(dst, ctx.text, c, kPicture);
  }
  viewBezel(dst, palette::cyan.r, palette::cyan.g, palette::cyan.b, palette::cyan.a);
  drawCamChrome(dst, ctx, c, camPlace);
}

}  // namespace game
