// Fire control: the weapon table, target designation, the fire solution and
// the launch of every own weapon.
#include "sim/fire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "sim/bases.h"
#include "sim/network.h"

namespace sim {

namespace {

// The row order is the slot numbering and must match the kSlot constants. Each row gives label,
// caption, short name, kind, starting load, launcher clock, reload seconds, launch speed, fuel
// seconds and length. MK-9 and SC share &World::tubeCD, so a shot from either holds both until
// that clock passes.
constexpr MagazineSlot kWeapons[kWeaponSlots] = {
    // clang-format off
    {"1 MK-9 HOMING TORP", "tubes 1-4 · homing", "MK-9", Kind::Torpedo, 24, &World::tubeCD, 1.2,
     2, 210, 7},
    {"2 SUPERSPEED TORP", "straight run · fast", "SC", Kind::SCTorpedo, 10, &World::tubeCD, 0.9,
     10, 55, 6},
    {"3 STORM A/S MSL", "periscope depth only", "STORM", Kind::Storm, 10, &World::mslCD, 2.5,
     20, 40, 9},
    {"4 KRAIT OTH ASM", "network · any depth", "KRAIT", Kind::OTH, 8, &World::othCD, 4,
     20, 160, 11},
    {"5 TAC NUKE ASM", "network · area kill", "TNUKE", Kind::TacNuke, 4, &World::tacCD, 8,
     24, 200, 11},
    {"6 SLBM / ICBM", "fleet-tasked · land", "SLBM", Kind::ICBM, 4, &World::icbmCD, 20,
     26, 360, 13},
    {"7 INTERCEPTOR", "kills inbound nuke", "INTCP", Kind::Interceptor, 10, &World::hyperCD, 1.5,
     40, 30, 6},
    // clang-format on
};

// Range and bearing envelope of the torpedoes and the STORM against a contact.
struct Envelope {
  // Metres; a contact beyond this is refused before its bearing is looked at.
  double rangeM;
  double bearingRad;       // 0: any bearing
  std::string_view align;  // the refusal beyond the bearing
};
// The MK-9 fires within 0.55 rad of the bow and the SC within 0.08 rad. A contact 0.1 rad off the
// bow at 600 m therefore passes the MK-9 but gets "ALIGN HEADING" from the SC. The STORM's empty
// refusal is never shown, because its zero arc skips the bearing test.
constexpr Envelope kMK9Envelope{1900, 0.55, "OFF BEARING"};
constexpr Envelope kSCEnvelope{650, 0.08, "ALIGN HEADING"};
constexpr Envelope kStormEnvelope{2600, 0, ""};

// The STORM breaks the surface from periscope depth and needs a firm picture.
constexpr double kStormMaxDepth = 15;
// The same floor serves both the effective quality test and the check on whether the network alone
// would have held the contact.
constexpr double kStormMinQuality = 0.2;
// The network missiles need at least this much of a track from either source.
constexpr double kNetShotMinQuality = 0.15;

// The torpedoes leave the tubes 0.55 hull lengths ahead of the boat's centre.
constexpr double kTubeOffset = 0.55;

// Guards every index into kWeapons, since SelWeapon comes from the world unchecked.
bool validSlot(int slot) {
  return slot >= 0 && slot < kWeaponSlots;
}

// Ready stays false, and Text() returns the literal because fixed is not empty.
FireCheck refuse(std::string_view why) {
  FireCheck c;
  c.fixed = why;
  return c;
}

FireCheck ready() {
  FireCheck c;
  c.Ready = true;
  c.fixed = "WEAPONS FREE";
  return c;
}

// The text is formatted into the fixed 48-char buffer, so no allocation is made; snprintf
// truncates rather than overruns. With the clock at 12.5 and T at 10, it shows "RELOAD 2.5s".
FireCheck reloading(double seconds) {
  FireCheck c;
  std::snprintf(c.formatted.data(), c.formatted.size(), "RELOAD %.1fs", seconds);
  return c;
}

// %.*s is needed because a string_view need not end in a NUL. A contact at 2450 m for the MK-9
// reads "TGT 2.45km > MK-9 1.9km".
FireCheck outOfRange(double rangeM, std::string_view name, double limitM) {
  FireCheck c;
  std::snprintf(c.formatted.data(), c.formatted.size(), "TGT %.2fkm > %.*s %.1fkm", rangeM / 1000,
                static_cast<int>(name.size()), name.data(), limitM / 1000);
  return c;
}

// A base of the table that no burst has destroyed.
bool baseStanding(const World& w, int idx) {
  // A negative index, which is how an unset BaseAim reads, never stands. An index past the end of
  // BaseDead counts as standing, since no burst has been recorded for it.
  if (idx < 0 || idx >= static_cast<int>(BaseTable().size())) return false;
  return idx >= static_cast<int>(w.BaseDead.size()) || !w.BaseDead[idx];
}

// Only friendly bases that are still standing forbid a shot.
bool blueBaseNear(const World& w, Vec2 p, double radius) {
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (bases[i].Friendly && baseStanding(w, i) && Dist(bases[i].Pos, p) <= radius) return true;
  }
  return false;
}

// The base the tactical missile is aimed at, when it names one still standing.
const Base* aimedBase(const World& w) {
  return baseStanding(w, w.BaseAim) ? &BaseTable()[w.BaseAim] : nullptr;
}

// nullptr when SelTarget names no held contact, as with -1 after CycleTarget finds nothing.
const Contact* designated(const World& w) {
  auto it = w.Contacts.find(w.SelTarget);
  return it == w.Contacts.end() ? nullptr : &it->second;
}

// The first failing condition is the refusal the HUD shows. The objective counts as already
// destroyed only when the strike is complete and the aim point lies within 900 m of the objective.
FireCheck slbmSolution(const World& w) {
  if (!w.ICBMArmed) return refuse("NO STRIKE TASKING RECEIVED");
  Vec2 aim = icbmAimPoint(w);
  if (w.ICBMComplete && Dist(aim, kObjectivePoint) <= kObjectiveRadius)
    return refuse("OBJECTIVE ALREADY DESTROYED");
  if (!w.Networked) return refuse("RAISE MAST — DATALINK");
  if (blueBaseNear(w, aim, kObjectiveRadius)) return refuse("BLUE FORCE");
  return ready();
}

FireCheck envelopeSolution(const Contact& c, int slot, const Envelope& env) {
  if (c.Range > env.rangeM) return outOfRange(c.Range, kWeapons[slot].Short, env.rangeM);
  if (env.bearingRad > 0 && std::abs(c.Bearing) > env.bearingRad) return refuse(env.align);
  return ready();
}

// Depth is tested before data quality, and quality before the envelope. When the combined picture
// is poor but the network track alone would suffice, the refusal tells the player to raise the
// mast rather than calling the data bad.
FireCheck stormSolution(const World& w, const Contact& c) {
  if (w.Player->Depth > kStormMaxDepth) return refuse("SURFACE TO 15 M");
  if (EffQuality(w, &c) < kStormMinQuality) {
    bool netHolds = !w.Networked && c.NetQ >= kStormMinQuality;
    return refuse(netHolds ? "RAISE MAST — DATALINK" : "BAD CONTACT DATA");
  }
  return envelopeSolution(c, kSlotStorm, kStormEnvelope);
}

// The friendly and civilian refusals come before any weapon-specific test. The default branch
// takes the KRAIT and a TacNuke with no standing aimed base, because FireSolution has already
// handled the SLBM and the interceptor. Those shots need the datalink plus at least 0.15 quality
// from either source.
FireCheck contactSolution(const World& w, int slot) {
  const Contact* c = designated(w);
  if (!c) return refuse("NO TARGET");
  if (c->Friendly) return refuse("BLUE FORCE");
  if (Neutral(c->Traffic)) return refuse("CIVILIAN");
  switch (slot) {
    case kSlotMK9:
      return envelopeSolution(*c, slot, kMK9Envelope);
    case kSlotSC:
      return envelopeSolution(*c, slot, kSCEnvelope);
    case kSlotStorm:
      return stormSolution(w, *c);
    default:
      if (!w.Networked) return refuse("RAISE MAST / DATALINK REQUIRED");
      if (std::max(c->NetQ, c->Quality) < kNetShotMinQuality)
        return refuse("NO NETWORK TARGET SOLUTION");
      return ready();
  }
}

// The launch record every weapon starts from: own position at the surface,
// the slot's kind, speed, endurance and length.
Entity launched(const World& w, int slot, double heading) {
  const Entity& own = *w.Player;
  Entity e;
  e.Kind = kWeapons[slot].Kind;
  e.Pos = own.Pos;
  e.Heading = heading;
  e.Speed = kWeapons[slot].LaunchSpeed;
  e.Fuel = kWeapons[slot].FuelS;
  e.Len = kWeapons[slot].Len;
  e.LastFixAt = w.T;
  return e;
}

// Torpedoes leave the tubes ahead of the bow at the boat's own depth.
Entity tubeLaunch(const World& w, int slot) {
  const Entity& own = *w.Player;
  Entity e = launched(w, slot, own.Heading);
  double ahead = kTubeOffset * own.Len;
  e.Pos = Shift(own.Pos, ahead * std::cos(own.Heading), ahead * std::sin(own.Heading));
  e.Depth = own.Depth;
  e.LastFixAt = 0;
  return e;
}

void aimAtContact(Entity& e, int id, Vec2 pos, Vec2 vel) {
  e.TargetID = id;
  e.LastKnown = pos;
  e.TargetVel = vel;
}

struct Launch {
  Entity e;
  EventType type;  // Fire for torpedoes, Missile for the rest
  std::string_view msg;
};

Launch launchMK9(const World& w, const Contact& c) {
  Entity e = tubeLaunch(w, kSlotMK9);
  aimAtContact(e, w.SelTarget, c.Pos, c.Vel);
  // A fix is never recorded as 0, which means "none".
  e.LastFixAt = w.T == 0 ? -kTick : w.T;
  setCourse(e);
  return {e, EventType::Fire, "TUBE FIRE — MK-9 AWAY"};
}

Launch launchStorm(const World& w, const Contact& c) {
  Entity e = launched(w, kSlotStorm, w.Player->Heading);
  // The network track is used only when the datalink is up and its quality is strictly higher; a
  // tie keeps the own sensors' picture.
  bool byNet = w.Networked && c.NetQ > c.Quality;
  aimAtContact(e, w.SelTarget, byNet ? c.NetPos : c.Pos, byNet ? c.NetVel : c.Vel);
  return {e, EventType::Missile, "STORM AWAY — BREAKSURFACE OK"};
}

Launch launchKrait(const World& w, const Contact& c) {
  Entity e = launched(w, kSlotKrait, Aim(w.Player->Pos, c.Pos));
  aimAtContact(e, w.SelTarget, c.Pos, c.Vel);
  return {e, EventType::Missile, "KRAIT OTH AWAY — NET TARGETED"};
}

// A standing aimed base takes precedence over any designated contact; the ground strike carries no
// target ID.
Launch launchTacNuke(const World& w) {
  if (const Base* base = aimedBase(w)) {
    Entity e = launched(w, kSlotTacNuke, Aim(w.Player->Pos, base->Pos));
    e.TargetID = -1;
    e.Ground = true;
    e.LastKnown = base->Pos;
    return {e, EventType::Missile, "TAC NUKE AWAY — BASE STRIKE"};
  }
  // Dereferences without a check: when no base is aimed, contactSolution has already refused a
  // missing target before a launch can be reached.
  const Contact& c = *designated(w);
  Entity e = launched(w, kSlotTacNuke, Aim(w.Player->Pos, c.Pos));
  aimAtContact(e, w.SelTarget, c.Pos, c.NetVel);
  return {e, EventType::Missile, "TAC NUKE AWAY — AREA KILL"};
}

Launch launchSLBM(const World& w) {
  Vec2 aim = icbmAimPoint(w);
  Entity e = launched(w, kSlotSLBM, Aim(w.Player->Pos, aim));
  e.TargetID = -1;
  e.LastKnown = aim;
  return {e, EventType::Missile, "SLBM AWAY — BALLISTIC RUN"};
}

// NearestInbound is non-null here because FireSolution refuses the interceptor with "NO INBOUND"
// otherwise.
Launch launchInterceptor(const World& w) {
  const Entity& inbound = *w.NearestInbound();
  Entity e = launched(w, kSlotInterceptor, Aim(w.Player->Pos, inbound.Pos));
  e.TargetID = inbound.ID;
  e.LastFixAt = 0;
  return {e, EventType::Missile, "INTERCEPTOR AWAY"};
}

// The weapon of a slot whose solution is ready.
Launch launch(const World& w, int slot) {
  switch (slot) {
    case kSlotMK9:
      return launchMK9(w, *designated(w));
    case kSlotSC: {
      Entity e = tubeLaunch(w, kSlotSC);
      return {e, EventType::Fire, "SC TORP AWAY — STRAIGHT RUN"};
    }
    case kSlotStorm:
      return launchStorm(w, *designated(w));
    case kSlotKrait:
      return launchKrait(w, *designated(w));
    case kSlotTacNuke:
      return launchTacNuke(w);
    case kSlotSLBM:
      return launchSLBM(w);
    default:
      return launchInterceptor(w);
  }
}

}  // namespace

