#include "sim/campaign.h"

#include <algorithm>
#include <cstdio>

#include "sim/bases.h"
#include "sim/enemies.h"
#include "sim/schedule.h"
#include "sim/theaters.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace sim {

namespace {

// The ladder's clock, seconds since the first departure.
constexpr double kTensionAfterS = 180;
constexpr double kWarAfterS = 360;
// The first decisions after the campaign opens, in seconds.
constexpr double kFirstConvoyS = 40, kFirstBlueS = 110, kFirstHunterS = 520;
// Blue runs launched at once when the campaign opens.
constexpr int kOpeningBlueRuns = 8;

// Alert: a floor at war, the rest earned by the share of the quota sunk.
constexpr double kWarAlertFloor = 0.15, kWarAlertShare = 0.85;
constexpr double kTensionAlert = 0.15;

// The flat world's waves: the third cleared wins.
constexpr int kLastWave = 3;
constexpr Vec2 kStartPos{119.3, 12.2};  // the own boat's start, where waves are laid out
constexpr Vec2 kWaveCentre{119.26, 12.2};
constexpr double kWaveSpeed = 7;  // m/s: each wave enters where the last would be by now

enum Escalation { kPeace = 0, kTension = 1, kWar = 2 };

// The tender of that name, else the forward tender, else the first base.
int homeBase(std::string_view name) {
  const int idx = baseIndex(name);
  return std::max(idx >= 0 ? idx : baseIndex(kFirstHome), 0);
}

Vec2 basePos(int idx) {
  return BaseTable()[idx].Pos;
}

// A damaged state's leg index reads as the first leg, as ActiveLeg does;
// counts never run below zero.
void mendDamagedState(World& w) {
  if (w.LegIndex < 0 || w.LegIndex >= kCampaignLegs) w.LegIndex = 0;
  w.SunkQuota = std::max(w.SunkQuota, 0);
  w.LegSunk = std::max(w.LegSunk, 0);
}

// The boat leaving its home tender, or coming back to it.
void noteSortie(World& w, int home) {
  const Vec2 at = basePos(home);
  const double d = Dist(w.Player->Pos, at);
  if (w.AtBase && d > kMooringRadius) {
    w.AtBase = false;
    ++w.Sorties;
    if (w.SlipAt == 0) w.SlipAt = w.T;
    char msg[40];
    std::snprintf(msg, sizeof msg, "UNDERWAY — PATROL %d", w.Sorties);
    w.emit(EventType::Sortie, at, 0, 0, Kind::None, msg);
  } else if (!w.AtBase && d <= kMooringRadius) {
    w.AtBase = true;
    if (!fullLoad(w) || !soundHull(w))
      w.emit(EventType::Mooring, at, 0, 0, Kind::None, "MOORING: ALL STOP TO RELOAD");
  }
}

// A tick of a leg with a quota: the ladder, the strike tasking of the first
// blood (first leg only), the schedules and the sea.
void fightingLegTick(World& w, int home, int quota, int sunk, bool tasksStrike) {
  noteSortie(w, home);
  tickTheater(w, quota, sunk);
  if (tasksStrike && !w.ICBMArmed && w.Terrain && w.SunkQuota > 0) w.ArmICBMTasking();
  if (w.T >= w.nextConvoy) scheduleEnemyConvoy(w);
  if (w.T >= w.nextFriend) scheduleBlueRun(w);
  if (w.T >= w.nextHK) scheduleHunterKiller(w);
  ensureFriendlyScreen(w);
  updateCycles(w);
  updateTrafficLifecycle(w);
  maintainSea(w);
}

void win(World& w, const char* msg) {
  w.Phase = Phase::Victory;
  w.emit(EventType::Victory, {}, 0, 0, Kind::None, msg);
}

bool quotaMet(const World& w, const Leg& leg) {
  if (w.LegIndex == 0) return w.SunkQuota >= leg.Quota;
  return leg.Quota > 0 && w.LegSunk >= leg.Quota;
}

void nextLeg(World& w) {
  ++w.LegIndex;
  w.LegSunk = 0;
  w.alertBand = 0;
}

// The flat world: each cleared wave restocks the boat and sends the next.
void checkWaves(World& w) {
  if (w.MerchantsLeft > 0) return;
  if (w.Wave >= kLastWave) return win(w, "ALL CONVOYS DOWN — MISSION DONE");
  char msg[48];
  std::snprintf(msg, sizeof msg, "WAVE %d CLEAR — FULL RESUPPLY", w.Wave);
  w.emit(EventType::WaveClear, {}, 0, 0, Kind::None, msg);
  restock(w);
  if (w.Wave++ == 1 && w.Terrain && !w.ICBMArmed) w.ArmICBMTasking();
  w.spawnWave();
}

Entity& addWaveMerchant(World& w, Vec2 pos, double heading) {
  Entity m = newMerchant(pos, false);
  m.Heading = heading;
  setCourse(m);
  return w.Add(m);
}

void addWaveCorvette(World& w, int index, Vec2 pos, double heading) {
  Entity c = newCorvette(w, index, pos);
  c.Heading = heading;
  c.Speed = kWaveSpeed;
  setCourse(c);
  w.Add(c);
}

}  // namespace

