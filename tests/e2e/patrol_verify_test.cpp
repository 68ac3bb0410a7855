// Patrols sailed through the real Game in every way a patrol starts: from the
// title, with R on the end card, resumed from the title and resumed in the
// middle of a patrol. Each starts from the very world its recording starts
// from, and the real program verifies every recording the Game wrote.
#include <cstdlib>
#include <functional>
#include <memory>

#include "game/game.h"
#include "run_binary.h"
#include "sim/snapshot.h"

namespace e2e {
namespace {

using platform::Key;

class StartedPatrols : public ScratchDir {
 protected:
  std::unique_ptr<game::Game> g;

  void SetUp() override {
    ScratchDir::SetUp();
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  }
  void TearDown() override {
    g.reset();
    ::unsetenv("XDG_CONFIG_HOME");
    ScratchDir::TearDown();
  }

  void frame(std::initializer_list<Key> just = {}) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    g->Update(in);
  }
  // Two notches ahead, a turn to port and a ping.
  void sail(int frames) {
    for (int f = 0; f < frames; ++f) {
      platform::InputState in;
      if (f == 10 || f == 20) in.press(Key::W);
      if (f >= 100 && f < 200) in.held.set(static_cast<int>(Key::A));
      if (f == 300) in.press(Key::F);
      g->Update(in);
    }
  }
  // Full dive planes past crush depth: the hull gives way in about two minutes.
  void diveTooDeep() {
    platform::InputState dive;
    dive.held.set(static_cast<int>(Key::Down));
    for (int f = 0; f < 4 * 60 * 60 && g->world->Phase == sim::Phase::Running; ++f) g->Update(dive);
    ASSERT_EQ(g->world->Phase, sim::Phase::Defeat);
  }
  void pauseAndQuit() {
    frame({Key::Escape});
    frame({Key::Q});
    ASSERT_EQ(g->mode, game::modeTitle);
  }
  // The world as the patrol starts is the world its recording's leg starts.
  void expectRecordedStart() {
    sim::LegStart start = sim::StartLeg(g->recorder.rec.Legs.back());
    ASSERT_NE(start.world, nullptr) << start.err;
    EXPECT_EQ(sim::Digest(*g->world), sim::Digest(*start.world));
  }
};

TEST_F(StartedPatrols, EveryWayOfStartingRecordsAPatrolThatVerifies) {
  struct startCase {
    const char* name;
    std::function<void()> start;  // ends on the frame the patrol starts
  };
  const std::vector<startCase> cases = {
      {"from the title", [&] { frame({Key::Enter}); }},
      {"R on the end card",
       [&] {
         frame({Key::Enter});
         sail(600);
         diveTooDeep();
         frame();
         frame({Key::R});
       }},
      {"resumed from the title",
       [&] {
         frame({Key::Enter});
         sail(400);
         frame({Key::Escape});
         frame({Key::F5});
         frame({Key::Q});
         frame({Key::F9});
       }},
      {"resumed mid-patrol",
       [&] {
         frame({Key::Enter});
         sail(400);
         frame({Key::Escape});
         frame({Key::F5});
         frame({Key::Escape});
         sail(300);
         frame({Key::Escape});
         frame({Key::F9});
       }},
  };
  for (const startCase& c : cases) {
    SCOPED_TRACE(c.name);
    g->recordingsFolder = dir / "replays" / c.name;
    c.start();
    ASSERT_EQ(g->mode, game::modeMission);
    expectRecordedStart();
    if (g->paused) frame({Key::Escape});
    sail(900);
    pauseAndQuit();
    int verified = 0;
    for (const auto& e : fs::directory_iterator(g->recordingsFolder)) {
      Outcome out = runBinary({"-replay", e.path().string(), "-verify"});
      EXPECT_EQ(out.status, 0) << e.path() << ": " << out.err;
      ++verified;
    }
    EXPECT_GT(verified, 0);
  }
}

}  // namespace
}  // namespace e2e
