#include "sim/enemies.h"

#include <algorithm>
#include <cmath>

#include "sim/bases.h"
#include "sim/land.h"
#include "sim/theaters.h"
#include "sim/weapons.h"

namespace sim {

namespace {

// A corvette as it comes off the slipway.
constexpr double kCorvetteHP = 95;
constexpr double kCorvetteLen = 85;
constexpr double kCorvetteNoise = 950;
constexpr double kCorvetteRFSig = 0.7;
// Emitter classes on the RF view, taken in turn by successive spawns.
constexpr int kRFClasses[] = {1, 2, 4};

// The hold on the own boat that starts a run-in, and the one below which the
// corvette gives it up; between them it keeps what it was doing.
constexpr double kAttackHold = 0.45;
constexpr double kBreakHold = 0.15;

// Rates per tick, each with its per-second meaning.
constexpr double kAttackTurn = 0.005;      // 0.3 rad/s
constexpr double kAttackSpeed = 10;        // m/s
constexpr double kAttackAccel = 0.0367;    // 2.2 m/s^2
constexpr double kWeaveTurn = 0.003;       // 0.18 rad/s
constexpr double kWeaveRate = 0.00583;     // 0.35 rad/s of weave phase
constexpr double kWeaveSwing = 0.25;       // rad either side of the base heading
constexpr double kEscortSpeed = 7;         // m/s
constexpr double kEscortAccel = 0.025;     // 1.5 m/s^2
constexpr double kStationTurn = 0.00367;   // 0.22 rad/s
constexpr double kScreenTurn = 0.00467;    // 0.28 rad/s
constexpr double kScreenStopDecel = 0.02;  // 1.2 m/s^2
constexpr double kHunterTurn = 0.00367;    // 0.22 rad/s
constexpr double kHunterSpeed = 7.5;       // m/s
constexpr double kHunterAccel = 0.0267;    // 1.6 m/s^2

// Run-in: the lead on the own boat, in seconds of its motion.
constexpr double kAttackLeadMin = 4, kAttackLeadMax = 25, kAttackLeadSpeed = 10;
constexpr double kChargeRange = 1700;   // m: depth charges count down inside this
constexpr double kTorpedoRange = 1250;  // m: torpedoes count down inside this
constexpr double kTorpedoReloadS = 22, kTorpedoReloadSpread = 16;

// A hunter-killer hit hard enough turns for home within this.
constexpr double kDamagedDespawnS = 90;
// One that strays into a friendly base's home waters leaves within this.
constexpr double kHomeWatersDespawnS = 45;

// Escort station keeping.
constexpr double kEscortStation = 900;       // m to the merchant's starboard
constexpr double kEscortLeash = 2500;        // m: closer than this it just weaves
constexpr double kEscortOwnBoatNear = 4500;  // m: the own boat this near, it stays put
constexpr double kSlowMerchant = 4.2;        // m/s: below this the escort makes its own speed

// Friendly screen.
constexpr double kScreenAbeam = 700;    // m abeam of its charge
constexpr double kScreenClose = 400;    // m: on station inside this
constexpr double kChargeStopped = 0.4;  // m/s

// Hunter sweep: across the convoy route about a point between the lane and
// the staging base, a phase of its own per hull.
constexpr Vec2 kFirstLegCentre{119.26, 12.2};
constexpr double kSweepHalf = 14000;        // m either side
constexpr double kSweepOffsetMax = 8000;    // m toward the staging base
constexpr double kSweepOffsetShare = 0.75;  // of the distance when closer than that
constexpr double kSweepRate = 0.0008;       // rad/s: about 2 h 11 min a period
constexpr double kSweepIDPhase = 1.7;

// Depth-charge patterns.
constexpr int kPatternCharges = 3;
constexpr double kChargeLeadMin = 3, kChargeLeadMax = 12, kChargeLeadSpeed = 10;
constexpr double kChargeScatter = 380;      // m square the charges fall in
constexpr double kChargeDepthSpread = 220;  // m around the own boat's depth
constexpr double kChargeMaxDepth = 620;
constexpr double kChargeFuse = 4, kChargeFuseStep = 1.5;  // s; one more second of spread
constexpr double kChargeLen = 2;
constexpr double kChargeCoolS = 17, kChargeCoolSpread = 6;

const char* const kStagingBase = "PALAWAN STAGING";

Entity* liveMerchant(World& w, int id) {
  Entity* e = id != 0 ? w.Ent(id) : nullptr;
  return e && e->Alive && e->Kind == Kind::Merchant ? e : nullptr;
}

bool isFriendlyCharge(const Entity* e) {
  return e && e->Alive && e->Kind == Kind::Merchant && e->Friendly && !Neutral(e->Traffic);
}

// The own boat's position t seconds on along its present velocity.
Vec2 ownLead(const World& w, double t) {
  return leadPoint(w.Player->Pos, w.Player->Vel, t);
}

void setDespawnBy(Entity& e, double at) {
  if (e.DespawnAt == 0 || e.DespawnAt > at) e.DespawnAt = at;
}

void updateAttackMode(World& w, Entity& c) {
  auto it = w.Detect.find(c.ID);
  const double hold = it == w.Detect.end() ? 0 : it->second;
  if (hold >= kAttackHold) c.AttackMode = true;
  if (hold < kBreakHold) c.AttackMode = false;
}

// Turns a hostile corvette away from the friendly base whose waters it is in;
// a hunter-killer there is recalled.
bool keepOutOfHomeWaters(World& w, Entity& c) {
  if (!w.CampaignOn) return false;
  auto base = inHomeWaters(w, c.Pos.X, c.Pos.Y);
  if (!base) return false;
  if (c.Hunter) setDespawnBy(c, w.clockAfter(kHomeWatersDespawnS));
  c.Heading = normAngle(turnToward(c.Heading, Aim(*base, c.Pos), kAttackTurn));
  c.Speed = approach(c.Speed, kAttackSpeed, kAttackAccel);
  return true;
}

// Runs in on the own boat, dropping charges and firing torpedoes in range.
void attackRun(World& w, Entity& c) {
  const double d = Dist(c.Pos, w.Player->Pos);
  const double lead = clamp(d / kAttackLeadSpeed, kAttackLeadMin, kAttackLeadMax);
  steerToward(c, ownLead(w, lead), kAttackTurn);
  c.Speed = approach(c.Speed, kAttackSpeed, kAttackAccel);
  if (d < kChargeRange) {
    c.DCool -= kTick;
    if (c.DCool <= 0) dropDepthCharges(w, c);
  }
  if (d < kTorpedoRange) {
    c.TCool -= kTick;
    if (c.TCool <= 0 && countInboundTorps(w) == 0) {
      w.launchEnemyTorpedo(c);
      c.TCool = kTorpedoReloadS + kTorpedoReloadSpread * w.rnd();
    }
  }
}

// An escort's weave along its merchant's heading, or the convoy heading when
// it has none; one that has run ahead of its merchant turns back for it.
void escortWeave(World& w, Entity& c) {
  double h = w.ConvoyHeading;
  if (const Entity* m = liveMerchant(w, c.HomeID)) {
    h = m->Heading;
    const Vec2 off = EastNorth(m->Pos, c.Pos);
    const bool ahead = off.X * std::cos(h) + off.Y * std::sin(h) > 0;
    if (ahead && Dist(m->Pos, c.Pos) > kEscortStation) h = Aim(c.Pos, m->Pos);
  }
  c.Wander += kWeaveRate;
  c.Heading = normAngle(turnToward(c.Heading, h + kWeaveSwing * std::sin(c.Wander), kWeaveTurn));
  c.Speed = approach(c.Speed, kEscortSpeed, kEscortAccel);
}

void updateCorvette(World& w, Entity& c) {
  if (c.Friendly) {
    screenFriendly(w, c);
    moveShip(w, c);
    return;
  }
  updateAttackMode(w, c);
  if (c.Hunter && c.HP > 0 && c.HP < kCorvetteHP) setDespawnBy(c, w.clockAfter(kDamagedDespawnS));
  if (keepOutOfHomeWaters(w, c)) {
    moveShip(w, c);
    return;
  }
  if (c.AttackMode) {
    attackRun(w, c);
  } else if (!stationOnMerchant(w, c)) {
    if (c.Hunter)
      hunterSearch(w, c);
    else
      escortWeave(w, c);
  }
  moveShip(w, c);
}

Vec2 basePosOr(std::string_view name, Vec2 fallback) {
  const int idx = baseIndex(name);
  return idx >= 0 ? BaseTable()[idx].Pos : fallback;
}

}  // namespace

Vec2 leadPoint(Vec2 pos, Vec2 vel, double t) {
  return Shift(pos, vel.X * t, vel.Y * t);
}

Entity newCorvette(World& w, int index, Vec2 pos) {
  Entity c;
  c.Kind = Kind::Corvette;
  c.Pos = pos;
  c.HP = kCorvetteHP;
  c.Len = kCorvetteLen;
  c.Noise = kCorvetteNoise;
  c.Wander = w.rnd() * 2 * kPi;
  c.DCool = 2 + 3 * w.rnd();
  c.TCool = 8 + 14 * w.rnd();
  c.Sigint = true;
  c.RFSig = kCorvetteRFSig;
  const int n = std::size(kRFClasses);
  c.RFClass = kRFClasses[((index % n) + n) % n];
  return c;
}

void advanceShip(World& w, Entity& ship, Vec2 newPos) {
  ship.Pos = Normalize(slideOnLand(w, ship.Pos, newPos));
}

void moveShip(World& w, Entity& ship) {
  setCourse(ship);
  advanceShip(w, ship, Shift(ship.Pos, ship.Vel.X * kTick, ship.Vel.Y * kTick));
}

bool stationOnMerchant(World& w, Entity& c) {
  if (c.HomeID == 0) return false;
  const Entity* m = liveMerchant(w, c.HomeID);
  if (!m) {
    c.HomeID = 0;
    return false;
  }
  if (Dist(c.Pos, m->Pos) < kEscortLeash || Dist(w.Player->Pos, m->Pos) < kEscortOwnBoatNear) {
    return false;
  }
  const double side = m->Heading - kPi / 2;
  steerToward(c, Shift(m->Pos, kEscortStation * std::cos(side), kEscortStation * std::sin(side)),
              kStationTurn);
  const double pace = m->Speed < kSlowMerchant ? kEscortSpeed : m->Speed;
  c.Speed = approach(c.Speed, pace, kEscortAccel);
  return true;
}

Entity* friendlyCharge(World& w, Entity& c) {
  if (Entity* own = c.HomeID != 0 ? w.Ent(c.HomeID) : nullptr; isFriendlyCharge(own)) return own;
  Entity* nearest = nullptr;
  double best = 0;
  for (Entity* e : w.Entities) {
    if (!isFriendlyCharge(e)) continue;
    const double d = Dist(c.Pos, e->Pos);
    if (!nearest || d < best) nearest = e, best = d;
  }
  if (nearest) c.HomeID = nearest->ID;
  return nearest;
}

void screenFriendly(World& w, Entity& c) {
  const Entity* m = friendlyCharge(w, c);
  if (!m) {
    c.Speed = approach(c.Speed, 0, kScreenStopDecel);
    return;
  }
  // Consecutive screens take opposite sides of their charge.
  const double side = m->Heading + (c.ID % 2 == 0 ? kPi / 2 : -kPi / 2);
  const Vec2 station = Shift(m->Pos, kScreenAbeam * std::cos(side), kScreenAbeam * std::sin(side));
  steerToward(c, station, kScreenTurn);
  double pace = kEscortSpeed;
  if (Dist(c.Pos, station) <= kScreenClose) pace = m->Speed < kChargeStopped ? 0 : m->Speed;
  c.Speed = approach(c.Speed, pace, kEscortAccel);
}

void hunterSearch(World& w, Entity& c) {
  const auto bases = BaseTable();
  Vec2 staging = basePosOr(kStagingBase, bases.empty() ? Vec2{} : bases.back().Pos);
  Vec2 centre = kFirstLegCentre;
  if (const Leg leg = w.ActiveLeg(); w.LegIndex != 0 && leg.Quota >= 1) {
    centre = {leg.LaneLon, leg.LaneLat};
    staging = basePosOr(leg.Staging, staging);
  }
  const double b = Aim(centre, staging);
  const double r = Dist(centre, staging);
  const double e = r < kSweepOffsetMax ? kSweepOffsetShare * r : kSweepOffsetMax;
  const double s = kSweepHalf * std::sin(c.ID * kSweepIDPhase + kSweepRate * w.T);
  const Vec2 target = Shift(centre, s * std::cos(w.ConvoyHeading) + e * std::cos(b),
                            s * std::sin(w.ConvoyHeading) + e * std::sin(b));
  steerToward(c, target, kHunterTurn);
  c.Speed = approach(c.Speed, kHunterSpeed, kHunterAccel);
}

void dropDepthCharges(World& w, Entity& c) {
  const Entity& own = *w.Player;
  const double lead =
      clamp(Dist(c.Pos, own.Pos) / kChargeLeadSpeed, kChargeLeadMin, kChargeLeadMax);
  const Vec2 aim = ownLead(w, lead);
  for (int i = 0; i < kPatternCharges; ++i) {
    Entity dc;
    dc.Kind = Kind::DepthCharge;
    const double a = w.rnd(), b = w.rnd();
    dc.Pos = Shift(aim, (a - 0.5) * kChargeScatter, (b - 0.5) * kChargeScatter);
    dc.Depth = clamp(own.Depth + (w.rnd() - 0.5) * kChargeDepthSpread, 0, kChargeMaxDepth);
    dc.Fuse = kChargeFuse + kChargeFuseStep * i + w.rnd();
    dc.Len = kChargeLen;
    w.Add(dc);
  }
  c.DCool = kChargeCoolS + kChargeCoolSpread * w.rnd();
  w.emit(EventType::DCWarn, c.Pos, 0, 0, Kind::Corvette, "DC SPLOUT — TURN AWAY");
}

int countInboundTorps(const World& w) {
  return static_cast<int>(std::ranges::count_if(
      w.Entities, [](const Entity* e) { return e->Alive && e->Kind == Kind::Inbound; }));
}

void World::updateMerchants() {
  for (std::size_t i = 0, n = Entities.size(); i < n; ++i) {
    Entity& e = *Entities[i];
    if (e.Alive && e.Kind == Kind::Merchant) moveShip(*this, e);
  }
}

// Escorts, hunter-killers and friendly screens; charges and torpedoes they
// release this tick wait for the next pass.
void World::updateCorvettes() {
  for (std::size_t i = 0, n = Entities.size(); i < n; ++i) {
    Entity& e = *Entities[i];
    if (e.Alive && e.Kind == Kind::Corvette) updateCorvette(*this, e);
  }
}

}  // namespace sim
