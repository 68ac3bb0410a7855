// The live mix as the sound device gets it: the boat's machinery and water,
// the master bus's headroom, the mute and the volume, recorded from a real
// game through SDL's disk driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/view.h"
#include "recording_fixture.h"

namespace game {
namespace {

using platform::Key;

// -1 dBFS in 16-bit steps.
constexpr int kMinus1dBFS = 29204;

// The strongest frequency between lo and hi, in steps of the given hertz.
double peakHz(const std::vector<float>& x, double lo, double hi, double step) {
  double best = lo, bestPower = -1;
  for (double hz = lo; hz <= hi; hz += step) {
    double p = tonePower(x, hz);
    if (p > bestPower) best = hz, bestPower = p;
  }
  return best;
}

// Energy of the sample-to-sample change: the hiss, with the low hum all but gone.
double hissEnergy(const std::vector<float>& x) {
  double sum = 0;
  for (std::size_t i = 1; i < x.size(); ++i) sum += std::pow(x[i] - x[i - 1], 2);
  return sum / static_cast<double>(x.size());
}

class LiveMix : public RecordedPatrol {
 protected:
  void ringUp(int notch) {
    while (g->throttle < notch) press(Key::W);
    while (g->throttle > notch) press(Key::X);
    sail(600);  // ten seconds: the boat reaches the ordered speed
  }
};

TEST_F(LiveMix, TheMachineryTonalRisesWithTheTelegraph) {
  double lastHz = 0;
  for (int notch : {1, 3, 5}) {
    ringUp(notch);
    const double shaftHz = ownShaftHz(ownKnots(w()));
    const double heard = peakHz(mono(record(2)), 25, 120, 0.25);
    EXPECT_NEAR(heard, shaftHz, 1.0) << "notch " << notch;
    EXPECT_GT(heard, lastHz + 4) << "notch " << notch;
    lastHz = heard;
  }
}

TEST_F(LiveMix, FlowNoiseRisesWithSpeedAndAllStopIsQuietButNotSilent) {
  sail(2);
  const std::vector<float> stopped = mono(record(1));
  EXPECT_GT(rms(stopped), 0.002) << "the plant hums at all stop";
  double lastHiss = hissEnergy(stopped);
  for (int notch : {2, 4}) {
    ringUp(notch);
    const double hiss = hissEnergy(mono(record(1)));
    EXPECT_GT(hiss, 3 * lastHiss) << "notch " << notch;
    lastHiss = hiss;
  }
}

TEST_F(LiveMix, NoSampleReachesFullScaleThroughANuclearBlastOverTheAlarm) {
  ringUp(5);
  platform::InputState blowing;
  blowing.held.set(static_cast<int>(Key::Up));
  sail(60, blowing);
  const sim::Vec2 at = w().Player->Pos;
  w().emit(sim::EventType::Nuke, at, 0, 0, sim::Kind::None, "NUCLEAR DETONATION");
  w().emit(sim::EventType::Explosion, at, 0, 0, sim::Kind::None, "");
  g->feedback.raiseAlarm(7);  // beeping through the whole recording
  const Stereo s = recordSailing(360, blowing);
  ASSERT_GT(s.peaks.size(), 6 * kFramesPerS);
  EXPECT_GT(*std::max_element(s.peaks.begin(), s.peaks.end()), 20000) << "the blast is heard";
  EXPECT_LE(*std::max_element(s.peaks.begin(), s.peaks.end()), kMinus1dBFS);
  EXPECT_GT(g->feedback.alarm, 0) << "the alarm sounds throughout";
}

TEST_F(LiveMix, MSilencesEverythingAndBringsItBack) {
  ringUp(4);
  g->sounds.play(g->sounds.sndAlarm);
  press(Key::M);
  const Stereo muted = record(1, 0.1);
  EXPECT_EQ(*std::max_element(muted.peaks.begin(), muted.peaks.end()), 0);
  press(Key::M);
  EXPECT_GT(rms(mono(record(1))), 0.01);
}

TEST_F(LiveMix, TheVolumeKeysScaleTheWholeMixAndStopAtTheEnds) {
  ringUp(3);
  const double full = rms(mono(record(1)));
  press(Key::Digit0);
  EXPECT_EQ(g->sounds.volumePct, 100);
  for (int i = 0; i < 5; ++i) press(Key::Digit9);
  EXPECT_EQ(g->sounds.volumePct, 50);
  EXPECT_NEAR(rms(mono(record(1))) / full, 0.5, 0.1);
  for (int i = 0; i < 7; ++i) press(Key::Digit9);
  EXPECT_EQ(g->sounds.volumePct, 0);
  const Stereo off = record(0.5, 0.1);
  EXPECT_EQ(*std::max_element(off.peaks.begin(), off.peaks.end()), 0);
}

// A corvette making 10 knots, held 1.5 km off at a relative bearing in
// degrees, positive to starboard; the world is paused so it stays as made.
void holdCorvetteAt(Game& g, double relDeg) {
  sim::World& w = *g.world;
  const sim::Entity& own = *w.Player;
  const double a = own.Heading - relDeg * sim::kPi / 180;  // heading angles grow to port
  sim::Contact c;
  c.ID = 900;
  c.Kind = sim::Kind::Corvette;
  c.Pos = sim::Shift(own.Pos, 1500 * std::cos(a), 1500 * std::sin(a));
  c.Vel = {5, 0};
  c.Range = 1500;
  c.Quality = 1;
  w.Contacts = {{c.ID, c}};
  g.paused = true;
}

TEST_F(LiveMix, AHeldContactIsHeardOnItsSideInTheSonarViewsOnly) {
  struct Case {
    int view;
    double relDeg;
    bool heard;
  };
  for (const Case& c :
       {Case{kViewSonar, 60, true}, Case{kViewLOFAR, -60, true}, Case{kViewTactical, 60, false}}) {
    holdCorvetteAt(*g, c.relDeg);
    g->viewMode = c.view;
    sail(2);
    const double hz = lofarTonalHz(w().Contacts.begin()->second);
    const Stereo s = record(2);
    const double left = 2 * std::sqrt(tonePower(s.l, hz)),
                 right = 2 * std::sqrt(tonePower(s.r, hz));
    if (!c.heard) {
      EXPECT_LT(std::max(left, right), 1e-3) << "view " << c.view;
      continue;
    }
    const double near = c.relDeg > 0 ? right : left, far = c.relDeg > 0 ? left : right;
    EXPECT_GT(near, 0.02) << "view " << c.view;
    EXPECT_GT(near, 4 * far) << "view " << c.view << " at " << c.relDeg;
  }
}

TEST_F(LiveMix, AnInboundTorpedoWhinesHigherAsItCloses) {
  const sim::Entity& own = *w().Player;
  sim::Entity t;
  t.Kind = sim::Kind::Inbound;
  t.Alive = true;
  t.Depth = own.Depth;
  t.Pos = sim::Shift(own.Pos, 4000, 0);
  sim::Entity& torpedo = w().Add(t);
  g->paused = true;
  double lastHz = 0, lastLevel = 0;
  for (double metres : {4000, 1500, 300}) {
    torpedo.Pos = sim::Shift(own.Pos, metres, 0);
    sail(2);
    const std::vector<float> heard = mono(record(1));
    const double hz = peakHz(heard, 1000, 2500, 2);
    const double level = 2 * std::sqrt(tonePower(heard, hz));
    EXPECT_GT(hz, lastHz + 100) << metres << " m";
    EXPECT_GT(level, lastLevel) << metres << " m";
    lastHz = hz;
    lastLevel = level;
  }
}

// Five minutes at sea: ahead and astern, a turn, a dive and a climb, the
// mast up and the views in turn. A two-second window is silent below -60 dBFS.
TEST_F(LiveMix, APatrolAtSeaIsAlmostNeverSilent) {
  struct Order {
    int window;  // of 150 two-second windows
    Key key;
    bool held;  // for the whole window, else pressed once at its start
  };
  const Order script[] = {
      {0, Key::W, false},  {1, Key::W, false},    {10, Key::A, true},    {11, Key::A, true},
      {20, Key::V, false}, {30, Key::Down, true}, {31, Key::Down, true}, {40, Key::Up, true},
      {50, Key::V, false}, {60, Key::W, false},   {61, Key::W, false},   {80, Key::C, false},
      {90, Key::V, false}, {100, Key::S, false},  {110, Key::X, false},  {120, Key::V, false},
      {130, Key::D, true}, {140, Key::W, false},
  };
  constexpr int kWindows = 150, kWindowFrames = 120;
  int silent = 0;
  for (int window = 0; window < kWindows; ++window) {
    platform::InputState held;
    for (const Order& o : script) {
      if (o.window != window) continue;
      if (o.held)
        held.held.set(static_cast<int>(o.key));
      else
        press(o.key);
    }
    const std::uintmax_t before = written();
    sail(kWindowFrames, held);
    waitFor(before + bytesOf(2));
    const std::uintmax_t end = written();
    silent += rms(mono(read(end - bytesOf(2), end))) < 1e-3 ? 1 : 0;
  }
  EXPECT_EQ(w().Phase, sim::Phase::Running) << "the patrol sailed the whole five minutes";
  EXPECT_LT(silent, kWindows / 20) << silent << " silent windows of " << kWindows;
}

}  // namespace
}  // namespace game
