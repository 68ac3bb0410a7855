// The combat readouts: the fight strip, the target brackets, the weapons
// caption and in-flight summary, the threat warnings, the key-hint bar and the
// keel-clearance alarm.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/fire_guard.h"
#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/routeview.h"
#include "game/view.h"
#include "sim/defense.h"
#include "sim/network.h"
#include "sim/seafloor.h"
#include "sim/wcamera.h"

namespace game {

namespace {
// Charges nearer than this count as a threat to the boat, metres; a fuse
// shorter than kImpactS is an impact warning.
constexpr double kChargeWarnM = 1200, kImpactS = 4;
// The threat rows over the chart stack this far apart, pixels.
constexpr double kThreatRowStep = 26;
// Posture-line length limit, in runes, handed to cutRunes.
constexpr std::size_t kPostureLimit = 46;
// The strip's right edge and the crush warning's text scale.
constexpr double kStripRight = 1032, kCrushScale = 1.05;
// The in-flight summary's scale, and the width it may take on the chart.
constexpr double kInFlightScale = 1.05, kInFlightRoom = kChartW - 16;
// RF-exposure thresholds for the posture word: 0.5 or more reads LIT, above 0.2 reads BUILDING.
constexpr double kExposureFixed = 0.5, kExposureBuilding = 0.2;
constexpr platform::Color kStripFill{4, 12, 20, 235};
constexpr platform::Color kBottomBarFill{6, 16, 28, 240};
constexpr platform::Color kAlarmFlash{255, 40, 40, 255};
constexpr platform::Color kKeelCaution{255, 180, 40, 255};
constexpr platform::Color kKeelDanger{255, 50, 40, 255};
constexpr platform::Color kKeelBox{30, 6, 4, 210};
constexpr platform::Color kRangeRing{64, 224, 255, 55};
constexpr platform::Color kKeelWarm{255, 120, 60, 255};
constexpr std::string_view kKeyHint =
    "W THROTTLE AHEAD · X ASTERN · S ALL STOP · A/D RUDDER · ↑/↓ BALLAST · SPACE FIRE · E DECOY · "
    "1–7 WEAPON · TAB TARGET · F PING · C MAST · K FLEET · V VIEW · +/- ZOOM · M MUTE · ESC PAUSE "
    "· "
    "H HELP";

// The alpha is clamped to 0..255 before the narrowing cast, so 300 becomes 255 instead of
// wrapping.
platform::Color withAlpha(platform::Color c, double a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0.0, 255.0));
  return c;
}

// Range in kilometres from the own boat; 0 when there is no player.
double kmTo(const sim::World& w, sim::Vec2 p) {
  return w.Player ? sim::Dist(w.Player->Pos, p) / 1000 : 0;
}

// Compass bearing from the own boat to a point, degrees.
double bearingTo(const sim::World& w, sim::Vec2 p) {
  // Without a player the bearing reads 0.
  return w.Player ? game::bearingTo(w.Player->Pos, p) : 0;
}

// An ICBM is always named ICBM; any other strike uses the caller's word.
std::string_view strikeName(const sim::Entity& e, std::string_view other) {
  return e.Kind == sim::Kind::ICBM ? "ICBM" : other;
}

// Near crush depth, a band of the warning colour at the strip's right end
// says how deep the boat is as a share of it.
void drawCrushWarning(platform::Image& dst, const Text& text, double depth) {
  CrushBand band = crushBand(depth);
  if (band == CrushBand::Clear) return;
  platform::Color c = crushColour(band);
  // Depth as a whole percentage of crush depth, floored, so 99.9 % reads 99.
  int share = static_cast<int>(std::floor(100 * depth / sim::kCrushDepth));
  std::string msg = band == CrushBand::Danger ? format("CRUSH DEPTH %d%% — RISE", share)
                                              : format("NEAR CRUSH DEPTH %d%%", share);
  // The plate is sized to the message plus 8 px each side and right-aligned 4 px inside the
  // strip's edge.
  double w = text.width(msg, kCrushScale) + 16, x = kStripRight - 4 - w;
  dst.fillRect(x, 33, w, 28, crushBandFill(band));
  dst.strokeRect(x, 33, w, 28, 1, c);
  text.top(dst, msg, c, x + 8, 40, kCrushScale);
}

}  // namespace

