// The chart's symbols: one painter per kind of entity, hull labels, ghosts of
// lost contacts and the own boat's compass rose.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/chart.h"
#include "game/draw.h"
#include "game/format.h"
#include "game/palette.h"
#include "sim/network.h"

namespace game {

namespace {

using platform::Color;

constexpr Color kFriendlyHull{90, 185, 240, 255};
constexpr Color kHostileMerchant{150, 160, 170, 255};
constexpr Color kNodeBlue{120, 220, 255, 255};
constexpr Color kDroneRed{230, 90, 70, 255};
constexpr Color kInterceptorGold{255, 190, 70, 255};
constexpr Color kStrikeAimLine{255, 176, 60, 160};
constexpr Color kThreatRed{255, 50, 40, 255};  // the enemy torpedo coming for the boat

// Clamps before narrowing, so a negative alpha becomes fully transparent instead of wrapping. For
// example, debris at Age 30 has life 1 - 30/26 ≈ -0.15, giving an alpha of -27 that is clamped to
// 0.
Color withAlpha(Color c, double a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0.0, 255.0));
  return c;
}

// An entity's place and its forward direction on the screen (a heading h
// points along the screen angle -h, since y grows downward).
struct pose {
  // Screen position, then the cosine and negated sine of the heading: the forward unit vector in
  // screen space.
  double x, y, ca, sa;

  // With Heading π/2, ca is 0 and sa is -1, so forward points up the screen.
  pose(const cam& c, const sim::Entity& e)
      : x(c.px(e.Pos.X)), y(c.py(e.Pos.Y)), ca(std::cos(e.Heading)), sa(-std::sin(e.Heading)) {}
  // Recovers the screen angle of forward, which is -Heading wrapped into (-π, π]. quad and
  // drawTacNuke use it to rotate their shapes.
  double angle() const { return std::atan2(sa, ca); }
  // The point `along` pixels forward and `across` pixels to starboard.
  std::array<double, 2> at(double along, double across = 0) const {
    // Rotates (along, across) by the forward vector; across runs along (-sa, ca). With Heading 0,
    // at(10, 3) gives (x + 10, y + 3).
    return {x + ca * along - sa * across, y + sa * along + ca * across};
  }
  // A line between two points along the axis, both measured forward.
  void axisLine(platform::Image& dst, double from, double to, double width, Color c) const {
    auto [x1, y1] = at(from);
    auto [x2, y2] = at(to);
    dst.line(x1, y1, x2, y2, width, c, true);
  }
  // A rectangle centred `along` pixels forward, lying along the heading.
  void quad(platform::Image& dst, double along, double halfLen, double halfWidth, Color c) const {
    auto [cx, cy] = at(along);
    fillQuad(dst, c, cx, cy, angle(), halfLen, halfWidth);
  }
  // A filled circle of radius r centred `along` pixels forward. It rounds the bows and tips the
  // noses of the symbols.
  void dot(platform::Image& dst, double along, double r, Color c) const {
    auto [cx, cy] = at(along);
    dst.fillCircle(cx, cy, r, c);
  }
};

// Frame ticks at 60 per second. Every blink and pulse rate below is expressed in these seconds.
double seconds(const chartFrame& f) {
  return f.tick / 60.0;
}

// The diamond outline of decoys and drones.
void diamond(platform::Image& dst, double x, double y, double width, Color c) {
  // Top, right, bottom and left corners: a fixed 10 by 12 pixel outline at any zoom.
  const std::array<double, 8> p = {x, y - 6, x + 5, y, x, y + 6, x - 5, y};
  for (int i = 0; i < 4; ++i) {
    // Wraps the last corner back to the first, closing the outline with four edges.
    int j = (i + 1) % 4;
    dst.line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], width, c, true);
  }
}

// Rings expanding from the centre, fading as they grow; phase runs 0..1.
void pulseRings(platform::Image& dst, double x, double y, int rings, double rate, double t,
                double r0, double grow, double alpha, Color c) {
  for (int k = 0; k < rings; ++k) {
    // Ring k runs half a phase behind the one before it. At rate 1 and t = 1.25, ring 0 has p =
    // 0.25 and ring 1 has p = 0.75, so one is small and strong while the other is large and faint.
    double p = std::fmod(t * rate + 0.5 * k, 1.0);
    dst.strokeCircle(x, y, r0 + grow * p, 1, withAlpha(c, std::trunc((1 - p) * alpha)));
  }
}

