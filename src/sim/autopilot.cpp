#include "sim/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/bases.h"
#include "sim/defense.h"
#include "sim/fire.h"
#include "sim/network.h"
#include "sim/seafloor.h"
#include "sim/sonar.h"
#include "sim/terrain.h"
#include "sim/theaters.h"

namespace sim {

namespace {

// Threats. A depth charge counts farther out and earlier in its fuse on the
// real map than in the flat world.
constexpr double kDecoyTriggerM = 1400;  // nearest audible inbound torpedo
constexpr double kChargeRadiusRealM = 700, kChargeRadiusFlatM = 520;
constexpr double kChargeFuseRealS = 7, kChargeFuseFlatS = 5.5;
constexpr double kInterceptTriggerM = 24750;  // nearest inbound strike

// Target choice: nearer, better held and less of a turn scores higher.
constexpr double kLeadClosingMPS = 17;  // assumed closing speed of a lead pursuit
constexpr double kPickMinQuality = 0.18;
constexpr double kPickBase = 5200;          // points, less one per metre of range
constexpr double kPickQualityWeight = 900;  // points per unit of track quality
constexpr double kPickLeadWeight = 350;     // points per radian of turn to the lead
constexpr double kPickFloor = -1;           // a score at or below this is never picked

// Shot envelopes: metres to the contact and radians off the bow.
constexpr double kTorpShotM = 1900, kTorpShotRad = 0.55;
constexpr double kRunnerShotM = 650, kRunnerShotRad = 0.08;
constexpr double kMissileShotM = 2600, kMissileLeadRad = 0.5;
constexpr double kMissileMinQuality = 0.2;
constexpr double kMissileMaxDepthM = 15;

// Depth keeping: Elev is positive to rise, so a gain per metre on (depth -
// hold) holds the depth. Below the deep limit, or with 12 m or less under the
// keel or ahead, the boat rises whatever else it is doing.
constexpr double kCruiseDepthM = 70, kCruiseDepthGain = 0.08;
constexpr double kMissileDepthM = 10, kMissileDepthGain = 0.2;
constexpr double kDeepLimitM = 380;
constexpr double kBottomDangerM = 12;

// Helm gains, rudder per radian off the wanted heading.
constexpr double kEvadeGain = 2.5, kHuntGain = 2.2, kSearchGain = 1.8, kBaseGain = 2;
constexpr double kSearchThrust = 0.8;

// Home and rearming.
constexpr double kArrivalM = 320;  // inside this the boat coasts to a stop
constexpr double kRearmHP = 70;

// Steering round land. The helm weighs courses 15 degrees apart round the
// compass and takes the clear one it likes best: the nearest to the goal, a
// turn from the present heading counting at half the same angle off the goal.
// So the direct course wins whenever it is clear, and a boat already running
// along a coast keeps to its side of it instead of swinging back and forth.
constexpr int kCourses = 24;
constexpr double kCourseStepRad = 2 * kPi / kCourses;
constexpr double kTurnWeight = 0.5;
// A course must keep well off the coast for the look-ahead when it lies dead
// ahead, and for up to twice that when it lies astern, so that a boat which
// turned away from a blocked course does not swing back the moment it reads
// clear again.
constexpr double kLookAheadM = 4000;
// A clear course keeps the hull this far off the coast (less an eighth, where
// the probes along it overlap least): wide of the 26 m the shore slide allows,
// and of islets too small for the shallow-leg samples 400 m apart to meet.
constexpr double kCoastProbeM = 400;
// A course toward the goal must also be free of land for up to 20 km, less
// the farther it points off the goal, sampled every kilometre beyond the
// look-ahead: a boat working out of a bay that faces away from the goal
// follows the shore round instead of turning back in once the far side of the
// bay drops out of the look-ahead.
constexpr double kGoalwardLookM = 20000, kGoalwardSampleM = 1000;
// Shallows are worth a turn of up to four courses (60 degrees) off the goal;
// past that the boat rather crosses them on the surface. The bound lies
// midway to the fifth course, clear of rounding.
constexpr double kShallowsTurnRad = 4.5 * kCourseStepRad;

// Pings wait this long past the sonar's own cool-down.
constexpr double kHuntPingWaitS = 10, kSearchPingWaitS = 6;

// The search sweeps: north and south of the active leg's convoy lane on the
// real map (off the home anchorage on the first leg), a Lissajous loop around
// the start in the flat world.
constexpr double kSweepEastM = 650, kSweepWeaveRate = 0.18;  // rad/s
constexpr double kSweepNorthM = 6000, kSweepHalfPeriodS = 420;
constexpr Vec2 kLoopCentre{119.3, 12.2};
constexpr double kLoopEastM = 2500, kLoopNorthM = 2200;
constexpr double kLoopPeriodS = 220, kLoopNorthRatio = 1.3;

// Which slot the magazine leaves the hunt: heavy torpedoes first, then the
// missile, then the straight-runners.
struct ShotModes {
  bool missile = false;
  bool runner = false;
};

ShotModes shotModes(const World& w) {
  const bool noTorps = w.Ammo[kSlotMK9] == 0;
  return {noTorps && w.Ammo[kSlotStorm] > 0, noTorps && w.Ammo[kSlotStorm] == 0};
}

double rudderToward(const Entity& own, double heading, double gain) {
  return clamp(gain * normAngle(heading - own.Heading), -1, 1);
}

bool bottomDanger(const World& w) {
  const struct BottomStatus s = BottomStatus(w);
  return s.Keel <= kBottomDangerM || s.MinAhead <= kBottomDangerM || s.LandAhead;
}

// Too deep, or the bottom or the shore close: the boat must come up.
bool mustRise(const World& w) {
  return w.Player->Depth > kDeepLimitM || bottomDanger(w);
}

bool realMap(const World& w) {
  return w.Terrain != nullptr;
}

void dropDecoyIfClose(World& w, Input& in) {
  if (w.Decoys <= 0) return;
  const auto inbound = IncomingTorpedoes(w);
  if (!inbound.empty() && Dist(w.Player->Pos, inbound.front()->Pos) < kDecoyTriggerM) {
    in.DeployDecoy = true;
  }
}

// The charge about to go off nearest in time, among those close enough to hurt.
const Entity* chargeThreat(const World& w) {
  const double radius = realMap(w) ? kChargeRadiusRealM : kChargeRadiusFlatM;
  const double fuse = realMap(w) ? kChargeFuseRealS : kChargeFuseFlatS;
  const Entity* soonest = nullptr;
  for (const Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != Kind::DepthCharge || e->Fuse >= fuse) continue;
    if (Dist(w.Player->Pos, e->Pos) > radius) continue;
    if (!soonest || e->Fuse < soonest->Fuse) soonest = e;
  }
  return soonest;
}

// Designates the best target and takes the shot if it is there.
const Contact* engage(World& w, Input& in, ShotModes modes) {
  const Contact* target = autoPickTarget(w);
  if (!target) return nullptr;
  w.SelTarget = target->ID;
  queueConsoleShot(w, in, *target, modes.missile, modes.runner);
  return target;
}

// Turns broadside to the charge and dives under the pattern, shooting back
// if a shot offers.
Input evade(World& w, Input in, const Entity& charge) {
  const Entity& own = *w.Player;
  const double a = Aim(own.Pos, charge.Pos);
  const double port = a - kPi / 2, starboard = a + kPi / 2;
  const bool portShorter =
      std::abs(normAngle(port - own.Heading)) <= std::abs(normAngle(starboard - own.Heading));
  in.Rudder = rudderToward(own, portShorter ? port : starboard, kEvadeGain);
  in.Thrust = 1;
  in.Elev = mustRise(w) ? 1 : -1;
  engage(w, in, shotModes(w));
  return in;
}

// A course the helm weighs: where it points, its angle off the goal bearing,
// how far it must be clear of the coast and of land, and how much the helm
// holds against it. Neither reach runs past the goal.
struct Course {
  double heading = 0;
  double offset = 0;
  double coastM = 0;
  double landM = 0;
  double cost = 0;
};

// The courses round the compass, the one the helm likes best first.
std::array<Course, kCourses> coursesByPreference(const Entity& own, double goalBearing,
                                                 double toGo) {
  std::array<Course, kCourses> courses;
  for (int i = 0; i < kCourses; ++i) {
    const double off = normAngle((i - kCourses / 2 + 1) * kCourseStepRad);
    const double turn = std::abs(normAngle(goalBearing + off - own.Heading));
    courses[i] = {.heading = goalBearing + off,
                  .offset = off,
                  .coastM = std::min(kLookAheadM * (1 + turn / kPi), toGo),
                  .landM = std::min(kGoalwardLookM * std::cos(off), toGo),
                  .cost = std::abs(off) + kTurnWeight * turn};
  }
  std::ranges::stable_sort(courses, {}, &Course::cost);
  return courses;
}

// No coast within the probe radius of points a radius apart along the
// course, from one radius ahead (so a boat lying against the shore may still
// turn away from it) out to the range.
bool coastClear(const World& w, Vec2 from, double heading, double range) {
  const double east = std::cos(heading), north = std::sin(heading);
  for (double s = kCoastProbeM; s <= range; s += kCoastProbeM) {
    const Vec2 p = Shift(from, s * east, s * north);
    if (CoastWithin(w.Terrain, p.X, p.Y, kCoastProbeM)) return false;
  }
  return true;
}

// No land at the samples along the course between the two distances.
bool landFree(const World& w, Vec2 from, double heading, double nearM, double farM) {
  const double east = std::cos(heading), north = std::sin(heading);
  for (double s = nearM + kGoalwardSampleM; s <= farM; s += kGoalwardSampleM) {
    if (IsLandAt(w, Shift(from, s * east, s * north))) return false;
  }
  return true;
}

// The course for the goal that stays off land, and out of water too shallow
// for the boat unless that takes too wide a turn. Over the shallows every
// course reads shallow, so the coast alone decides there; boxed in, the helm
// holds for the goal.
double courseRoundLand(const World& w, Vec2 goal) {
  const Entity& own = *w.Player;
  const double bearing = Aim(own.Pos, goal);
  if (!realMap(w)) return bearing;
  const auto reach = [&](const Course& c) {
    return Shift(own.Pos, c.coastM * std::cos(c.heading), c.coastM * std::sin(c.heading));
  };
  const auto deep = [&](const Course& c) {
    return std::abs(c.offset) <= kShallowsTurnRad && !w.LegShallow(own.Pos, reach(c));
  };
  const auto clear = [&](const Course& c) {
    return coastClear(w, own.Pos, c.heading, c.coastM) &&
           landFree(w, own.Pos, c.heading, c.coastM, c.landM);
  };
  const auto courses = coursesByPreference(own, bearing, Dist(own.Pos, goal));
  for (const Course& c : courses) {
    if (deep(c) && clear(c)) return c.heading;
  }
  for (const Course& c : courses) {
    if (clear(c)) return c.heading;
  }
  return bearing;
}

// Heads for the base round any land in the way, coasting the last stretch so
// the boat lies still to moor.
Input steerForBase(const World& w, Input in, Vec2 base) {
  const Entity& own = *w.Player;
  if (Dist(own.Pos, base) <= kArrivalM) {
    in.Thrust = 0;
    return in;
  }
  in.Rudder = rudderToward(own, courseRoundLand(w, base), kBaseGain);
  in.Thrust = 1;
  in.Elev = mustRise(w) ? 1 : 0;
  return in;
}

// The transit leg's home tender, destroyed or not, since the leg ends only
// by mooring there; the nearest living tender when the table lacks it.
int transitBase(World& w) {
  if (!w.CampaignOn || !realMap(w) || w.LegIndex <= 0 || w.ActiveLeg().Quota != 0) return -1;
  if (const int home = baseIndex(w.ActiveLeg().Home); home >= 0) return home;
  return livingTender(w, w.Player->Pos.X, w.Player->Pos.Y);
}

// The nearest living tender when the magazine is spent or the hull is worn.
int rearmBase(const World& w) {
  if (!w.CampaignOn) return -1;
  const bool spent = w.Ammo[kSlotMK9] == 0 && w.Ammo[kSlotSC] == 0 && w.Ammo[kSlotStorm] == 0;
  if (!spent && w.Player->HP >= kRearmHP) return -1;
  return livingTender(w, w.Player->Pos.X, w.Player->Pos.Y);
}

Input hunt(World& w, Input in) {
  const Entity& own = *w.Player;
  const ShotModes modes = shotModes(w);
  in.Weapon = modes.missile ? kSlotStorm : modes.runner ? kSlotSC : kSlotMK9;
  const Contact* target = engage(w, in, modes);
  if (target) {
    if (modes.missile) in.Elev = clamp(kMissileDepthGain * (own.Depth - kMissileDepthM), -1, 1);
    if (target->Quality < kSolutionQuality && w.T >= w.PingCooldown + kHuntPingWaitS) {
      in.Ping = true;
    }
    const double heading =
        modes.runner ? Aim(own.Pos, target->Pos) : autoInterceptHeading(own, *target);
    in.Rudder = rudderToward(own, heading, kHuntGain);
    in.Thrust = 1;
  } else {
    in.Rudder = rudderToward(own, Aim(own.Pos, w.searchWaypoint(own.Pos, w.T)), kSearchGain);
    in.Thrust = kSearchThrust;
    if (w.T >= w.PingCooldown + kSearchPingWaitS) in.Ping = true;
  }
  if (!modes.missile) in.Elev = clamp(kCruiseDepthGain * (own.Depth - kCruiseDepthM), -1, 1);
  if (bottomDanger(w)) in.Elev = 1;
  return in;
}

// An own heavy torpedo or missile still running at the contact.
bool shotAlreadyRunning(const World& w, int contactID) {
  for (const Entity* e : w.Entities) {
    if (e->Alive && (e->Kind == Kind::Torpedo || e->Kind == Kind::Storm) &&
        e->TargetID == contactID) {
      return true;
    }
  }
  return false;
}

// The slot with a shot at the contact now, or kNoSlot.
int shotSlot(const World& w, const Contact& c, bool missileMode, bool runnerMode) {
  const Entity& own = *w.Player;
  if (missileMode) {
    const double lead = normAngle(autoInterceptHeading(own, c) - own.Heading);
    const bool good = Dist(own.Pos, c.Pos) < kMissileShotM && std::abs(lead) < kMissileLeadRad &&
                      EffQuality(w, &c) >= kMissileMinQuality && own.Depth <= kMissileMaxDepthM &&
                      w.T >= w.mslCD;
    return good ? kSlotStorm : kNoSlot;
  }
  if (runnerMode) {
    const bool good = Dist(own.Pos, c.Pos) < kRunnerShotM &&
                      std::abs(normAngle(c.Bearing)) <= kRunnerShotRad && w.Ammo[kSlotSC] > 0 &&
                      w.T >= w.tubeCD;
    return good ? kSlotSC : kNoSlot;
  }
  const bool good = c.Range <= kTorpShotM && std::abs(normAngle(c.Bearing)) <= kTorpShotRad &&
                    w.Ammo[kSlotMK9] > 0 && w.T >= w.tubeCD;
  return good ? kSlotMK9 : kNoSlot;
}

void fireInterceptorIfInbound(const World& w, Input& in) {
  if (w.Phase != Phase::Running || w.Ammo[kSlotInterceptor] <= 0 || w.T < w.hyperCD) return;
  const Entity* strike = w.NearestInbound();
  if (strike && Dist(w.Player->Pos, strike->Pos) <= kInterceptTriggerM) {
    in.Fire = true;
    in.Weapon = kSlotInterceptor;
  }
}

}  // namespace