// Counts live depth charges within kChargeWarnM of the boat and keeps the shortest fuse among
// them.
dcThreat nearCharges(const sim::World& w) {
  dcThreat t;
  if (!w.Player) return t;
  for (const sim::Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != sim::Kind::DepthCharge) continue;
    if (sim::Dist(e->Pos, w.Player->Pos) > kChargeWarnM) continue;
    // The first charge seeds the fuse, so fuse means something only when n > 0.
    t.fuse = t.n == 0 ? e->Fuse : std::min(t.fuse, e->Fuse);
    ++t.n;
  }
  return t;
}

// Squeezes a fire-check text into a short headline word. Prefixes are tested first, then
// substrings in the order written, and the first match wins: a text holding both DATALINK and km
// reads LINK. Anything unmatched reads HOLD.
std::string_view solutionWord(bool ready, std::string_view t) {
  if (ready) return "FREE";
  if (t.size() > 5) {
    if (t.starts_with("RELOAD")) return "RELOAD";
    if (t.starts_with("NO AMMO")) return "AMMO";
    if (t.starts_with("NO TARGET")) return "NOTGT";
    if (t.starts_with("OFF BEARING")) return "BRG";
    if (t.starts_with("ALIGN HEADING")) return "ALIGN";
    if (t.starts_with("SURFACE TO 15 M")) return "DEPTH";
  }
  auto has = [&](std::string_view s) { return t.find(s) != std::string_view::npos; };
  if (has("DATALINK") || has("MAST")) return "LINK";
  if (has("km")) return "RANGE";
  if (t == "NO INBOUND") return "NOINB";
  if (has("TASK")) return "TASK";
  if (has("DESTROYED")) return "DONE";
  if (has("CONTACT") || has("SOLUTION")) return "SOLN";
  if (t == "CIVILIAN") return "CIVIL";
  if (t == "BLUE FORCE") return "BLUE";
  return "HOLD";
}

// The interceptor and SLBM slots report their own targets. The tactical-nuke slot reports the
// aimed base when there is one; every other case reports the selected contact's range.
std::string fightTarget(const sim::World& w) {
  switch (w.SelWeapon) {
    case sim::kSlotInterceptor: {
      const sim::Entity* in = w.NearestInbound();
      return in ? format("%.1fkm", kmTo(w, in->Pos)) : "NO INB";
    }
    case sim::kSlotSLBM:
      // Without an armed ICBM the SLBM slot has no task to range.
      return w.ICBMArmed ? format("%.0fkm", kmTo(w, sim::icbmAimPoint(w))) : "NO TASK";
    default:
      break;
  }
  if (const sim::Base* b = aimedBase(w); w.SelWeapon == sim::kSlotTacNuke && b)
    return format("%.1fkm", kmTo(w, b->Pos));
  const sim::Contact* c = selectedContact(w);
  return c ? rangeText(c->Range) : "NO TGT";
}

std::string fightInbound(const sim::World& w) {
  if (dcThreat dc = nearCharges(w); dc.n > 0) return format("DC x%d  T-%.1fs", dc.n, dc.fuse);
  if (const sim::Entity* t = sim::NearestIncomingTorpedo(w))
    return format("TORP %.1fkm %03.0f°", kmTo(w, t->Pos), bearingTo(w, t->Pos));
  if (const sim::Entity* in = w.NearestInbound())
    return format("%s %.1fkm", std::string(strikeName(*in, "TAC")).c_str(), kmTo(w, in->Pos));
  return "CLEAR";
}

