// The campaign: sortie and ladder, quota and legs, transit arrival, the end
// of the patrol, and the waves of the flat world.
#include "sim/campaign.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "campaign_fixture.h"
#include "sim/schedule.h"
#include "sim/terrain.h"
#include "sim/theaters.h"
#include "sim/weapons.h"

namespace sim {
namespace {

using namespace sim::testing;

// Puts the boat off the forward tender and runs a campaign tick.
void sailTo(World& w, double metresWest) {
  // The negative east offset puts the boat due west of FRONT. Only the campaign's own passes then
  // run, with the clock one tick on.
  w.Player->Pos = Shift(basePos(kFrontIdx), -metresWest, 0);
  campaignTick(w);
}

// Only kind, position and HP are set. With every other field at Entity's defaults, the quota test
// still counts this sinking toward the quota.
Entity& addEnemyMerchant(World& w, Vec2 at) {
  Entity m;
  m.Kind = Kind::Merchant;
  m.Pos = at;
  m.HP = 40;
  return w.Add(m);
}

// NewRealMap starts moored at FRONT, at peace, with full stores. The first convoy is due 40 s
// after the start and nextHK 520 s after it.
TEST(CampaignStart, MooredStockedAndAtPeace) {
  auto w = NewRealMap(3);
  EXPECT_TRUE(w->CampaignOn);
  EXPECT_TRUE(w->AtBase);
  EXPECT_EQ(w->Escalation, 0);
  EXPECT_EQ(w->SlipAt, 0);
  EXPECT_TRUE(w->baseHeld[kFrontIdx]);
  EXPECT_EQ(Mooring(*w), MooringState::Moored);
  EXPECT_EQ(w->FleetQ, std::vector<std::string>{"FLEET — PEACE. WEAPONS TIGHT"});
  EXPECT_EQ(w->nextConvoy, w->T + 40);
  EXPECT_EQ(w->nextHK, w->T + 520);
  EXPECT_GT(countBlueCycling(*w), 0);
  const auto sorties = drained(*w, EventType::Sortie);
  EXPECT_EQ(sorties, std::vector<std::string>{"MOORED AT TENDER FRONT — READY"});
  // Two friendly corvettes screen the blue merchants.
  EXPECT_EQ(liveCount(*w, [](const Entity& e) { return e.Kind == Kind::Corvette && e.Friendly; }),
            2);
}

// The ladder runs from SlipAt, the time of the first departure. Tension begins 180 s after it,
// with a two-merchant convoy from PALAWAN STAGING, and war begins 360 s after it.
TEST(CampaignLadder, ClockStartsAtTheFirstDepartureOnly) {
  auto w = campaignWorld();
  w->SetClock(500);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 0) << "a boat that never leaves stays at peace";
  EXPECT_EQ(w->SlipAt, 0);

  sailTo(*w, 1300);
  EXPECT_EQ(w->Sorties, 1);
  const double slip = w->SlipAt;
  EXPECT_EQ(slip, w->T);
  EXPECT_EQ(drained(*w, EventType::Sortie), std::vector<std::string>{"UNDERWAY — PATROL 1"});
  w->Ammo[0] = 3;  // spent on patrol: back alongside under way, the crew is told to stop
  w->Player->Speed = 2;
  // At 900 m west and 2 m/s the boat is inside the ring, so it counts as AtBase, but it is told to
  // stop before it can reload.
  sailTo(*w, 900);
  EXPECT_TRUE(w->AtBase);
  EXPECT_EQ(drained(*w, EventType::Mooring),
            std::vector<std::string>{"MOORING: ALL STOP TO RELOAD"});
  sailTo(*w, 1300);
  EXPECT_EQ(w->Sorties, 2);
  EXPECT_EQ(w->SlipAt, slip) << "a second departure does not restart the clock";