std::span<const MagazineSlot, kWeaponSlots> WeaponTable() {
  return kWeapons;
}

std::array<int, kWeaponSlots> StartLoads() {
  std::array<int, kWeaponSlots> loads{};
  for (int i = 0; i < kWeaponSlots; ++i) loads[i] = kWeapons[i].StartLoad;
  return loads;
}

// The table's kinds are all distinct, so each weapon kind maps to exactly one slot.
int WeaponSlotOf(sim::Kind k) {
  auto it = std::ranges::find(kWeapons, k, &MagazineSlot::Kind);
  return it == std::end(kWeapons) ? kNoSlot : static_cast<int>(it - std::begin(kWeapons));
}

std::string_view ShortWeaponName(sim::Kind k) {
  int slot = WeaponSlotOf(k);
  return slot == kNoSlot ? "WPN" : kWeapons[slot].Short;
}

// The KRAIT, TacNuke, SLBM, interceptor and any invalid slot return infinity.
double WeaponRange(int slot) {
  switch (slot) {
    case kSlotMK9:
      return kMK9Envelope.rangeM;
    case kSlotSC:
      return kSCEnvelope.rangeM;
    case kSlotStorm:
      return kStormEnvelope.rangeM;
    default:
      return std::numeric_limits<double>::infinity();
  }
}