std::string_view baseNameNear(double lon, double lat) {
  const Base* nearest = nullptr;
  double best = 0;
  for (const Base& b : BaseTable()) {
    const double d = Dist({lon, lat}, b.Pos);
    if (!nearest || d < best) best = d, nearest = &b;
  }
  return nearest ? nearest->Name : "ROADSTEAD";
}

std::string transitBrief(const Leg& leg) {
  std::string line = "QUOTA MET — TRANSIT " + std::string(leg.Home);
  const auto legs = CampaignLegs();
  for (int i = 0; i + 1 < kCampaignLegs; ++i) {
    if (legs[i].Name != leg.Name || legs[i].Home != leg.Home) continue;
    if (legs[i + 1].Quota > 0) line += " — NEXT " + std::string(legs[i + 1].Name);
    break;
  }
  return line;
}

// Opens the campaign moored and stocked at the forward tender, at peace.
void World::startCampaign() {
  CampaignOn = true;
  AtBase = true;
  baseHeld.assign(BaseTable().size(), false);
  baseHeld[homeBase(kFirstHome)] = true;
  Alert = 0;
  Escalation = kPeace;
  SlipAt = 0;
  nextConvoy = clockAfter(kFirstConvoyS);
  nextFriend = clockAfter(kFirstBlueS);
  nextHK = clockAfter(kFirstHunterS);
  for (int i = 0; i < kOpeningBlueRuns; ++i) {
    const int before = countBlueCycling(*this);
    launchBlueCycle(*this);
    if (countBlueCycling(*this) <= before) break;
  }
  ensureFriendlyScreen(*this);
  maintainSea(*this);
  Queue("FLEET — PEACE. WEAPONS TIGHT");
  emit(EventType::Sortie, basePos(homeBase(kFirstHome)), 0, 0, Kind::None,
       "MOORED AT " + std::string(kFirstHome) + " — READY");
}

// The first leg, or the later legs once the patrol has sailed on.
void World::updateCampaign() {
  if (!CampaignOn || !Player) return;
  mendDamagedState(*this);
  if (LegIndex == 0)
    updateCampaignLeg0(*this);
  else
    updateCampaignLater(*this);
}

void updateCampaignLeg0(World& w) {
  fightingLegTick(w, homeBase(kFirstHome), w.ActiveLeg().Quota, w.SunkQuota, true);
}

void updateCampaignLater(World& w) {
  const Leg leg = w.ActiveLeg();
  if (leg.Quota == 0) return updateTransitLeg(w, leg);
  fightingLegTick(w, homeBase(leg.Home), leg.Quota, w.LegSunk, false);
}

void updateTransitLeg(World& w, const Leg& leg) {
  for (Entity* e : w.Entities) {
    if (e->Alive && e->DespawnAt > 0 && w.T >= e->DespawnAt) e->Alive = false;
  }
  maintainSea(w);
  ensureFriendlyScreen(w);
  updateCycles(w);
  const int home = baseIndex(leg.Home);
  if (home < 0) return;
  const Vec2 at = BaseTable()[home].Pos;
  const bool moored = Dist(w.Player->Pos, at) <= kMooringRadius && lyingStill(w);
  if (!moored || w.LegIndex + 1 >= kCampaignLegs) return maintainTransitMerchant(w, at);
  nextLeg(w);
  const Leg next = w.ActiveLeg();
  w.emit(EventType::Transit, at, 0, 0, Kind::None, "MOORED — LEG " + std::string(next.Name));
  if (next.Quota >= 1 && next.CovA > 0) {
    w.retargetOverwatch(next);
    w.emit(EventType::Tasking, at, 0, 0, Kind::None, std::string(next.Name) + " — SINK THEN SWEEP");
  }
}

