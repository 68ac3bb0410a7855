// Every capture flag run through the real program with a fixed seed: it
// exits cleanly, writes its screenshot, traces what it promises and stages
// the scene it is for.
#include <cctype>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::count;
using e2e::legAmber;
using e2e::lum;
using e2e::meanOf;
using e2e::Pixel;
using e2e::Shot;

struct Scene {
  // Both members are references: the Scene built in StagesItsScene borrows its local Shot and
  // r.err, so a Scene is only valid during that one property call.
  const Shot& shot;
  const std::string& trace;  // standard error with -dbg
};

// One capture flag's case: the flags that go after "-noaudio -dbg", the tick handed to -dump, then
// two checks, a substring the trace must hold and a property of the resulting Scene.
struct CaptureRow {
  const char* name;
  std::vector<std::string> args;
  int tick;             // the update the screenshot is taken at
  const char* traced;   // a line fragment the trace must hold
  // Only shown in the failure message when property returns false.
  const char* staged;   // what the property below shows
  std::function<bool(const Scene&)> property;
};

// The first whole number after the label in the trace, or -1.
int tracedNumber(const std::string& trace, const std::string& label) {
  std::smatch m;
  // The label is pasted into the pattern unescaped, so a label with regex metacharacters must
  // escape them itself, as the predict row's "blind\\(dead-reckoned\\)=" does. Only the first
  // match counts: with "torps=3 … torps=5" the result is 3.
  if (!std::regex_search(trace, m, std::regex(label + "(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

bool bright(Pixel p) {
  // A channel sum over 300: (225, 240, 250) sums to 715 and passes, while (86, 82, 56) sums to 224
  // and fails.
  return p.r + p.g + p.b > 300;
}
// The sonar view's under-layer note (90, 230, 200).
bool teal(Pixel p) {
  // Ranges rather than an exact match, so shades near (90, 230, 200) also pass; that colour itself
  // clears every bound.
  return p.r > 50 && p.r < 140 && p.g > 170 && p.b > 140;
}

// The "IN FLIGHT: ..." line under the chart's fire indicator.
bool weaponsInFlight(const Scene& s) {
  // Shared by the fire, oth, tactnuke and icbm rows and negated by "fire at peace", so one strip
  // tells a weapon in flight from none.
  return count(s.shot, 540, 720, 740, 736, bright) > 40;
}
// The CPA readout across the top of the chart: a target is designated.
bool targetDesignated(const Scene& s) {
  // Only the sel row uses it.
  return count(s.shot, 520, 66, 760, 82, e2e::partAmber) > 40;
}
// The thermal glass: a cold sky over a warmer sea in white hot.
bool skyColderThanSea(const Scene& s) {
  // The sky band's mean luminance must sit more than 40 below the sea band's. The flirpal row
  // negates this, so it passes whenever that gap is not reached, which includes two nearly equal
  // bands.
  return lum(meanOf(s.shot, 300, 140, 980, 200)) + 40 < lum(meanOf(s.shot, 300, 480, 980, 560));
}

// The table is a function-local static built on the first call; later calls return the same table.
// wp, war and the at lambda are only used while it is being built.
const std::vector<CaptureRow>& rows() {
  // Shared by the chartzoom and wp rows, so both draw the same route.
  const std::string wp = "119.27,12.21;119.24,12.24;119.2,12.22";
  // Weapons are tight until the war, some six minutes after the patrol sails,
  // and the convoys come within reach of the demo's sweep some twenty minutes
  // in: the fast-forwards that fire need a preroll that long.
  const std::vector<std::string> war = {"-go", "-seed", "5", "-preroll", "1100"};
  // Appends a row's own flags after the war prefix: at({"-oth"}) gives -go -seed 5 -preroll 1100
  // -oth.
  auto at = [&war](std::vector<std::string> extra) {
    std::vector<std::string> args = war;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  static const std::vector<CaptureRow> table = {
      {"attract", {"-attract", "-preroll", "5"}, 20, "mode=0", "the title over the demo chart",
       [](const Scene& s) { return count(s.shot, 30, 60, 420, 140, e2e::partCyan) > 200; }},
      {"go", war, 20, "action loop broke at i=", "a weapon in the water",
       [](const Scene& s) { return tracedNumber(s.trace, "torps=") > 0; }},
      {"preroll", {"-go", "-seed", "5", "-preroll", "20"}, 20, "preroll loop done (T=20.0",
       "the autopilot's preroll before the action loop",
       [](const Scene& s) { return s.trace.find("action loop broke") != std::string::npos; }},
      {"coast", {"-go", "-seed", "5", "-coast", "30"}, 20, "coast done (T=30.0",
       "no autopilot runs", [](const Scene& s) {
         // Passes only if the trace never reports the preroll loop finishing, which separates
         // -coast from -preroll.
         return s.trace.find("preroll loop done") == std::string::npos;
       }},
      {"seed", {"-go", "-seed", "5", "-coast", "1"}, 20, "newMission done",
       "a mission with contacts", [](const Scene& s) {
         // tracedNumber gives -1 when "contacts=" is absent, so a missing line fails here as
         // surely as a zero count.
         return tracedNumber(s.trace, "contacts=") > 0;
       }},
      {"paused", {"-go", "-seed", "5", "-coast", "1", "-paused"}, 20, "mode=1",
       "the pause card", [](const Scene& s) {
         return count(s.shot, 400, 290, 880, 370, e2e::partCyan) > 200;
       }},
      {"fire", at({"-fire", "0"}), 20, "action loop broke at i=", "the heavy torpedo away",
       weaponsInFlight},
      {"fire at peace", {"-go", "-seed", "5", "-coast", "1", "-fire", "0"}, 20,
       "capture: MK-9 never went away — try another -seed", "nothing in flight",
       [](const Scene& s) { return !weaponsInFlight(s); }},
      {"fire into the camera", at({"-fire", "2", "-view", "10"}), 20,
       "action loop broke at i=", "the weapon camera's caption", [](const Scene& s) {
         return count(s.shot, 256, 68, 700, 84, e2e::partCyan) > 100;
       }},
      {"throttle", {"-go", "-seed", "5", "-coast", "1", "-throttle", "3"}, 20, "mode=1",
       "three notches ahead lit", [](const Scene& s) {
         return count(s.shot, 312, 6, 330, 20, e2e::partGreen) > 40;
       }},
      {"zoom", {"-go", "-seed", "5", "-coast", "1", "-zoom", "0.017"}, 20, "mode=1",
       "Busuanga on the chart at 200 km",
       [](const Scene& s) { return s.shot.at(980, 450) == Pixel{86, 82, 56}; }},
      {"view", {"-go", "-seed", "5", "-coast", "1", "-view", "1"}, 20, "view=1",
       "the sonar waterfall's title", [](const Scene& s) {
         return count(s.shot, 262, 78, 560, 94, e2e::partCyan) > 100;
       }},
      {"chartzoom", {"-go", "-seed", "5", "-coast", "1", "-chartzoom", "1", "-wp", wp}, 20,
       "view=4", "the route planner's legs",
       [](const Scene& s) { return count(s.shot, 248, 140, 1032, 774, legAmber) > 150; }},
      {"periscope", {"-go", "-seed", "5", "-coast", "1", "-periscope"}, 60, "periscope rigged",
       "the raised glass", skyColderThanSea},
      {"perimag", {"-go", "-seed", "5", "-coast", "1", "-periscope", "-perimag", "4"}, 60,
       "mag=4.0", "the raised glass", skyColderThanSea},
      {"flirpal", {"-go", "-seed", "5", "-coast", "1", "-periscope", "-flirpal", "1"}, 60,
       "pal=1", "black hot: the sky above the sea",
       [](const Scene& s) { return !skyColderThanSea(s); }},
      {"periscan", {"-go", "-seed", "5", "-coast", "1", "-periscope", "-periscan", "90"}, 60,
       "periscope rigged", "the look turned 90 degrees to port", [](const Scene& s) {
         // Both numbers come from the trace; a missing label yields -1 for that side.
         int bow = tracedNumber(s.trace, "bow="), look = tracedNumber(s.trace, "look=");
         // Adding 360 keeps the dividend from going negative, since C++ % keeps the sign of a
         // negative left operand. Example: bow=30, look=300 gives (30 - 300 + 360) % 360 = 90.
         return (bow - look + 360) % 360 == 90;
       }},
      {"faceland", {"-go", "-seed", "5", "-coast", "1", "-periscope", "-faceland"}, 60,
       "periscope rigged", "the coast's silhouette across the glass", [](const Scene& s) {
         return count(s.shot, 260, 290, 1020, 380, bright) > 30000;
       }},
      {"helpcard", {"-go", "-seed", "5", "-coast", "1", "-helpcard"}, 20, "mode=1",
       "the keyboard card", [](const Scene& s) {
         return count(s.shot, 150, 70, 310, 100, e2e::partCyan) > 60;
       }},
      {"nearcoast", {"-stage", "-seed", "5", "-nearcoast"}, 20, "mode=1", "land on the chart",
       [](const Scene& s) {
         // Exact match against the land colour, the same one the zoom row samples at a single
         // pixel; here more than 1000 such pixels anywhere on the chart are required.
         return count(s.shot, 250, 70, 1030, 770, [](Pixel p) { return p == Pixel{86, 82, 56}; }) >
                1000;
       }},
      {"wp", {"-go", "-seed", "5", "-coast", "1", "-wp", wp}, 20, "mode=1",
       "the route's legs on the chart",
       [](const Scene& s) { return count(s.shot, 248, 70, 1032, 774, legAmber) > 150; }},
      {"mast", {"-go", "-seed", "5", "-coast", "1", "-mast"}, 20, "mode=1",
       "the HUD's mast line in amber",
       [](const Scene& s) { return count(s.shot, 1096, 486, 1270, 498, e2e::partAmber) > 60; }},
      {"array", {"-go", "-seed", "5", "-coast", "1", "-array"}, 20, "mode=1",
       "the towed array at station",
       [](const Scene& s) { return count(s.shot, 1096, 506, 1270, 518, e2e::partCyan) > 60; }},
      {"deep", {"-go", "-seed", "5", "-coast", "1", "-deep", "-view", "1"}, 20, "view=1",
       "under the layer in the sonar view",
       [](const Scene& s) { return count(s.shot, 578, 80, 1000, 96, teal) > 100; }},
      {"shelf", {"-go", "-seed", "5", "-coast", "1", "-shelf", "-view", "6"}, 20, "view=6",
       "the shelf's relief in the bottom scan", [](const Scene& s) {
         return count(s.shot, 300, 450, 780, 560, [](Pixel p) { return p.g > 60 && p.b > 50; }) >
                40000;
       }},
      {"sel", {"-go", "-seed", "5", "-coast", "1", "-sel"}, 20, "mode=1", "a designated contact",
       targetDesignated},
      {"moor", {"-go", "-seed", "5", "-coast", "1", "-moor"}, 20, "mode=1",
       "the mooring line in amber",
       [](const Scene& s) { return count(s.shot, 1048, 444, 1270, 460, e2e::partAmber) > 100; }},
      {"stage", {"-stage", "-seed", "5"}, 20, "mode=1", "weapons free on the staged target",
       [](const Scene& s) { return count(s.shot, 530, 696, 750, 716, e2e::partGreen) > 100; }},
      {"dump at tick 0", {"-stage", "-seed", "5"}, 0, "dump tick 0 -> ",
       "the staged scene before the first update",
       [](const Scene& s) { return count(s.shot, 530, 696, 750, 716, e2e::partGreen) > 100; }},
      {"oth", at({"-oth"}), 20, "action loop broke at i=", "a KRAIT in flight", weaponsInFlight},
      {"tactnuke", at({"-tactnuke"}), 20, "action loop broke at i=",
       "a nuclear cruise missile in flight", weaponsInFlight},
      {"icbm", {"-go", "-seed", "5", "-coast", "1", "-icbm"}, 20, "mode=1",
       "an ICBM in flight", weaponsInFlight},
      {"predict", {"-go", "-seed", "5", "-coast", "1", "-predict"}, 20, "predict: linked, live=",
       "blind tracks held by dead reckoning",
       [](const Scene& s) { return tracedNumber(s.trace, "blind\\(dead-reckoned\\)=") > 0; }},
      {"dbg", {"-go", "-seed", "5", "-coast", "1"}, 20, "[brinewolf] parsed flags",
       "the trace's prefix on every line",
       [](const Scene& s) { return s.trace.rfind("[brinewolf] ", 0) == 0; }},
  };
  return table;
}

// gtest finds this PrintTo by argument-dependent lookup and uses it when it prints a parameter, so
// failures name the row instead of dumping the struct's bytes.
void PrintTo(const CaptureRow& row, std::ostream* os) {
  *os << row.name;
}

// dir comes from e2e::ScratchDir; gtest makes a fresh fixture for each row.
class Captures : public e2e::ScratchDir, public ::testing::WithParamInterface<CaptureRow> {};

TEST_P(Captures, StagesItsScene) {
  const CaptureRow& row = GetParam();
  fs::path file = dir / "shot.png";
  // The order is -noaudio -dbg, then the row's flags, then -dump last, for example "-dump
  // 20:<dir>/shot.png" for a row with tick 20.
  std::vector<std::string> args{"-noaudio", "-dbg"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  args.insert(args.end(), {"-dump", std::to_string(row.tick) + ":" + file.string()});
  e2e::Outcome r = e2e::runBinary(args);
  // ASSERT stops the test here, so a run that failed never reaches readPNG; standard error is
  // printed with the failure.
  ASSERT_EQ(r.status, 0) << r.err;
  Shot shot = e2e::readPNG(file);
  // A Shot whose width is not 1280 is taken to mean that no screenshot was written.
  ASSERT_EQ(shot.width, 1280) << "no screenshot";
  // EXPECT rather than ASSERT, so a missing trace line and a failed property are both reported
  // from the same run.
  EXPECT_NE(r.err.find(row.traced), std::string::npos) << "trace lacks " << row.traced << "\n"
                                                        << r.err;
  // The Scene is aggregate-initialised from the local shot and r.err, which outlive the property
  // call.
  EXPECT_TRUE(row.property({shot, r.err})) << "not staged: " << row.staged << "\n" << r.err;
}

std::string rowName(const ::testing::TestParamInfo<CaptureRow>& info) {
  std::string name;
  // gtest test names may hold only letters, digits and underscores: "fire at peace" becomes
  // fire_at_peace and "dump at tick 0" becomes dump_at_tick_0. gtest rejects duplicate names, so
  // row names must stay distinct after this mapping.
  for (const char* c = info.param.name; *c; ++c) name.push_back(std::isalnum(*c) ? *c : '_');
  return name;
}

// Each row becomes its own test, EveryFlag/Captures.StagesItsScene/<rowName>.
INSTANTIATE_TEST_SUITE_P(EveryFlag, Captures, ::testing::ValuesIn(rows()), rowName);

}  // namespace