// A weapon guided through the datalink shows its line back to the own boat.
void datalinkLine(const chartFrame& f, const sim::Entity& e, const pose& at, Color c) {
  // Drawn only for a weapon with a positive TargetID, while there is an own boat and the world is
  // networked.
  if (e.TargetID <= 0 || !f.w.Player || !f.w.Networked) return;
  auto it = f.w.Contacts.find(e.TargetID);
  // The target's contact must also carry network quality above 0.05. The line runs 3 pixels on, 7
  // off, 1 pixel wide.
  if (it == f.w.Contacts.end() || it->second.NetQ <= 0.05) return;
  dashedLine(f.dst, c, at.x, at.y, f.c.px(f.w.Player->Pos.X), f.c.py(f.w.Player->Pos.Y), 3, 7, 1);
}

// An enemy strike's dashed line to its aim point.
void strikeAimLine(const chartFrame& f, const sim::Entity& e, const pose& at) {
  // Only entities flagged Strike get the line. It ends at their LastKnown point, and dashLine
  // skips it when that point is under a pixel away.
  if (!e.Strike) return;
  dashLine(f.dst, kStrikeAimLine.r, kStrikeAimLine.g, kStrikeAimLine.b, kStrikeAimLine.a, at.x,
           at.y, f.c.px(e.LastKnown.X), f.c.py(e.LastKnown.Y));
}

// A line from the own boat to a deployed body (tether, tow cable).
void lineFromOwnBoat(const chartFrame& f, const pose& at, Color c) {
  // Without an own boat the body is drawn with no line.
  if (!f.w.Player) return;
  f.dst.line(f.c.px(f.w.Player->Pos.X), f.c.py(f.w.Player->Pos.Y), at.x, at.y, 1, c, true);
}

// Hull colour, colour of the deck band, and whether drawShip adds the warship's dark forward dot
// and blinking red light.
struct hullColours {
  Color fill, deck;
  bool warship;
};

// Friendly is tested first, so a friendly corvette gets friendly colours and is not drawn as a
// warship. Hostile merchants fall through to grey.
hullColours hullColoursOf(const sim::Entity& e) {
  if (e.Friendly) return {kFriendlyHull, {55, 120, 170, 255}, false};
  if (e.Kind == sim::Kind::Merchant && sim::Neutral(e.Traffic))
    return {palette::amber, {176, 110, 28, 255}, false};
  if (e.Kind == sim::Kind::Corvette) return {{165, 85, 85, 255}, {110, 50, 50, 255}, true};
  return {kHostileMerchant, {95, 105, 115, 255}, false};
}

// Used in place of a symbol when the chart is zoomed out too far for symbols. Kinds not listed
// here, such as debris, decoys and depth charges, get the grey-white default.
Color dotColour(const sim::Entity& e) {
  switch (e.Kind) {
    case sim::Kind::Player:
      return palette::cyan;
    case sim::Kind::Merchant:
      if (e.Friendly) return kFriendlyHull;
      return sim::Neutral(e.Traffic) ? palette::amber : kHostileMerchant;
    case sim::Kind::Corvette:
      return e.Friendly ? kFriendlyHull : palette::red;
    case sim::Kind::Torpedo:
    case sim::Kind::SCTorpedo:
    case sim::Kind::Storm:
    case sim::Kind::OTH:
    case sim::Kind::TacNuke:
    case sim::Kind::ICBM:
      return palette::amber;
    case sim::Kind::Overwatch:
      return kNodeBlue;
    case sim::Kind::Drone:
      return kDroneRed;
    case sim::Kind::Interceptor:
      return kInterceptorGold;
    default:
      return {180, 190, 200, 255};
  }
}

}  // namespace

// l is the half-length and b the half-beam in pixels. Len 180 at z 0.05 gives l = 4.5 and b ≈
// 1.26.
void drawShip(const chartFrame& f, const sim::Entity& e, Color fill, bool warship, Color deck) {
  const pose at(f.c, e);
  double l = 0.5 * e.Len * f.c.z, b = 0.14 * e.Len * f.c.z;
  // The wake runs aft from the stern; at Speed 7 it reaches 26 pixels beyond the stern.
  at.axisLine(f.dst, -l, -(26 * e.Speed / 7 + l), 0.8 * b, {190, 220, 240, 70});
  at.quad(f.dst, 0, l, b, fill);
  // The circle at the bow, of the hull's half-width, rounds the bow off the rectangle.
  at.dot(f.dst, l, b, fill);
  at.quad(f.dst, -0.15 * l, 0.7 * l, 0.55 * b, deck);
  // Non-warships end with a pale block aft.
  if (!warship) {
    at.quad(f.dst, -0.55 * l, 0.22 * l, 0.85 * b, {210, 210, 200, 255});
    return;
  }
  at.dot(f.dst, 0.45 * l, 0.5 * b, {60, 30, 30, 255});
  // sin(5t) is positive for half of every 2π/5 ≈ 1.26 s, so the light is on for about 0.63 s at a
  // time.
  if (std::sin(seconds(f) * 5) > 0) f.dst.fillCircle(at.x, at.y, 2.4, palette::red);
}