void tickTheater(World& w, int quota, int sunk) {
  advanceLadder(w);
  const double q = quota > 0 ? quota : 1;
  if (w.Escalation >= kWar)
    w.Alert = std::max(w.Alert, clamp(kWarAlertShare * sunk / q + kWarAlertFloor, 0, 1));
  else
    w.Alert = w.Escalation == kTension ? kTensionAlert : 0;
  w.noteAlert();
}

void advanceLadder(World& w) {
  if (w.SlipAt == 0) return;
  if (w.T >= World::clockAfter(w.SlipAt, kWarAfterS)) {
    if (w.Escalation < kWar) w.DeclareWar();
  } else if (w.T >= World::clockAfter(w.SlipAt, kTensionAfterS) && w.Escalation == kPeace) {
    w.Escalation = kTension;
    spawnTensionPair(w);
    w.Queue("FLEET — TENSION. TRACK HOSTILES");
  }
}

bool enemyUnit(const Entity* e) {
  if (!e->Alive || e->Friendly || Neutral(e->Traffic)) return false;
  return e->Strike || e->Kind == Kind::Merchant || e->Kind == Kind::Corvette ||
         e->Kind == Kind::Inbound || e->Kind == Kind::Drone;
}

bool enemyCleared(World& w) {
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly && BaseAliveIdx(w, i)) return false;
  }
  return std::ranges::none_of(w.Entities, enemyUnit);
}

// Defeat, the flat world's waves, then victory and the quota of the leg.
void World::checkObjective() {
  if (Player && Player->HP <= 0) {
    Phase = sim::Phase::Defeat;
    emit(EventType::Defeat, Player->Pos, Player->Depth, 0, Kind::Player, "HULL BREACH — BOAT LOST");
    return;
  }
  if (!CampaignOn) return checkWaves(*this);
  if (!Terrain && SunkQuota >= kFirstLegQuota) return win(*this, "CAMPAIGN COMPLETE — QUOTA MET");
  if (enemyCleared(*this)) return win(*this, "ENEMY FORCES DESTROYED");
  if (!quotaMet(*this, ActiveLeg())) return;
  if (LegIndex + 1 < kCampaignLegs) {
    nextLeg(*this);
    emit(EventType::Transit, {}, 0, 0, Kind::None, transitBrief(ActiveLeg()));
  } else if (!quotaHeld) {
    quotaHeld = true;
    emit(EventType::Transit, {}, 0, 0, Kind::None, "FINAL SWEEP — ENEMY FORCES REMAIN");
  }
}

// Places the current wave of the flat world.
void World::spawnWave() {
  const int w = Wave;
  if (Terrain) {
    spawnWaveMap(*this, w + 3, w);
  } else {
    for (int i = 0; i < w + 3; ++i) {
      const double u1 = rnd(), u2 = rnd();
      addWaveMerchant(*this, Shift(kStartPos, 1800 + 450 * i + 120 * u1, (u2 - 0.5) * 400 + 200),
                      kPi);
    }
    for (int i = 0; i < w; ++i) {
      const double u = rnd();
      addWaveCorvette(*this, i, Shift(kStartPos, 2200 + 520 * i, (u - 0.5) * 800), kPi);
    }
  }
  recountMerchants();
  char msg[64];
  std::snprintf(msg, sizeof msg, "WAVE %d CONVOY ENTERING AO%s", w,
                w >= 2 ? " — HOSTILE ESCORTS REINFORCED" : "");
  emit(EventType::Wave, {}, 0, 0, Kind::None, msg);
}

void spawnWaveMap(World& w, int merchants, int corvettes) {
  const Vec2 centre = Shift(kWaveCentre, 0, w.Wave >= 2 ? kWaveSpeed * w.T : 0);
  for (int i = 0; i < merchants; ++i) {
    const double u1 = w.rnd(), u2 = w.rnd();
    addWaveMerchant(w,
                    Shift(centre, (u2 - 0.5) * 400, 360 * (i - merchants / 2) + 220 * (u1 - 0.5)),
                    w.ConvoyHeading);
  }
  for (int i = 0; i < corvettes; ++i) {
    const double u1 = w.rnd(), u2 = w.rnd();
    addWaveCorvette(
        w, i,
        Shift(centre, (u2 - 0.5) * 360 + 500, 2200 + 380 * (i - corvettes / 2) + 200 * (u1 - 0.5)),
        w.ConvoyHeading);
  }
}

}  // namespace sim
