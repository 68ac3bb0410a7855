// Own sonar and the enemy's hearing: detection ranges, the thermal layer, the
// life of a contact from birth to drop, the active ping and the lists the
// views read.
#include "sim/sonar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "sensor_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::contactOf;
using testing::drained;
using testing::emptySea;
using testing::HullSpec;
using testing::seconds;
using testing::sensorTick;
using testing::sensorTicks;

// Counts events by projecting each one onto its Type.
int countType(const std::vector<Event>& events, EventType type) {
  return static_cast<int>(std::ranges::count(events, type, &Event::Type));
}

TEST(SonarRange, OwnRangeFollowsNoiseSpeedBrownoutAndPing) {
  struct Case {
    const char* what;
    double noise, speed, brownout;
    bool ping;
    double want;
  } cases[] = {
      {"corvette, stopped", 950, 0, 0, false, 807.5},
      {"fishing boat", 600, 0, 0, false, 510},
      {"cargo ship", 1300, 0, 0, false, 1105},
      {"cruise ship", 2400, 0, 0, false, 2040},
      {"corvette at 12 m/s", 950, 12, 0, false, 565.25},
      {"corvette at 12 m/s astern", 950, -12, 0, false, 565.25},
      {"half brownout", 950, 0, 0.5, false, 605.625},
      {"pinging", 950, 0, 0, true, 1938},
      {"quiet hull at the floor", 300, 0, 0, false, 350},
  };
  // Each case gets a fresh empty sea, so nothing carries over between cases.
  for (const auto& c : cases) {
    auto w = emptySea();
    w->Player->Speed = c.speed;
    w->Brownout = c.brownout;
    // PingUntil beyond the clock counts as pinging.
    if (c.ping) w->PingUntil = w->T + 1;
    // Only the target's Noise is set; the result depends on it and on our own boat's state.
    Entity hull{.Noise = c.noise};
    EXPECT_NEAR(OurDetectRangeFor(*w, hull), c.want, 1e-9) << c.what;
  }
}

TEST(SonarRange, EnemyRangeFollowsDepthNoiseAndPing) {
  // A stopped boat on a running plant radiates 120: 560 + 0.45 * 120 = 614 m.
  struct Case {
    const char* what;
    double depth;
    bool ping;
    double want;
  } cases[] = {
      {"shallow", 10, false, 614 * 1.15},
      {"periscope band edge", 20, false, 614},
      {"mid water", 100, false, 614 * 0.72},
      {"deep, under the layer, at the floor", 300, false, 320},
      // A ping makes the boat 1.4 times louder and is heard 1.7 times farther.
      {"pinging", 60, true, (560 + 0.45 * 168) * 1.7},
  };
  for (const auto& c : cases) {
    auto w = emptySea();
    // Puts the layer at 150 m, so 300 m lies beneath it.
    w->Thermocline = 150;
    w->Player->Depth = c.depth;
    if (c.ping) w->PingUntil = w->T + 1;
    EXPECT_NEAR(enemyDetectRange(*w), c.want, 1e-9) << c.what;
  }
}