// The STORM reports 0 like the network weapons, because its envelope fires at any bearing.
double WeaponArc(int slot) {
  switch (slot) {
    case kSlotMK9:
      return kMK9Envelope.bearingRad;
    case kSlotSC:
      return kSCEnvelope.bearingRad;
    default:
      return 0;
  }
}

Vec2 icbmAimPoint(const World& w) {
  return w.ICBMAimSet ? w.ICBMAim : w.ICBMTarget;
}

// The reload clock is checked before ammunition, so an emptied launcher still shows its reload
// countdown. A TacNuke aimed at a standing base needs only the datalink and a non-friendly base;
// it bypasses every contact check.
FireCheck FireSolution(const World& w) {
  const int slot = w.SelWeapon;
  if (!validSlot(slot) || !w.Player) return refuse("NO SUCH WEAPON");
  const MagazineSlot& mag = kWeapons[slot];
  if (double clock = w.*mag.Clock; clock > w.T) return reloading(clock - w.T);
  if (w.Ammo[slot] < 1) return refuse("NO AMMO");
  if (slot == kSlotSLBM) return slbmSolution(w);
  if (slot == kSlotInterceptor) return w.NearestInbound() ? ready() : refuse("NO INBOUND");
  if (const Base* base = aimedBase(w); slot == kSlotTacNuke && base) {
    if (base->Friendly) return refuse("BLUE FORCE");
    return w.Networked ? ready() : refuse("RAISE MAST / DATALINK REQUIRED");
  }
  return contactSolution(w, slot);
}

