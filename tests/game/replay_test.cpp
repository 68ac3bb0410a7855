// Patrol recordings through the real shell: a ten-minute patrol sailed with
// scripted keys (helm, pings, a shot, the mast, a save and a resume half way)
// replays with every digest matching and ends on the frame the patrol ended
// on; recordings are written into the data folder, the newest twenty of the
// game's own kept by the start each keeps, and the title plays the newest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "game/replay.h"
#include "sim/pace.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using platform::Key;

constexpr int kFrames = 10 * 60 * 60;  // ten minutes at one tick a frame
constexpr int kHalfWay = kFrames / 2;

// The keys of a frame of the scripted patrol.
platform::InputState scriptedKeys(int f) {
  platform::InputState in;
  auto at = [&](int frame, Key k) {
    if (f == frame) in.press(k);
  };
  for (int notch = 0; notch < 3; ++notch) at(60 + 10 * notch, Key::W);
  if (f >= 600 && f < 900) in.held.set(static_cast<int>(Key::A));       // come about to port
  if (f >= 1200 && f < 1500) in.held.set(static_cast<int>(Key::Down));  // dive
  at(2000, Key::F);                                                     // a ping
  at(2600, Key::C);                                                     // raise the mast
  at(3000, Key::Space);                                                 // a shot
  at(3600, Key::V);                                                     // the sonar view, and back
  at(4200, Key::V);
  at(5400, Key::C);  // mast down
  // Half way: pause, save, resume the save, carry on.
  at(kHalfWay, Key::Escape);
  at(kHalfWay + 2, Key::F5);
  at(kHalfWay + 4, Key::F9);
  at(kHalfWay + 6, Key::Escape);
  if (f >= kHalfWay + 600 && f < kHalfWay + 800) in.held.set(static_cast<int>(Key::D));
  at(kHalfWay + 1500, Key::F);
  at(kHalfWay + 2000, Key::X);
  return in;
}

class ReplayTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("brinewolf-replay-" + std::to_string(getpid()));
  void SetUp() override {
    fs::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::unique_ptr<Game> boot() { return bootGame(CaptureFlags{.noaudio = true}, {}); }
};

// Every pixel of the two frames but the replay's own caption.
int framesDiffer(const platform::Image& a, const platform::Image& b) {
  int n = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      bool caption = y < kPanelY && x >= kReplayCaptionX && x < kReplayCaptionX + kReplayCaptionW;
      platform::Color p = a.pixel(x, y), q = b.pixel(x, y);
      n += !caption && (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a);
    }
  return n;
}

TEST_F(ReplayTest, TenMinutePatrolReplaysToTheSameLastFrame) {
  auto live = boot();
  live->newMission(21);
  live->mode = modeMission;
  for (int f = 0; f < kFrames; ++f) live->Update(scriptedKeys(f));
  ASSERT_EQ(live->world->Phase, sim::Phase::Running);
  platform::Image liveFrame(kScreenW, kScreenH);
  live->Draw(liveFrame);
  live->finishRecording();
  const sim::Recording& rec = live->recorder.rec;
  ASSERT_EQ(rec.Legs.size(), 2u);  // the new mission, and the save resumed half way
  EXPECT_FALSE(rec.Legs[1].Snapshot.empty());
  EXPECT_EQ(rec.Ticks(), kFrames - 6);  // the six paused frames step nothing
  // The shot went to the world as an order (fired, or refused for want of a solution).
  EXPECT_TRUE(
      std::ranges::any_of(rec.Legs[0].Runs, [](const sim::TickRun& r) { return r.In.Fire; }));

  auto watched = boot();
  ASSERT_EQ(watched->startReplay(rec), "");
  for (int f = 0; f < kFrames; ++f) {
    watched->Update(scriptedKeys(f));
    ASSERT_FALSE(watched->replay.desyncAt) << "desync at frame " << f;
  }
  platform::Image replayFrame(kScreenW, kScreenH);
  watched->Draw(replayFrame);
  EXPECT_EQ(framesDiffer(liveFrame, replayFrame), 0);
  EXPECT_EQ(watched->replay.caption(), "REPLAY 09:59 / 09:59");

  watched->Update({});  // the last digest, at the end
  EXPECT_TRUE(watched->replay.ended);
  EXPECT_FALSE(watched->replay.desyncAt);
  EXPECT_TRUE(sim::VerifyRecording(rec).ok);
}