TEST(SonarLayer, ShadeNeedsTheLayerMoreThan35mClearOfBothDepths) {
  auto w = emptySea();
  w->Thermocline = 150;
  struct Case {
    double a, b, want;
  } cases[] = {{0, 186, 0.55}, {186, 0, 0.55}, {0, 185, 1},  {114, 186, 0.55},
               {115, 186, 1},  {60, 60, 1},    {186, 300, 1}};
  for (auto c : cases) EXPECT_EQ(thermoShadow(*w, c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(SonarLayer, ABoat36mBelowTheLayerIsShadedBothWays) {
  for (double depth : {185.0, 186.0}) {
    bool shaded = depth == 186;
    // Only 186 m is more than 35 m below the layer, so only it gets the 0.55 factor.
    double f = shaded ? 0.55 : 1;
    auto w = emptySea();
    w->Thermocline = 150;
    w->Player->Depth = depth;
    // Loud enough at 10 m/s that the enemy's range stays clear of its floor:
    // noise 120 + 2.2 * 1000 = 2320.
    w->Player->Speed = 10;
    Entity& cruiseShip = addHull(*w, {.noise = 2400, .east = 5000});
    // A 2400-noise hull gives 2040 when stopped, and 10 m/s multiplies by 0.75; the shade then
    // applies on top.
    EXPECT_NEAR(OurDetectRangeFor(*w, cruiseShip), 2040 * 0.75 * f, 1e-9) << depth;
    // 560 + 0.45 × 2320 = 1604; mid water gives × 0.72 = 1154.88, and the shade gives about 635,
    // still above the 320 floor.
    EXPECT_NEAR(enemyDetectRange(*w), (560 + 0.45 * 2320) * 0.72 * f, 1e-9) << depth;
    w->PingUntil = w->T + 1;  // the ping's own sound cuts through the layer
    // While pinging, the shade is not applied: 2040 × 0.75 × 2.4 at both depths.
    EXPECT_NEAR(OurDetectRangeFor(*w, cruiseShip), 2040 * 0.75 * 2.4, 1e-9) << depth;
  }
}

TEST(Water, LayerDriftsAndAFastBoatLeavesAWake) {
  auto w = emptySea();
  w->SetClock(10);
  w->updateWater();
  // After updateWater at clock 10, the layer depth follows 150 + 40·sin(0.5 + phase).
  EXPECT_NEAR(w->Thermocline, 150 + 40 * std::sin(0.5 + w->ThermoPhase), 1e-12);

  struct Case {
    int mode;
    double speed, want;
  } cases[] = {{1, 12, 515}, {2, 12, 643.75}, {1, -12, 515}, {1, 9, 245}, {1, 8.5, 0}, {0, 12, 0}};
  for (auto c : cases) {
    w->Player->ReactorMode = c.mode;
    w->Player->Speed = c.speed;
    w->updateWater();
    EXPECT_DOUBLE_EQ(w->WakeRange, c.want) << c.mode << " " << c.speed;
    // WakeActive holds exactly when the range is positive.
    EXPECT_EQ(w->WakeActive, c.want > 0);
  }
}

struct Contacts : ::testing::Test {
  std::unique_ptr<World> w = emptySea();
  // Returns null when sonar holds no contact for the entity.
  const Contact* contact(const Entity& e) const { return contactOf(*w, e.ID); }
};

TEST_F(Contacts, BornAtTruthWithNoVelocityAndHeldThereUntilTheSolution) {
  // 300 m inside an 807.5 m range: passive quality heads for about 0.57.
  Entity& hull = addHull(*w, {.east = 300, .vel = {0, 5}});
  sensorTick(*w);
  ASSERT_NE(contact(hull), nullptr);
  const Vec2 heard = hull.Pos;
  EXPECT_EQ(contact(hull)->Pos, heard);
  EXPECT_EQ(contact(hull)->Vel, Vec2{});
  EXPECT_EQ(contact(hull)->Kind, Kind::Merchant);
  EXPECT_DOUBLE_EQ(contact(hull)->LastFix, w->T);

  int ticks = 1;
  // Steps until quality passes kSolutionQuality, capped at 1000 ticks; on every tick before that,
  // the believed position stays at the first fix.
  while (contact(hull)->Quality <= kSolutionQuality && ticks < 1000) {
    EXPECT_NEAR(Dist(contact(hull)->Pos, heard), 0, 1e-9) << "tick " << ticks;
    sensorTick(*w);
    ++ticks;
  }
  EXPECT_GE(ticks, seconds(2)) << "a passive solution takes at least 2 s";
  // On reaching the solution, the contact jumps to the hull's true position and takes its
  // velocity.
  EXPECT_NEAR(Dist(contact(hull)->Pos, hull.Pos), 0, 1e-9);
  EXPECT_EQ(contact(hull)->Vel, hull.Vel);

  hull.Vel = {3, -1};  // past the solution the velocity follows the hull
  sensorTick(*w);
  EXPECT_EQ(contact(hull)->Vel, hull.Vel);

  sensorTicks(*w, seconds(5));
  auto events = w->DrainEvents();
  // Over the contact's whole life so far, exactly one Track and one Solution event are raised.
  ASSERT_EQ(countType(events, EventType::Track), 1);
  ASSERT_EQ(countType(events, EventType::Solution), 1);
  for (const Event& e : events) {
    EXPECT_EQ(e.Who, Kind::Merchant);
    EXPECT_EQ(e.Msg, e.Type == EventType::Track ? "SONAR TRACK — FORMING" : "SONAR SOLUTION");
  }
}

TEST_F(Contacts, TrackFiresOncePerUpwardCrossing) {
  Entity& hull = addHull(*w, {.east = 300});
  sensorTicks(*w, seconds(3));
  EXPECT_EQ(drained(*w, EventType::Track).size(), 1u);
  // Dropping quality below track level re-arms the event; the second climb then raises exactly one
  // more.
  w->Contacts.at(hull.ID).Quality = 0.03;  // knocked back below track level
  sensorTicks(*w, seconds(3));
  EXPECT_EQ(drained(*w, EventType::Track).size(), 1u);
}

TEST_F(Contacts, APingLightsTheHullWithoutTrackOrSolutionEvents) {
  // 700 m out: passive quality heads for 0.397, short of a solution.
  Entity& hull = addHull(*w, {.east = 700, .vel = {2, 0}});
  // 1500 m is beyond the 807.5 m passive range but inside the 1938 m range while pinging.
  Entity& far = addHull(*w, {.east = 1500});  // beyond passive range, inside the ping's
  sensorTick(*w);
  w->Contacts.at(hull.ID).Quality = 0.1;
  // Clears the birth events so the checks below see only what the ping causes.
  w->DrainEvents();

  // The Ping event is raised by the request itself, before any sensor tick, at the boat's position
  // and depth.
  w->RequestPing();
  auto pings = drained(*w, EventType::Ping);
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].Pos, w->Player->Pos);
  EXPECT_EQ(pings[0].Depth, 60);
  EXPECT_EQ(pings[0].Msg, "ACTIVE PING — LIT UP");

  // On the next tick, both hulls are set to kPingQuality at their true positions and velocities,
  // and this jump raises no Track or Solution event.
  sensorTick(*w);
  EXPECT_DOUBLE_EQ(contact(hull)->Quality, kPingQuality);
  EXPECT_EQ(contact(hull)->Pos, hull.Pos);
  EXPECT_EQ(contact(hull)->Vel, hull.Vel);
  ASSERT_NE(contact(far), nullptr);
  EXPECT_DOUBLE_EQ(contact(far)->Quality, kPingQuality);
  EXPECT_TRUE(w->DrainEvents().empty());

  // After 2.5 s the ping window is closed, so the next second shows the plain decay.
  sensorTicks(*w, seconds(2.5));  // the window closes; quality sinks at 0.2 per second
  double q = contact(hull)->Quality;
  sensorTicks(*w, seconds(1));
  EXPECT_NEAR(contact(hull)->Quality, q - 0.2, 1e-9);
  EXPECT_EQ(countType(w->DrainEvents(), EventType::Solution), 0);
}

TEST_F(Contacts, PingCoolsDownForSixSeconds) {
  w->SetClock(10);
  w->RequestPing();
  // From clock 10 the window lasts 2.5 s (to 12.5) and the cooldown 6 s (to 16).
  EXPECT_DOUBLE_EQ(w->PingUntil, 12.5);
  EXPECT_DOUBLE_EQ(w->PingCooldown, 16);
  w->DrainEvents();
  w->SetClock(15.9);
  // A request before the cooldown ends is dropped without an event and leaves PingUntil as it was.
  w->RequestPing();
  EXPECT_TRUE(w->DrainEvents().empty());
  EXPECT_DOUBLE_EQ(w->PingUntil, 12.5);
  // At exactly 16 the request is accepted, and a new window opens to 18.5.
  w->SetClock(16);
  w->RequestPing();
  EXPECT_EQ(drained(*w, EventType::Ping).size(), 1u);
  EXPECT_DOUBLE_EQ(w->PingUntil, 18.5);
}

TEST_F(Contacts, ALostTrackFadesToTheFloorHoldsTwelveSecondsThenIsDropped) {
  Entity& hull = addHull(*w, {.east = 300});
  sensorTick(*w);
  w->Contacts.at(hull.ID).Quality = 0.7;
  w->SelTarget = hull.ID;
  // Moving the hull 5000 m away means it is no longer heard, so quality decays from 0.7.
  hull.Pos = Shift(w->Player->Pos, 5000, 0);

  sensorTicks(*w, seconds(7));
  EXPECT_GT(contact(hull)->Quality, 0.12 + 0.01);
  sensorTicks(*w, seconds(0.25));
  // The fall from 0.7 to the 0.12 floor ends between 7 and 7.25 s.
  EXPECT_NEAR(contact(hull)->Quality, 0.12, 1e-9);
  sensorTicks(*w, seconds(4.5));  // 11.75 s since the last fix
  EXPECT_NEAR(contact(hull)->Quality, 0.12, 1e-9);
  sensorTicks(*w, seconds(0.75));  // 12.5 s: bleeding at 0.12 per second
  ASSERT_NE(contact(hull), nullptr);
  EXPECT_LT(contact(hull)->Quality, 0.12);
  // The selection survives while the contact bleeds below the floor.
  EXPECT_EQ(w->SelTarget, hull.ID);
  sensorTicks(*w, seconds(0.3));
  // Once the contact is dropped, the selection that pointed at it is cleared to -1.
  EXPECT_EQ(contact(hull), nullptr);
  EXPECT_EQ(w->SelTarget, -1);
}

TEST_F(Contacts, ARememberedNetTrackKeepsAFadedContact) {
  Entity& hull = addHull(*w, {.east = 300});
  sensorTick(*w);
  // A remembered net track keeps the contact at quality 0 long after the 12 s hold that drops an
  // unheard one.
  w->Contacts.at(hull.ID).BlindQ = 0.5;
  hull.Pos = Shift(w->Player->Pos, 5000, 0);
  sensorTicks(*w, seconds(15));
  ASSERT_NE(contact(hull), nullptr);
  EXPECT_EQ(contact(hull)->Quality, 0);
}

TEST_F(Contacts, WeakTracksClimbTowardTheFloorOrDropAtOnce) {
  Entity& weak = addHull(*w, {.east = 300});
  Entity& newborn = addHull(*w, {.north = 300});
  sensorTick(*w);
  w->Contacts.at(weak.ID).Quality = 0.08;
  weak.Pos = Shift(w->Player->Pos, 5000, 0);
  // Heard on only one tick, the newborn is below the floor and is dropped on the first tick it is
  // not heard.
  newborn.Pos = Shift(w->Player->Pos, 0, 5000);  // heard once, at quality 0.003
  sensorTick(*w);
  EXPECT_EQ(contact(newborn), nullptr);
  // Together with the tick above, this makes a quarter second of ticks, in which the weak track
  // rises from 0.08 to 0.1.
  sensorTicks(*w, seconds(0.25) - 1);
  EXPECT_NEAR(contact(weak)->Quality, 0.1, 1e-9);
}

TEST_F(Contacts, RangeAndBearingAreOfTheBelievedPositionRelativeToTheHeading) {
  w->Player->Heading = kPi / 2;  // north
  Entity& hull = addHull(*w, {.east = 300, .north = 300});
  sensorTick(*w);
  EXPECT_NEAR(contact(hull)->Range, std::hypot(300, 300), 0.5);
  // With the boat heading north, a hull to the north-east lies 45° to starboard, which gives a
  // negative bearing; the range is hypot(300, 300), about 424 m.
  EXPECT_NEAR(contact(hull)->Bearing, -kPi / 4, 1e-3);  // to starboard
}

TEST_F(Contacts, CleanUpForgetsTheDeadAndTheKindsSonarDoesNotHold) {
  Entity& sunk = addHull(*w, {.east = 300});
  Entity& drone = addHull(*w, {.kind = Kind::Drone, .east = 9000});
  Entity& torpedo = addHull(*w, {.kind = Kind::Inbound, .east = 9000});
  sensorTick(*w);
  // Contacts are forced in by hand, so the next tick's clean-up decides which kinds stay.
  w->Contacts[drone.ID] = {.ID = drone.ID, .Kind = Kind::Drone, .Quality = 0.5};
  w->Contacts[torpedo.ID] = {.ID = torpedo.ID, .Kind = Kind::Inbound, .Quality = 0.5};
  w->Contacts[999] = {.ID = 999, .Kind = Kind::Merchant, .Quality = 0.5};
  w->SelTarget = sunk.ID;
  sunk.Alive = false;
  sensorTick(*w);
  // A dead hull's contact goes, and so does the selection that pointed at it.
  EXPECT_EQ(contact(sunk), nullptr);
  EXPECT_EQ(w->SelTarget, -1);
  EXPECT_NE(contact(drone), nullptr);
  EXPECT_EQ(contact(torpedo), nullptr);
  // A contact whose ID matches no entity is dropped too.
  EXPECT_EQ(contactOf(*w, 999), nullptr);
}

struct CounterDetection : ::testing::Test {
  std::unique_ptr<World> w = emptySea();
};

TEST_F(CounterDetection, OneAcousticLockPerApproach) {
  // The enemy hears the stopped boat out to 614 m.
  Entity& corvette = addHull(*w, {.kind = Kind::Corvette, .east = 300});
  sensorTick(*w);
  // Per tick, the hold grows by a per-second rate over 60: 0.14 + 0.25 × (1.2 − 300/614) ≈ 0.318
  // per second, about 0.0053 per tick.
  EXPECT_NEAR(w->Detect.at(corvette.ID), (0.14 + 0.25 * (1.2 - 300 / 614.0)) / 60, 1e-6);
  sensorTicks(*w, seconds(5));
  // Five seconds at about 0.318 per second would pass 1, so the hold is capped at 1 and the lock
  // is raised once.
  EXPECT_DOUBLE_EQ(w->Detect.at(corvette.ID), 1);
  auto locks = drained(*w, EventType::Detected);
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0].Who, Kind::Corvette);
  EXPECT_EQ(locks[0].Msg, "ACOUSTIC LOCK — EVADE");

  corvette.Pos = Shift(w->Player->Pos, 2000, 0);  // lets go at 0.1 per second
  sensorTicks(*w, seconds(6));
  // Beyond 614 m the hold falls from 1 by 0.1 per second, to about 0.4 after 6 s, with no new
  // lock.
  EXPECT_LT(w->Detect.at(corvette.ID), 0.45);
  EXPECT_TRUE(drained(*w, EventType::Detected).empty());
  corvette.Pos = Shift(w->Player->Pos, 300, 0);
  sensorTicks(*w, seconds(3));
  // Back at 300 m, 3 s add about 0.95 to the 0.4 held, which reaches 1 again and raises a second
  // lock.
  EXPECT_EQ(drained(*w, EventType::Detected).size(), 1u);
}