// The launch is built before the ammunition is taken. The event carries the stored weapon's
// position, which for torpedoes is ahead of the bow.
void World::FireWeapon() {
  FireCheck check = FireSolution(*this);
  if (!check.Ready) {
    emit(EventType::Misfire, {}, 0, 0, Kind::None, std::string(check.Text()));
    return;
  }
  const int slot = SelWeapon;
  const MagazineSlot& mag = kWeapons[slot];
  Launch l = launch(*this, slot);
  --Ammo[slot];
  ++ShotsFired;
  const Entity& wpn = Add(l.e);
  this->*mag.Clock = clockAfter(mag.ReloadS);
  emit(l.type, wpn.Pos, wpn.Depth, 0, wpn.Kind, std::string(l.msg));
}

// The projection is clamped to the run, so points behind the boat or past the target measure to
// the nearer end. With the run 1000 m east, a point 500 m east and 200 m north gives 0.5 along and
// 200 m. A point 1200 m east on the line gives 200 m to the target. A zero-length run measures
// from a.
double MissDistance(Vec2 a, Vec2 b, Vec2 p) {
  const Vec2 run = EastNorth(a, b), off = EastNorth(a, p);
  const double runSq = run.X * run.X + run.Y * run.Y;
  const double along = runSq > 0 ? clamp((off.X * run.X + off.Y * run.Y) / runSq, 0, 1) : 0;
  return off.Sub(run.Scale(along)).Len();
}