  // 179.9 s after the slip still reads as peace; the step to tension comes at exactly 180 s.
  w->SetClock(slip + 179.9);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 0);
  w->SetClock(slip + 180);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 1);
  EXPECT_DOUBLE_EQ(w->Alert, 0.15);
  EXPECT_EQ(drained(*w, EventType::ConvoyOut),
            std::vector<std::string>{"CONVOY 2 MERCHANTS 0 ESCORTS — PALAWAN STAGING"});
  EXPECT_EQ(w->FleetQ.back(), "FLEET — TENSION. TRACK HOSTILES");
  w->SetClock(slip + 360);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 2);
  EXPECT_EQ(w->FleetQ.back(), "FLEET — WAR. QUOTA IS TEN");
}

// Sinking cargo at peace jumps straight to war. At SlipAt + 200, past the tension mark, the ladder
// stays at 2, and neither the tension line nor its convoy appears.
TEST(CampaignLadder, ACargoSunkAtPeaceDeclaresWarAndTensionIsSkipped) {
  auto w = campaignWorld();
  sailTo(*w, 1300);
  Entity* cargo = *std::ranges::find_if(
      w->Entities, [](const Entity* e) { return e->Alive && e->Traffic == Traffic::Cargo; });
  hitsTarget(*w, *cargo, 1000);
  EXPECT_EQ(w->Escalation, 2);
  const auto alerts = drained(*w, EventType::Alert);
  EXPECT_EQ(std::ranges::count(alerts, "WAR DECLARED — QUOTA IS TEN"), 1);
  w->SetClock(w->SlipAt + 200);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 2);
  EXPECT_EQ(std::ranges::count(w->FleetQ, "FLEET — TENSION. TRACK HOSTILES"), 0);
  for (const std::string& m : drained(*w, EventType::ConvoyOut))
    EXPECT_NE(m, "CONVOY 2 MERCHANTS 0 ESCORTS — PALAWAN STAGING");
}

// The values fit alert = 0.15 + 0.85 × second argument / first argument. So 3 of 10 gives 0.405,
// and 1 of a quota read as 1 gives 1.0. At war a smaller share, 1 of 10, leaves 0.405 in place.
TEST(CampaignLadder, AlertRisesWithTheQuotaAndEachBandIsAnnouncedOncePerLeg) {
  auto w = campaignWorld();
  w->Escalation = 2;
  tickTheater(*w, 10, 3);
  EXPECT_DOUBLE_EQ(w->Alert, 0.85 * 0.3 + 0.15);
  tickTheater(*w, 10, 1);
  EXPECT_DOUBLE_EQ(w->Alert, 0.85 * 0.3 + 0.15) << "at war the alert never falls";
  EXPECT_EQ(drained(*w, EventType::Alert),
            std::vector<std::string>{"ALERT WARM — TRAFFIC QUICKENING"});
  tickTheater(*w, 0, 1);  // a quota of 0 reads as 1
  EXPECT_DOUBLE_EQ(w->Alert, 1);
  // 9 of 10 would give 0.915, below the 1.0 already reached, and the HOT line is queued only once
  // across these two calls.
  tickTheater(*w, 10, 9);
  EXPECT_EQ(drained(*w, EventType::Alert),
            std::vector<std::string>{"ALERT HOT — HUNTERS COMMITTED"});
}

// From 9 of 9 sunk, one more sinking ends the leg inside a single checkObjective. LegIndex moves
// to the transit leg, LegSunk resets to 0, and the Sunk line shows 10/10.
TEST(CampaignQuota, TheTenthSinkingSwitchesLegsInTheSameTick) {
  auto w = campaignWorld();
  w->SunkQuota = 9;
  w->LegSunk = 9;
  hitsTarget(*w, addEnemyMerchant(*w, Shift(w->Player->Pos, 3000, 0)), 1000);
  w->checkObjective();
  EXPECT_EQ(w->LegIndex, 1);
  EXPECT_EQ(w->LegSunk, 0);
  const auto events = w->DrainEvents();
  EXPECT_EQ(messagesOf(events, EventType::Sunk),
            std::vector<std::string>{"SUNK 800 PTS — QUOTA 10/10"});
  EXPECT_EQ(messagesOf(events, EventType::Transit),
            std::vector<std::string>{"QUOTA MET — TRANSIT TENDER WESTPAC — NEXT MARIANAS"});
}

