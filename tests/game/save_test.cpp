// F5 and F9, the slot card, the autosave and CONTINUE through the Game, on
// real files in a scratch configuration folder.
#include "game/save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "../sim/recorded_patrol.h"
#include "game/game.h"
#include "game/palette.h"
#include "sim/recording.h"
#include "sim/snapshot.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using platform::Key;

// Restores an environment variable when the test ends.
struct envOverride {
  std::string name;
  // Holds the variable's value from before the override, or nothing when it was unset, so the
  // destructor can unset it again rather than set it to an empty string.
  std::optional<std::string> old;
  envOverride(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
    // The value is copied into a string here, before the setenv or unsetenv below changes the
    // variable.
    if (const char* v = std::getenv(name.c_str())) old = v;
    // A nullopt value unsets the variable. An empty string still sets it, to empty, which the path
    // test below relies on.
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  ~envOverride() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// mkdtemp swaps the six X's for a unique suffix in place and creates that folder. On failure the
// test is marked failed but goes on with the unchanged template.
std::string scratchFolder() {
  std::string tmpl = (fs::temp_directory_path() / "brinewolf-save-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  return tmpl;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as bytes. A missing file gives an empty string, because the stream fails
  // at once.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Members are initialised in declaration order: the scratch folder, then XDG_CONFIG_HOME pointing
// at it, then the game, then the slot 1 path under that folder. The destructor body runs before
// these members are destroyed, so the folder is removed while the game still exists and the
// variable is still overridden.
class SaveSlot : public ::testing::Test {
 protected:
  fs::path config = scratchFolder();
  envOverride xdg{"XDG_CONFIG_HOME", config.string()};
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.noaudio = true}, {});
  // The same path that patrolSavePath builds from XDG_CONFIG_HOME in the first test.
  fs::path save = config / "brinewolf" / "patrol.sav";

  // Some tests strip write permission from the folders. Owner rights are added back first so that
  // remove_all can delete their entries. The error_code overloads keep cleanup from throwing.
  ~SaveSlot() override {
    std::error_code ec;
    fs::permissions(config, fs::perms::owner_all, fs::perm_options::add, ec);
    if (fs::exists(save.parent_path())) {
      fs::permissions(save.parent_path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(config, ec);
  }

  // One Update in which the listed keys count as pressed for this frame only.
  void frame(std::initializer_list<Key> just = {}) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    g->Update(in);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Enter deploys from the title, 30 frames let the mission run, and Escape pauses it. That is the
  // state where F5 and F9 act.
  void startPaused() {
    frame({Key::Enter});
    frames(30);
    frame({Key::Escape});
    ASSERT_TRUE(g->paused);
  }
  // Only the save file, no leftover temporary files beside it.
  std::vector<fs::path> folderEntries() const {
    std::vector<fs::path> out;
    // directory_iterator throws if the folder is missing, so call this only after a save has
    // created it.
    for (const auto& e : fs::directory_iterator(save.parent_path())) out.push_back(e.path());
    return out;
  }
};

// Cases in order: an absolute XDG_CONFIG_HOME is used directly; with it unset, HOME/.config is
// used; relative values are passed over for HOME; with XDG set to empty and HOME unset, the bare
// file name is used, which is relative to the working folder.
TEST(SavePath, FollowsTheConfigurationFolder) {
  {
    envOverride xdg("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ(patrolSavePath(), fs::path("/srv/cfg/brinewolf/patrol.sav"));
  }
  {
    envOverride xdg("XDG_CONFIG_HOME", std::nullopt);
    envOverride home("HOME", "/home/skipper");
    EXPECT_EQ(patrolSavePath(), fs::path("/home/skipper/.config/brinewolf/patrol.sav"));
  }
  // Each relative value counts as naming no folder, so the HOME fallback wins.
  for (const char* relative : {"rel/cfg", "./cfg", "cfg"}) {
    envOverride xdg("XDG_CONFIG_HOME", relative);
    envOverride home("HOME", "/home/skipper");
    EXPECT_EQ(patrolSavePath(), fs::path("/home/skipper/.config/brinewolf/patrol.sav")) << relative;
  }
  {
    envOverride xdg("XDG_CONFIG_HOME", "");
    envOverride home("HOME", std::nullopt);
    EXPECT_EQ(patrolSavePath(), fs::path("patrol.sav"));
  }
}

TEST_F(SaveSlot, F9WithNoSaveKeepsTheTitleRunning) {
  frame({Key::F9});
  EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
  EXPECT_EQ(g->mode, modeTitle);
  EXPECT_EQ(g->world, nullptr);
  // The attract mode's clock must keep advancing over 10 frames, which shows the failed load left
  // the title running.
  double t = g->attract->T;
  frames(10);
  EXPECT_GT(g->attract->T, t);
}

TEST_F(SaveSlot, F5OnTheTitleBeforeAnyMissionFails) {
  frame({Key::F5});
  EXPECT_EQ(g->feedback.banner, "SAVE FAILED");
  EXPECT_FALSE(fs::exists(save));
}

// Enter starts the mission unpaused. F5 there writes nothing and, unlike on the title, raises no
// failure banner.
TEST_F(SaveSlot, F5AndF9OnlyActWhilePausedInAMission) {
  frame({Key::Enter});
  frame({Key::F5});
  EXPECT_FALSE(fs::exists(save));
  EXPECT_NE(g->feedback.banner, "SAVE FAILED");
}

TEST_F(SaveSlot, APausedSaveResumesPausedWithTheShellReset) {
  startPaused();
  frame({Key::F5});
  EXPECT_EQ(g->feedback.banner, "PATROL SAVED");
  ASSERT_TRUE(fs::exists(save));
  // The save must have mode rw-r--r--, whatever mode a temporary file was created with.
  EXPECT_EQ(fs::status(save).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(folderEntries(), std::vector<fs::path>{save});
  const double savedT = g->world->T;
  const sim::Vec2 savedPos = g->world->Player->Pos;
  const std::vector<logLine> savedLog = g->feedback.log;

  // Escape unpauses, W rings the telegraph up and 120 frames move the world. The shell fields
  // below are then set to odd values so that the load can be seen resetting each one.
  frame({Key::Escape});
  frame({Key::W});
  frames(120);
  g->logOpen = false;
  g->views.weaponCam.camWpnID = 5;
  g->views.route.routeSel = 2;
  g->views.route.routeGrab = 1;
  g->views.route.routeSpan = 9000;
  g->feedback.sonarPing = 3;
  g->hud.blipFlash[4] = 1;
  g->feedback.fx.push_back({});
  g->feedback.log.push_back({"00:01", "TEST", {}});
  frame({Key::Escape});
  g->help = true;
  // Without this guard, equal clocks after F9 would not show that a load took place.
  ASSERT_NE(g->world->T, savedT);

  frame({Key::F9});
  EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
  EXPECT_EQ(g->feedback.banAgo, 0);
  EXPECT_EQ(g->world->T, savedT);
  EXPECT_EQ(g->world->Player->Pos, savedPos);
  EXPECT_TRUE(g->world->events.empty());
  EXPECT_TRUE(g->paused);
  EXPECT_FALSE(g->help);
  EXPECT_FALSE(g->logOpen);
  EXPECT_EQ(g->mode, modeMission);
  EXPECT_EQ(g->throttle, 0);
  EXPECT_TRUE(g->feedback.fx.empty());
  EXPECT_EQ(g->feedback.log, savedLog) << "the log as it was saved";
  // Each blip still listed must be stamped with the present time in seconds (tick / 60), so the
  // hand-set entry 4 = 1 cannot survive unless the new sweep relit it.
  for (const auto& [id, litAt] : g->hud.blipFlash)
    EXPECT_EQ(litAt, g->tick / 60.0) << "only blips the loaded patrol's sweep lights now";
  EXPECT_EQ(g->views.weaponCam.camWpnID, 0);
  EXPECT_EQ(g->feedback.sonarPing, 0);
  EXPECT_EQ(g->views.route.routeSpan, 0);
  EXPECT_EQ(g->views.route.routeSel, -1);
  EXPECT_EQ(g->views.route.routeGrab, -1);
  frames(5);
  // Five frames leave the clock where it was, because the load keeps the game paused.
  EXPECT_EQ(g->world->T, savedT) << "stays paused";
}

TEST_F(SaveSlot, F9OnTheTitleEntersTheMissionPaused) {
  startPaused();
  frame({Key::F5});
  // Q from the paused mission returns to the title, where F9 must load straight into the mission.
  frame({Key::Q});
  ASSERT_EQ(g->mode, modeTitle);
  frame({Key::F9});
  EXPECT_EQ(g->mode, modeMission);
  EXPECT_TRUE(g->paused);
  EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
}

TEST_F(SaveSlot, TheEventLogComesBackWithTheResumedPatrol) {
  startPaused();
  sim::World* w = g->world.get();
  // The seven identical lines fold into one line, as the ×7 assertion below requires.
  for (int i = 0; i < 7; ++i) g->feedback.pushLog(w, "SONAR SOLUTION", palette::green);
  g->feedback.pushLog(w, "HULL HIT — DEPTH CHARGE", palette::red);
  g->feedback.pushLog(w, "RELOAD 3.7s", palette::dim);
  const std::vector<logLine> saved = g->feedback.log;
  ASSERT_NE(std::ranges::find(saved, "SONAR SOLUTION ×7", &logLine::s), saved.end());
  frame({Key::F5});
  ASSERT_EQ(g->feedback.banner, "PATROL SAVED");

  frame({Key::Q});
  // A fresh mission from the title, paused, so F9 has a different log to replace.
  frame({Key::Enter});
  frames(30);
  frame({Key::Escape});
  ASSERT_TRUE(g->paused);
  ASSERT_NE(g->feedback.log, saved) << "a fresh mission has a log of its own";
  frame({Key::F9});
  ASSERT_EQ(g->feedback.banner, "PATROL RESUMED");
  EXPECT_EQ(g->feedback.log, saved);
  // The resumed log goes on folding repeats as the saved one would have.
  g->feedback.pushLog(g->world.get(), "RELOAD 3.5s", palette::dim);
  // The saved last line "RELOAD 3.7s" and the new "RELOAD 3.5s" become one line counted twice,
  // showing the newer text.
  EXPECT_EQ(g->feedback.log.back().s, "RELOAD 3.5s ×2");
}

// A save rewritten by hand: the records of earlier formats (the first had no
// log, the second no telegraph), and damaged ones.
TEST_F(SaveSlot, EarlierFormatsResumeAtAllStopAndDamagedOnesAreRefused) {
  // What F9 should do with each edited record.
  enum outcome { resumedWithoutLog, resumedWithLog, refused };
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    outcome result;
  } cases[] = {
      {"version 1, as that release wrote it",
       [](nlohmann::json& j) {
         j.erase("Log");
         j.erase("Telegraph");
         j["Version"] = 1;
       },
       resumedWithoutLog},
      {"version 2, as that release wrote it",
       [](nlohmann::json& j) {
         j.erase("Telegraph");
         j["Version"] = 2;
       },
       resumedWithLog},
      {"a colour by name", [](nlohmann::json& j) { j["Log"][0]["Colour"] = "red"; }, refused},
      {"a log of a number", [](nlohmann::json& j) { j["Log"] = 7; }, refused},
      {"a telegraph past full ahead", [](nlohmann::json& j) { j["Telegraph"] = 6; }, refused},
      {"a telegraph of a text", [](nlohmann::json& j) { j["Telegraph"] = "AHEAD"; }, refused},
      {"version 3 without its telegraph", [](nlohmann::json& j) { j.erase("Telegraph"); }, refused},
  };
  // The good save holds a one-line log and telegraph 2. A non-zero notch makes the older formats'
  // ALL STOP visible.
  startPaused();
  g->feedback.pushLog(g->world.get(), "SONAR SOLUTION", palette::green);
  g->throttle = 2;
  frame({Key::F5});
  const std::string good = readFile(save);
  const std::vector<logLine> savedLog = g->feedback.log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The save is CBOR. Each case decodes the untouched bytes afresh, edits the record and writes
    // it back over the file.
    nlohmann::json rec = nlohmann::json::from_cbor(good);
    c.edit(rec);
    std::vector<std::uint8_t> bytes = nlohmann::json::to_cbor(rec);
    std::ofstream(save, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    // Sentinel log and telegraph 4, so a refused load can be seen to have left both untouched.
    const std::vector<logLine> before = {{"99:59", "BEFORE THE RESUME", palette::cyan, 5999}};
    g->feedback.log = before;
    g->throttle = 4;
    sim::World* world = g->world.get();
    // listSaves is read before F9, so the slot card's verdict on slot 1 can be checked against
    // what the loader then does.
    const SaveEntry::State listed = listSaves().front().state;
    frame({Key::F9});
    if (c.result == refused) {
      EXPECT_EQ(listed, SaveEntry::State::Unreadable) << "slot 1 on the slot card";
      EXPECT_EQ(readFile(save), std::string(bytes.begin(), bytes.end())) << "kept as it was";
      EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
      // The same world pointer means no new world was built.
      EXPECT_EQ(g->world.get(), world);
      EXPECT_EQ(g->feedback.log, before) << "the log is left as it was";
      EXPECT_EQ(g->throttle, 4) << "and the telegraph";
    } else {
      EXPECT_EQ(listed, SaveEntry::State::Ready) << "slot 1 on the slot card";
      EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
      // Version 1 carried no log, so it resumes with an empty log. Version 2 brings back the saved
      // log.
      EXPECT_EQ(g->feedback.log, c.result == resumedWithLog ? savedLog : std::vector<logLine>{});
      EXPECT_EQ(g->throttle, 0) << "ALL STOP, as those releases resumed";
    }
  }
}

// STANDARD AHEAD 3, paused, saved and resumed at once: the patrol goes on as
// the one never saved does, the telegraph where it stood, and the recording
// of the resumed leg gives the world that notch.
TEST_F(SaveSlot, AResumedPatrolKeepsItsTelegraphAndItsFuture) {
  // Runs mission 31 in a given game: three W presses, 120 frames, a pause, optionally F5 then F9,
  // then 600 more frames. Two games, one of them saved and resumed, must end identical.
  auto sailAhead = [](Game& game, bool saveAndResume) {
    game.newMission(31);
    auto frameOf = [&](std::initializer_list<Key> just) {
      platform::InputState in;
      for (Key k : just) in.press(k);
      game.Update(in);
    };
    for (int i = 0; i < 3; ++i) frameOf({Key::W});
    for (int f = 0; f < 120; ++f) frameOf({});
    frameOf({Key::Escape});
    if (saveAndResume) {
      frameOf({Key::F5});
      frameOf({Key::F9});
    }
    // Three W presses give STANDARD AHEAD 3, and that notch must survive the save and load.
    EXPECT_EQ(throttleOrder(game.throttle), "STANDARD AHEAD 3");
    frameOf({Key::Escape});
    for (int f = 0; f < 600; ++f) frameOf({});
  };
  sailAhead(*g, true);
  auto unsaved = bootGame(CaptureFlags{.noaudio = true}, {});
  sailAhead(*unsaved, false);
  EXPECT_EQ(g->world->Player->Speed, unsaved->world->Player->Speed);
  // The digest covers the whole world state, not only the speed.
  EXPECT_EQ(sim::Digest(*g->world), sim::Digest(*unsaved->world));

  g->finishRecording();
  const sim::Recording& rec = g->recorder.rec;
  // The recording holds the leg before the resume and the leg after it.
  ASSERT_EQ(rec.Legs.size(), 2u);
  // The resumed leg's first input is notch 3 of the 5 forward notches: 3 / 5.0 = 0.6.
  EXPECT_DOUBLE_EQ(rec.Legs[1].Runs.front().In.Thrust, 3 / 5.0);
  EXPECT_TRUE(sim::VerifyRecording(rec).ok);
}

// Runs the test in another working folder, and back.
struct workingFolder {
  // Remembers the starting working folder before the constructor changes it, so the destructor can
  // return to it.
  fs::path was = fs::current_path();
  explicit workingFolder(const fs::path& p) { fs::current_path(p); }
  ~workingFolder() { fs::current_path(was); }
};

TEST_F(SaveSlot, WithNoFolderNamedTheSaveGoesToTheWorkingFolderAndSaysSoOnce) {
  envOverride noXdg("XDG_CONFIG_HOME", std::nullopt);
  envOverride noHome("HOME", std::nullopt);
  // With neither variable set, patrol.sav lands in the working folder, which here is the scratch
  // folder.
  workingFolder here(config);
  startPaused();
  ::testing::internal::CaptureStderr();
  frame({Key::F5});
  frame({Key::F5});
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->feedback.banner, "PATROL SAVED");
  EXPECT_TRUE(fs::exists(config / "patrol.sav"));
  EXPECT_EQ(said,
            "brinewolf: neither HOME nor XDG_CONFIG_HOME names a folder; the patrol is saved to "
            "patrol.sav in the working folder\n");
}

TEST_F(SaveSlot, ADamagedSaveChangesNothing) {
  startPaused();
  frame({Key::F5});
  std::string good = readFile(save);
  // Keeps only the first half of the file, for example 500 of 1000 bytes, which the loader must
  // refuse.
  std::ofstream(save, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 2);
  sim::World* before = g->world.get();
  frame({Key::F9});
  EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
  EXPECT_EQ(g->world.get(), before);
}

// Root writes through folder permissions, so a root run saves as "nobody".
struct unprivileged {
  static constexpr uid_t kNobody = 65534;
  // The user is switched only when running as root and the switch succeeds. Any other user is
  // already bound by folder permissions.
  bool dropped = ::geteuid() == 0 && ::seteuid(kNobody) == 0;
  ~unprivileged() {
    // If root cannot be regained, the run stops at once rather than letting later tests go on as
    // the other user.
    if (dropped && ::seteuid(0) != 0) std::abort();
  }
};

TEST_F(SaveSlot, AnUnwritableFolderFailsAndKeepsTheEarlierSave) {
  startPaused();
  frame({Key::F5});
  std::string earlier = readFile(save);
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  // The game's own folder loses write permission, so nothing can be created, renamed or removed
  // inside it. The parent folder stays writable for the owner.
  fs::permissions(config, readOnly | fs::perms::owner_write);
  fs::permissions(save.parent_path(), readOnly);
  // The world is moved on 60 frames before the attempt, so a save that got through would differ
  // from the earlier bytes.
  frame({Key::Escape});
  frames(60);
  frame({Key::Escape});
  {
    unprivileged asNobody;
    frame({Key::F5});
  }
  EXPECT_EQ(g->feedback.banner, "SAVE FAILED");
  EXPECT_EQ(readFile(save), earlier);
  EXPECT_EQ(folderEntries(), std::vector<fs::path>{save});
}

TEST_F(SaveSlot, AWriteCutShortHalfWayKeepsTheEarlierSave) {
  startPaused();
  frame({Key::F5});
  std::string earlier = readFile(save);
  frame({Key::Escape});
  frames(60);
  frame({Key::Escape});
  // A file-size limit far below a save stops the write part-way, as a full
  // quota would; the game, in a child process under that limit, lives on to
  // say so.
  auto saveUnderLimit = [&] {
    // A 4096-byte file-size limit, soft and hard. EXPECT_EXIT runs this lambda in a child process,
    // so the limit never reaches the test process.
    rlimit tight{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &tight);
    frame({Key::F5});
    // _Exit leaves the child without running destructors, so the child never runs the fixture's
    // cleanup. Exit code 0 means the game reported the failure.
    std::_Exit(g->feedback.banner == "SAVE FAILED" ? 0 : 1);
  };
  EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(save), earlier);
  EXPECT_EQ(folderEntries(), std::vector<fs::path>{save}) << "the partial file is removed";
}

// On the title after a patrol ended or a replay was watched, F5 has no patrol
// to keep: the save in slot 1 stays as it was.
TEST_F(SaveSlot, F5OnTheTitleKeepsSlotOneAfterAnEndedPatrolOrAReplay) {
  startPaused();
  frame({Key::F5});
  const std::string kept = readFile(save);
  const struct {
    const char* after;
    std::function<void()> reachTheTitle;
  } endings[] = {
      {"the boat lost",
       [&] {
         // Escape resumes, two frames let the hull at zero end the patrol, and the second Escape
         // has to reach the title, as asserted below.
         g->world->Player->HP = 0;
         frame({Key::Escape});
         frames(2);
         frame({Key::Escape});
       }},
      {"a replay watched",
       [&] {
         // startReplay returns an empty string when the replay starts.
         ASSERT_EQ(g->startReplay(sim::testing::recordedPatrol(5, 600)), "");
         frame({Key::Escape});
         frame({Key::Q});
       }},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.after);
    e.reachTheTitle();
    ASSERT_EQ(g->mode, modeTitle);
    frame({Key::F5});
    EXPECT_EQ(g->feedback.banner, "SAVE FAILED");
    EXPECT_EQ(readFile(save), kept);
  }
}

TEST_F(SaveSlot, APatrolTheLoaderWouldRefuseIsNotWrittenOverTheEarlierSave) {
  startPaused();
  frame({Key::F5});
  std::string earlier = readFile(save);
  // A speed the loader refuses. F5 must then refuse to write rather than replace the good save.
  g->world->Player->Speed = 1e12;
  frame({Key::F5});
  EXPECT_EQ(g->feedback.banner, "SAVE FAILED");
  EXPECT_EQ(readFile(save), earlier);
  g->world->Player->Speed = 0;
  // With the speed back in range, the earlier save still loads.
  frame({Key::F9});
  EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
}

TEST_F(SaveSlot, AFolderInTheWayFailsTheSave) {
  startPaused();
  // With a folder at the save's path, the write cannot replace it, and the folder is left
  // standing.
  fs::create_directories(save);  // a folder where the save file should be
  frame({Key::F5});
  EXPECT_EQ(g->feedback.banner, "SAVE FAILED");
  EXPECT_TRUE(fs::is_directory(save));
}

// The slot card: a patrol saved into slot 3 is listed there with its leg,
// clock, hull and score, the other slots empty, and resumes from there;
// F5 and F9 stay slot 1's, in the file of the one-slot releases.
TEST_F(SaveSlot, TheSlotCardSavesIntoAndResumesFromTheChosenSlot) {
  startPaused();
  g->world->Score = 740;
  // F6 opens the slot card, 3 picks slot 3 and S saves into it, in a file apart from slot 1's.
  frame({Key::F6});
  ASSERT_TRUE(g->slotsOpen);
  frame({Key::Digit3});
  frame({Key::S});
  EXPECT_EQ(g->feedback.banner, "PATROL SAVED");
  EXPECT_FALSE(fs::exists(save)) << "slot 1 untouched";
  const double savedT = g->world->T;
  // Closing and reopening the card lists the slots afresh, including the new save.
  frame({Key::F6});
  frame({Key::F6});
  // The list holds the save slots, followed by the autosave entry.
  ASSERT_EQ(g->saves.size(), static_cast<std::size_t>(kSaveSlots + 1));
  const SaveEntry& third = g->saves[2];
  EXPECT_EQ(third.path, config / "brinewolf" / "patrol-3.sav");
  EXPECT_EQ(third.state, SaveEntry::State::Ready);
  EXPECT_EQ(third.leg, "CALAMIAN");
  EXPECT_EQ(third.clock, savedT);
  EXPECT_EQ(third.hull, sim::kHullPoints);
  EXPECT_EQ(third.score, 740);
  for (std::size_t i : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(g->saves[i].state, SaveEntry::State::Empty);
  EXPECT_EQ(g->saves.back().name, "AUTOSAVE");

  // Close the card, advance the world 60 frames and pause again, so slot 1 gets a later patrol
  // than slot 3.
  frame({Key::F6});
  frame({Key::Escape});
  frames(60);
  frame({Key::Escape});
  frame({Key::F5});
  EXPECT_TRUE(fs::exists(save)) << "F5 is slot 1's";
  frame({Key::F6});
  frame({Key::Down});  // from slot 3 to slot 4, which is empty
  frame({Key::Enter});
  EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
  // The card reopened on slot 3. Up from slot 4 returns there, and Enter loads the earlier clock,
  // not slot 1's.
  frame({Key::Up});
  frame({Key::Enter});
  EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
  EXPECT_EQ(g->world->T, savedT);
  EXPECT_FALSE(g->slotsOpen);
  EXPECT_TRUE(g->paused);
}

// The card's selection starts on an empty slot, so Enter there fails instead of deploying.
TEST_F(SaveSlot, OnTheTitleEnterOnTheSlotCardResumesInsteadOfDeploying) {
  frame({Key::F6});
  frame({Key::Enter});
  EXPECT_EQ(g->mode, modeTitle) << "an empty slot starts no mission";
  EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
  frame({Key::Escape});
  EXPECT_FALSE(g->slotsOpen);
  EXPECT_EQ(g->mode, modeTitle);
}

// The game's own autosave, in a game that keeps one.
class Autosave : public SaveSlot {
 protected:
  fs::path autosave = config / "brinewolf" / "autosave.sav";
  // SetUp runs after the fixture's members are built, so the game already exists here.
  void SetUp() override { g->autosaves = true; }
};

// CONTINUE resumes the newest save of the slots and the autosave, and is
// offered on the title only when there is one.
TEST_F(Autosave, ContinueResumesTheNewestSave) {
  // With no save on disk, the title offers no CONTINUE, and C fails without leaving the title.
  frame();
  EXPECT_EQ(continueLine(*g), "");
  frame({Key::C});
  EXPECT_EQ(g->feedback.banner, "NO PATROL SAVED");
  EXPECT_EQ(g->mode, modeTitle);

  startPaused();
  frame({Key::F5});
  const double slotT = g->world->T;
  frame({Key::Escape});
  frames(60);
  frame({Key::Escape});
  const double leftT = g->world->T;
  frame({Key::Q});  // leaving the patrol for the title keeps it in the autosave
  ASSERT_EQ(g->mode, modeTitle);
  ASSERT_TRUE(fs::exists(autosave));
  frame();
  // rfind with position 0 tests for a prefix. The rest of the line holds the clock, hull and
  // score.
  EXPECT_EQ(continueLine(*g).rfind("[ C ] CONTINUE  ·  AUTOSAVE  ·  CALAMIAN", 0), 0u)
      << continueLine(*g);
  frame({Key::C});
  EXPECT_EQ(g->feedback.banner, "PATROL RESUMED");
  // CONTINUE takes the autosave, which is newer than slot 1, at the clock the patrol was left at.
  EXPECT_EQ(g->world->T, leftT);

  // Slot 1 written later than the autosave is the newest.
  frame({Key::Q});
  // Leaving again rewrites the autosave. Slot 1's timestamp is then set 5 s past it, so slot 1
  // counts as newer without any waiting.
  fs::last_write_time(save, fs::last_write_time(autosave) + std::chrono::seconds(5));
  frame({Key::C});
  EXPECT_EQ(g->world->T, slotT);
}

// The boat reaches the tender and reloads: the patrol is autosaved there,
// whole, and a patrol that ends leaves no autosave behind to resurrect it.
TEST_F(Autosave, AtATenderAndNotAfterThePatrolEnds) {
  // Replaces the fixture's game with one that starts in a mission. The autosave setting belongs to
  // the game object, so it is set again.
  g = bootGame({.go = true, .noaudio = true, .coast = 1, .seed = 4, .moor = true}, {});
  g->autosaves = true;
  ASSERT_EQ(g->mode, modeMission);
  // Up to 7200 frames, two minutes at 60 ticks a second, stopping as soon as the tender visit
  // writes the file.
  for (int i = 0; i < 60 * 120 && !fs::exists(autosave); ++i) frame();
  ASSERT_TRUE(fs::exists(autosave)) << "no autosave at the tender";
  EXPECT_EQ(g->feedback.log.back().s, "PATROL AUTOSAVED");
  // Reads at most 1 << 24 = 16,777,216 bytes.
  auto bytes = readFileLimited(autosave, 1u << 24);
  ASSERT_TRUE(bytes);
  sim::UnmarshalResult saved = sim::Unmarshal(*bytes);
  ASSERT_NE(saved.world, nullptr) << saved.err;
  EXPECT_EQ(saved.world->Player->HP, sim::kHullPoints) << "saved after the reload";
  EXPECT_EQ(saved.world->T, g->world->T);

  frames(600);
  // 600 more frames at the tender leave the autosave's clock unchanged.
  EXPECT_EQ(saved.world->T, sim::Unmarshal(*readFileLimited(autosave, 1u << 24)).world->T)
      << "once per visit";
  // A hull at zero ends the patrol, which must delete the autosave. A direct autosave() call
  // afterwards must not write it again.
  g->world->Player->HP = 0;
  frames(2);
  ASSERT_NE(g->world->Phase, sim::Phase::Running);
  EXPECT_FALSE(fs::exists(autosave));
  g->autosave();
  EXPECT_FALSE(fs::exists(autosave)) << "an ended patrol is not kept";
}

// The autosave of a patrol left for the title is that patrol's: a new one
// that ends does not take it away.
TEST_F(Autosave, ANewPatrolEndingKeepsTheAutosaveOfTheOneLeft) {
  // Quitting to the title autosaves the patrol that was left. A new patrol then ends without
  // removing that file.
  startPaused();
  frame({Key::Q});
  ASSERT_TRUE(fs::exists(autosave));
  frame({Key::Enter});
  frames(5);
  g->world->Player->HP = 0;
  frames(2);
  ASSERT_NE(g->world->Phase, sim::Phase::Running);
  EXPECT_TRUE(fs::exists(autosave));
}

TEST_F(Autosave, AReplayIsNotAPatrolToKeep) {
  frame({Key::Enter});
  frames(30);
  g->finishRecording();
  ASSERT_EQ(g->startReplay(g->recorder.rec), "");
  // autosave() reports no error for a replay, yet writes nothing, and quitting the replay to the
  // title leaves no autosave either.
  EXPECT_EQ(g->autosave(), "");
  frame({Key::Escape});
  frame({Key::Q});
  EXPECT_FALSE(fs::exists(autosave));
}

}  // namespace
}  // namespace game