caption fightHeadline(const sim::World& w, const sim::FireCheck& fc) {
  // The slot is clamped into the weapon table, so an out-of-range SelWeapon reads the nearest end
  // entry.
  std::string shortName(
      sim::WeaponTable()[std::clamp(w.SelWeapon, 0, sim::kWeaponSlots - 1)].Short);
  const std::string target = fightTarget(w);
  const std::string_view word = solutionWord(fc.Ready, fc.Text());
  // "NO TGT" already says why the weapon holds: its word would only repeat it.
  std::string squeezed = target;
  // Spaces are removed before the match, so "NO TGT" contains the word "NOTGT" and the word is
  // left off.
  std::erase(squeezed, ' ');
  if (squeezed.find(word) != std::string::npos)
    return captionf("%s  %s", shortName.c_str(), target.c_str());
  return captionf("%s  %s  %.*s", shortName.c_str(), target.c_str(), static_cast<int>(word.size()),
                  word.data());
}

namespace {

// The strip's second line: the posture word, then what is coming at the boat
// or why the weapon holds.
void drawPostureLine(platform::Image& dst, const Text& text, const sim::World& w,
                     const sim::FireCheck& fc) {
  std::string_view refusal = fc.Text();
  // The first match wins: RF exposure outranks the datalink, which outranks pinging or a nonzero
  // reactor mode. Only a boat doing none of these reads QUIET. The Player dereference relies on
  // drawFightStrip's check.
  auto [word, col] = w.RFExposure >= kExposureFixed     ? std::pair{"LIT", palette::red}
                     : w.RFExposure > kExposureBuilding ? std::pair{"BUILDING", palette::amber}
                     : w.Networked                      ? std::pair{"LINKED", palette::cyan}
                     : w.pinging() || w.Player->ReactorMode != 0
                         ? std::pair{"LISTEN", palette::amber}
                         : std::pair{"QUIET", palette::green};
  // A ready weapon, or one with no reason given, shows the inbound threat; otherwise the refusal
  // replaces it.
  caption line =
      fc.Ready || refusal.empty()
          ? captionf("POSTURE %s    %s", word, fightInbound(w).c_str())
          : captionf("POSTURE %s  %.*s", word, static_cast<int>(refusal.size()), refusal.data());
  // Lines longer than kPostureLimit runes are cut before drawing.
  text.topCut(dst, cutRunes(line, kPostureLimit, kPostureLimit - 1), line, col, 256, 47, 0.95);
}

}  // namespace

void drawFightStrip(platform::Image& dst, const Text& text, const sim::World& w,
                    bool confirmAwaited) {
  // Nothing is drawn without a player.
  if (!w.Player) return;
  dst.fillRect(248, 30, 784, 34, kStripFill);
  dst.strokeRect(248, 30, 784, 34, 1, palette::panelEdge);
  // The pilot-adjusted fire check, the same one the launch arc and weapons-status lines use, so
  // their colours agree.
  sim::FireCheck fc = displayedFireSolution(w);
  text.top(dst, fightHeadline(w, fc), fc.Ready ? palette::green : palette::amber, 256, 33, 1.05);
  // A shot held back says so in place of the posture: it is what the next
  // press of the fire key will do.
  if (confirmAwaited)
    text.top(dst, kNeutralInPathWarning, palette::red, 256, 47, 0.95);
  else
    drawPostureLine(dst, text, w, fc);
  drawCrushWarning(dst, text, w.Player->Depth);
}

namespace {

// The designated contact the brackets frame: none while the strike slot aims
// at a base, or for a contact neither held nor estimated.
const sim::Contact* bracketedContact(const sim::World& w) {
  // While the strike slot aims at a base, the brackets frame nothing, so no contact competes with
  // the base.
  if (w.SelWeapon == sim::kSlotTacNuke && aimedBase(w)) return nullptr;
  const sim::Contact* c = selectedContact(w);
  return c && (sim::Visible(w, c) || sim::Blind(w, c)) ? c : nullptr;
}

}  // namespace