// The brief names the leg's home tender and adds NEXT when a later fighting leg follows. The last
// leg, and a leg built from only a name and a home, end at the tender.
TEST(CampaignQuota, TransitBriefNamesTheNextFightingLeg) {
  const auto legs = CampaignLegs();
  EXPECT_EQ(transitBrief(legs[1]), "QUOTA MET — TRANSIT TENDER WESTPAC — NEXT MARIANAS");
  EXPECT_EQ(transitBrief(legs[3]), "QUOTA MET — TRANSIT TENDER OAHU — NEXT OAHU");
  EXPECT_EQ(transitBrief(legs[4]), "QUOTA MET — TRANSIT TENDER OAHU");
  EXPECT_EQ(transitBrief({.Name = "ELSEWHERE", .Home = "TENDER NORTH"}),
            "QUOTA MET — TRANSIT TENDER NORTH");
}

// On the last leg the quota is held, the index stays at 4 and the patrol keeps running. Across the
// two checks, the FINAL SWEEP line is queued once.
TEST(CampaignQuota, TheLastLegAnnouncesTheFinalSweepOnce) {
  auto w = campaignWorld();
  w->LegIndex = 4;
  w->LegSunk = 4;
  w->checkObjective();
  w->LegSunk = 5;
  w->checkObjective();
  EXPECT_TRUE(w->quotaHeld);
  EXPECT_EQ(w->LegIndex, 4);
  EXPECT_EQ(drained(*w, EventType::Transit),
            std::vector<std::string>{"FINAL SWEEP — ENEMY FORCES REMAIN"});
  EXPECT_EQ(w->Phase, Phase::Running);
}

// ActiveLeg reads an out-of-range index as the first leg, and a campaign tick writes it back as 0;
// a negative quota is also reset to 0.
TEST(CampaignQuota, ADamagedLegIndexReadsAsTheFirstLeg) {
  auto w = campaignWorld();
  w->LegIndex = 7;
  w->SunkQuota = -4;
  EXPECT_EQ(w->ActiveLeg().Name, "CALAMIAN");
  campaignTick(*w);
  EXPECT_EQ(w->LegIndex, 0);
  EXPECT_EQ(w->SunkQuota, 0);
}

struct ArrivalCase {
  const char* what;
  double speed;
  double offBottom;
  bool completes;
};

// Arrival at WESTPAC from 900 m west needs the boat still and off the bottom: 0.7 m/s or 1 m off
// the bottom each leave the leg at 1.
TEST(CampaignTransit, ArrivalNeedsTheBoatStillAndOffTheBottom) {
  const ArrivalCase cases[] = {
      {"too fast", 0.7, 20, false},
      {"on the bottom", 0.2, 1, false},
      {"still and off the bottom", 0.5, 20, true},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = campaignWorld();
    w->LegIndex = 1;
    w->SunkQuota = 12;
    w->LegSunk = 2;  // the transit merchant counts, until arrival
    lieAt(*w, Shift(basePos(kWestpacIdx), -900, 0), c.speed, c.offBottom);
    campaignTick(*w);
    EXPECT_EQ(w->LegIndex, c.completes ? 2 : 1);
    const auto events = w->DrainEvents();
    if (!c.completes) continue;
    // Arrival clears the leg's count but keeps the campaign total at 12.
    EXPECT_EQ(w->LegSunk, 0);
    EXPECT_EQ(w->SunkQuota, 12);
    EXPECT_EQ(messagesOf(events, EventType::Transit),
              std::vector<std::string>{"MOORED — LEG MARIANAS"});
    EXPECT_EQ(messagesOf(events, EventType::Tasking),
              std::vector<std::string>{"MARIANAS — SINK THEN SWEEP"});
    // The overwatch stations moved to the Marianas lane.
    int nodes = 0;
    // Exactly two living overwatch stations must sit within 0.05 degrees of longitude 145.
    for (const Entity* e : w->Entities) {
      if (!e->Alive || e->Kind != Kind::Overwatch) continue;
      ++nodes;
      EXPECT_NEAR(e->LastKnown.X, 145.0, 0.05);
    }
    EXPECT_EQ(nodes, 2);
  }
}

