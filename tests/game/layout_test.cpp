// Every screen the game draws, laid out: no two texts of a frame overlap or
// touch (unless a card or banner covers one), none touches the view frame's
// corner brackets, no text runs out of the panel, bar, card or view it is
// drawn in, and none is cut short to fit. Each screen is staged as its capture
// flags stage it, drawn once with the layout log on, and every fault is
// reported by its texts and where.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../sim/recorded_patrol.h"
#include "game/capture.h"
#include "game/chart.h"
#include "game/game.h"
#include "game/palette.h"
#include "sim/pace.h"

namespace game {
namespace {

// Ink may stray this far, in pixels, before it counts: anti-aliasing.
constexpr double kSlackPx = 0.5;
// Texts side by side need this much clear between their ink to read as two,
// lines one above the other this much.
constexpr double kWordGapPx = 3, kLineGapPx = 1;

std::string where(const platform::TextMark& t) {
  std::ostringstream s;
  s << "\"" << t.text << "\" (" << t.region << " at " << std::lround(t.ink.x0) << ","
    << std::lround(t.ink.y0) << "–" << std::lround(t.ink.x1) << "," << std::lround(t.ink.y1) << ")";
  return s.str();
}

bool collide(const platform::Box& a, const platform::Box& b) {
  const double across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const double down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return (across > -kWordGapPx && down > kSlackPx) || (down > -kLineGapPx && across > kSlackPx);
}

bool inside(const platform::Box& ink, const platform::Box& frame) {
  return ink.x0 >= frame.x0 - kSlackPx && ink.y0 >= frame.y0 - kSlackPx &&
         ink.x1 <= frame.x1 + kSlackPx && ink.y1 <= frame.y1 + kSlackPx;
}

std::vector<std::string> layoutFaults(const platform::LayoutLog& log) {
  std::vector<std::string> faults;
  const auto& texts = log.texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!inside(texts[i].ink, texts[i].frame))
      faults.push_back(where(texts[i]) + " runs out of its frame");
    if (!texts[i].cutFrom.empty())
      faults.push_back(where(texts[i]) + " is cut from \"" + texts[i].cutFrom + "\"");
    if (texts[i].covered) continue;
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const bool twoLines = texts[i].frameLine && texts[j].frameLine;
      if (!twoLines && !texts[j].covered && collide(texts[i].ink, texts[j].ink))
        faults.push_back(where(texts[i]) + " runs into " + where(texts[j]));
    }
  }
  return faults;
}

