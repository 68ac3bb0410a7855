// Two attract-seed worlds sailed with the same orders hear exactly the same
// things: the contact picture, the enemy's hold and the event stream match
// tick for tick over several minutes.
#include <gtest/gtest.h>

#include <tuple>

#include "sim/world.h"

namespace sim {
namespace {

auto fields(const Contact& c) {
  return std::tie(c.ID, c.Kind, c.Pos, c.Vel, c.Range, c.Bearing, c.Quality, c.LastFix, c.Friendly,
                  c.Traffic, c.NetQ, c.NetLast, c.NetPos, c.NetVel, c.BlindQ);
}

auto fields(const Event& e) {
  return std::tie(e.Type, e.Pos, e.Depth, e.Amount, e.Who, e.Msg);
}

bool samePicture(const World& a, const World& b) {
  if (a.Detect != b.Detect || a.Contacts.size() != b.Contacts.size()) return false;
  for (auto ia = a.Contacts.begin(), ib = b.Contacts.begin(); ia != a.Contacts.end(); ++ia, ++ib) {
    if (fields(ia->second) != fields(ib->second)) return false;
  }
  return true;
}

// Ships around the TENDER FRONT berth, inside the overwatch stations, some
// within passive range of the boat and some beyond it.
void addShips(World& w) {
  for (int i = 0; i < 8; ++i) {
    Entity e;
    e.Kind = i % 3 == 0 ? Kind::Corvette : Kind::Merchant;
    e.Noise = i % 3 == 0 ? 950 : 1300;
    e.Pos = Shift(w.Player->Pos, -600.0 * i, 900.0 * (i % 4) - 1200);
    e.Heading = 0.7 * i;
    e.Speed = 3;
    setCourse(e);
    w.Add(e);
  }
}

// Orders that sail, turn, ping now and then, and raise and lower the mast.
Input orders(int tick) {
  int s = tick / 60;
  return {.Thrust = s < 120 ? 0.3 : -0.2,
          .Rudder = (s / 40) % 2 == 0 ? 0.2 : -0.3,
          .Ping = tick % (60 * 23) == 0,
          .DeployMast = tick == 60 * 50,
          .RetractMast = tick == 60 * 170};
}

TEST(SensorsReplay, SameSeedAndOrdersHearTheSame) {
  auto a = NewRealMap(99);
  auto b = NewRealMap(99);
  addShips(*a);
  addShips(*b);
  int tracks = 0, pings = 0;
  bool onTheNet = false;
  for (int tick = 1; tick <= 60 * 240; ++tick) {
    a->Step(orders(tick));
    b->Step(orders(tick));
    auto ea = a->DrainEvents();
    auto eb = b->DrainEvents();
    ASSERT_EQ(ea.size(), eb.size()) << "tick " << tick;
    for (size_t i = 0; i < ea.size(); ++i) {
      ASSERT_EQ(fields(ea[i]), fields(eb[i])) << "tick " << tick;
      tracks += ea[i].Type == EventType::Track;
      pings += ea[i].Type == EventType::Ping;
    }
    ASSERT_TRUE(samePicture(*a, *b)) << "tick " << tick;
    onTheNet = onTheNet || a->Networked;
  }
  // The run should have exercised own sonar, the ping and the datalink.
  EXPECT_GT(tracks, 0);
  EXPECT_GT(pings, 0);
  EXPECT_TRUE(onTheNet);
}

}  // namespace
}  // namespace sim
