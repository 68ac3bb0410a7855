// The forces against a boat lying still on the real map: a convoy with its
// escorts passes close aboard for ten minutes of the full tick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/enemies.h"
#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim {
namespace {

constexpr int kTenMinutes = 10 * 60 * 60;
constexpr int kConvoySize = 3;
// Open water west of the Calamian lane, deep enough for charges to sink.
constexpr Vec2 kStation{119.1, 12.35};

// The boat stopped at 60 m; three merchants northbound at 5 m/s passing
// 600 m to the west of it, each with its escort.
std::unique_ptr<World> convoyPassing(std::int64_t seed) {
  auto w = NewRealMap(seed);
  Entity& own = *w->Player;
  own.Pos = kStation;
  own.Depth = 60;
  own.Heading = kPi / 2;
  for (int i = 0; i < kConvoySize; ++i) {
    Entity m;
    m.Kind = Kind::Merchant;
    m.Pos = Shift(kStation, -600, -3000 - 1200.0 * i);
    m.Heading = kPi / 2;
    m.Speed = 5;
    m.HP = 40;
    m.Len = 155;
    m.Noise = 1300;
    const Entity& merchant = w->Add(m);
    Entity c = newCorvette(*w, i, Shift(merchant.Pos, -500, 300));
    c.HomeID = merchant.ID;
    c.Heading = kPi / 2;
    w->Add(c);
  }
  w->recountMerchants();
  w->DrainEvents();
  return w;
}

struct Patrol {
  std::vector<Event> events;
  double hpLost = 0;
  int count(EventType type) const {
    int n = 0;
    for (const Event& e : events) n += e.Type == type;
    return n;
  }
};

Patrol sitStill(std::int64_t seed, bool decoys) {
  auto w = convoyPassing(seed);
  Patrol run;
  const double hp = w->Player->HP;
  for (int i = 0; i < kTenMinutes; ++i) {
    w->Step({.DeployDecoy = decoys});
    for (Event& e : w->DrainEvents()) run.events.push_back(std::move(e));
  }
  run.hpLost = hp - w->Player->HP;
  return run;
}

bool sameEvent(const Event& a, const Event& b) {
  return a.Type == b.Type && a.Msg == b.Msg && a.Pos == b.Pos && a.Depth == b.Depth &&
         a.Amount == b.Amount && a.Who == b.Who;
}

TEST(ForcesEndToEnd, EscortsFindTheBoatAttackAndHurtIt) {
  auto probe = convoyPassing(11);
  ASSERT_FALSE(IsLandAt(*probe, kStation));
  ASSERT_GT(floorAt(*probe, kStation), 400);

  const Patrol run = sitStill(11, false);
  EXPECT_GE(run.count(EventType::Detected), 1);
  EXPECT_GE(run.count(EventType::DCWarn), 1);
  EXPECT_GE(run.count(EventType::Torpedo), 1);
  int hullHits = 0;
  for (const Event& e : run.events) {
    if (e.Type == EventType::HullHit) {
      ++hullHits;
      EXPECT_EQ(e.Who, Kind::Player);
      EXPECT_GT(e.Amount, 0);
    }
  }
  EXPECT_GE(hullHits, 1);
  EXPECT_GT(run.hpLost, 0);
}

TEST(ForcesEndToEnd, DecoysSeduceTheInboundTorpedoes) {
  const Patrol run = sitStill(11, true);
  EXPECT_GE(run.count(EventType::Decoy), 1);
  EXPECT_GE(run.count(EventType::Deflected), 1);
}

TEST(ForcesEndToEnd, TheSameSeedGivesTheSameEventStream) {
  const Patrol a = sitStill(23, true);
  const Patrol b = sitStill(23, true);
  ASSERT_EQ(a.events.size(), b.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    ASSERT_TRUE(sameEvent(a.events[i], b.events[i])) << "event " << i << ": " << a.events[i].Msg;
  }
  EXPECT_GT(a.count(EventType::DCWarn), 0);
}

}  // namespace
}  // namespace sim