struct Screen {
  const char* name;
  std::vector<std::string_view> flags;
  int frames;  // drawn before the one checked, as the capture's dump tick
  std::function<void(Game&)> stage = {};
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

const std::vector<std::string_view> kPeace = {"-go", "-seed", "5", "-coast", "1"};
std::vector<std::string_view> atPeace(std::vector<std::string_view> extra) {
  std::vector<std::string_view> v = kPeace;
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}
// Weapons are tight until the war, some minutes after the patrol sails.
std::vector<std::string_view> atWar(std::vector<std::string_view> extra) {
  std::vector<std::string_view> v = {"-go", "-seed", "5", "-preroll", "1100"};
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}
std::vector<std::string_view> view(std::string_view n) {
  return atPeace({"-view", n});
}

void fillLog(Game& g) {
  for (int i = 0; i < 12; ++i)
    g.feedback.pushLog(g.world.get(),
                       "TORPEDO WARNING — INBOUND 270T 4.2 KM CLOSING " + std::to_string(i),
                       palette::amber);
}

void fillJournal(Game& g) {
  for (int i = 0; i < 40; ++i)
    g.world->noteJournal(sim::EventType::Sunk, sim::Kind::Merchant,
                         "SUNK MERCHANT ORIENT PACIFIC STAR BY MK-9 AT 1.8 KM " + std::to_string(i),
                         g.world->Player->Pos, 0, 0);
}

// A hostile hull held by sonar at a pixel of the mission chart.
void hullAt(Game& g, sim::Kind kind, double x, double y) {
  sim::World& w = *g.world;
  sim::Entity e;
  e.Kind = kind;
  e.Alive = true;
  e.Len = kind == sim::Kind::Corvette ? 95 : 180;
  e.Pos = chartCursor(x, y, g.chart.cam);
  const sim::Entity& added = w.Add(e);
  sim::Contact& c = w.Contacts[added.ID];
  c.ID = added.ID, c.Kind = kind, c.Pos = e.Pos, c.Quality = 0.9, c.LastFix = w.T;
  c.Range = sim::Dist(w.Player->Pos, e.Pos);
}

// Hulls whose class labels would fall on the chart's readouts: the span, the
// clock, the closest approach, the charge warning, the designated target's
// range, the weapons caption and the chart's bottom edge.
void crowdTheReadouts(Game& g) {
  const sim::Contact& target = g.world->Contacts.at(g.world->SelTarget);
  const double tx = g.chart.cam.px(target.Pos.X), ty = g.chart.cam.py(target.Pos.Y);
  for (auto [x, y] : std::initializer_list<std::pair<double, double>>{{930, 90},
                                                                      {960, 106},
                                                                      {600, 90},
                                                                      {640, 126},
                                                                      {tx + 10, ty + 20},
                                                                      {600, 718},
                                                                      {400, 778}})
    hullAt(g, sim::Kind::Corvette, x, y);
}

// The pace readout at its longest: the top pace selected on the pilot, held
// back by a hostile merchant the boat holds beyond ten kilometres, and the
// banner that drops it.
void holdThePace(Game& g) {
  sim::World& w = *g.world;
  g.paceIdx = sim::kPaceSteps - 1;
  w.RouteOn = true;
  w.Player->Pos = {119.5, 12.3};  // out of home waters, where merchants hold the pace
  sim::Entity e;
  e.Kind = sim::Kind::Merchant;
  e.Pos = sim::Shift(w.Player->Pos, -12300, -9000);
  const sim::Entity& added = w.Add(e);
  w.Contacts[added.ID] = {
      .ID = added.ID, .Kind = e.Kind, .Pos = e.Pos, .Quality = 0.9, .LastFix = w.T};
}

// A hull whose label would fall on the route planner's help line.
void crowdThePlanner(Game& g) {
  hullAt(g, sim::Kind::Merchant, 500, 150);
}

const std::vector<Screen>& screens() {
  static const std::vector<Screen> table = {
      {"title", {"-attract", "-preroll", "5"}, 20},
      {"title with help", {"-attract", "-preroll", "5"}, 20, [](Game& g) { g.help = true; }},
      {"tactical at war", atWar({}), 20},
      {"tactical, a weapon away", atWar({"-fire", "0"}), 20},
      {"tactical at peace", kPeace, 20},
      {"paused", atPeace({"-paused"}), 20},
      {"help card", atPeace({"-helpcard"}), 20},
      {"options card", kPeace, 20, [](Game& g) { g.optionsOpen = true; }},
      {"title with options",
       {"-attract", "-preroll", "5"},
       20,
       [](Game& g) { g.optionsOpen = true; }},
      {"cruise-log card", kPeace, 20,
       [](Game& g) {
         fillJournal(g);
         g.logOpen = true;
       }},
      {"throttle", atPeace({"-throttle", "3"}), 20},
      {"chart at 200 km", atPeace({"-zoom", "0.017"}), 20},
      {"sonar", view("1"), 20},
      {"3D sonar", view("2"), 20},
      {"RF", atPeace({"-mast", "-view", "3"}), 20},
      {"route planner zoomed",
       atPeace({"-chartzoom", "1", "-wp", "119.27,12.21;119.24,12.24;119.2,12.22"}), 20},
      {"periscope", atPeace({"-periscope"}), 60},
      {"periscope magnified", atPeace({"-periscope", "-perimag", "4"}), 60},
      {"periscope facing land", atPeace({"-periscope", "-faceland"}), 60},
      {"bottom scan on the shelf", atPeace({"-shelf", "-view", "6"}), 20},
      {"C-scope", view("7"), 20},
      {"A-scope", view("8"), 20},
      {"LOFAR", view("9"), 20},
      {"weapon camera", atWar({"-fire", "2", "-view", "10"}), 20},
      {"KRAIT in flight", atWar({"-oth"}), 20},
      {"nuclear cruise missile", atWar({"-tactnuke"}), 20},
      {"ICBM", atPeace({"-icbm"}), 20},
      {"route legs", atPeace({"-wp", "119.27,12.21;119.24,12.24;119.2,12.22"}), 20},
      {"mast", atPeace({"-mast"}), 20},
      {"array", atPeace({"-array"}), 20},
      {"under the layer", atPeace({"-deep", "-view", "1"}), 20},
      {"designated", atPeace({"-sel"}), 20},
      {"moored", atPeace({"-moor"}), 20},
      {"predicted tracks", atPeace({"-predict"}), 20},
      {"staged fight", {"-stage", "-seed", "5"}, 400},
      {"staged fight, full log", {"-stage", "-seed", "5"}, 400, fillLog},
      {"staged fight, long target name",
       {"-stage", "-seed", "5"},
       400,
       [](Game& g) {
         // The longest class label a designated contact can carry.
         auto c = g.world->Contacts.find(g.world->SelTarget);
         if (c != g.world->Contacts.end()) c->second.Kind = sim::Kind::Drone;
       }},
      {"near the coast", {"-stage", "-seed", "5", "-nearcoast"}, 20},
      {"staged fight, hulls under the readouts", {"-stage", "-seed", "5"}, 400, crowdTheReadouts},
      {"route planner, a hull under its help",
       {"-stage", "-seed", "5", "-view", "4"},
       400,
       crowdThePlanner},
      {"compression held", atPeace({"-wp", "119.27,12.21;119.24,12.24;119.2,12.22"}), 20,
       holdThePace},
      {"widest banner", kPeace, 20,
       [](Game& g) { g.feedback.setBanner("MOORING UP TENDER WESTPAC — ALL STOP TO TAKE LOAD"); }},
      {"replay", kPeace, 20, [](Game& g) { g.startReplay(sim::testing::recordedPatrol(5, 2400)); }},
      {"replay stopped by a desync", kPeace, 20,
       [](Game& g) {
         g.startReplay(sim::testing::recordedPatrol(5, 2400));
         g.replay.desyncAt = 59 * 60 * 60;
       }},
      {"boat lost", kPeace, 20, [](Game& g) { g.world->Phase = sim::Phase::Defeat; }},
      {"campaign complete", kPeace, 20,
       [](Game& g) {
         fillJournal(g);
         g.world->Phase = sim::Phase::Victory;
       }},
  };
  return table;
}

class Layout : public ::testing::TestWithParam<Screen> {};

TEST_P(Layout, EveryTextIsWholeAndClearOfTheOthers) {
  const Screen& s = GetParam();
  std::vector<std::string_view> args = s.flags;
  args.push_back("-noaudio");
  ParsedFlags parsed = parseCaptureFlags(args);
  ASSERT_EQ(parsed.status, ParsedFlags::Ok) << parsed.error;
  std::unique_ptr<Game> g = bootGame(parsed.flags, {});
  platform::Image screen{kScreenW, kScreenH};
  for (int i = 0; i < s.frames; ++i) {
    g->Update({});
    g->Draw(screen);
  }
  if (s.stage) s.stage(*g);
  platform::LayoutLog log;
  screen.recordLayout(&log);
  g->Update({});
  g->Draw(screen);
  screen.recordLayout(nullptr);
  EXPECT_FALSE(log.texts.empty());
  for (const std::string& fault : layoutFaults(log)) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Layout, ::testing::ValuesIn(screens()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace game