Input Autopilot(World& w) {
  Input in = steerAutopilot(w);
  if (w.Player) fireInterceptorIfInbound(w, in);
  return in;
}

Input steerAutopilot(World& w) {
  Input in;
  if (!w.Player || w.Phase != Phase::Running) return in;
  dropDecoyIfClose(w, in);
  if (const Entity* charge = chargeThreat(w)) return evade(w, in, *charge);
  if (const int base = transitBase(w); base >= 0) return steerForBase(w, in, BaseTable()[base].Pos);
  if (const int base = rearmBase(w); base >= 0) return steerForBase(w, in, BaseTable()[base].Pos);
  return hunt(w, in);
}

const Contact* autoPickTarget(const World& w) {
  if (!w.Player) return nullptr;
  const Entity& own = *w.Player;
  const Contact* best = nullptr;
  double bestScore = kPickFloor;
  for (const auto& [id, c] : w.Contacts) {
    if (c.Kind != Kind::Merchant || c.Friendly || c.Civilian()) continue;
    if (EffQuality(w, &c) < kPickMinQuality) continue;
    const double turn = std::abs(normAngle(autoInterceptHeading(own, c) - own.Heading));
    const double score =
        kPickBase - c.Range + kPickQualityWeight * c.Quality - kPickLeadWeight * turn;
    if (score > bestScore) best = &c, bestScore = score;
  }
  return best;
}

