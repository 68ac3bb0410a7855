// Force scheduling: convoys and their escorts, hunters, blue runs and the
// shuttles between the tenders and the lane.
#include "sim/schedule.h"

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "sim/bases.h"
#include "sim/theaters.h"

namespace sim {
namespace {

using namespace sim::testing;

// The index into BaseTable of the base that convoys and hunters name as PALAWAN STAGING.
constexpr int kPalawanIdx = 9;

// A campaign world at Escalation 2, with the boat 1300 m west of the front tender.
std::unique_ptr<World> atWar() {
  auto w = campaignWorld();
  w->Escalation = 2;
  w->Player->Pos = Shift(basePos(kFrontIdx), -1300, 0);
  return w;
}

// A hostile corvette 30 km south of the boat; the Hunter flag decides whether it counts as an
// escort at sea or as a hunter.
Entity& addCorvette(World& w, bool hunter) {
  Entity c;
  c.Kind = Kind::Corvette;
  c.Hunter = hunter;
  c.Pos = Shift(w.Player->Pos, 0, -30000);
  return w.Add(c);
}

void killEnemyBases(World& w, bool keepCoron) {
  ensureBaseDead(w);
  for (int i = 0; i < static_cast<int>(BaseTable().size()); ++i) {
    if (!BaseTable()[i].Friendly && !(keepCoron && BaseTable()[i].Name == "CORON")) {
      w.BaseDead[i] = true;
    }
  }
}

TEST(Convoys, EscortsAreCappedByThoseAlreadyAtSea) {
  // The escorts sent are two, cut so that at-sea plus new stays at most four: 3 at sea gives 1,
  // and 4 or more give none.
  const struct { int atSea, escorts; } cases[] = {{0, 2}, {2, 2}, {3, 1}, {4, 0}, {6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atSea);
    auto w = atWar();
    for (int i = 0; i < c.atSea; ++i) addCorvette(*w, false);
    addCorvette(*w, true);  // a hunter does not count against the escorts
    const int before = liveCount(*w, hostileCorvette);
    const int merchants = liveCount(*w, hostileMerchant);
    launchEnemyConvoy(*w);
    EXPECT_EQ(liveCount(*w, hostileCorvette) - before, c.escorts);
    EXPECT_EQ(liveCount(*w, hostileMerchant) - merchants, 4);
    char line[64];
    // The line names the staging base; the dash is multi-byte, but the line still fits in 64
    // bytes.
    std::snprintf(line, sizeof line, "CONVOY 4 MERCHANTS %d ESCORTS — PALAWAN STAGING", c.escorts);
    EXPECT_EQ(drained(*w, EventType::ConvoyOut), std::vector<std::string>{line});
  }
}

TEST(Convoys, AStagingBaseLostSailsFromThePatrolLaneAndNoBaseMeansNoConvoy) {
  auto w = atWar();
  ensureBaseDead(*w);
  w->BaseDead[kPalawanIdx] = true;
  launchEnemyConvoy(*w);
  EXPECT_EQ(drained(*w, EventType::ConvoyOut),
            std::vector<std::string>{"CONVOY 4 MERCHANTS 2 ESCORTS — PATROL LANE"});
  // With every enemy base dead, no launcher may add a hull or an event, not even the hunter below.
  killEnemyBases(*w, false);
  const int merchants = liveCount(*w, hostileMerchant);
  const int corvettes = liveCount(*w, hostileCorvette);
  launchEnemyConvoy(*w);
  spawnTensionPair(*w);
  // The sinking count is met here, so only the lost bases keep the hunter in port.
  w->LegSunk = w->SunkQuota = 5;
  scheduleHunterKiller(*w);
  EXPECT_TRUE(drained(*w, EventType::ConvoyOut).empty());
  EXPECT_EQ(liveCount(*w, hostileMerchant), merchants);
  EXPECT_EQ(liveCount(*w, hostileCorvette), corvettes);
}

TEST(Convoys, TheyEnterFromTheSideAwayFromALurkingBoat) {
  const Vec2 lane{119.26, 12.2};
  // The lurk values put the boat north or south of the lane. The entry must fall 8 to 16 km out on
  // the far side and at least 6 km from the boat, and Far and Home must sit 5 km off on either
  // side.
  for (double lurk : {7000.0, -7000.0, 9000.0}) {
    SCOPED_TRACE(lurk);
    auto w = atWar();
    w->Player->Pos = Shift(lane, 0, lurk);
    const LaneEntry e = patrolEntry(*w, lane);
    const double north = EastNorth(lane, e.Entry).Y;
    EXPECT_LT(north * lurk, 0) << "entry on the far side";
    EXPECT_GE(std::abs(north), 8000 - 1);
    EXPECT_LE(std::abs(north), 16000 + 1);
    EXPECT_GE(Dist(w->Player->Pos, e.Entry), 6000);
    EXPECT_NEAR(EastNorth(lane, e.Far).Y, lurk > 0 ? -5000 : 5000, 1);
    EXPECT_NEAR(EastNorth(lane, e.Home).Y, lurk > 0 ? 5000 : -5000, 1);
  }
}

TEST(Convoys, TheScheduleWaitsForWarAndForRoomAtSea) {
  auto w = campaignWorld();
  w->SetClock(100);
  scheduleEnemyConvoy(*w);
  // Before war the schedule only retries 30 s later and launches nothing.
  EXPECT_EQ(w->nextConvoy, w->T + 30);
  w->Escalation = 2;
  scheduleEnemyConvoy(*w);
  EXPECT_EQ(liveCount(*w, hostileMerchant), 4);
  // At war the next convoy is due between 150 s, shortened by up to 45% at full Alert, and 270 s.
  EXPECT_GE(w->nextConvoy, w->T + 150 * (1 - 0.45 * w->Alert));
  EXPECT_LT(w->nextConvoy, w->T + 270);
}

TEST(Hunters, OutOnlyAfterTwoSinkingsAtWarAndAsAPairAboveAlertPointEight) {
  auto w = atWar();
  // One sinking is below the two needed, so no hunter sails and the retry comes 30 s later.
  w->SunkQuota = 1;
  scheduleHunterKiller(*w);
  EXPECT_EQ(liveCount(*w, hostileCorvette), 0);
  EXPECT_EQ(w->nextHK, w->T + 30);

  w->SunkQuota = 2;
  // At Alert 0.8 a single hunter sails; at 0.85 below, two sail.
  w->Alert = 0.8;
  scheduleHunterKiller(*w);
  EXPECT_EQ(drained(*w, EventType::HunterOut),
            std::vector<std::string>{"HUNTER OUT — PALAWAN STAGING"});

  auto pair = atWar();
  pair->SunkQuota = 2;
  pair->Alert = 0.85;
  scheduleHunterKiller(*pair);
  std::vector<const Entity*> hunters;
  for (const Entity* e : pair->Entities) {
    if (e->Alive && e->Hunter) hunters.push_back(e);
  }
  ASSERT_EQ(hunters.size(), 2u);
  EXPECT_EQ(hunters[0]->DespawnAt, pair->T + 1200);
  EXPECT_DOUBLE_EQ(hunters[0]->Speed, 7.5);
  const Vec2 entry = patrolEntry(*pair, fightLane(*pair)).Entry;
  // The pair sails staggered 260 m and 500 m south of the convoy entry point.
  EXPECT_NEAR(EastNorth(entry, hunters[0]->Pos).Y, -260, 1);
  EXPECT_NEAR(EastNorth(entry, hunters[1]->Pos).Y, -500, 1);
}

TEST(Hunters, NoMoreThanThreeOutOrSevenHostileCorvettesInAll) {
  const struct {
    int hunters, escorts, sent;
  } cases[] = {{3, 0, 0}, {2, 0, 1}, {0, 7, 0}, {0, 6, 1}};
  for (const auto& c : cases) {
    auto w = atWar();
    w->SunkQuota = 5;
    w->Alert = 0.9;
    for (int i = 0; i < c.hunters; ++i) addCorvette(*w, true);
    for (int i = 0; i < c.escorts; ++i) addCorvette(*w, false);
    scheduleHunterKiller(*w);
    EXPECT_EQ(drained(*w, EventType::HunterOut).size(), static_cast<size_t>(c.sent))
        << c.hunters << " " << c.escorts;
  }
}

TEST(BlueRuns, WithTheFrontTenderLostTheyLeaveFromLagonaAndTheScreenHolds) {
  auto w = campaignWorld();
  ensureBaseDead(*w);
  w->BaseDead[kFrontIdx] = true;
  for (int i = 0; i < 6; ++i) launchBlueCycle(*w);
  const auto away = drained(*w, EventType::BlueOut);
  EXPECT_EQ(away, std::vector<std::string>(6, "BLUE AWAY — TENDER LAGONA"));
  for (Entity* e : w->Entities) {
    if (e->Kind == Kind::Corvette && e->Friendly) e->Alive = false;
  }
  ensureFriendlyScreen(*w);
  // Once the friendly corvettes are sunk, the screen is rebuilt as two from the surviving Lagona
  // tender.
  EXPECT_EQ(liveCount(*w, [](const Entity& e) { return e.Kind == Kind::Corvette && e.Friendly; }),
            2);
  // With Lagona lost as well, no friendly tender is left for the screen or for blue runs.
  w->BaseDead[kLagonaIdx] = true;
  EXPECT_FALSE(screenTenderAlive(*w));
  launchBlueCycle(*w);
  EXPECT_TRUE(drained(*w, EventType::BlueOut).empty());
}

TEST(BlueRuns, ALaterLegShuttlesBetweenItsTenderAndTheLane) {
  auto w = campaignWorld();
  w->LegIndex = 2;
  for (int i = 0; i < 6; ++i) launchBlueCycle(*w);
  EXPECT_EQ(drained(*w, EventType::BlueOut),
            std::vector<std::string>(6, "BLUE AWAY — TENDER WESTPAC"));
  // The last entity added is the sixth blue run.
  const Entity& last = *w->Entities.back();
  EXPECT_EQ(last.CycleHome, basePos(kWestpacIdx));
  EXPECT_EQ(last.CycleFar, (Vec2{144.96, 12.0}));
  EXPECT_EQ(last.CycStage, 3);
}

TEST(Shuttles, EachStageWaitsThenTurnsForTheOtherEnd) {
  auto w = campaignWorld();
  w->SetClock(1000);
  const Vec2 home = basePos(kLagonaIdx), far = basePos(kFrontIdx);
  Entity& m = w->Add(newMerchant(Shift(far, 300, 0), true));
  sailIn(m, far, home);
  updateCycles(*w);
  EXPECT_EQ(m.CycStage, 1);
  // Stage 1 lies stopped at the far end for 90 to 210 s.
  EXPECT_EQ(m.Speed, 0);
  EXPECT_GE(m.RelaunchAt, w->T + 90);
  EXPECT_LT(m.RelaunchAt, w->T + 210);
  // One tick past RelaunchAt is enough to turn the shuttle for home at 7 m/s.
  w->SetClock(m.RelaunchAt + kTick);
  updateCycles(*w);
  EXPECT_EQ(m.CycStage, 2);
  EXPECT_EQ(m.DockPos, home);
  EXPECT_EQ(m.Speed, 7);
  // 500 m from home counts as arrived: the shuttle moors, raises Docked, and sets a new
  // RelaunchAt.
  m.Pos = Shift(home, 0, 500);
  w->DrainEvents();
  updateCycles(*w);
  EXPECT_EQ(m.CycStage, 3);
  EXPECT_EQ(drained(*w, EventType::Docked),
            std::vector<std::string>{"BLUE MOORED UP — TENDER LAGONA"});
  w->SetClock(m.RelaunchAt + kTick);
  updateCycles(*w);
  // After the home wait the cycle wraps to stage 0, bound for the far end again.
  EXPECT_EQ(m.CycStage, 0);
  EXPECT_EQ(m.DockPos, far);
}

}  // namespace
}  // namespace sim