void drawSub(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // Never shorter than 44 px, however far out the chart is zoomed.
  double d = std::max(0.5 * e.Len * f.c.z, 22.0), h = 0.3 * d;
  // In units of d forward and h to starboard: the bow at (1, 0), with a notch at (-0.76, 0)
  // between two tail lobes. Twelve points fill the 24 coordinates of xy.
  constexpr std::array<std::array<double, 2>, 12> kOutline = {{{1, 0},
                                                               {0.68, 0.62},
                                                               {0.32, 1},
                                                               {-0.62, 1},
                                                               {-1, 0.88},
                                                               {-1, 0.28},
                                                               {-0.76, 0},
                                                               {-1, -0.28},
                                                               {-1, -0.88},
                                                               {-0.62, -1},
                                                               {0.32, -1},
                                                               {0.68, -0.62}}};
  std::array<double, 24> xy;
  for (std::size_t i = 0; i < kOutline.size(); ++i) {
    auto [x, y] = at.at(kOutline[i][0] * d, kOutline[i][1] * h);
    xy[2 * i] = x, xy[2 * i + 1] = y;
  }
  fillPoly(f.dst, xy, {38, 88, 112, 255}, true);
  // A crosswise bar reaching 1.45 h either side, wider than the hull itself.
  at.quad(f.dst, 0.24 * d, 0.16 * d, 1.45 * h, {78, 156, 186, 255});
  at.quad(f.dst, -0.9 * d, 0.12 * d, 0.16 * h, {24, 62, 84, 255});
  // A heading line ahead of the bow, at least 6 pixels long.
  at.axisLine(f.dst, d, d + std::max(0.42 * d, 6.0), 1.5, {80, 220, 255, 140});
}

void drawTorpedo(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // Fixed pixel sizes, so torpedoes stay visible at any zoom. The wake runs from 3 to 22 pixels
  // aft.
  at.axisLine(f.dst, -3, -22, 3, {210, 230, 250, 90});
  Color c = e.Kind == sim::Kind::SCTorpedo ? Color{255, 140, 90, 255} : Color{255, 220, 120, 255};
  f.dst.fillCircle(at.x, at.y, 3, c);
}

void drawInboundTorpedo(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // Two rings half a second apart, each growing from 6 to 30 px in a second.
  pulseRings(f.dst, at.x, at.y, 2, 1, seconds(f), 6, 24, 230, kThreatRed);
  at.axisLine(f.dst, -3, -22, 3, {255, 150, 130, 110});
  // Larger than the own torpedoes' 3-pixel dot.
  f.dst.fillCircle(at.x, at.y, 4, kThreatRed);
}

void drawDecoy(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  constexpr Color kDecoyGreen{40, 230, 140, 255};
  diamond(f.dst, at.x, at.y, 1.6, kDecoyGreen);
  f.dst.fillCircle(at.x, at.y, 1.8, kDecoyGreen);
}

void drawMissile(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  f.dst.fillCircle(at.x, at.y, 2, {180, 220, 250, 140});
  // The climb grows over the first 3 s of Age; at Age 1.5 it is 13 pixels.
  double climb = 26 * std::min(1.0, e.Age / 3);
  f.dst.line(at.x, at.y, at.x, at.y - climb, 1, {220, 230, 250, 110}, true);
  // A copy, so the climb line still starts at the sea position while the body is drawn at the top
  // of it, keeping its heading.
  pose top = at;
  top.y -= climb;
  top.quad(f.dst, 0, 7, 1.8, {225, 235, 245, 255});
  top.dot(f.dst, 7, 1.8, palette::white);
}

void drawOTH(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  datalinkLine(f, e, at, {160, 140, 240, 70});
  at.axisLine(f.dst, -3, -16, 2, {150, 120, 220, 120});
  at.quad(f.dst, 0, 9, 2.2, {205, 155, 255, 255});
  at.dot(f.dst, 9, 2.2, {255, 230, 255, 180});
}