void drawTargetLock(platform::Image& dst, const Game& g, const sim::World& w) {
  const sim::Contact* c = bracketedContact(w);
  if (!c) return;
  double x = g.chart.cam.px(c->Pos.X), y = g.chart.cam.py(c->Pos.Y);
  double ring = c->Range * g.chart.cam.z;
  // The ring is drawn only when its on-screen radius is between 16 and 1200 px.
  if (ring > 16 && ring < 1200) dst.strokeCircle(x, y, ring, 1, kRangeRing);
  // The brackets alternate green and cyan, flipping about every 31 ticks, since sin(6·tick/60) has
  // a period of about 63 ticks.
  platform::Color col = std::sin(g.tick / 60.0 * 6) > 0 ? palette::green : palette::cyan;
  constexpr double kOut = 13, kArm = 9;
  // Four corners, each an L of two kArm-long arms drawn inward from a point kOut px off the
  // contact in x and y.
  for (double sx : {-1.0, 1.0}) {
    for (double sy : {-1.0, 1.0}) {
      double cx = x + sx * kOut, cy = y + sy * kOut;
      dst.line(cx, cy, cx - sx * kArm, cy, 1.6, col, true);
      dst.line(cx, cy, cx, cy - sy * kArm, 1.6, col, true);
    }
  }
  if (std::optional<chartReadout> range = lockRangeReadout(g, w)) {
    // The range label takes the brackets' blinking colour in place of its default green.
    range->col = col;
    drawReadout(dst, g.text, *range);
  }
}

// Nothing is returned when the label would leave the camera's view box, so holdChartReadouts
// reserves no space for an unseen label.
std::optional<chartReadout> lockRangeReadout(const Game& g, const sim::World& w) {
  const sim::Contact* c = bracketedContact(w);
  if (!c) return std::nullopt;
  // Below the right bracket, clear of the class label the chart sets above it.
  chartReadout r{.text = format("%4.0fm", c->Range),
                 .col = palette::green,
                 .x = g.chart.cam.px(c->Pos.X) + 17,
                 .y = g.chart.cam.py(c->Pos.Y) + 4,
                 .scale = 0.85,
                 .plate = false};
  if (!inside(g.chart.cam.viewBox(), readoutBox(g.text, r))) return std::nullopt;
  return r;
}

void drawLaunchArc(platform::Image& dst, const Game& g, const sim::World& w) {
  const double rangeM = sim::WeaponRange(w.SelWeapon);
  // Weapons with an infinite range draw no arc.
  if (!w.Player || !std::isfinite(rangeM)) return;
  const sim::Entity& own = *w.Player;
  const cam& c = g.chart.cam;
  // The edges start clear of the boat's own symbol.
  constexpr double kClearPx = 14;
  const double x = c.px(own.Pos.X), y = c.py(own.Pos.Y), r = rangeM * c.z;
  // Skipped when the range circle is under twice the clearance, where the wedge edges would start
  // outside the arc.
  if (r < 2 * kClearPx) return;
  // An outline only: the contacts inside keep their colours.
  const platform::Color col = displayedFireSolution(w).Ready ? palette::green : palette::amber;
  const platform::Color edge{col.r, col.g, col.b, 150};
  const double half = sim::WeaponArc(w.SelWeapon);
  // A half-arc of zero or less means any bearing and is drawn as a full circle.
  if (half <= 0) {
    dst.strokeCircle(x, y, r, 1, edge);
    return;
  }
  // The wedge either side of the bow, out to the range: one edge out, the
  // arc, the other edge back in. Screen y runs south.
  constexpr int kArcSteps = 24;
  const double lo = own.Heading - half, hi = own.Heading + half;
  // Holds the start point, kArcSteps + 1 arc points and the end point, two doubles each: 2 × 27 =
  // 54 values. The start fills slots 0–1, arc point i fills 2i+2 and 2i+3, and the end fills the
  // last two.
  std::array<double, 2 * (kArcSteps + 3)> outline{x + kClearPx * std::cos(lo),
                                                  y - kClearPx * std::sin(lo)};
  for (int i = 0; i <= kArcSteps; ++i) {
    double a = lo + (hi - lo) * i / kArcSteps;
    outline[2 * i + 2] = x + r * std::cos(a);
    outline[2 * i + 3] = y - r * std::sin(a);
  }
  outline[outline.size() - 2] = x + kClearPx * std::cos(hi);
  outline.back() = y - kClearPx * std::sin(hi);
  dst.polyline(outline, 1, edge, true);
}