// The clock is at 5,000 s, long past the 360 s war mark for a slip at 10 s, yet on the transit leg
// the ladder stays at 1. The convoy and nextHK times left due at 0 are not rescheduled.
TEST(CampaignTransit, TheLadderStandsStillAndNoForcesAreScheduled) {
  auto w = campaignWorld();
  w->LegIndex = 1;
  w->Escalation = 1;
  w->SlipAt = 10;
  w->SetClock(5000);
  w->nextConvoy = w->nextFriend = w->nextHK = 0;
  w->Player->Pos = Shift(basePos(kWestpacIdx), -30000, 0);
  campaignTick(*w);
  EXPECT_EQ(w->Escalation, 1);
  EXPECT_EQ(w->nextConvoy, 0);
  EXPECT_EQ(w->nextHK, 0);
  // The lone merchant ahead of the boat on its way in.
  EXPECT_EQ(liveCount(*w, [](const Entity& e) { return hostileMerchant(e) && e.DespawnAt < 0; }),
            1);
}

// enemyCleared needs every hostile base dead, no drones, hostile merchants or hostile corvettes
// alive, and no hostile strike in flight.
TEST(CampaignEnd, EnemyClearedWinsOnceAndTheWorldStops) {
  auto w = campaignWorld();
  EXPECT_FALSE(enemyCleared(*w));
  ensureBaseDead(*w);
  for (int i = 0; i < static_cast<int>(BaseTable().size()); ++i) {
    if (!BaseTable()[i].Friendly) w->BaseDead[i] = true;
  }
  EXPECT_FALSE(enemyCleared(*w)) << "the drones are still up";
  for (Entity* e : w->Entities) {
    if (e->Kind == Kind::Drone || hostileMerchant(*e) || hostileCorvette(*e)) e->Alive = false;
  }
  EXPECT_TRUE(enemyCleared(*w));
  Entity strike;
  strike.Kind = Kind::OTH;
  strike.Strike = true;
  Entity& inFlight = w->Add(strike);
  EXPECT_FALSE(enemyCleared(*w)) << "an enemy strike in flight";
  inFlight.Alive = false;
  // Hostile hulls are killed again after each of the 120 steps in case any arrive during them, so
  // the world finds the map clear.
  for (int i = 0; i < 120; ++i) {
    w->Step({});
    for (Entity* e : w->Entities) {
      if (hostileMerchant(*e) || hostileCorvette(*e)) e->Alive = false;
    }
  }
  EXPECT_EQ(w->Phase, Phase::Victory);
  EXPECT_EQ(drained(*w, EventType::Victory), std::vector<std::string>{"ENEMY FORCES DESTROYED"});
}

// In the flat world a campaign needs only the quota of 10 to win.
TEST(CampaignEnd, AFlatWorldCampaignIsWonAtTheQuota) {
  auto w = New(2);
  w->CampaignOn = true;
  w->SunkQuota = 10;
  w->checkObjective();
  EXPECT_EQ(w->Phase, Phase::Victory);
  EXPECT_EQ(drained(*w, EventType::Victory),
            std::vector<std::string>{"CAMPAIGN COMPLETE — QUOTA MET"});
}

