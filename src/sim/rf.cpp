/*
 * Runs the boat's two antennas, a tethered mast buoy and a towed array, and the radio exposure
 * they bring. DeployMast, RetractMast, DeployArray and StowArray set the mast and array flags and
 * spawn or release an entity. Each tick, updateMast and updateArray move that entity and clear the
 * flags once it is stowed or gone. radioUp and rfSource read those flags to decide whether and
 * where the boat emits. updateLink eases datalink quality toward a target set by depth or radio,
 * and updateRF builds or bleeds RFExposure from enemy signals hulls near the source.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "sim/world.h"

namespace sim {

namespace {

// Mast buoy: a 420 m tether, streamed at 60 % of its length.
constexpr double kTetherLen = 420;
// Station point 252 m astern of the boat.
constexpr double kMastStation = 0.6 * kTetherLen;
constexpr double kMastCooldownS = 6;
constexpr double kMastLen = 2;
constexpr double kBuoyRiseRate = 5;  // m/s
constexpr double kMastDrift = 0.015;
// Fraction of the remaining gap to the boat closed on each reeling tick, the same way Approach is
// used with a fraction elsewhere.
constexpr double kMastReel = 0.036667;
constexpr double kMastReelDepth = 0.033333;
constexpr double kMastHomeM = 16;

// Towed array: 320 m of cable, 22 s to pay out, antenna end floating up.
constexpr double kCableLen = 320;
// ArrayPayout grows by this on each updateArray call, so it reaches 1 after 1320 calls.
constexpr double kPayoutPerTick = 1.0 / 1320;
constexpr double kArrayCooldownS = 8;
constexpr double kArrayLen = 4;
constexpr double kArrayFloat = 1.0 / 15;
constexpr double kArrayReel = 0.05;
constexpr double kArrayHomeM = 18;
constexpr double kStationDepth = 6;
constexpr double kTowBlowMPS = 9;
// Below steerage the cable sags and fouls before it is fully out.
constexpr double kTowSagMPS = 0.4;
// The sag loss applies only while payout is still under 90 %.
constexpr double kTowSagPayout = 0.9;

// Signals intercept.
constexpr double kSigintRate = 0.07;  // per second, at the closest range
constexpr double kMastEmission = 0.8;
constexpr double kArrayEmission = 0.55;
constexpr double kExposureBleed = 0.05;  // per second with the radio down
// Exposure at or above this counts as a fix.
constexpr double kFixLevel = 0.5;

// Datalink.
constexpr double kLinkClearDepth = 120;
constexpr double kLinkFadeSpan = 380;
constexpr double kLinkFloor = 0.05;
constexpr double kLinkRadioUp = 0.97;
constexpr double kLinkLag = 0.6;  // per second
// With Brownout at 1, the link target is scaled to 55 %.
constexpr double kBrownoutLinkLoss = 0.45;

// "COOLING 3s": whole seconds left, rounded up, at least one.
std::string coolingText(double left) {
  char buf[32];
  // Examples: 2.1 s left shows 3 s, and 0.2 s left shows 1 s rather than 0 s.
  std::snprintf(buf, sizeof buf, "COOLING %ds", std::max(1, static_cast<int>(std::ceil(left))));
  return buf;
}

Vec2 astern(const Entity& own, double metres) {
  // Negating both heading components places the point metres behind the boat, along its heading.
  return Shift(own.Pos, -std::cos(own.Heading) * metres, -std::sin(own.Heading) * metres);
}

// The new entity starts at the boat's position, depth and heading; the returned reference is the
// one stored by w.Add.
Entity& spawnAtBoat(World& w, Kind kind, double len) {
  const Entity& own = *w.Player;
  Entity e;
  e.Kind = kind;
  e.Pos = own.Pos;
  e.Depth = own.Depth;
  e.Heading = own.Heading;
  e.Len = len;
  return w.Add(e);
}

// The entity a mast or array state points at, when it is still afloat.
Entity* liveEntity(const World& w, int id) {
  Entity* e = w.Ent(id);
  return e != nullptr && e->Alive ? e : nullptr;
}

// A mast or array event placed at the boat.
void atBoat(World& w, EventType type, Kind who, std::string msg) {
  w.emit(type, w.Player->Pos, w.Player->Depth, 0, who, std::move(msg));
}

bool sigintHull(const Entity& e) {
  return e.Alive && e.Kind == Kind::Corvette && e.Sigint;
}

void resetArray(World& w) {
  w.ArrayDeployed = false;
  w.ArrayStowing = false;
  w.ArrayPayout = 0;
  w.ArrayStation = false;
  w.ArrayID = -1;
}

}  // namespace

bool InSigintRange(const Entity& e, Vec2 source) {
  return Dist(source, e.Pos) <= kSigintRange;
}

bool World::mastUp() const {
  return MastDeployed && !MastRetract;
}

bool World::ArrayTowed() const {
  // True as soon as payout begins. arrayStreamed below needs full payout, and only arrayStreamed
  // counts toward radioUp.
  return ArrayDeployed && !ArrayStowing && ArrayPayout > 0;
}

bool World::arrayStreamed() const {
  return ArrayDeployed && !ArrayStowing && ArrayPayout >= 1;
}

bool World::radioUp() const {
  // The mast counts as soon as it is deployed and not retracting, even before the buoy reaches the
  // surface.
  return mastUp() || arrayStreamed() || Player->Depth <= kRadioDepth;
}

// The mast takes priority over the array. If an antenna's entity is dead, the check falls through
// to the next source and finally to the boat itself.
Vec2 World::rfSource() const {
  if (mastUp()) {
    if (const Entity* mast = liveEntity(*this, MastID)) return mast->Pos;
  }
  if (arrayStreamed()) {
    if (const Entity* array = liveEntity(*this, ArrayID)) return array->Pos;
  }
  return Player->Pos;
}

std::string World::MastHold() const {
  if (MastDeployed) return "MAST OUT";
  if (T < mastCD) return coolingText(mastCD - T);
  return "";
}

std::string World::ArrayHold() const {
  if (ArrayDeployed || ArrayStowing) return "STREAMING";
  if (T < arrayCD) return coolingText(arrayCD - T);
  // The absolute value makes going astern count against the tow limit too.
  double speed = std::abs(Player->Speed);
  if (speed > kArrayTowCapMPS) {
    // In knots, as the helm reads the boat's speed.
    char buf[48];
    std::snprintf(buf, sizeof buf, "NEED ≤%.1f KN (NOW %.1f)", kArrayTowCapMPS * kKnotsPerMPS,
                  speed * kKnotsPerMPS);
    return buf;
  }
  return "";
}

void World::DeployMast() {
  // A non-empty hold blocks the deploy and is emitted as the event text, with no position.
  if (std::string hold = MastHold(); !hold.empty()) {
    emit(EventType::Mast, {}, 0, 0, Kind::Mast, std::move(hold));
    return;
  }
  MastID = spawnAtBoat(*this, Kind::Mast, kMastLen).ID;
  MastDeployed = true;
  MastRetract = false;
  // The cooldown starts when the mast is deployed, not when it is stowed.
  mastCD = clockAfter(kMastCooldownS);
  atBoat(*this, EventType::Mast, Kind::Mast, "MAST AWAY — UPLINK OPEN, RF HOT");
}

void World::RetractMast() {
  if (!MastDeployed || MastRetract) return;
  MastRetract = true;
  atBoat(*this, EventType::Mast, Kind::Mast, "REELING IN MAST — GOING EM-QUIET");
}

void World::DeployArray() {
  if (std::string hold = ArrayHold(); !hold.empty()) {
    emit(EventType::Array, {}, 0, 0, Kind::Array, std::move(hold));
    return;
  }
  // Clears payout and station left over from an array lost earlier.
  resetArray(*this);
  ArrayID = spawnAtBoat(*this, Kind::Array, kArrayLen).ID;
  ArrayDeployed = true;
  arrayCD = clockAfter(kArrayCooldownS);
  atBoat(*this, EventType::Array, Kind::Array, "TOWED ARRAY — PAYING OUT");
}

void World::StowArray() {
  if (!ArrayDeployed || ArrayStowing) return;
  ArrayStowing = true;
  atBoat(*this, EventType::Array, Kind::Array, "REELING IN ARRAY — RF FEED DARK");
}

// Datalink quality follows depth and the antennas, through a first-order lag.
void World::updateLink() {
  double depth = Player->Depth;
  // Example: at 310 m the target is 1 − 190/380 = 0.5; at 500 m it would be 0, so the clamp raises
  // it to the 0.05 floor.
  double target = depth <= kLinkClearDepth
                      ? 1
                      : clamp(1 - (depth - kLinkClearDepth) / kLinkFadeSpan, kLinkFloor, 1);
  // A raised antenna replaces the depth target, even the full 1 that shallow water would give.
  if (radioUp()) target = kLinkRadioUp;
  // Each tick closes 0.6·kTick of the gap between Link and the brownout-scaled target.
  Link += kLinkLag * ((1 - kBrownoutLinkLoss * Brownout) * target - Link) * kTick;
}

// The tethered mast buoy: station astern, or reeled back in.
void World::updateMast() {
  if (!MastDeployed) return;
  Entity* mast = liveEntity(*this, MastID);
  if (mast == nullptr) {
    MastDeployed = false;
    MastRetract = false;
    MastID = -1;
    return;
  }
  const Entity& own = *Player;
  // The buoy climbs 5 m/s toward the surface, clamped at 0. While reeling in, the depth pull below
  // works against this climb.
  mast->Depth = std::max(0.0, mast->Depth - kBuoyRiseRate * kTick);
  if (!MastRetract) {
    // Past the tether length, the buoy is drawn toward the boat itself instead of toward its
    // station.
    Vec2 station = Dist(mast->Pos, own.Pos) > kTetherLen ? own.Pos : astern(own, kMastStation);
    mast->Heading = Aim(mast->Pos, station);
    mast->Pos = Approach(mast->Pos, station, kMastDrift);
    return;
  }
  mast->Pos = Approach(mast->Pos, own.Pos, kMastReel);
  mast->Depth += (own.Depth - mast->Depth) * kMastReelDepth;
  // The buoy stays alive until it is within 16 m of the boat.
  if (Dist(mast->Pos, own.Pos) >= kMastHomeM) return;
  mast->Alive = false;
  MastDeployed = false;
  MastRetract = false;
  MastID = -1;
  atBoat(*this, EventType::Mast, Kind::Mast, "MAST STOWED — EM-QUIET");
}

// The towed array: payout, station, recovery and the tow's speed limits.
void World::updateArray() {
  if (!ArrayDeployed) return;
  Entity* array = liveEntity(*this, ArrayID);
  if (array == nullptr) {
    resetArray(*this);
    return;
  }
  const Entity& own = *Player;
  if (ArrayStowing) {
    array->Pos = Approach(array->Pos, own.Pos, kArrayReel);
    array->Depth += (own.Depth - array->Depth) * kArrayReel;
    if (Dist(array->Pos, own.Pos) >= kArrayHomeM) return;
    array->Alive = false;
    resetArray(*this);
    atBoat(*this, EventType::Array, Kind::Array, "ARRAY STOWED — RF FEED DARK");
    return;
  }
  ArrayPayout = std::min(1.0, ArrayPayout + kPayoutPerTick);
  // The depth shrinks by a fifteenth each tick. From 100 m it drops below the 6 m station depth
  // after 41 ticks.
  array->Depth -= array->Depth * kArrayFloat;
  // The array is pinned astern at payout × 320 m, so it trails the boat rather than drifting.
  array->Pos = astern(own, kCableLen * ArrayPayout);
  array->Heading = own.Heading;
  // The station event fires once; resetArray clears the flag for the next deploy.
  if (ArrayPayout >= 1 && array->Depth <= kStationDepth && !ArrayStation) {
    ArrayStation = true;
    emit(EventType::Array, array->Pos, array->Depth, 0, Kind::Array,
         "TOWED ARRAY AT STATION — RF UP");
  }
  double speed = std::abs(own.Speed);
  // Over-speed only blows a fully paid-out tow. Sag only fouls one under 90 % payout moving slower
  // than 0.4 m/s. Either case starts reeling from the next tick.
  if (ArrayPayout >= 1 && speed > kTowBlowMPS) {
    StowArray();
    atBoat(*this, EventType::Array, Kind::Array, "TOW BLOWN — OVER SPEED");
  } else if (ArrayPayout < kTowSagPayout && speed < kTowSagMPS) {
    StowArray();
    atBoat(*this, EventType::Array, Kind::Array, "TOW LOST — ARRAY RECOVERING");
  }
}

// Enemy signals intercept building a fix on own emissions.
void World::updateRF() {
  RFActive = radioUp();
  Vec2 source = rfSource();
  // The emission factor is 0.8 for the mast, 0.55 for the array, and 1 when the boat radiates from
  // its own hull.
  double emission = mastUp() ? kMastEmission : arrayStreamed() ? kArrayEmission : 1;
  double rate = 0;
  if (RFActive) {
    for (const Entity* e : Entities) {
      if (!sigintHull(*e) || e->Friendly) continue;
      if (!InSigintRange(*e, source)) continue;
      double d = Dist(source, e->Pos);
      // The rate falls linearly from full at range 0 to 40 % at the edge, and the strongest hull
      // wins. Example: at half range with the mast up, 0.07·0.7·0.8 ≈ 0.039 per second.
      rate = std::max(rate, kSigintRate * (0.4 + 0.6 * (1 - d / kSigintRange)) * emission);
    }
  }
  // With the radio up but no hostile hull in range, the change is 0 and exposure holds steady.
  double change = RFActive ? rate : -kExposureBleed;
  RFExposure = clamp(RFExposure + change * kTick, 0, 1);
  if (RFActive && RFExposure > 0) {
    for (const Entity* e : Entities) {
      if (!sigintHull(*e)) continue;
      if (e->Friendly) {
        // Friendly hulls have their hold zeroed. A hostile hold only rises here, to the current
        // exposure.
        Detect[e->ID] = 0;
      } else if (InSigintRange(*e, source)) {
        double& hold = Detect[e->ID];
        hold = std::max(hold, RFExposure);
      }
    }
  }
  // The event is edge-triggered on the previous tick's state, so it fires again after exposure
  // dips below the level and climbs back.
  if (RFExposure >= kRFBuildingLevel && !rfWasBuilding) {
    emit(EventType::RFBuild, {}, 0, 0, Kind::Corvette, "SIGINT BUILDING — NOT A FIX");
  }
  rfWasBuilding = RFExposure >= kRFBuildingLevel;
  if (RFExposure >= kFixLevel && !rfWasFixed) {
    emit(EventType::RFAcquire, {}, 0, 0, Kind::Corvette, "DF'D — SIGINT FIX ON US");
  }
  rfWasFixed = RFExposure >= kFixLevel;
}

}  // namespace sim