void drawTacNuke(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  strikeAimLine(f, e, at);
  datalinkLine(f, e, at, {255, 150, 90, 60});
  at.axisLine(f.dst, -3, -18, 2, {255, 140, 60, 120});
  at.quad(f.dst, 0, 10, 2.6, {255, 168, 70, 255});
  auto [nx, ny] = at.at(10);
  // Three dots 120° apart on a 3.2-pixel circle round the nose, the first lying straight ahead.
  for (int k = 0; k < 3; ++k) {
    double a = at.angle() + k * 2 * sim::kPi / 3;
    f.dst.fillCircle(nx + 3.2 * std::cos(a), ny + 3.2 * std::sin(a), 1.6, {255, 235, 90, 170});
  }
  f.dst.fillCircle(nx, ny, 1.8, {255, 255, 255, 170});
}

void drawICBM(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  strikeAimLine(f, e, at);
  // m ramps from 0 to 1 over the first 4 s of Age. At Age 2, m is 0.5: the trail reaches 37 pixels
  // aft and the plume's alpha is 145.
  double m = std::min(1.0, 0.25 * e.Age);
  at.axisLine(f.dst, -5, -(22 + 30 * m), 3, {220, 225, 235, 120});
  at.quad(f.dst, 0, 13, 3, {235, 240, 248, 255});
  at.dot(f.dst, 13, 3, {230, 60, 50, 255});
  auto [nx, ny] = at.at(13);
  auto [fx, fy] = at.at(21);
  // The plume rises from just above the nose toward a point 21 pixels ahead, lifting further and
  // fading as m grows.
  f.dst.line(nx, ny - 3, fx, fy - 3 - 14 * m, 1,
             {255, 200, 200, static_cast<std::uint8_t>(70 + 150 * (1 - m))}, true);
}

void drawInterceptor(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // The trail grows by 14 pixels a second from 8 and stops at 40, which it reaches near Age 2.3 s.
  at.axisLine(f.dst, -4, -std::min(40.0, 14 * e.Age + 8), 1.4, withAlpha(kInterceptorGold, 140));
  at.quad(f.dst, 0, 9, 1.6, kInterceptorGold);
}

void drawEnemyDrone(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  diamond(f.dst, at.x, at.y, 1.4, kDroneRed);
  // 0.18 radians per tick is 10.8 radians a second, about 1.7 turns.
  double a = f.tick * 0.18;
  f.dst.line(at.x, at.y, at.x + 8 * std::cos(a), at.y + 8 * std::sin(a), 1.2, kDroneRed, true);
}

// drawEntities also calls this instead of a dot when zoomed out, so the coverage ring and its
// label show at every scale.
void drawOverwatchNode(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  if (e.Coverage > 0) {
    double r = e.Coverage * f.c.z;
    f.dst.strokeCircle(at.x, at.y, r, 1, {90, 170, 200, 80});
    double ly = at.y - r - 11;
    // If the label would rise above the top of the view, it goes just below the node instead.
    if (ly < f.c.vy0 + 4) ly = at.y + 6;
    f.labels.place(f.dst, f.text, format("OW %.0fkm", e.Coverage / 1000), {160, 210, 225, 200},
                   at.x + 6, ly, 0.72);
  }
  // The arrow, pulse and name appear only while the world is networked.
  if (!f.w.Networked) return;
  double s = std::max(4.0, 0.5 * e.Len * f.c.z);
  // Tip, right foot, notch, left foot. The arrow always points up the screen, whatever the
  // heading.
  const std::array<double, 8> arrow = {at.x, at.y - s,       at.x + s, at.y + 0.7 * s,
                                       at.x, at.y + 0.2 * s, at.x - s, at.y + 0.7 * s};
  fillPoly(f.dst, arrow, kNodeBlue, true);
  pulseRings(f.dst, at.x, at.y, 2, 0.7, seconds(f), s, 14, 90, kNodeBlue);
  f.labels.place(f.dst, f.text, "OVERWATCH", kNodeBlue, at.x + s + 3, at.y - 6, 0.8);
}

