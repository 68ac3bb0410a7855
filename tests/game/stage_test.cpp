// The staged target scene and the weapon riggers of the capture flags, and a
// torpedo shot end to end through the Game: Space held, the torpedo leaves,
// homes and sinks the designated merchant, drawn on the chart throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/capture_rigs.h"
#include "game/chart.h"
#include "game/game.h"
#include "game/palette.h"
#include "sim/fire.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"

namespace game {
namespace {

using platform::Color;
using sim::Kind;

constexpr double kCentreX = kChartX + kChartW / 2, kCentreY = kChartY + kChartH / 2;

// Collects the live entities of one kind, keeping the order of the world's entity list. Entities
// whose Alive flag is cleared are skipped. Later checks index the result by position, so they rely
// on that order.
std::vector<sim::Entity*> alive(sim::World& w, Kind k) {
  std::vector<sim::Entity*> out;
  for (sim::Entity* e : w.Entities) {
    if (e->Alive && e->Kind == k) out.push_back(e);
  }
  return out;
}

// Each test gets a freshly booted staged game (audio off, seed 5) and a full-screen image. Draw
// paints into that image and at() samples it.
struct Staged : ::testing::Test {
  std::unique_ptr<Game> g = bootGame({.noaudio = true, .seed = 5, .stage = true}, {});
  platform::Image screen{kScreenW, kScreenH};

