/*
 * Tests for the capture layer. parseCaptureFlags and its helpers turn command-line text into
 * CaptureFlags, with warnings for items they skip. bootGame stages a game from those flags, and
 * Update then Draw take the dump screenshots at their ticks and end the run. The parsing tests pin
 * exact error, warning and usage strings, so any change to that wording must be matched here. The
 * boot tests rely on fixed seeds for repeatable worlds, and the dump tests write real files under
 * the system temp folder and remove them at the end.
 */
#include "game/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"

namespace game {
namespace {

// Copies the literal list into a vector of views, the form parseCaptureFlags takes; the views
// point at string literals, which outlive the call.
ParsedFlags parse(std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> v(args);
  return parseCaptureFlags(v);
}

// These defaults must agree with flagUsage's text, which the usage test checks for preroll's
// "(default 180)" and a "(default -1)".
TEST(Flags, DefaultsMatchTheDocumentedTable) {
  CaptureFlags f = parse({}).flags;
  EXPECT_EQ(f.preroll, 180);
  EXPECT_EQ(f.seed, -1);
  EXPECT_EQ(f.fire, -1);
  EXPECT_EQ(f.view, -1);
  EXPECT_EQ(f.flirpal, -1);
  EXPECT_FALSE(f.go);
}

// Mixes single and double dashes with both "=" and separate values; "-noaudio=false" turns a
// boolean off explicitly, and "-throttle=-3" shows that a leading minus after "=" is read as a
// value.
TEST(Flags, AcceptBothDashesAndBothValueForms) {
  ParsedFlags p = parse({"-go", "--seed=42", "-zoom", "2.5", "--dump", "30:/tmp/a.png",
                         "-noaudio=false", "-throttle=-3", "-wp", "119.2,12.1;119.3,12.3"});
  ASSERT_EQ(p.status, ParsedFlags::Ok) << p.error;
  EXPECT_TRUE(p.flags.go);
  EXPECT_EQ(p.flags.seed, 42);
  EXPECT_EQ(p.flags.zoom, 2.5);
  EXPECT_EQ(p.flags.dump, "30:/tmp/a.png");
  EXPECT_FALSE(p.flags.noaudio);
  EXPECT_EQ(p.flags.throttle, -3);
  EXPECT_EQ(p.flags.wp, "119.2,12.1;119.3,12.3");
}

TEST(Flags, RejectWhatDoesNotParse) {
  struct Case {
    std::initializer_list<std::string_view> args;
    const char* why;
  } cases[] = {
      {{"-bogus"}, "flag provided but not defined: -bogus"},
      {{"-seed=abc"}, "invalid value \"abc\" for flag -seed"},
      {{"-preroll", "1.5"}, "invalid value \"1.5\" for flag -preroll"},
      {{"-go=maybe"}, "invalid value \"maybe\" for flag -go"},
      {{"-dump"}, "flag needs an argument: -dump"},
      {{"stray"}, "unexpected argument: stray"},
      // Every float flag takes only finite numbers.
      {{"-periscan", "nan"}, "invalid value \"nan\" for flag -periscan"},
      {{"-periscan=inf"}, "invalid value \"inf\" for flag -periscan"},
      {{"-perimag", "-inf"}, "invalid value \"-inf\" for flag -perimag"},
      {{"-zoom", "1e999"}, "invalid value \"1e999\" for flag -zoom"},
      {{"-chartzoom", "NAN"}, "invalid value \"NAN\" for flag -chartzoom"},
      // Views and weapon slots outside what the help lists.
      {{"-view", "11"}, "invalid value \"11\" for flag -view"},
      {{"-view=-2"}, "invalid value \"-2\" for flag -view"},
      {{"-fire", "5"}, "invalid value \"5\" for flag -fire"},
      // Picture sizes: WxH, each side within what a screen and memory allow.
      {{"-size", "2560"}, "invalid value \"2560\" for flag -size: want WxH, each side 64 to 8192"},
      {{"-size=0x800"}, "invalid value \"0x800\" for flag -size: want WxH, each side 64 to 8192"},
      {{"-size", "100000x100000"},
       "invalid value \"100000x100000\" for flag -size: want WxH, each side 64 to 8192"},
      {{"-size", "1280x800x2"},
       "invalid value \"1280x800x2\" for flag -size: want WxH, each side 64 to 8192"},
  };
  // Each bad list must fail with exactly the given message, not just any error.
  for (const auto& c : cases) {
    ParsedFlags p = parse(c.args);
    EXPECT_EQ(p.status, ParsedFlags::Error) << c.why;
    EXPECT_EQ(p.error, c.why);
  }
  // Boundaries that must still parse: view 10 and fire 4 are the largest accepted, one past the
  // rejected 11 and 5, and a separate "-179.5" is taken as a value.
  for (auto args : {std::initializer_list<std::string_view>{"-view", "10"},
                    {"-fire=4"},
                    {"-size", "2560x1600"},
                    {"-periscan", "-179.5"}}) {
    EXPECT_EQ(parse(args).status, ParsedFlags::Ok) << *args.begin();
  }
  // Asking for help gives its own status, neither Ok nor Error.
  EXPECT_EQ(parse({"-h"}).status, ParsedFlags::Help);
  EXPECT_EQ(parse({"--help"}).status, ParsedFlags::Help);
}

// Matched byte for byte, including the two-space indent and the tabbed description line; a boolean
// such as -go shows no type word.
TEST(Flags, UsageListsEveryFlagWithTypeAndDefault) {
  std::string usage = flagUsage();
  EXPECT_NE(usage.find("  -preroll int\n    \tseconds of autopilot to fast-forward for "
                       "--go/--attract (default 180)\n"),
            std::string::npos);
  EXPECT_NE(usage.find("  -go\n    \tstart a live mission immediately (for visual testing)\n"),
            std::string::npos);
  EXPECT_NE(usage.find("  -zoom float\n"), std::string::npos);
  EXPECT_NE(usage.find("  -wp string\n"), std::string::npos);
  EXPECT_NE(usage.find("(default -1)"), std::string::npos);
}

// Three of the seven items parse. A tick is split at the first colon, so "90:/tmp/c:d.png" keeps
// "/tmp/c:d.png" as the file, and tick 0 is allowed. "bad", "x:/tmp/b.png", "-1:y.png" and "7:",
// which has no file, are each dropped with one warning.
TEST(Flags, DumpListSkipsMalformedItemsWithAWarningEach) {
  std::vector<std::string> warnings;
  auto items = parseDumpList("30:/tmp/a.png,bad,x:/tmp/b.png,90:/tmp/c:d.png,0:z.png,-1:y.png,7:",
                             &warnings);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (std::pair<int, std::string>{30, "/tmp/a.png"}));
  EXPECT_EQ(items[1], (std::pair<int, std::string>{90, "/tmp/c:d.png"}));
  EXPECT_EQ(items[2], (std::pair<int, std::string>{0, "z.png"}));
  ASSERT_EQ(warnings.size(), 4u);
  // warnings[0] is "bad" and warnings[2] is "-1:y.png", so warnings follow the order of the list.
  EXPECT_EQ(warnings[0], "-dump: ignoring \"bad\" (want tick:file.png with a tick from 0)");
  EXPECT_EQ(warnings[2], "-dump: ignoring \"-1:y.png\" (want tick:file.png with a tick from 0)");
}

// A capture none of whose screenshots can ever be taken would run forever:
// such a list is a bad value, like any other.
TEST(Flags, ADumpListWithNothingUsableIsABadValue) {
  // Each list fails: no colon, a non-numeric tick, nothing but empty items, and a tick one past
  // the largest 32-bit signed int.
  for (std::string_view list : {"foo.png", "abc:x", ",,,,", "2147483648:x"}) {
    std::string arg = "-dump=" + std::string(list);
    std::vector<std::string_view> args = {arg};
    ParsedFlags p = parseCaptureFlags(args);
    EXPECT_EQ(p.status, ParsedFlags::Error) << list;
    EXPECT_NE(p.error.find("no usable tick:file.png item"), std::string::npos) << p.error;
  }
  // One usable item is enough; the bad "x" only adds a warning.
  std::vector<std::string_view> some = {"-dump", "x,30:a.png"};
  ParsedFlags ok = parseCaptureFlags(some);
  EXPECT_EQ(ok.status, ParsedFlags::Ok);
  EXPECT_EQ(ok.warnings.size(), 1u);
}

// Spaces around numbers are trimmed. "nope", the lone "5" and the non-finite pairs are warned
// about, while finite but out-of-range pairs such as 1000,1000 are kept and normalised.
TEST(Flags, WaypointsTrimNormaliseAndSkipBadPairs) {
  std::vector<std::string> warnings;
  auto pins = parseWaypoints(
      " 119.2, 12.1 ; nope ; 119.3,12.3;5;nan,nan;inf,-inf;1000,1000;-190,-89", &warnings);
  ASSERT_EQ(pins.size(), 4u);
  EXPECT_EQ(pins[0], sim::Normalize({119.2, 12.1}));
  EXPECT_EQ(pins[1], sim::Normalize({119.3, 12.3}));
  EXPECT_EQ(pins[2], sim::Normalize({1000, 1000}));
  EXPECT_EQ(pins[3], sim::Normalize({-190, -89}));
  // Longitude -190 wraps to 170, and latitude -89 comes out as -85.
  EXPECT_NEAR(pins[3].X, 170, 1e-9);
  EXPECT_EQ(pins[3].Y, -85);
  EXPECT_EQ(warnings.size(), 4u);  // nope, 5, nan,nan and inf,-inf
  // Through parseCaptureFlags, the same warning text reaches ParsedFlags::warnings.
  std::vector<std::string_view> args = {"-wp", "nan,nan;119,12"};
  EXPECT_EQ(parseCaptureFlags(args).warnings,
            std::vector<std::string>{"-wp: ignoring \"nan,nan\" (want LON,LAT in finite degrees)"});
}

// kMaxRoutePins + 5 copies go in; only the first kMaxRoutePins survive, with a single warning that
// names the limit as 1024.
TEST(Flags, WaypointsPastTheRouteLimitAreDroppedWithOneWarning) {
  std::string list;
  for (std::size_t i = 0; i < sim::kMaxRoutePins + 5; ++i) list += "119.2,12.1;";
  std::vector<std::string> warnings;
  EXPECT_EQ(parseWaypoints(list, &warnings).size(), sim::kMaxRoutePins);
  EXPECT_EQ(warnings, std::vector<std::string>{"-wp: keeping the first 1024 waypoints"});
}

// Sixty steps per second, computed wide: 180 s gives 10800, and 35,791,395 s gives 2,147,483,700,
// already past the 32-bit signed range.
TEST(Flags, SecondsBecomeStepsWithoutOverflow) {
  EXPECT_EQ(stepsFor(180), 10800);
  EXPECT_EQ(stepsFor(35'791'395), 2'147'483'700);  // past the 32-bit range
  EXPECT_EQ(stepsFor(std::numeric_limits<int>::max()), 128'849'018'820);
}

TEST(Boot, StagesAMissionFromTheFlags) {
  CaptureFlags f{.go = true,
                 .noaudio = true,
                 .preroll = 1,
                 .seed = 7,
                 .paused = true,
                 .throttle = 9,
                 .zoom = 100,
                 .view = 5,
                 .wp = "119.2,12.1"};
  auto g = bootGame(f, {});
  EXPECT_EQ(g->mode, modeMission);
  ASSERT_NE(g->world, nullptr);
  EXPECT_TRUE(g->paused);
  // Throttle 9 comes out as 5.
  EXPECT_EQ(g->throttle, 5);
  // The expected span is 3400/40, raised to at least 2500; since 85 is below 2500, it is 2500.
  EXPECT_DOUBLE_EQ(g->chart.viewSpan, 3400 / 40.0 < 2500 ? 2500 : 3400 / 40.0);
  EXPECT_EQ(g->viewMode, 5);
  EXPECT_TRUE(g->feedback.banner.empty());
  EXPECT_EQ(g->world->Route.size(), 1u);
  EXPECT_GT(g->world->T, 60.0);  // the preroll and the action loop ran
}

// Three variants of one seed-5 coast boot. array sets ArrayStation at depth 200. shelf puts the
// boat 55 below a floor 70 to 220 deep, with at least 7 of relief 400 units along X. nearcoast
// places it at NearCoastWater, heading pi.
TEST(Boot, StagesTheBoatForSensorAndBottomShots) {
  CaptureFlags go{.go = true, .noaudio = true, .coast = 1, .seed = 5};
  CaptureFlags array = go, shelf = go, coast = go;
  array.array = true;
  shelf.shelf = true;
  coast.nearcoast = true;
  auto a = bootGame(array, {});
  EXPECT_TRUE(a->world->ArrayStation);
  EXPECT_EQ(a->world->Player->Depth, 200);
  auto s = bootGame(shelf, {});
  const sim::World& sw = *s->world;
  double floor = sim::floorAt(sw, sw.Player->Pos);
  EXPECT_GE(floor, 70);
  EXPECT_LE(floor, 220);
  EXPECT_NEAR(sw.Player->Depth, floor - 55, 1e-9);
  EXPECT_GE(std::abs(floor - sim::floorAt(sw, sim::Shift(sw.Player->Pos, 400, 0))), 7);
  auto c = bootGame(coast, {});
  EXPECT_EQ(c->world->Player->Pos, *sim::NearCoastWater(c->world->Terrain));
  EXPECT_DOUBLE_EQ(c->world->Player->Heading, sim::kPi);
}

// The staged boats float: the glass raised off a coast in clear water, the
// mast's picket one of the enemy's.
TEST(Boot, StagesTheGlassOffACoastAndAHostilePicketByTheMast) {
  CaptureFlags go{.go = true, .noaudio = true, .coast = 1, .seed = 5};
  CaptureFlags face = go, mast = go;
  face.periscope = face.faceland = true;
  mast.mast = true;
  auto f = bootGame(face, {});
  const sim::World& fw = *f->world;
  EXPECT_EQ(fw.Player->Depth, 8);
  EXPECT_EQ(sim::BottomStatus(fw).Level, 0) << "clear water under the keel and ahead";
  EXPECT_LE(sim::LandDist(fw.Terrain, fw.Player->Pos.X, fw.Player->Pos.Y), 500);
  const double hp = fw.Player->HP;
  // 120 updates with no input must leave HP unchanged, so the boat at depth 8 near land never
  // touches the bottom.
  for (int i = 0; i < 120; ++i) f->Update({});
  EXPECT_EQ(fw.Player->HP, hp) << "nothing grinds on the bottom";

  auto m = bootGame(mast, {});
  const sim::World& mw = *m->world;
  EXPECT_TRUE(mw.MastDeployed);
  // The picket is found by position: alive and within 1 of the point Shift gives 700 and 380 from
  // the boat.
  auto picket = std::ranges::find_if(mw.Entities, [&](const sim::Entity* e) {
    return e->Alive && sim::Dist(e->Pos, sim::Shift(mw.Player->Pos, 700, 380)) < 1;
  });
  ASSERT_NE(picket, mw.Entities.end());
  EXPECT_EQ((*picket)->Kind, sim::Kind::Corvette);
  EXPECT_FALSE((*picket)->Friendly);
}

// Two boots with seed 11 must agree on ThermoPhase and on the full RNG state.
TEST(Boot, SameSeedSameMission) {
  CaptureFlags f{.go = true, .noaudio = true, .preroll = 1, .seed = 11};
  auto a = bootGame(f, {}), b = bootGame(f, {});
  EXPECT_EQ(a->world->ThermoPhase, b->world->ThermoPhase);
  EXPECT_EQ(a->world->rngSrc.vec, b->world->rngSrc.vec);
}

// Without dbg, the sink receives nothing. With dbg, the first line is "parsed flags", and each
// Update logs a line, the sixth reading tick=6.
TEST(Boot, TraceGoesToTheSinkOnlyWithDbg) {
  std::vector<std::string> lines;
  auto sink = [&](std::string_view s) { lines.emplace_back(s); };
  bootGame(CaptureFlags{.noaudio = true}, sink);
  EXPECT_TRUE(lines.empty());
  auto g = bootGame(CaptureFlags{.noaudio = true, .dbg = true}, sink);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "parsed flags");
  for (int i = 0; i < 6; ++i) g->Update({});
  EXPECT_EQ(lines.back(), "Update tick=6 mode=0 view=0 fx=0 contacts=0");
}

// Ticks are queued straight into dumpTicks. After two Update and Draw cycles only a.png exists and
// exitStatus is unset. The third cycle writes b.png and sets status 0, and the next Update returns
// Quit. A shot is therefore written by the Draw after the Update that reaches its tick.
TEST(Dump, ScreenshotsAreTakenAtTheirTickAndEndTheRun) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "brinewolf-dump-test";
  fs::create_directories(dir);
  auto g = bootGame(CaptureFlags{.noaudio = true}, {});
  g->captures.dumpTicks.emplace(2, (dir / "a.png").string());
  g->captures.dumpTicks.emplace(3, (dir / "b.png").string());
  platform::Image screen(kScreenW, kScreenH);
  for (int i = 0; i < 2; ++i) {
    g->Update({});
    g->Draw(screen);
  }
  EXPECT_TRUE(fs::exists(dir / "a.png"));
  EXPECT_FALSE(fs::exists(dir / "b.png"));
  EXPECT_FALSE(g->exitStatus);
  g->Update({});
  g->Draw(screen);
  EXPECT_TRUE(fs::exists(dir / "b.png"));
  EXPECT_EQ(g->exitStatus, 0);
  EXPECT_EQ(g->Update({}), platform::UpdateResult::Quit);
  fs::remove_all(dir);
}

// Tick 0 is the staged scene before the first update: taken while the game
// boots, and a capture of nothing more ends at its first update.
TEST(Dump, TickZeroIsTheStagedSceneBeforeTheFirstUpdate) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "brinewolf-dump-zero-test";
  fs::create_directories(dir);
  const std::string first = (dir / "first.png").string(), later = (dir / "later.png").string();
  // The tick-0 shot is written inside bootGame, before any Update; tick 1 waits for the first
  // Update and Draw.
  auto g = bootGame(CaptureFlags{.dump = "0:" + first + ",1:" + later, .noaudio = true}, {});
  EXPECT_TRUE(fs::exists(first));
  EXPECT_FALSE(fs::exists(later));
  EXPECT_EQ(g->tick, 0);
  EXPECT_FALSE(g->exitStatus);
  platform::Image screen(kScreenW, kScreenH);
  g->Update({});
  g->Draw(screen);
  EXPECT_TRUE(fs::exists(later));
  EXPECT_EQ(g->exitStatus, 0);

  // With stage set and only a tick-0 shot, exitStatus is set during boot, so the first Update
  // quits and the world's clock never moves.
  auto only = bootGame(CaptureFlags{.dump = "0:" + first, .noaudio = true, .stage = true}, {});
  EXPECT_EQ(only->exitStatus, 0);
  EXPECT_EQ(only->Update({}), platform::UpdateResult::Quit);
  EXPECT_EQ(only->world->T, 0) << "nothing stepped";
  fs::remove_all(dir);
}

TEST(Dump, AnUnwritablePathIsAnError) {
  platform::Image img(4, 4);
  // dumpPNG reports failure as a returned string: "open", the path, then the system's message.
  std::string err = dumpPNG(img, "/nonexistent-dir/a.png");
  EXPECT_EQ(err, "open /nonexistent-dir/a.png: No such file or directory");
}

}  // namespace
}  // namespace game