void drawDC(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // Blinks red only once Fuse is below 3, on for half of each period of sin(12t).
  bool armed = e.Fuse < 3 && std::sin(seconds(f) * 12) > 0;
  f.dst.fillCircle(at.x, at.y, 3.2, armed ? Color{255, 40, 40, 230} : Color{120, 130, 140, 230});
  // The 50 m lethal and 100 m damage radii, once they are worth drawing.
  double o = 50 * f.c.z;
  if (o <= 3) return;
  // fuseLeft is 0 at Fuse 8 or more and 1 at Fuse 0, so the fill alpha climbs from 40 to 160; Fuse
  // 4 gives 100.
  double fuseLeft = 1 - sim::clamp(e.Fuse / 8, 0, 1);
  f.dst.fillCircle(at.x, at.y, o, {255, 70, 60, static_cast<std::uint8_t>(40 + 120 * fuseLeft)});
  f.dst.strokeCircleCoarse(at.x, at.y, o, 1, {255, 90, 70, 150});
  f.dst.strokeCircleCoarse(at.x, at.y, 2 * o, 1, {255, 90, 70, 70});
  // Numbers are drawn only when the 50 m radius exceeds 12 pixels, that is, above 0.24 pixels per
  // metre.
  if (o <= 12) return;
  f.labels.place(f.dst, f.text, "50", {255, 140, 120, 200}, at.x + o + 2, at.y - 6, 0.65);
  f.labels.place(f.dst, f.text, "100", {255, 140, 120, 140}, at.x + 2 * o + 2, at.y - 6, 0.65);
}

void drawDebris(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  // Wrecks fade over their 26 s on the chart.
  double life = 1 - e.Age / 26;
  f.dst.fillCircle(at.x, at.y, 6, withAlpha({140, 110, 80, 255}, std::trunc(180 * life)));
  // Adding the ID to the phase keeps wrecks from puffing in step.
  if (std::sin(e.ID + seconds(f) * 3) > 0.2)
    f.dst.fillCircle(at.x, at.y - 8, 3, withAlpha({70, 70, 75, 255}, std::trunc(150 * life)));
}

void drawMast(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  lineFromOwnBoat(f, at, {150, 205, 235, 110});
  if (f.w.RFActive)
    pulseRings(f.dst, at.x, at.y, 2, 0.8, seconds(f), 6 * f.c.z, 34 * f.c.z, 130, kNodeBlue);
  f.dst.fillCircle(at.x, at.y, 3.5, palette::cyan);
  f.dst.strokeCircle(at.x, at.y, 5.5, 1, palette::cyan);
  f.labels.place(f.dst, f.text, "MAST", palette::cyan, at.x + 6, at.y - 6, 0.8);
}

void drawTowedArray(const chartFrame& f, const sim::Entity& e) {
  const pose at(f.c, e);
  lineFromOwnBoat(f, at, {90, 150, 190, 85});
  if (f.w.RFActive)
    pulseRings(f.dst, at.x, at.y, 1, 0.6, seconds(f), 4 * f.c.z, 20 * f.c.z, 80,
               {110, 200, 235, 255});
  f.dst.fillCircle(at.x, at.y, 2.5, palette::cyan);
  f.labels.place(f.dst, f.text, "TOW", palette::cyan, at.x + 5, at.y - 5, 0.8);
}

void drawWorldDot(const chartFrame& f, const sim::Entity& e) {
  f.dst.fillCircle(f.c.px(e.Pos.X), f.c.py(e.Pos.Y), 2.5, dotColour(e));
}

// Kinds not listed draw nothing.
void drawSymbol(const chartFrame& f, const sim::Entity& e) {
  switch (e.Kind) {
    case sim::Kind::Player:
      drawSub(f, e);
      break;
    case sim::Kind::Merchant:
    case sim::Kind::Corvette: {
      hullColours h = hullColoursOf(e);
      drawShip(f, e, h.fill, h.warship, h.deck);
      break;
    }
    case sim::Kind::Torpedo:
    case sim::Kind::SCTorpedo:
      drawTorpedo(f, e);
      break;
    case sim::Kind::Inbound:
      drawInboundTorpedo(f, e);
      break;
    case sim::Kind::Storm:
      drawMissile(f, e);
      break;
    case sim::Kind::DepthCharge:
      drawDC(f, e);
      break;
    case sim::Kind::Debris:
      drawDebris(f, e);
      break;
    case sim::Kind::Decoy:
      drawDecoy(f, e);
      break;
    case sim::Kind::Mast:
      drawMast(f, e);
      break;
    case sim::Kind::Overwatch:
      drawOverwatchNode(f, e);
      break;
    case sim::Kind::OTH:
      drawOTH(f, e);
      break;
    case sim::Kind::TacNuke:
      drawTacNuke(f, e);
      break;
    case sim::Kind::ICBM:
      drawICBM(f, e);
      break;
    case sim::Kind::Array:
      drawTowedArray(f, e);
      break;
    case sim::Kind::Drone:
      drawEnemyDrone(f, e);
      break;
    case sim::Kind::Interceptor:
      drawInterceptor(f, e);
      break;
    default:
      break;
  }
}