  sim::World& w() { return *g->world; }
  // Dereferences whatever entity the world's selected-target ID names, so it is only usable while
  // SelTarget names an entity.
  sim::Entity& target() { return *w().Ent(w().SelTarget); }
  // One frame with the fire key held (pressed on the first).
  void holdFire(bool first) {
    // A new input is built every frame. Only the first frame records the press, so the game sees
    // one key-down edge and then held state alone.
    platform::InputState in;
    if (first) in.press(platform::Key::Space);
    in.held.set(static_cast<int>(platform::Key::Space));
    g->Update(in);
  }
  // Projects the entity's world position through the chart camera and rounds to the nearest pixel.
  // The pixel read is only meaningful after Draw has painted the screen.
  Color at(const sim::Entity& e) {
    return screen.pixel(static_cast<int>(std::lround(g->chart.cam.px(e.Pos.X))),
                        static_cast<int>(std::lround(g->chart.cam.py(e.Pos.Y))));
  }
};

TEST_F(Staged, TheSceneHasItsTargetAheadAndTwoChargesAstern) {
  ASSERT_EQ(g->mode, modeMission);
  const sim::Entity& own = *w().Player;
  EXPECT_EQ(own.Speed, 0);
  EXPECT_EQ(own.Depth, 60);
  EXPECT_EQ(own.Heading, 0);
  const sim::Entity& ship = target();
  EXPECT_EQ(ship.Kind, Kind::Merchant);
  // The merchant sits 520 m from own boat, measured by Dist in metres.
  EXPECT_NEAR(sim::Dist(own.Pos, ship.Pos), 520, 0.01);
  EXPECT_EQ(ship.Heading, sim::kPi);
  EXPECT_EQ(ship.Speed, 7);
  EXPECT_EQ(ship.HP, 40);
  EXPECT_EQ(ship.Len, 155);
  EXPECT_EQ(ship.Noise, 1300);
  // at() throws if the merchant is not held as a contact, so the test fails instead of reading a
  // default-built contact.
  const sim::Contact& c = w().Contacts.at(ship.ID);
  EXPECT_EQ(c.Range, 520);
  EXPECT_EQ(c.Bearing, 0);
  EXPECT_EQ(c.Quality, 0.9);
  EXPECT_EQ(w().SelWeapon, 0);
  EXPECT_TRUE(sim::FireSolution(w()).Ready);
  auto charges = alive(w(), Kind::DepthCharge);
  // The charges are compared with want in list order. The first live charge must be the one 240 m
  // west and 110 m south at 55 m.
  ASSERT_EQ(charges.size(), 2u);
  struct Want {
    double east, north, depth;
  } want[] = {{-240, -110, 55}, {-300, 150, 75}};
  for (int i = 0; i < 2; ++i) {
    // EastNorth gives the offset from own boat to the charge in metres, X east and Y north.
    sim::Vec2 d = sim::EastNorth(own.Pos, charges[i]->Pos);
    EXPECT_NEAR(d.X, want[i].east, 0.01);
    EXPECT_NEAR(d.Y, want[i].north, 0.01);
    EXPECT_EQ(charges[i]->Depth, want[i].depth);
    EXPECT_EQ(charges[i]->Fuse, 9);
    // Deep water under every part of the scene: nothing grounds.
    EXPECT_GT(sim::floorAt(w(), charges[i]->Pos), 200);
  }
  EXPECT_GT(sim::floorAt(w(), ship.Pos), 200);
  // Apart from own boat, the target and the two charges, every entity must lie more than 50 km
  // off, so nothing else joins the fight.
  for (const sim::Entity* e : w().Entities) {
    if (e == &own || e == &ship || e->Kind == Kind::DepthCharge) continue;
    EXPECT_GT(sim::Dist(own.Pos, e->Pos), 50000) << sim::Label(e->Kind);
  }
}

// By the coast the whole scene moves where it floats: the target still
// ahead, water under the boat and the charges, the land in the chart's view.
TEST(StagedByTheCoast, TheWholeSceneFloatsInSightOfLand) {
  // Same seed and staging, but with the near-coast flag: the range, the depth and the fire
  // solution must all match the open-water scene.
  auto g = bootGame({.noaudio = true, .seed = 5, .nearcoast = true, .stage = true}, {});
  sim::World& w = *g->world;
  const sim::Entity& own = *w.Player;
  const sim::Entity& ship = *w.Ent(w.SelTarget);
  EXPECT_NEAR(sim::Dist(own.Pos, ship.Pos), 520, 0.01);
  EXPECT_EQ(own.Depth, 60);
  EXPECT_EQ(sim::BottomStatus(w).Level, 0) << "clear water under the keel and ahead";
  EXPECT_LE(sim::LandDist(w.Terrain, own.Pos.X, own.Pos.Y), 1000);
  auto charges = alive(w, Kind::DepthCharge);
  ASSERT_EQ(charges.size(), 2u);
  // Each charge floats more than 10 m above the floor under it.
  for (const sim::Entity* c : charges) EXPECT_GT(sim::floorAt(w, c->Pos), c->Depth + 10);
  EXPECT_TRUE(sim::FireSolution(w).Ready);
  // Own HP is recorded before 120 frames with empty input, then compared after them.
  const double hp = own.HP;
  for (int i = 0; i < 120; ++i) g->Update({});
  EXPECT_EQ(own.HP, hp) << "nothing grinds on the bottom";
}

TEST_F(Staged, HoldingSpaceLaunchesAndSinksTheTarget) {
  sim::Entity& ship = target();
  // This first frame carries the press, and that alone must launch.
  holdFire(true);
  ASSERT_EQ(w().ShotsFired, 1);
  EXPECT_TRUE(std::ranges::any_of(g->feedback.log, [](const logLine& l) {
    return l.c == palette::amber && l.s.find("MK-9") != std::string::npos;
  })) << "the launch's amber log line";
  sim::Entity& torpedo = *alive(w(), Kind::Torpedo).front();
  EXPECT_EQ(torpedo.TargetID, ship.ID);
  // The tube's cooldown ends 1.2 s after the launch time.
  EXPECT_DOUBLE_EQ(w().tubeCD, w().T + 1.2);
  // The loop starts at 1 because the first frame has already run, so 10 * 60 frames are counted in
  // all with Space held.
  for (int i = 1; i < 10 * 60; ++i) holdFire(false);
  g->Draw(screen);
  // The torpedo reference was taken before the loop, so at() reads where that same torpedo is now.
  EXPECT_EQ(at(torpedo), (Color{255, 220, 120, 255})) << "the MK-9 on the chart";
  // More than five shots over the held frames show that the key fires again each time the reload
  // ends.
  EXPECT_GT(w().ShotsFired, 5) << "the held key fires at the reload pace";
  // Stops as soon as the merchant dies, or after 3600 more frames.
  for (int i = 0; i < 60 * 60 && ship.Alive; ++i) holdFire(false);
  ASSERT_FALSE(ship.Alive);
  // Finds the first log line whose colour, projected through logLine::c, is red.
  auto sunk = std::ranges::find(g->feedback.log, palette::red, &logLine::c);
  ASSERT_NE(sunk, g->feedback.log.end()) << "the sinking's red line reaches the event log";
  EXPECT_NE(sunk->s.find("1/"), std::string::npos) << sunk->s;  // the quota counts it
  EXPECT_TRUE(std::ranges::any_of(g->feedback.fx, [&](const fx& f) {
    return f.k == fxBurst && sim::Dist({f.x, f.y}, ship.Pos) < 50;
  })) << "a burst where the merchant went down";
  EXPECT_EQ(w().Kills, 1);
  // Sinking the merchant adds 800 to the score.
  EXPECT_EQ(w().Score, 800);
  EXPECT_GE(w().HitsLanded, 1);
  EXPECT_EQ(w().MerchantsLeft, 0);
  auto wrecks = alive(w(), Kind::Debris);
  ASSERT_EQ(wrecks.size(), 1u);
  g->Draw(screen);
  Color wreck = at(*wrecks[0]);
  // Red exceeding blue by more than 10 is how the wreck's disc is told from the water.
  EXPECT_GT(wreck.r, wreck.b + 10) << "the wreck's brown disc where the merchant went down";
  EXPECT_EQ(w().Player->HP, 160) << "the charges astern burst too far off";
  // Both charges have gone by the end of the fight.
  EXPECT_TRUE(alive(w(), Kind::DepthCharge).empty());
}

// Space went down and up again before the keys were read: never held, and
// still one shot, once.
TEST_F(Staged, ATapShorterThanAFrameFiresOnce) {
  // Only justPressed is set and held never is. This is a press and release inside one frame.
  platform::InputState tap;
  tap.justPressed.set(static_cast<int>(platform::Key::Space));
  g->Update(tap);
  EXPECT_EQ(w().ShotsFired, 1);
  for (int i = 0; i < 3 * 60; ++i) g->Update({});  // well past the tube's reload
  // The tap must not repeat once the reload is over.
  EXPECT_EQ(w().ShotsFired, 1);
}

// The selected torpedo's wedge is outlined on the chart: its edges along the
// bearing limits and its arc at the range, nothing inside or beyond; a
// network missile, which has no range, draws none.
TEST_F(Staged, TheChartShowsTheSelectedWeaponsLaunchArc) {
  const sim::Vec2 own = w().Player->Pos;
  // The bearing is an angle from the east axis, counter-clockwise, in radians. With own heading 0
  // it reads relative to the bow.
  auto pixelAt = [&](double bearing, double rangeM) {
    sim::Vec2 p = sim::Shift(own, rangeM * std::cos(bearing), rangeM * std::sin(bearing));
    return screen.pixel(static_cast<int>(std::lround(g->chart.cam.px(p.X))),
                        static_cast<int>(std::lround(g->chart.cam.py(p.Y))));
  };
  struct Probe {
    double bearing, rangeM;
    bool outlined;
  } probes[] = {{0.55, 1000, true}, {-0.55, 1500, true}, {0.3, 1900, true},
                {0.3, 1200, false}, {1.0, 1900, false},  {0.3, 2300, false}};
  g->chart.viewSpan = 9000;  // the whole wedge on the chart
  g->Draw(screen);
  std::vector<Color> mk9;
  for (const Probe& p : probes) mk9.push_back(pixelAt(p.bearing, p.rangeM));
  // The Krait draws no wedge. Comparing each probe between the two draws isolates the MK-9 outline
  // from the rest of the chart.
  w().SelWeapon = sim::kSlotKrait;
  g->Draw(screen);
  for (std::size_t i = 0; i < std::size(probes); ++i) {
    const Probe& p = probes[i];
    Color krait = pixelAt(p.bearing, p.rangeM);
    if (p.outlined)
      EXPECT_GT(mk9[i].g, krait.g + 20) << "green edge: the staged shot is ready " << p.bearing;
    else
      EXPECT_EQ(mk9[i], krait) << p.bearing << " " << p.rangeM;
  }
}

TEST_F(Staged, AMouseDesignationOnAnotherContactWorksTheSame) {
  sim::Entity second;
  // A corvette 300 m out at bearing 0.3 rad, added together with a matching 0.9-quality contact so
  // that a click can designate it.
  second.Kind = Kind::Corvette;
  second.Pos = sim::Shift(w().Player->Pos, 300 * std::cos(0.3), 300 * std::sin(0.3));
  second.HP = 40;
  second.Len = 95;
  second.Noise = 1300;
  sim::Entity& corvette = w().Add(second);
  w().Contacts[corvette.ID] = {.ID = corvette.ID,
                               .Kind = Kind::Corvette,
                               .Pos = corvette.Pos,
                               .Range = 300,
                               .Bearing = 0.3,
                               .Quality = 0.9,
                               .LastFix = w().T};
  g->Draw(screen);
  platform::InputState click;
  // The click sets both the held and the just-pressed flags, at the corvette's screen position.
  click.mouseLeft = click.mouseLeftJustPressed = true;
  click.mouseX = g->chart.cam.px(corvette.Pos.X);
  click.mouseY = g->chart.cam.py(corvette.Pos.Y);
  g->Update(click);
  EXPECT_EQ(w().SelTarget, corvette.ID);
  holdFire(true);
  ASSERT_EQ(w().ShotsFired, 1);
  EXPECT_EQ(alive(w(), Kind::Torpedo).front()->TargetID, corvette.ID);
  for (int i = 0; i < 60 * 60 && corvette.Alive; ++i) holdFire(false);
  EXPECT_FALSE(corvette.Alive);
  EXPECT_EQ(w().Kills, 1);
  // The corvette kill scores 500, where the merchant scored 800.
  EXPECT_EQ(w().Score, 500);
}

TEST_F(Staged, EveryOwnWeaponHasItsSymbolOnTheChart) {
  struct Case {
    Kind kind;
    Color body;
  } cases[] = {{Kind::Torpedo, {255, 220, 120, 255}},   {Kind::SCTorpedo, {255, 140, 90, 255}},
               {Kind::Storm, {225, 235, 245, 255}},     {Kind::OTH, {205, 155, 255, 255}},
               {Kind::TacNuke, {255, 168, 70, 255}},    {Kind::ICBM, {235, 240, 248, 255}},
               {Kind::Interceptor, {255, 190, 70, 255}}};
  std::vector<sim::Entity*> placed;
  double east = -600;  // clear of the HUD panel at the top left
  for (const Case& c : cases) {
    sim::Entity e;
    e.Kind = c.kind;
    // The seven weapons sit 900 m north, 300 m apart: east offsets -600, -300, 0, 300, 600, 900
    // and 1200.
    e.Pos = sim::Shift(w().Player->Pos, east, 900);
    e.Fuel = 100;
    placed.push_back(&w().Add(e));
    east += 300;
  }
  g->Draw(screen);
  for (std::size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(at(*placed[i]), cases[i].body) << sim::Label(placed[i]->Kind);
}

TEST_F(Staged, EveryFireRigGetsItsWeaponAway) {
  for (int slot = sim::kSlotMK9; slot <= sim::kSlotTacNuke; ++slot) {
    // Each slot gets a newly booted game, so ShotsFired counts only that slot's shot.
    g = bootGame({.noaudio = true, .seed = 5, .stage = true}, {});
    rigWeaponShot(*g, w(), slot);
    EXPECT_TRUE(slotInFlight(w(), slot)) << sim::WeaponTable()[slot].Short;
    EXPECT_EQ(w().ShotsFired, 1) << slot;
  }
  // Slots outside the range are tried on the last game, and its count stays at the one shot
  // already fired.
  for (int slot : {-1, 5, 6, 99}) {
    rigWeaponShot(*g, w(), slot);  // refused: nothing happens
  }
  EXPECT_EQ(w().ShotsFired, 1);
}

TEST_F(Staged, ARigWithNothingToShootSaysSo) {
  // A dead target and no contacts leave the rig nothing to aim at.
  target().Alive = false;
  w().Contacts.clear();
  ::testing::internal::CaptureStderr();
  rigWeaponShot(*g, w(), sim::kSlotSC);
  // gtest's internal capture collects what the rig printed to stderr.
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "capture: SC never went away — try another -seed\n");
  EXPECT_FALSE(slotInFlight(w(), sim::kSlotSC));
}

TEST_F(Staged, RigContactTakesTheNearestHostileInRange) {
  // The 600 m limit covers the 520 m merchant and the 500 m limit does not. Marking its traffic as
  // Cargo takes it out of the choice.
  EXPECT_EQ(rigContact(w(), 600)->ID, target().ID);
  EXPECT_EQ(rigContact(w(), 500), nullptr);
  w().Contacts.at(target().ID).Traffic = sim::Traffic::Cargo;
  EXPECT_EQ(rigContact(w(), 600), nullptr);
}

TEST_F(Staged, NetworkShotsTakeTheNearestDatalinkTrack) {
  sim::Entity& ship = target();
  // The ship is moved 20 km east, stopped, and its sonar quality is zeroed. A node is spawned at
  // its position for the network shot to track.
  ship.Pos = sim::Shift(w().Player->Pos, 20000, 0);
  ship.Speed = 0;
  sim::setCourse(ship);
  w().Contacts.at(ship.ID).Quality = 0;
  w().spawnNode(ship.Pos, 5000, 0);
  rigNetworkShot(*g, w(), sim::kSlotKrait);
  EXPECT_TRUE(w().MastDeployed);
  ASSERT_TRUE(slotInFlight(w(), sim::kSlotKrait));
  EXPECT_EQ(alive(w(), Kind::OTH).front()->TargetID, ship.ID);
}

TEST_F(Staged, TheBallisticRigArmsTheTaskAndLaunches) {
  // The ICBM rig arms the launch and brings the boat to 8 m before the missile leaves for the
  // objective point.
  rigStrikeShots(*g, {.icbm = true});
  EXPECT_TRUE(w().ICBMArmed);
  EXPECT_EQ(w().Player->Depth, 8);
  ASSERT_TRUE(slotInFlight(w(), sim::kSlotSLBM));
  EXPECT_EQ(alive(w(), Kind::ICBM).front()->LastKnown, sim::kObjectivePoint);
}

TEST_F(Staged, TheSurfacePictureHoldsEveryShipExactly) {
  // With the contacts cleared, seedSurfacePicture must rebuild the merchant's contact from its
  // entity exactly.
  w().Contacts.clear();
  seedSurfacePicture(w());
  const sim::Contact& c = w().Contacts.at(target().ID);
  EXPECT_EQ(c.Pos, target().Pos);
  EXPECT_EQ(c.Vel, target().Vel);
  EXPECT_EQ(c.Quality, 0.9);
  EXPECT_EQ(c.LastFix, w().T);
  EXPECT_NEAR(c.Range, 520, 0.01);
  EXPECT_EQ(c.Kind, Kind::Merchant);
}

}  // namespace
}  // namespace game