// The bound shrinks to each closer hit, so the result is the visible neutral nearest the run. The
// target itself is skipped by address.
const Contact* NeutralInPath(const World& w, int slot) {
  const bool runsAtHulls =
      slot == kSlotMK9 || slot == kSlotSC || slot == kSlotStorm || slot == kSlotKrait;
  const Contact* target = designated(w);
  if (!runsAtHulls || !target || !w.Player) return nullptr;
  const Contact* nearest = nullptr;
  double bound = kPathCorridorM;
  for (const auto& [id, c] : w.Contacts) {
    if (&c == target || !Neutral(c.Traffic) || !Visible(w, &c)) continue;
    if (double d = MissDistance(w.Player->Pos, target->Pos, c.Pos); d <= bound)
      bound = d, nearest = &c;
  }
  return nearest;
}

bool eligibleTarget(const World& w, const Contact& c) {
  if (c.Friendly || Neutral(c.Traffic)) return false;
  return Visible(w, &c) || Blind(w, &c);
}

// Steps the designation to the next eligible contact outward in range,
// wrapping from the farthest back to the nearest.
void World::CycleTarget() {
  // Clearing BaseAim returns the TacNuke to contact targeting. The stable sort keeps map order
  // among equal ranges. With contacts at 500, 900 and 1400 m and the 1400 m one selected, (2+1)%3
  // wraps to the 500 m one. A selection not in the list picks the nearest.
  BaseAim = -1;
  std::vector<const Contact*> order;
  for (const auto& [id, c] : Contacts) {
    if (eligibleTarget(*this, c)) order.push_back(&c);
  }
  if (order.empty()) {
    SelTarget = -1;
    return;
  }
  std::ranges::stable_sort(order, {}, &Contact::Range);
  auto it = std::ranges::find(order, SelTarget, &Contact::ID);
  SelTarget =
      it == order.end() ? order.front()->ID : order[(it - order.begin() + 1) % order.size()]->ID;
}

// Strictly nearer than radius, in metres, with x and y as longitude and latitude; -1 when no
// eligible contact qualifies.
int World::DesignateNear(double x, double y, double radius) const {
  int best = -1;
  double bound = radius;
  for (const auto& [id, c] : Contacts) {
    if (!eligibleTarget(*this, c)) continue;
    double d = Dist({x, y}, c.Pos);
    if (d < bound) bound = d, best = c.ID;
  }
  return best;
}

}  // namespace sim