// The colour and text come from the contact, so the label shows what the own side believes, not
// the entity's true kind.
void plotHullLabel(const chartFrame& f, const sim::Entity& e, const sim::Contact* c) {
  if (!c || !sim::IsHull(e.Kind)) return;
  Color col = c->Friendly                      ? kFriendlyHull
              : c->Civilian()                  ? palette::amber
              : c->Kind == sim::Kind::Corvette ? Color{255, 96, 84, 255}
                                               : Color{170, 180, 192, 255};
  f.labels.place(f.dst, f.text, c->PlotLabel(), col, f.c.px(e.Pos.X) + 8, f.c.py(e.Pos.Y) - 16,
                 0.72);
}

void drawBlindContact(const chartFrame& f, const sim::Contact& c) {
  sim::Entity ghost;
  ghost.Pos = c.Pos;
  // The heading comes from the estimated velocity when its length exceeds 0.05; otherwise it
  // defaults to 0.
  ghost.Heading = c.Vel.Len() > 0.05 ? std::atan2(c.Vel.Y, c.Vel.X) : 0;
  // A fixed length stands in for the estimate: 95 for corvettes, 180 for any other hull.
  ghost.Len = c.Kind == sim::Kind::Corvette ? 95 : 180;
  Color fill{150, 160, 170, 120}, deck{95, 105, 115, 100}, label{170, 180, 192, 210};
  if (c.Friendly) {
    fill = {90, 185, 240, 120}, deck = {55, 120, 170, 100}, label = {90, 185, 240, 220};
  } else if (c.Civilian()) {
    fill = {255, 180, 46, 130}, deck = {176, 110, 28, 110}, label = palette::amber;
  } else if (c.Kind == sim::Kind::Corvette) {
    fill = {175, 95, 95, 130}, deck = {110, 50, 50, 110}, label = {255, 120, 110, 220};
  }
  // Every estimate that is not friendly or neutral is shown as a warship.
  drawShip(f, ghost, fill, !c.Friendly && !c.Civilian(), deck);
  double x = f.c.px(c.Pos.X), y = f.c.py(c.Pos.Y), half = 0.5 * ghost.Len * f.c.z;
  // The name sits 12 pixels above the ghost's bow-to-stern half length.
  if (!c.PlotLabel().empty())
    f.labels.place(f.dst, f.text, c.PlotLabel(), label, x + 8, y - half - 12, 0.75);
  // The uncertainty grows from 120 m to 1070 m as the estimate ages.
  dashedCircle(f.dst, {130, 200, 235, 150}, x, y, ((1 - c.BlindQ) * 950 + 120) * f.c.z, 1);
  // Placed below the ghost, at the opposite side from the name.
  f.labels.place(f.dst, f.text, "EST", {160, 205, 235, 210}, x - 9, y + half + 2, 0.85);
}

void drawOwnRose(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
                 LabelBoard& labels) {
  // drawChartOverlays calls this only in the tactical view, and only while symbols rather than
  // dots are drawn.
  if (!w.Player) return;
  double x = c.px(w.Player->Pos.X), y = c.py(w.Player->Pos.Y);
  for (double km : {5.0, 15.0}) {
    double r = km * 1000 * c.z;
    dst.strokeCircle(x, y, r, 1, {80, 170, 200, 55});
    // Ring labels appear only when the ring's radius exceeds 18 pixels.
    if (r > 18)
      labels.place(dst, text, format("%.0fkm", km), {150, 205, 220, 170}, x + 4, y - r - 11, 0.7);
  }
  constexpr Color kTick{140, 210, 230, 160};
  for (int k = 0; k < 8; ++k) {
    // Ticks every 45°, running anticlockwise on screen from the right. Even k, along the screen
    // axes, reach 32 pixels; the diagonals reach 26.
    double a = -k * sim::kPi / 4, outer = k % 2 == 0 ? 32 : 26;
    dst.line(x + 16 * std::cos(a), y + 16 * std::sin(a), x + outer * std::cos(a),
             y + outer * std::sin(a), 1, kTick, true);
  }
  labels.place(dst, text, "N", kTick, x - 3, y - 44, 0.8);
}

}  // namespace game
