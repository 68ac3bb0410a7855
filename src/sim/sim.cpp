/*
 * Builds and steps the simulation world. New seeds the random source, puts the own boat at the
 * home berth and spawns the first wave; NewRealMap starts from that world, keeps only the own
 * boat, loads real terrain and starts the campaign with overwatch and one drone per enemy base.
 * byID owns every entity, and Entities holds raw pointers to them in the order they were added.
 * The clock is counted in whole ticks, with T derived from them. Step runs each tick's updates in
 * a fixed order and ends with gc, which sweeps dead entities every five seconds.
 */
#include "sim/world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/bases.h"
#include "sim/terrain.h"

namespace sim {

std::string_view Label(Kind k) {
  static constexpr std::string_view kLabels[] = {
      "?",       "BRINEWOLF",     "MERCHANT",    "CORVETTE",   "MK-9 TORP",
      "SC TORP", "STORM MISL",    "DEPCHARGE",   "DEBRIS",     "INBOUND TORP",
      "DECOY",   "TETHERED MAST", "OVERWATCH",   "OTH ASM",    "TAC NUKE",
      "ICBM",    "TOWED ARRAY",   "ENEMY DRONE", "INTERCEPTOR"};
  // A number past the table, such as an unknown kind, falls back to the first entry instead of
  // reading out of bounds.
  auto i = static_cast<std::size_t>(k);
  return i < std::size(kLabels) ? kLabels[i] : kLabels[0];
}

std::string_view Label(Traffic t) {
  static constexpr std::string_view kLabels[] = {"", "CARGO", "FISHING", "CRUISE", "BLUE"};
  auto i = static_cast<std::size_t>(t);
  return i < std::size(kLabels) ? kLabels[i] : kLabels[0];
}

bool Contact::Plottable() const {
  // A contact reaches the plot only with a quality of at least 0.05, and only as a merchant,
  // corvette or drone.
  return Quality >= 0.05 &&
         (Kind == Kind::Merchant || Kind == Kind::Corvette || Kind == Kind::Drone);
}

std::string_view Contact::PlotLabel() const {
  // Friendly wins over the traffic class, and the traffic class wins over the kind.
  if (Friendly) return "BLUE";
  if (Traffic != Traffic::None) return Label(Traffic);
  return Label(Kind);
}

namespace {

// The TENDER FRONT berth, where every patrol begins.
constexpr Vec2 kHomeBerth{119.3, 12.2};
constexpr double kOwnStartDepth = 60;
constexpr double kOwnLength = 62;
constexpr double kDroneLength = 8;
// Drones at successive enemy bases weave out of step with one another.
constexpr double kFirstDroneWander = 0.4;
constexpr double kDroneWanderStep = 1.7;
// Dead entities are swept out of the entity list every this many seconds.
constexpr double kCompactionPeriodS = 5;

}  // namespace

std::unique_ptr<World> New(std::int64_t seed) {
  auto w = std::make_unique<World>();
  w->rngSrc.Seed(seed);
  w->rng.src = &w->rngSrc;
  w->ThermoPhase = w->rnd() * 2 * kPi;
  w->Thermocline = 150;
  Entity own;
  own.Kind = Kind::Player;
  own.Pos = kHomeBerth;
  own.Depth = kOwnStartDepth;
  own.HP = kHullPoints;
  own.Len = kOwnLength;
  own.ReactorMode = 1;
  w->Player = &w->Add(own);
  w->spawnWave();
  return w;
}

std::unique_ptr<World> NewRealMap(std::int64_t seed) {
  auto w = New(seed);
  w->Terrain = RealTerrain();
  w->ConvoyHeading = kPi / 2;
  for (Entity* e : w->Entities) {
    if (e != w->Player) e->Alive = false;
  }
  // Only the first entry survives, which is the own boat because New adds it before spawning the
  // wave.
  w->Entities.resize(1);
  // The map is rebuilt holding only the own boat, so the other entities are freed here.
  auto own = std::move(w->byID.at(w->Player->ID));
  w->byID.clear();
  w->byID.emplace(own->ID, std::move(own));
  w->Contacts.clear();
  w->Player->Pos = kHomeBerth;
  w->Player->Heading = kPi;
  w->startCampaign();
  w->spawnOverwatch();
  // The wander values run 0.4, 2.1, 3.8 and so on, one per enemy base in table order.
  double wander = kFirstDroneWander;
  for (const Base& b : BaseTable()) {
    if (b.Friendly) continue;
    Entity drone;
    drone.Kind = Kind::Drone;
    drone.Pos = b.Pos;
    drone.LastKnown = b.Pos;
    drone.Len = kDroneLength;
    drone.Wander = wander;
    w->Add(drone);
    wander += kDroneWanderStep;
  }
  w->recountMerchants();
  return w;
}

Entity& World::Add(Entity e) {
  // An ID of 0 means unassigned; the pre-increment makes the first ID handed out 1.
  if (e.ID == 0) e.ID = ++nextID;
  e.Alive = true;
  auto owned = std::make_unique<Entity>(e);
  Entity* ent = owned.get();
  auto& slot = byID[e.ID];
  // An entity already held under this ID is parked in displaced rather than freed, so a pointer to
  // it in Entities stays valid until gc.
  if (slot) displaced.push_back(std::move(slot));
  slot = std::move(owned);
  Entities.push_back(ent);
  return *ent;
}

Entity* World::Ent(int id) const {
  auto it = byID.find(id);
  return it == byID.end() ? nullptr : it->second.get();
}

void World::emit(EventType type, Vec2 pos, double depth, double amount, sim::Kind who,
                 std::string msg) {
  events.push_back({type, pos, depth, amount, who, std::move(msg)});
  // The journal reads from the stored event, because msg was moved into it.
  const Event& ev = events.back();
  noteJournal(ev.Type, ev.Who, ev.Msg, ev.Pos, ev.Depth, ev.Amount);
}

namespace {

double clockAt(std::int64_t ticks) {
  return static_cast<double>(ticks) / kTicksPerSecond;
}

}  // namespace

void World::SetClock(double t) {
  // Rounding to a tick and deriving T from it puts T exactly on a tick.
  Ticks = std::llround(t * kTicksPerSecond);
  T = clockAt(Ticks);
}

double World::clockAfter(double seconds) const {
  return clockAfter(T, seconds);
}

double World::clockAfter(double from, double seconds) {
  // Both times are rounded to ticks separately, so the result always lands on a tick.
  return clockAt(std::llround(from * kTicksPerSecond) + std::llround(seconds * kTicksPerSecond));
}

std::vector<Event> World::DrainEvents() {
  return std::exchange(events, {});
}

void World::Step(const Input& given) {
  // A finished or paused patrol does not advance at all.
  if (Phase != sim::Phase::Running) return;
  // Counted from T itself, so a clock set from outside (a fixture, a save)
  // carries on from its nearest tick.
  Ticks = std::llround(T * kTicksPerSecond) + 1;
  T = clockAt(Ticks);
  Input in = given;
  updateLink();
  updateReactor();
  ApplyRoutePilot(in);
  updatePlayer(in);
  updateBases();
  updateCampaign();
  updateEnemyStrikes();
  updateMast();
  updateArray();
  updateWater();
  updateMerchants();
  updateCorvettes();
  updateWeapons();
  regenDecoys();
  updateSonar();
  updateEnemyDrones();
  updateOverwatch();
  updateNetwork();
  updateRF();
  checkObjective();
  gc();
}

void World::regenDecoys() {
  // At full stock the timer is held at its full period, so the first decoy after one is used takes
  // a whole period.
  if (Decoys >= kMaxDecoys) {
    decoyRT = kDecoyRegenS;
    return;
  }
  decoyRT -= kTick;
  if (decoyRT <= 0) {
    ++Decoys;
    decoyRT = kDecoyRegenS;
  }
}

void World::gc() {
  // k is the period index, so T of 12.3 gives 2; a sweep runs once each time k changes.
  int k = static_cast<int>(T / kCompactionPeriodS);
  if (k == lastGC) return;
  lastGC = k;
  // The own boat is never removed, even when dead.
  std::erase_if(Entities, [](const Entity* e) { return !e->Alive && e->Kind != Kind::Player; });
  std::erase_if(displaced, [this](const std::unique_ptr<Entity>& e) {
    // A displaced entity is freed only once no pointer to it remains in Entities.
    return std::ranges::find(Entities, e.get()) == Entities.end();
  });
}

void World::recountMerchants() {
  MerchantsLeft =
      static_cast<int>(std::count_if(Entities.begin(), Entities.end(), [](const Entity* e) {
        // Only live enemy merchants count; friendly and neutral traffic do not.
        return e->Alive && e->Kind == Kind::Merchant && !e->Friendly && !Neutral(e->Traffic);
      }));
}

}  // namespace sim