std::string inFlightLine(std::span<const sim::OwnWeaponFlight> groups) {
  if (groups.empty()) return "";
  std::string line = "IN FLIGHT: ";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const sim::OwnWeaponFlight& g = groups[i];
    if (i > 0) line += "  ·  ";
    std::string name(g.Name);
    // Searching groups show no time. The others show their ETA rounded up and floored at 0, so 2.1
    // s reads 3s.
    line += g.Searching ? format("%s ×%d SEARCHING", name.c_str(), g.N)
                        : format("%s ×%d %ds", name.c_str(), g.N,
                                 std::max(0, static_cast<int>(std::ceil(g.EtaS))));
  }
  return line;
}

namespace {

// A readout centred on the chart's middle, without a plate: the big captions
// leave the sea and its symbols showing round their letters.
chartReadout centredOnChart(const Text& text, std::string s, platform::Color c, double y,
                            double scale) {
  // Centred on the chart's middle using the text's measured width at this scale.
  const double x = kChartX + kChartW / 2 - text.width(s, scale) / 2;
  return {std::move(s), c, x, y, scale, false};
}

}  // namespace

std::vector<chartReadout> weaponsStatusReadouts(const Game& g, const sim::World& w) {
  const Text& text = g.text;
  const double bottom = kChartY + kChartH;
  std::vector<chartReadout> lines;
  sim::FireCheck fc = displayedFireSolution(w);
  if (fc.Ready) {
    // The line dims for the part of each cycle where the sine falls below -0.6; the hold line uses
    // its own slower rhythm.
    bool dimmed = std::sin(g.tick / 60.0 * 5) < -0.6;
    lines.push_back(centredOnChart(text, ">> WEAPONS FREE <<",
                                   dimmed ? platform::Color{30, 150, 90, 255} : palette::green,
                                   bottom - 78, 2));
  } else {
    bool dimmed = std::sin(g.tick / 60.0 * 4) < -0.7;
    lines.push_back(centredOnChart(text, "HOLD - " + std::string(fc.Text()),
                                   dimmed ? platform::Color{150, 105, 28, 255} : palette::amber,
                                   bottom - 78, 1.7));
  }
  // The in-flight groups come from the HUD's flight scratch; with none, only the status line is
  // returned.
  std::string line = inFlightLine(g.hud.flightScratch.Groups);
  if (line.empty()) return lines;
  // A long list of weapon types shrinks to keep inside the chart.
  const double scale = fittedScale(text, line, kInFlightScale, kInFlightRoom);
  lines.push_back(centredOnChart(text, std::move(line), palette::white, bottom - 52, scale));
  return lines;
}

void Hud::drawWeaponsStatus(platform::Image& dst, const Game& g, const sim::World& w) const {
  for (const chartReadout& r : weaponsStatusReadouts(g, w)) drawReadout(dst, g.text, r);
}

std::string torpedoThreatText(const sim::World& w, const sim::Entity& torpedo) {
  std::string answer =
      w.Decoys > 0 ? format("DECOY [%c]", keyLetter(kDecoyKey)) : std::string("RACK EMPTY — EVADE");
  return format("!! TORPEDO %.1f KM %03.0f° — %s", kmTo(w, torpedo.Pos), bearingTo(w, torpedo.Pos),
                answer.c_str());
}

