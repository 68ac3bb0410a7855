// The periscope capture: the boat at a stand-off station with a clear line of
// sight on the convoy and, where one exists, a coast behind it; the glass
// raised and every ship held in the picture.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/capture_rigs.h"
#include "game/format.h"
#include "game/game.h"
#include "sim/fire.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"

namespace game {

namespace {

constexpr double kDeg = sim::kPi / 180;
// Stations ring the convoy at this distance, metres, every 22.5 degrees.
constexpr double kStandOffM = 2600;
constexpr int kStations = 16;
// A backdrop is a coast this far behind the ships, metres, seen within this
// many degrees of the convoy (sampled every 8).
constexpr double kBackdropNearM = 2800, kBackdropFarM = 33500;
constexpr int kSightSweepDeg = 60, kSightStepDeg = 8;
constexpr double kGlassDepthM = 8;
// The land the faceland capture turns to: nearest within the glass's range,
// sampled every 2 degrees, from a station this close to a coast.
constexpr int kFaceLandStepDeg = 2;
constexpr double kFaceLandCoastM = 500;

sim::Vec2 convoyCentroid(const sim::World& w) {
  double lon = 0, lat = 0;
  int n = 0;
  for (const sim::Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != sim::Kind::Merchant) continue;
    lon += e->Pos.X;
    lat += e->Pos.Y;
    ++n;
  }
  return n ? sim::Vec2{lon / n, lat / n} : w.Player->Pos;
}

// Metres to the first land along the mathematical direction, or maxRange.
double firstLand(const sim::World& w, sim::Vec2 from, double dir, double maxRange) {
  return sim::RayLandRange(w.Terrain, from.X, from.Y, std::cos(dir), std::sin(dir), maxRange);
}

bool clearStation(const sim::World& w, sim::Vec2 station, sim::Vec2 centroid) {
  return !sim::IsLandAt(w, station) &&
         firstLand(w, station, sim::Aim(station, centroid), kStandOffM) >= kStandOffM;
}

bool hasBackdrop(const sim::World& w, sim::Vec2 station, sim::Vec2 centroid) {
  const double toConvoy = sim::Aim(station, centroid);
  for (int off = -kSightSweepDeg; off <= kSightSweepDeg; off += kSightStepDeg) {
    double r = firstLand(w, station, toConvoy + off * kDeg, kBackdropFarM + 1);
    if (r >= kBackdropNearM && r <= kBackdropFarM) return true;
  }
  return false;
}

// The first clear station with a coast behind the convoy, else the first
// clear one; nothing without terrain or a clear station.
std::optional<sim::Vec2> periscopeStation(const sim::World& w, sim::Vec2 centroid) {
  if (!w.Terrain) return std::nullopt;
  std::optional<sim::Vec2> firstClear;
  for (int k = 0; k < kStations; ++k) {
    double a = k * 2 * sim::kPi / kStations;
    sim::Vec2 s = sim::Shift(centroid, kStandOffM * std::cos(a), kStandOffM * std::sin(a));
    if (!clearStation(w, s, centroid)) continue;
    if (hasBackdrop(w, s, centroid)) return s;
    if (!firstClear) firstClear = s;
  }
  return firstClear;
}

// At periscope depth, clear water under the boat and ahead: no bottom warning.
bool clearUnderTheGlass(const sim::World& w) {
  return sim::BottomStatus(w).Level == 0;
}

// The nearest land's bearing relative to the bow within the glass's range;
// nothing when the sea is open all round.
std::optional<double> nearestLandOffset(const sim::World& w) {
  const sim::Entity& own = *w.Player;
  std::optional<double> best;
  double bestRange = kPeriVisM;
  for (int deg = 0; deg < 360; deg += kFaceLandStepDeg) {
    double r = firstLand(w, own.Pos, own.Heading + deg * kDeg, kPeriVisM);
    if (r >= bestRange) continue;
    bestRange = r;
    best = wrapPI(deg * kDeg);
  }
  return best;
}

void raiseGlassAt(sim::World& w, sim::Vec2 station, sim::Vec2 centroid) {
  sim::Entity& own = *w.Player;
  own.Pos = station;
  own.Heading = sim::Aim(station, centroid);
  own.Depth = kGlassDepthM;
  own.Speed = 0;
  own.VDepth = 0;
  sim::setCourse(own);
}

// Designates the nearest ship in the glass that is not ours, with the heavy
// torpedo ready.
void designateInGlass(PeriscopeView& periscope, sim::World& w, double fov) {
  periVisible(w, kViewX, kViewW, fov, w.Player->Heading, periscope.periVisList);
  for (const periVis& v : periscope.periVisList) {
    if (v.ct->Friendly) continue;
    w.SelTarget = v.ct->ID;
    w.SelWeapon = sim::kSlotMK9;
    return;
  }
}

}  // namespace

void rigPeriscopeShot(Game& g, const CaptureFlags& flags) {
  if (!g.world) {
    g.mode = modeMission;
    g.newMission(flags.seed);
  }
  sim::World& w = *g.world;
  const sim::Vec2 centroid = convoyCentroid(w);
  raiseGlassAt(w, periscopeStation(w, centroid).value_or(w.Player->Pos), centroid);
  seedSurfacePicture(w);
  const double zoom = flags.perimag > 0 ? std::clamp(flags.perimag, 1.0, 6.0) : 1.0;
  if (flags.sel) designateInGlass(g.views.periscope, w, periFOV(zoom));
  g.viewMode = kViewPeriscope;
  g.views.periscope.reset();
  g.views.periscope.periZoom = zoom;
  if (flags.flirpal >= 0 && flags.flirpal < kFlirPalettes) g.views.imager.flirPal = flags.flirpal;
  g.views.periscope.periScan = wrapPI(flags.periscan * kDeg);
  if (flags.faceland) {
    moveBoatByTheCoast(w, kFaceLandCoastM, clearUnderTheGlass);
    if (auto off = nearestLandOffset(w)) g.views.periscope.periScan = *off;
  }
  g.paused = false;
  g.feedback.banner.clear();
  const double bow = w.Player->Heading;
  g.trace(format("periscope rigged (mag=%.1f pal=%d bow=%03d look=%03d depth=%.0fm)",
                 g.views.periscope.periZoom, g.views.imager.flirPal,
                 static_cast<int>(std::lround(sim::compassDeg(bow))),
                 static_cast<int>(std::lround(sim::compassDeg(bow + g.views.periscope.periScan))),
                 w.Player->Depth));
}

}  // namespace game