void queueConsoleShot(const World& w, Input& in, const Contact& c, bool missileMode,
                      bool runnerMode) {
  const int slot = shotSlot(w, c, missileMode, runnerMode);
  if (slot == kNoSlot || shotAlreadyRunning(w, c.ID)) return;
  in.Weapon = slot;
  in.Fire = true;
}

double autoInterceptHeading(const Entity& own, const Contact& c) {
  const double runS = Dist(own.Pos, c.Pos) / kLeadClosingMPS;
  return Aim(own.Pos, Shift(c.Pos, c.Vel.X * runS, c.Vel.Y * runS));
}

Vec2 World::searchWaypoint(Vec2 /*from*/, double t) const {
  if (!Terrain) {
    const double a = 2 * kPi * t / kLoopPeriodS;
    return Shift(kLoopCentre, kLoopEastM * std::cos(a),
                 kLoopNorthM * std::sin(kLoopNorthRatio * a));
  }
  // A triangle wave in [-1, 1] over two half periods.
  const double m = std::fmod(t / kSweepHalfPeriodS + 1, 2);
  const double wave = m <= 1 ? 2 * m - 1 : 3 - 2 * m;
  const Leg leg = ActiveLeg();
  return Shift({leg.LaneLon, leg.LaneLat}, kSweepEastM * std::sin(kSweepWeaveRate * t),
               kSweepNorthM * wave);
}

}  // namespace sim