// Each sinking leaves a wreck in the entity list: only the hulls there
// before are walked.
void sinkTheWave(World& w) {
  // n is fixed before the loop and entities are reached by index, because the list grows while the
  // loop runs.
  for (std::size_t i = 0, n = w.Entities.size(); i < n; ++i) {
    Entity& e = *w.Entities[i];
    if (e.Alive && hostileMerchant(e)) hitsTarget(w, e, 1000);
  }
}

// Waves grow from 4 to 5 to 6 merchants. Clearing wave 1 or 2 restocks fully (24 rounds in slot 0,
// HP 160, 8 decoys). Clearing wave 3 wins, with no WaveClear line.
TEST(WaveMode, ThreeWavesClearedWinAndEachClearRestocks) {
  auto w = New(5);
  const auto first = w->DrainEvents();
  EXPECT_EQ(messagesOf(first, EventType::Wave),
            std::vector<std::string>{"WAVE 1 CONVOY ENTERING AO"});
  EXPECT_EQ(w->MerchantsLeft, 4);
  EXPECT_EQ(liveCount(*w, hostileCorvette), 1);
  sinkTheWave(*w);
  w->Ammo = {1, 0, 0, 0, 0, 0, 0};
  w->Player->HP = 20;
  w->Decoys = 2;
  w->checkObjective();
  EXPECT_EQ(w->Wave, 2);
  EXPECT_EQ(w->Ammo[0], 24);
  EXPECT_EQ(w->Player->HP, 160);
  EXPECT_EQ(w->Decoys, 8);
  EXPECT_FALSE(w->ICBMArmed) << "the flat world has no objective to strike";
  auto events = w->DrainEvents();
  EXPECT_EQ(messagesOf(events, EventType::WaveClear),
            std::vector<std::string>{"WAVE 1 CLEAR — FULL RESUPPLY"});
  EXPECT_EQ(messagesOf(events, EventType::Wave),
            std::vector<std::string>{"WAVE 2 CONVOY ENTERING AO — HOSTILE ESCORTS REINFORCED"});
  EXPECT_EQ(w->MerchantsLeft, 5);
  sinkTheWave(*w);
  w->checkObjective();
  EXPECT_EQ(w->Wave, 3);
  w->DrainEvents();
  EXPECT_EQ(w->MerchantsLeft, 6);
  sinkTheWave(*w);
  w->checkObjective();
  EXPECT_EQ(w->Phase, Phase::Victory);
  events = w->DrainEvents();
  EXPECT_EQ(messagesOf(events, EventType::Victory),
            std::vector<std::string>{"ALL CONVOYS DOWN — MISSION DONE"});
  EXPECT_TRUE(messagesOf(events, EventType::WaveClear).empty());
}

// With terrain, the first clear arms the ICBM tasking. The second wave sails on ConvoyHeading: 5
// merchants, and two more hostile corvettes beside the first escort.
TEST(WaveMode, WithTerrainTheFirstClearArmsTheStrikeAndWavesSailTheLane) {
  auto w = New(5);
  w->Terrain = RealTerrain();
  w->ConvoyHeading = kPi / 2;
  w->SetClock(100);
  sinkTheWave(*w);
  w->checkObjective();
  EXPECT_TRUE(w->ICBMArmed);
  EXPECT_EQ(w->FleetQ.back(), "NAVAL COMMAND: STRIKE TASK DELTA");
  // The second wave enters 700 m up the lane from the first, on the convoy heading.
  int merchants = 0;
  for (const Entity* e : w->Entities) {
    if (!e->Alive || !hostileMerchant(*e)) continue;
    ++merchants;
    EXPECT_DOUBLE_EQ(e->Heading, kPi / 2);
    // Each merchant's north offset from 119.26, 12.2 must lie between -150 and 1,550 m, that is,
    // 700 m give or take 850.
    EXPECT_NEAR(EastNorth({119.26, 12.2}, e->Pos).Y, 700, 850);
  }
  EXPECT_EQ(merchants, 5);
  EXPECT_EQ(liveCount(*w, hostileCorvette), 1 + 2);  // the first escort is still about
}

}  // namespace
}  // namespace sim
