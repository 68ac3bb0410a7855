// Whole patrols, headless: sailing from the tender through the ladder to war,
// meeting the Calamian quota, the transit and mooring at the next tender; a
// patrol lost to charges or to the boat's own blast; a flat-world patrol won.
#include <gtest/gtest.h>

#include <cstdio>

#include "campaign_fixture.h"
#include "sim/weapons.h"

namespace sim {
namespace {

using namespace sim::testing;

// What a patrol left behind, for comparing two runs.
struct PatrolLog {
  std::vector<std::string> events;  // "type|message|lon,lat"
  std::vector<std::string> journal;
  std::vector<int> escalations;  // each new ladder step, in order
  std::vector<int> legs;         // each new leg, in order
  int sunkAtLegChange = -1;
  Phase phase = Phase::Running;
};

void record(World& w, PatrolLog& log) {
  for (const Event& e : w.DrainEvents()) {
    char pos[48];
    std::snprintf(pos, sizeof pos, "%.6f,%.6f", e.Pos.X, e.Pos.Y);
    log.events.push_back(std::string(name(e.Type)) + "|" + e.Msg + "|" + pos);
  }
  if (log.escalations.empty() || log.escalations.back() != w.Escalation) {
    log.escalations.push_back(w.Escalation);
  }
  if (log.legs.empty() || log.legs.back() != w.LegIndex) {
    if (!log.legs.empty() && w.LegIndex == 1) log.sunkAtLegChange = w.SunkQuota;
    log.legs.push_back(w.LegIndex);
  }
}

// Keeps the boat on station between metres min and max from the point,
// heading away from it: inside the tender's home waters, outside its ring.
Input holdStation(const World& w, Vec2 from, double min, double max) {
  const double d = Dist(w.Player->Pos, from);
  if (d < min) return {.Thrust = 0.2};
  if (d > max) return {.Thrust = -0.2};
  return {};
}

// Sails in toward the point and stops short of it.
Input comeAlongside(const World& w, Vec2 berth) {
  const Entity& own = *w.Player;
  if (Dist(own.Pos, berth) > 700) return {.Thrust = 0.3};
  return {.Thrust = own.Speed > 0.2 ? -0.4 : 0.0};
}

// A hostile convoy merchant, standing in for a torpedo run that fire control
// and the weapons tests cover; none until one has sailed.
Entity* convoyShip(World& w) {
  for (Entity* e : w.Entities) {
    if (e->Alive && hostileMerchant(*e) && e->Cycling) return e;
  }
  return nullptr;
}

constexpr double kSinkEveryS = 20;
constexpr double kPatrolLimitS = 3600;

PatrolLog sailPatrol(std::int64_t seed) {
  PatrolLog log;
  auto w = NewRealMap(seed);
  const Vec2 front = basePos(kFrontIdx);
  double nextSinking = 0;
  while (w->LegIndex == 0 && w->Phase == Phase::Running && w->T < kPatrolLimitS) {
    w->Step(holdStation(*w, front, 1260, 1360));
    if (w->Escalation == 2 && w->T >= nextSinking) {
      if (Entity* m = convoyShip(*w)) {
        hitsTarget(*w, *m, 1000);
        nextSinking = w->T + kSinkEveryS;
      }
    }
    record(*w, log);
  }
  // The transit itself is 2,800 km of open ocean: the boat is put 3 km out
  // from the tender with its magazines spent, and sails in from the east,
  // clear of the drone over the Marianas staging ship to the west.
  const Vec2 westpac = basePos(kWestpacIdx);
  Entity& own = *w->Player;
  own.Pos = Shift(westpac, 3000, 0);
  own.Heading = kPi;
  own.Speed = 0;
  w->Ammo = {2, 1, 0, 0, 0, 0, 0};
  const double arriveBy = w->T + 1200;
  while (w->LegIndex == 1 && w->Phase == Phase::Running && w->T < arriveBy) {
    w->Step(comeAlongside(*w, westpac));
    record(*w, log);
  }
  for (int i = 0; i < 120; ++i) {
    w->Step({});
    record(*w, log);
  }
  for (const JournalLine& j : w->Journal) log.journal.push_back(j.Msg);
  log.phase = w->Phase;
  return log;
}

int countWith(const std::vector<std::string>& events, std::string_view prefix) {
  return static_cast<int>(
      std::ranges::count_if(events, [&](const std::string& e) { return e.starts_with(prefix); }));
}

TEST(PatrolEndToEnd, FromTheTenderThroughWarAndTheQuotaToTheNextTender) {
  const PatrolLog a = sailPatrol(11);
  EXPECT_EQ(a.phase, Phase::Running);
  EXPECT_EQ(a.escalations, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a.legs, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a.sunkAtLegChange, 10);
  EXPECT_EQ(countWith(a.events, "sortie|UNDERWAY — PATROL 1|"), 1);
  EXPECT_EQ(countWith(a.events, "convoyout|CONVOY 2 MERCHANTS 0 ESCORTS — PALAWAN STAGING|"), 1);
  EXPECT_GE(countWith(a.events, "convoyout|CONVOY 4 MERCHANTS"), 2);
  EXPECT_EQ(countWith(a.events, "sunk|SUNK 800 PTS — QUOTA 10/10|"), 1);
  EXPECT_EQ(countWith(a.events, "transit|QUOTA MET — TRANSIT TENDER WESTPAC — NEXT MARIANAS|"), 1);
  EXPECT_EQ(countWith(a.events, "resupply|RESUPPLY — TENDER WESTPAC|"), 1);
  EXPECT_EQ(countWith(a.events, "transit|MOORED — LEG MARIANAS|"), 1);
  EXPECT_EQ(countWith(a.events, "tasking|MARIANAS — SINK THEN SWEEP|"), 1);

  const PatrolLog b = sailPatrol(11);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.journal, b.journal);
}

// Steps until the patrol ends or the ticks run out, counting end events.
int stepsToEnd(World& w, int ticks, EventType endType) {
  int ends = 0;
  for (int i = 0; i < ticks; ++i) {
    w.Step({});
    for (const Event& e : w.DrainEvents()) ends += e.Type == endType;
  }
  return ends;
}

TEST(PatrolEndToEnd, LostToItsOwnBlastOrToChargesTheBoatIsLostOnce) {
  auto blast = campaignWorld(5);
  nukeDetonate(*blast, blast->Player->Pos);
  EXPECT_EQ(stepsToEnd(*blast, 300, EventType::Defeat), 1);
  EXPECT_EQ(blast->Phase, Phase::Defeat);

  auto charged = campaignWorld(5);
  Entity& own = *charged->Player;
  own.Pos = Shift(basePos(kFrontIdx), -6000, 0);
  own.HP = 1;
  Entity dc;
  dc.Kind = Kind::DepthCharge;
  dc.Pos = own.Pos;
  dc.Depth = own.Depth - 2;
  dc.Fuse = 0.2;
  charged->Add(dc);
  EXPECT_EQ(stepsToEnd(*charged, 300, EventType::Defeat), 1);
  EXPECT_EQ(charged->Phase, Phase::Defeat);
  const double endedAt = charged->T;
  charged->Step({});
  EXPECT_EQ(charged->T, endedAt) << "a lost patrol no longer advances";
}

TEST(PatrolEndToEnd, AFlatWorldPatrolIsWonOnceTheThirdWaveIsDown) {
  auto w = New(8);
  int victories = 0, waves = 0;
  for (int i = 0; i < 600 && w->Phase == Phase::Running; ++i) {
    w->Player->HP = 160;  // the wave's escorts are not what this patrol is about
    w->Step({});
    for (std::size_t j = 0, n = w->Entities.size(); j < n; ++j) {
      Entity& e = *w->Entities[j];
      if (e.Alive && hostileMerchant(e)) hitsTarget(*w, e, 1000);
    }
    for (const Event& e : w->DrainEvents()) {
      victories += e.Type == EventType::Victory;
      waves += e.Type == EventType::WaveClear;
    }
  }
  EXPECT_EQ(stepsToEnd(*w, 60, EventType::Victory), 0);
  EXPECT_EQ(w->Phase, Phase::Victory);
  EXPECT_EQ(victories, 1);
  EXPECT_EQ(waves, 2);
}

}  // namespace
}  // namespace sim