TEST_F(ReplayTest, BoatControlsAreIgnoredAndTimeCompressesFreely) {
  auto live = boot();
  live->newMission(8);
  live->mode = modeMission;
  for (int f = 0; f < 3 * 60 * 60; ++f) live->Update(scriptedKeys(f));
  live->finishRecording();

  auto watched = boot();
  ASSERT_EQ(watched->startReplay(live->recorder.rec), "");
  platform::InputState helm;
  for (Key k : {Key::W, Key::A, Key::Space, Key::F, Key::C, Key::K, Key::RightBracket})
    helm.press(k);
  for (int f = 0; f < sim::kPaceSteps; ++f) watched->Update(helm);  // the pace to its top
  EXPECT_EQ(watched->paceIdx, sim::kPaceSteps - 1);
  for (int f = 0; f < 200 && watched->replay.running(); ++f) watched->Update(helm);
  EXPECT_TRUE(watched->replay.ended);
  EXPECT_FALSE(watched->replay.desyncAt);
}

TEST_F(ReplayTest, ChangedRecordingStopsWithTheDesyncCaption) {
  auto live = boot();
  live->newMission(9);
  live->mode = modeMission;
  for (int f = 0; f < 2 * 60 * 60 + 30; ++f) live->Update(scriptedKeys(f));
  live->finishRecording();
  sim::Recording changed = live->recorder.rec;
  changed.Legs[0].Digests[1].Hash ^= 1;  // the world at one minute, as it never was

  auto watched = boot();
  ASSERT_EQ(watched->startReplay(changed), "");
  for (int f = 0; f < 2 * 60 * 60; ++f) watched->Update({});
  ASSERT_TRUE(watched->replay.desyncAt);
  EXPECT_EQ(watched->replay.caption(), "REPLAY DESYNC AT 01:00");
  double stoppedAt = watched->world->T;
  watched->Update({});
  EXPECT_EQ(watched->world->T, stoppedAt);  // it never silently continues
}

// A recording file that says its patrol began at the time.
void writeStamped(const fs::path& file, std::int64_t started) {
  sim::Recording rec{.Started = started, .Legs = {{.Seed = 1}}};
  rec.Legs[0].Digests.push_back({0, 0});
  std::vector<std::uint8_t> bytes = sim::EncodeRecording(rec);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// The game's own recordings named as if from a clock years ahead, in the
// opposite order of the starts they keep; beside them two the player put
// there. The newest twenty of the game's own stay, by the start each keeps;
// the player's files are never touched; two patrols begun in the same second
// are both kept; Y plays the one that began last.
TEST_F(ReplayTest, TheNewestTwentyByTheirOwnStartAreKeptAndTheTitlePlaysTheNewest) {
  const fs::path folder = replaysFolder();
  EXPECT_EQ(folder, dir / "data" / "brinewolf" / "replays");
  fs::create_directories(folder);
  constexpr std::int64_t kLongAgo = 1'000'000'000, kNow = 1'800'000'000;
  auto ownName = [](int i) {
    return "patrol-20991231-0000" + std::to_string(10 + i) + "-seed1.bwrec";
  };
  for (int i = 0; i < 20; ++i) writeStamped(folder / ownName(i), kLongAgo + (19 - i) * 60);
  writeStamped(folder / "my-best-run.bwrec", 1);
  writeStamped(folder / "zzz-keep.bwrec", kLongAgo + 3600);

  auto g = boot();
  g->recordingsFolder = folder;
  for (int frames : {300, 200}) {
    g->newMission(12);
    g->mode = modeMission;
    g->recordingStarted = kNow;  // both in the same second, under the same name
    for (int f = 0; f < frames; ++f) g->Update({});
    g->toTitle();  // writes the recording
  }
  std::vector<std::string> own;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("patrol-")) own.push_back(e.path().filename());
  EXPECT_EQ(own.size(), kKeptRecordings);
  EXPECT_TRUE(fs::exists(folder / "my-best-run.bwrec"));
  EXPECT_TRUE(fs::exists(folder / "zzz-keep.bwrec"));
  // The two that began longest ago went, whatever their names say.
  EXPECT_FALSE(fs::exists(folder / ownName(19)));
  EXPECT_FALSE(fs::exists(folder / ownName(18)));
  EXPECT_TRUE(fs::exists(folder / ownName(17)));
  const std::string stamp = recordingName(kNow, g->recorder.rec);
  const std::string second = stamp.substr(0, stamp.size() - kRecordingSuffix.size()) + "-2.bwrec";
  for (auto [name, ticks] : {std::pair{stamp, 300}, std::pair{second, 200}}) {
    LoadedRecording loaded = loadRecordingFile(folder / name);
    ASSERT_TRUE(loaded.rec) << name << ": " << loaded.err;
    EXPECT_EQ(loaded.rec->Ticks(), ticks) << name;
    EXPECT_EQ(loaded.rec->Started, kNow);
  }

  std::optional<fs::path> newest = newestRecording(folder);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->filename(), second);
  platform::InputState y;
  y.press(Key::Y);
  g->Update(y);
  EXPECT_EQ(g->mode, modeMission);
  EXPECT_TRUE(g->replay.running());
  EXPECT_EQ(g->replay.length, 200);
  EXPECT_EQ(g->world->T, 0);
}