std::vector<chartReadout> dcThreatReadouts(const Game& g, const sim::World& w) {
  const Text& text = g.text;
  double y = kChartY + 40;
  std::vector<chartReadout> lines;
  // The weapons about to strike the boat flash red.
  const platform::Color strikeRed =
      std::sin(g.tick / 60.0 * 8) < -0.4 ? platform::Color{150, 30, 30, 255} : palette::red;
  if (dcThreat dc = nearCharges(w); dc.n > 0) {
    // Charges whose shortest fuse is under kImpactS seconds get the red impact warning; others get
    // an amber count.
    if (dc.fuse < kImpactS) {
      lines.push_back(centredOnChart(
          text, format("!! INBOUND DC x%d - IMPACT T-%.1fs", dc.n, dc.fuse), strikeRed, y, 1.8));
    } else {
      lines.push_back(
          centredOnChart(text, format("DEPTH CHARGES x%d IN WATER", dc.n), palette::amber, y, 1.4));
    }
    // Each row shown pushes the next one kThreatRowStep down; an absent row takes no space.
    y += kThreatRowStep;
  }
  if (const sim::Entity* t = sim::NearestIncomingTorpedo(w)) {
    lines.push_back(centredOnChart(text, torpedoThreatText(w, *t), strikeRed, y, 1.6));
    y += kThreatRowStep;
  }
  if (const sim::Entity* in = w.NearestInbound()) {
    lines.push_back(
        centredOnChart(text,
                       format("!! INBOUND %s  %.1fkm",
                              std::string(strikeName(*in, "TAC NUKE")).c_str(), kmTo(w, in->Pos)),
                       palette::amber, y, 1.6));
  }
  return lines;
}

void drawDCThreat(platform::Image& dst, const Game& g, const sim::World& w) {
  for (const chartReadout& r : dcThreatReadouts(g, w)) drawReadout(dst, g.text, r);
}

// Pads the text box 3 px across and 1 px down. holdChartReadouts reserves this same box, so a
// plate covers exactly the space held.
platform::Box readoutBox(const Text& t, const chartReadout& r) {
  constexpr double kMarginX = 3, kMarginY = 1;
  platform::Box b = textBox(t, r.text, r.x, r.y, r.scale);
  return {b.x0 - kMarginX, b.y0 - kMarginY, b.x1 + kMarginX, b.y1 + kMarginY};
}

void drawReadout(platform::Image& dst, const Text& t, const chartReadout& r) {
  // Readouts built with plate false, such as the big centred captions, draw their letters straight
  // onto the chart.
  if (r.plate) {
    const platform::Box b = readoutBox(t, r);
    dst.fillRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, palette::plate);
  }
  t.top(dst, r.text, r.col, r.x, r.y, r.scale);
}

bool combatReadoutsShown(const Game& g, const sim::World& w) {
  // Combat readouts need a view that shows the chart and is not the route view, a running phase
  // and no card up.
  return viewEntry(g.viewMode).showsChart && g.viewMode != kViewRoute &&
         w.Phase == sim::Phase::Running && !g.cardUp();
}

// Takes the box of each chart readout that applies this frame, so labels placed on the board
// afterwards keep clear of them. The combat readouts are held only when combatReadoutsShown holds.
void holdChartReadouts(LabelBoard& board, const Game& g, const sim::World& w) {
  auto hold = [&](const chartReadout& r) { board.take(readoutBox(g.text, r)); };
  hold(zoomReadout(g));
  for (const chartReadout& r : paceReadouts(g, w)) hold(r);
  for (const chartReadout& r : navReadouts(g, w)) hold(r);
  if (std::optional<chartReadout> cpa = cpaReadout(g, w)) hold(*cpa);
  if (g.viewMode == kViewRoute) board.take(routeHelpBox());
  if (!combatReadoutsShown(g, w)) return;
  if (std::optional<chartReadout> range = lockRangeReadout(g, w)) hold(*range);
  for (const chartReadout& r : weaponsStatusReadouts(g, w)) hold(r);
  for (const chartReadout& r : dcThreatReadouts(g, w)) hold(r);
}

