// The feedback a player sees and hears, through a Game driven frame by frame:
// an event in the mission world reaches the log, the banner and the chart in
// the next frame; the alarm beeps and runs down; M mutes; L opens the cruise
// log.
#include <gtest/gtest.h>

#include <string>

#include "audio_fixture.h"
#include "game/game.h"
#include "sim/geo.h"

namespace game {
namespace {

using platform::Key;

// Where the own boat sits on the mission chart.
constexpr int kBoatX = 640, kBoatY = 419;

// Half-open pixel rectangle: countPixels includes x0 and y0 but stops before x1 and y1.
struct Box {
  int x0, y0, x1, y1;
};

// Counts the pixels in the box that satisfy pred. The box must lie inside the image, since every
// coordinate is read with no bounds check.
template <typename Pred>
int countPixels(const platform::Image& img, Box b, Pred pred) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
  return n;
}

// These colour tests use ranges rather than exact values, so text and banner pixels blended at
// their edges still count.
bool bannerYellow(platform::Color c) {
  return c.r > 200 && c.g > 180 && c.b > 90 && c.b < 190;
}
bool cyanText(platform::Color c) {
  return c.r < 120 && c.g > 180 && c.b > 220;
}
bool whiteText(platform::Color c) {
  return c.r > 180 && c.g > 200 && c.b > 210;
}

// Each test starts in mission mode after one Enter press on a game booted with default flags.
// frame() presses keys for that single update only. draw() paints into one screen image that is
// reused for every draw.
class Frames : public AudioDriver {
 protected:
  std::unique_ptr<Game> g;
  platform::Image screen{kScreenW, kScreenH};

  void SetUp() override {
    AudioDriver::SetUp();
    g = bootGame(CaptureFlags{}, {});
    frame({Key::Enter});
    ASSERT_EQ(g->mode, modeMission);
  }
  void frame(std::initializer_list<Key> just = {}) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    g->Update(in);
  }
  const platform::Image& draw() {
    g->Draw(screen);
    return screen;
  }
  sim::World& w() { return *g->world; }
  // A point the given metres east and north of the player's boat.
  sim::Vec2 offBoat(double east, double north) { return sim::Shift(w().Player->Pos, east, north); }
};

TEST_F(Frames, AnEventReachesTheLogTheBannerAndTheChartInTheNextFrame) {
  const std::string orders = "NAVAL COMMAND: STRIKE TASK DELTA — OBJECTIVE KOMPAS";
  // Right of where the opening banner's text ends, inside the new one's.
  const Box bannerTail{800, 620, 860, 638};
  // 400 m * 784 px / 3400 m is about 92.2 px, cut to 92.
  const int burstX = kBoatX + 92;  // 400 m east at 3400 m across 784 px
  auto sunkOrange = [](platform::Color c) {
    return c.r > 230 && c.g > 100 && c.g < 150 && c.b < 90;
  };
  draw();
  EXPECT_EQ(countPixels(screen, bannerTail, bannerYellow), 0);
  EXPECT_FALSE(sunkOrange(screen.pixel(burstX, kBoatY)));

  // Four events are emitted before a single frame. The checks below show they all reach the
  // feedback within that frame.
  w().emit(sim::EventType::Sunk, offBoat(400, 0), 0, 0, sim::Kind::Corvette,
           "CORVETTE SUNK — 500 PTS");
  w().emit(sim::EventType::Explosion, offBoat(-250, 300), 40, 0, sim::Kind::DepthCharge, "");
  w().emit(sim::EventType::Tasking, {}, 0, 0, sim::Kind::None, orders);
  w().emit(sim::EventType::Ping, w().Player->Pos, 60, 0, sim::Kind::None, "ACTIVE PING — LIT UP");
  frame();
  ASSERT_FALSE(g->feedback.log.empty());
  // The sunk line sits three from the end of the log and the ping's line is last.
  EXPECT_EQ(g->feedback.log[g->feedback.log.size() - 3].s, "CORVETTE SUNK — 500 PTS");
  EXPECT_EQ(g->feedback.log.back().s, "ACTIVE PING — LIT UP");
  EXPECT_EQ(g->feedback.banner, orders);
  draw();
  EXPECT_TRUE(sunkOrange(screen.pixel(burstX, kBoatY))) << "the sunk burst over the wreck";
  EXPECT_GT(countPixels(screen, bannerTail, bannerYellow), 20) << "the longer banner";
  // Draws after 20 updates and again after 90 in all; only the final picture is checked.
  for (int i = 0; i < 20; ++i) frame();
  draw();
  for (int i = 0; i < 70; ++i) frame();
  draw();
  EXPECT_FALSE(sunkOrange(screen.pixel(burstX, kBoatY))) << "gone after 1.4 s";
}