// A recording that cannot be written says so on screen and on standard error.
TEST_F(ReplayTest, ARecordingThatCannotBeWrittenSaysSo) {
  std::ofstream(dir / "a-file") << "not a folder";
  auto g = boot();
  g->recordingsFolder = dir / "a-file" / "replays";
  g->newMission(12);
  g->mode = modeMission;
  for (int f = 0; f < 60; ++f) g->Update({});
  ::testing::internal::CaptureStderr();
  g->toTitle();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->feedback.banner, "RECORDING FAILED");
  EXPECT_NE(err.find("brinewolf: the recording was not written to " + g->recordingsFolder.string()),
            std::string::npos)
      << err;
}

// A patrol resumed from the title of a game just started is a recording of
// its own, named by the time it was resumed.
TEST_F(ReplayTest, APatrolResumedFromTheTitleIsRecordedUnderTheTimeItWasResumed) {
  auto press = [](Game& game, std::initializer_list<Key> keys) {
    for (Key k : keys) {
      platform::InputState in;
      in.press(k);
      game.Update(in);
    }
  };
  auto saved = boot();
  saved->newMission(12);
  press(*saved, {Key::Escape, Key::F5});
  ASSERT_EQ(saved->feedback.banner, "PATROL SAVED");

  auto g = boot();
  g->recordingsFolder = dir / "recordings";
  const std::time_t before = std::time(nullptr);
  press(*g, {Key::F9, Key::Escape});
  for (int f = 0; f < 120; ++f) g->Update({});
  g->toTitle();
  const std::time_t after = std::time(nullptr);
  const sim::Recording& resumed = g->recorder.rec;
  ASSERT_FALSE(resumed.Legs.front().Snapshot.empty());
  std::vector<std::string> named;
  for (std::time_t t = before; t <= after; ++t) named.push_back(recordingName(t, resumed));
  const bool found = std::ranges::any_of(
      named, [&](const std::string& n) { return fs::exists(g->recordingsFolder / n); });
  EXPECT_TRUE(found) << "no recording named " << named.front();
}

TEST_F(ReplayTest, TitleKeyWithNothingRecordedSaysSo) {
  auto g = boot();
  g->recordingsFolder = dir / "none";
  platform::InputState y;
  y.press(Key::Y);
  g->Update(y);
  EXPECT_EQ(g->mode, modeTitle);
  EXPECT_EQ(g->feedback.banner, "NO PATROL RECORDED");
}

}  // namespace
}  // namespace game