namespace {

void drawBottomAlarm(platform::Image& dst, const Game& g, const struct sim::BottomStatus& s) {
  // Level 0 or below draws nothing; level 1 draws thin bars at the view's top and bottom; level 2
  // and up draw a full frame and a message.
  if (s.Level <= 0) return;
  bool on = std::sin(g.tick / 60.0 * 10) > 0;
  if (s.Level == 1) {
    platform::Color c = withAlpha(kKeelCaution, on ? 70 : 40);
    dst.fillRect(248, 64, 784, 3, c);
    dst.fillRect(248, 771, 784, 3, c);
    return;
  }
  platform::Color frame = withAlpha(kKeelDanger, on ? 78 : 46);
  dst.fillRect(248, 64, 784, 8, frame);
  dst.fillRect(248, 766, 784, 8, frame);
  dst.fillRect(248, 64, 8, 710, frame);
  dst.fillRect(1024, 64, 8, 710, frame);
  std::string_view msg;
  platform::Color c = kKeelWarm;
  if (s.Level >= 3) {
    // At level 3 or more the message blinks with the frame, skipped on the off half of each flash.
    if (!on) return;
    msg = "▲ GROUND CONTACT — RISE", c = {255, 80, 60, 255};
  } else if (s.LandAhead) {
    msg = "SHORE AHEAD — GROUNDING RISK", c = palette::red;
  } else if (s.MinAhead >= 12 || s.Keel < 12) {
    msg = "BOTTOM — CLOSE TO SEAFLOOR";
  } else {
    msg = "SHOAL AHEAD — RISE";
  }
  // The box allows 11 px per msg.size() unit plus 24 px; the text is centred on x = 640 by half of
  // that, 5.5 px per unit.
  double n = static_cast<double>(msg.size()), w = 11 * n + 24;
  dst.fillRect(640 - w / 2, 177.6, w, 26, kKeelBox);
  dst.strokeRect(640 - w / 2, 177.6, w, 26, 1.5, c);
  g.text.top(dst, msg, c, 640 - 5.5 * n, 183.6, 1.5);
  std::string ukc = format("UKC %4.0f M", s.Keel);
  // The shoal bearing is appended only when MinAhead is under 400.
  if (s.MinAhead < 400) ukc += format("   SHOAL %+3.0f°", s.AheadRel);
  g.text.top(dst, ukc, c, 640 - 3.2 * static_cast<double>(ukc.size()), 207.6, 1.0);
}

}  // namespace

void drawBottomBar(platform::Image& dst, const Game& g, const struct sim::BottomStatus& status) {
  {
    // The bar's Region object lives only in this block, so it ends before the alarm flash and the
    // view region begin.
    platform::Region bar(dst, "key-hint bar", 0, kKeyBarY, kScreenW, kScreenH - kKeyBarY);
    dst.fillRect(0, kKeyBarY, kScreenW, kScreenH - kKeyBarY, kBottomBarFill);
    g.text.top(dst, kKeyHint, palette::dim, 10, 779, 1.0);
  }
  // The alarm flashes the top and bottom screen edges on the sine's positive half; its alpha grows
  // with feedback.alarm up to 40.
  if (g.feedback.alarm > 0 && std::sin(g.tick / 60.0 * 10) > 0) {
    platform::Color flash = withAlpha(kAlarmFlash, 40 * std::min(1.0, g.feedback.alarm));
    dst.fillRect(0, 0, kScreenW, 6, flash);
    dst.fillRect(0, 794, kScreenW, 6, flash);
  }
  // The view region stays in scope while the keel alarm is drawn.
  platform::Region view(dst, "view", kViewX, kViewY, kViewW, kViewH);
  drawBottomAlarm(dst, g, status);
}

}  // namespace game