TEST_F(Frames, TheAlarmBeepsFasterWhileUrgentThenRunsDown) {
  // One torpedo event sets the alarm to 2.5. The checks below show it counting down to 0 within
  // 240 frames.
  w().emit(sim::EventType::Torpedo, {}, 0, 0, sim::Kind::Corvette, "TORPEDO IN THE WATER");
  frame();
  ASSERT_EQ(g->feedback.alarm, 2.5);
  std::string beeps;
  for (int i = 0; i < 240; ++i) {
    double before = g->feedback.alarmBeep;
    // Hushing every voice before the update means any voice playing afterwards was started in that
    // frame.
    hushAll(g->sounds);
    frame();
    // A new beep shows only as a rise in alarmBeep; other frames are skipped.
    if (g->feedback.alarmBeep <= before) continue;
    bool urgent = voicesPlaying(g->sounds.poolAlarmHi) == 1;
    bool calm = voicesPlaying(g->sounds.poolAlarm) == 1;
    // Each beep plays from exactly one pool: the urgent high pool or the calm one.
    ASSERT_NE(urgent, calm) << "frame " << i;
    beeps += urgent ? 'H' : 'L';
  }
  EXPECT_EQ(beeps, "HHLLL");
  EXPECT_EQ(g->feedback.alarm, 0);
}

TEST_F(Frames, MMutesEverythingAndMAgainRestoresIt) {
  frame({Key::M});
  ASSERT_TRUE(g->sounds.muted);
  hushAll(g->sounds);
  w().emit(sim::EventType::Ping, w().Player->Pos, 60, 0, sim::Kind::None, "ACTIVE PING — LIT UP");
  w().emit(sim::EventType::HunterOut, {}, 0, 0, sim::Kind::Corvette, "HUNTER OUT — SUBIC BAY");
  for (int i = 0; i < 5; ++i) frame();
  // Every pool in every sound bank stays silent while muted, across all five frames.
  for (auto [pool, buffer] : g->sounds.soundBanks()) EXPECT_EQ(voicesPlaying(*pool), 0);
  EXPECT_EQ(g->feedback.log.back().s, "HUNTER OUT — SUBIC BAY") << "the rest of the feedback stays";
  frame({Key::M});
  ASSERT_FALSE(g->sounds.muted);
  // After the second M the same ping sounds again in its pool.
  w().emit(sim::EventType::Ping, w().Player->Pos, 60, 0, sim::Kind::None, "ACTIVE PING — LIT UP");
  frame();
  EXPECT_EQ(voicesPlaying(g->sounds.poolPing), 1);
}

TEST_F(Frames, LOpensTheCruiseLogCardAndLClosesIt) {
  const std::pair<sim::EventType, const char*> entries[] = {
      {sim::EventType::Sortie, "SORTIE — TENDER FRONT"},
      {sim::EventType::Tasking, "TASKED: OBJECTIVE KOMPAS"},
      {sim::EventType::Fleet, "FLEET — TENSION. TRACK HOSTILES"},
      {sim::EventType::ConvoyOut, "CONVOY OUT — CALAMIAN PASSAGE"},
      {sim::EventType::Alert, "ALERT WARM — TRAFFIC QUICKENING"},
      {sim::EventType::Sunk, "MERCHANT SINKING — 800 PTS"},
      {sim::EventType::RFAcquire, "DF'D — SIGINT FIX ON US"},
      {sim::EventType::Sunk, "CORVETTE SUNK — 500 PTS"},
      {sim::EventType::Fleet, "FLEET — WAR. QUOTA IS TEN"},
      {sim::EventType::Intercept, "INTERCEPT — INBOUND DESTROYED"},
  };
  for (int i = 0; i < 10; ++i) {
    // The entries are stamped 1800 clock units apart, starting at 240.
    w().SetClock(1800.0 * i + 240);
    w().emit(entries[i].first, {}, 0, 0, sim::Kind::None, entries[i].second);
  }
  // Screen rectangles of the card's title and its first journal line.
  const Box title{272, 80, 420, 98}, firstLine{272, 116, 700, 131};
  draw();
  EXPECT_EQ(countPixels(screen, title, cyanText), 0);
  frame({Key::L});
  ASSERT_TRUE(g->logOpen);
  draw();
  EXPECT_GT(countPixels(screen, title, cyanText), 30) << "CRUISE LOG";
  EXPECT_GT(countPixels(screen, firstLine, whiteText), 100) << "the first journal line";
  // The exact colour of the card where it lies over the darkened chart.
  EXPECT_EQ(screen.pixel(260, 700), (platform::Color{6, 22, 39, 255}))
      << "the card over the darkened chart";
  frame({Key::L});
  EXPECT_FALSE(g->logOpen);
  draw();
  EXPECT_EQ(countPixels(screen, title, cyanText), 0);
}

}  // namespace
}  // namespace game