TEST_F(CounterDetection, AFriendlyCorvetteNeverHoldsTheBoat) {
  Entity& screen = addHull(*w, {.kind = Kind::Corvette, .east = 100, .friendly = true});
  // A preset hold of 0.6 on a friendly hull is forced down to exactly 0 within 10 s, and no lock
  // is raised.
  w->Detect[screen.ID] = 0.6;
  sensorTicks(*w, seconds(10));
  EXPECT_EQ(w->Detect.at(screen.ID), 0);
  EXPECT_TRUE(drained(*w, EventType::Detected).empty());
}

TEST_F(CounterDetection, TheWakeCarriesFartherThanTheHull) {
  Entity& corvette = addHull(*w, {.kind = Kind::Corvette, .east = 1000});
  w->updateSonar();
  // At 1000 m the hull is beyond the 614 m range of the stopped boat, so one updateSonar adds
  // nothing.
  EXPECT_EQ(w->Detect.at(corvette.ID), 0);
  w->WakeRange = 1400;
  w->WakeActive = true;
  w->updateSonar();
  // With a 1400 m wake active, the same hull starts to hold the boat.
  EXPECT_GT(w->Detect.at(corvette.ID), 0);
}

TEST(ContactLists, NearestFirstByEffectiveQuality) {
  auto w = emptySea();
  auto put = [&](int id, sim::Kind kind, double range, double q, double netQ = 0) {
    w->Contacts[id] = {.ID = id, .Kind = kind, .Range = range, .Quality = q, .NetQ = netQ};
  };
  put(1, Kind::Merchant, 500, 0.3);
  put(2, Kind::Corvette, 200, 0.1);
  // Ties in range keep map order, so 1 is listed before 3.
  put(3, Kind::Merchant, 500, 0.2);     // same range as 1: map order
  // Quality 0.05 is not above track level and is left out; the drone's 0.06 is above it.
  put(4, Kind::Corvette, 100, 0.05);    // not above track level
  put(5, Kind::Merchant, 300, 0, 0.5);  // held only by the net
  put(6, Kind::Drone, 50, 0.06);
  put(7, Kind::Inbound, 10, 0.9);  // listed though not a ship
  auto ids = [](std::span<const Contact* const> list) {
    std::vector<int> out;
    for (const Contact* c : list) out.push_back(c->ID);
    return out;
  };
  std::vector<const Contact*> buffer;
  // Sorted nearest first: 7 at 10 m, 6 at 50, 2 at 200, then 1 and 3 at 500; contact 5 is missing
  // because the net is off.
  EXPECT_EQ(ids(ContactList(*w, buffer)), (std::vector{7, 6, 2, 1, 3}));
  w->Networked = true;
  auto list = ContactList(*w, buffer);
  // Once networked, contact 5 joins on NetQ alone at its 300 m place, between 2 and 1.
  EXPECT_EQ(ids(list), (std::vector{7, 6, 2, 5, 1, 3}));
  // The returned span views the caller's buffer, which is reused across both calls.
  EXPECT_EQ(list.data(), buffer.data()) << "the list is the caller's buffer";
}

}  // namespace
}  // namespace sim
