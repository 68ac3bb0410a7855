// The whole campaign played by the simulation alone: the demo's helm does the
// fighting, and on each transit a route laid round land to the leg's tender
// is sailed on the route pilot, 256 ticks a frame whenever compression is
// allowed and one otherwise, as the shell runs it. Prints one row per leg
// (completed, simulated and CPU time, the share of the transit sailed at
// 256x, the hull, where and why it stopped) and reports the totals as
// counters. Every leg has a cap of simulated time, so a run always ends; a
// line on standard error each simulated hour shows where the boat is.
//
//   cmake --build build/test -j 2 --target campaign_soak
//   build/test/bench/campaign_soak --benchmark_filter=seed:99
//
// (seeds 99, the title's, and 7 are registered; one seed takes about a
// quarter of an hour of processor time.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "cpu_clock.h"
#include "sim/autopilot.h"
#include "sim/bases.h"
#include "sim/campaign.h"
#include "sim/geo.h"
#include "sim/kinds.h"
#include "sim/pace.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"
#include "sim/theaters.h"
#include "sim/world.h"

namespace {

constexpr int kFastTicks = 256;  // ticks of a frame at the top pace
constexpr double kPatrolCapS = 12 * 3600.0;
// The sweep runs long enough for escorts and hunters to go home, so what is
// left when it ends is what the campaign's end waits for.
constexpr double kSweepCapS = 3 * 3600.0;
constexpr double kProgressS = 3600;
// A transit may take twice the straight run at flank speed, plus a margin
// for the approach and the mooring.
constexpr double kTransitSlack = 2, kTransitMarginS = 4 * 3600.0, kFlankMPS = 12;

// The route planner's grid: cells a tenth of a degree across, open where the
// water is as deep as the planner's shallow-leg test wants; the ends of the
// route may lie in shoal water (a tender in a lagoon).
constexpr double kCellDeg = 0.1, kGridMarginDeg = 8, kOpenDepthM = 50;
constexpr int kEndCells = 4;  // open whatever their depth; steps unchecked next to the ends
constexpr double kCellCoastM = 12000;  // past a cell's diagonal: no coast within reach of a step

struct Grid {
  double lon0, lat0;
  int cols, rows;
  int index(int c, int r) const { return r * cols + c; }
  sim::Vec2 centre(int i) const {
    return {lon0 + (i % cols + 0.5) * kCellDeg, lat0 + (i / cols + 0.5) * kCellDeg};
  }
  int cellOf(sim::Vec2 p) const {
    return index(std::clamp(static_cast<int>((p.X - lon0) / kCellDeg), 0, cols - 1),
                 std::clamp(static_cast<int>((p.Y - lat0) / kCellDeg), 0, rows - 1));
  }
};

// Longitude of `to` taken the short way round from `from`.
double unwrappedLon(double from, double to) {
  return from + std::remainder(to - from, 360.0);
}

// The cells from start to goal through open water, by A* on great-circle
// metres; empty when the goal cannot be reached.
std::vector<int> cellPath(const sim::World& w, const Grid& g, int start, int goal) {
  const int n = g.cols * g.rows;
  std::vector<char> open(n), nearCoast(n);
  const auto nearEnd = [&](int i, int end, int cells = kEndCells) {
    return std::abs(i % g.cols - end % g.cols) <= cells &&
           std::abs(i / g.cols - end / g.cols) <= cells;
  };
  for (int i = 0; i < n; ++i) {
    const sim::Vec2 p = sim::Normalize(g.centre(i));
    nearCoast[i] = sim::CoastWithin(w.Terrain, p.X, p.Y, kCellCoastM);
    open[i] = nearEnd(i, start) || nearEnd(i, goal) ||
              (!sim::IsLandAt(w, p) && sim::floorAt(w, p) >= kOpenDepthM);
  }
  // A step between cells clear of the coast is open water; one near it must
  // pass the planner's own test, or an islet between two deep cells would
  // carry the route over it.
  const auto stepClear = [&](int i, int j) {
    return (!nearCoast[i] && !nearCoast[j]) || nearEnd(i, start, 1) || nearEnd(j, goal, 1) ||
           !w.LegShallow(sim::Normalize(g.centre(i)), sim::Normalize(g.centre(j)));
  };
  const auto metres = [&](int a, int b) { return sim::Dist(g.centre(a), g.centre(b)); };
  std::vector<double> cost(n, INFINITY);
  std::vector<int> from(n, -1);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> frontier;
  cost[start] = 0;
  frontier.push({metres(start, goal), start});
  while (!frontier.empty()) {
    const int i = frontier.top().second;
    frontier.pop();
    if (i == goal) break;
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const int c = i % g.cols + dc, r = i / g.cols + dr;
        if ((dr == 0 && dc == 0) || c < 0 || r < 0 || c >= g.cols || r >= g.rows) continue;
        const int j = g.index(c, r);
        const double via = cost[i] + metres(i, j);
        if (!open[j] || via >= cost[j] || !stepClear(i, j)) continue;
        cost[j] = via, from[j] = i;
        frontier.push({via + metres(j, goal), j});
      }
    }
  }
  std::vector<int> path;
  if (from[goal] < 0) return path;
  for (int i = goal; i >= 0; i = from[i]) path.push_back(i);
  std::ranges::reverse(path);
  return path;
}

// A route from the boat to the goal as a player lays one: as few pins as
// keep every leg out of land and shoal water by the planner's own test. A
// goal the grid cannot reach gets a single pin.
std::vector<sim::Vec2> layRoute(const sim::World& w, sim::Vec2 goal) {
  sim::Vec2 from = w.Player->Pos;
  sim::Vec2 to{unwrappedLon(from.X, goal.X), goal.Y};
  Grid g{std::min(from.X, to.X) - kGridMarginDeg, std::min(from.Y, to.Y) - kGridMarginDeg, 0, 0};
  g.cols = static_cast<int>((std::abs(to.X - from.X) + 2 * kGridMarginDeg) / kCellDeg) + 1;
  g.rows = static_cast<int>((std::abs(to.Y - from.Y) + 2 * kGridMarginDeg) / kCellDeg) + 1;
  const std::vector<int> cells = cellPath(w, g, g.cellOf(from), g.cellOf(to));
  std::vector<sim::Vec2> pins;
  sim::Vec2 at = from;
  for (std::size_t k = 1; k + 1 < cells.size(); ++k) {
    const sim::Vec2 next = sim::Normalize(g.centre(cells[k + 1]));
    if (!w.LegShallow(sim::Normalize(at), next)) continue;
    at = g.centre(cells[k]);
    pins.push_back(sim::Normalize(at));
  }
  pins.push_back(goal);
  return pins;
}

struct LegRow {
  int leg = 0;
  std::string name;
  bool completed = false;
  double simS = 0, cpuS = 0;
  long long ticks = 0, fastTicks = 0;  // fast: sailed in frames of 256 ticks
  double hpStart = 0, hpEnd = 0;
  sim::Vec2 at;
  std::string why;
};

// Why the leg ended: the campaign's own line for it when it gave one.
void noteEvents(sim::World& w, LegRow& row) {
  for (const sim::Event& e : w.DrainEvents()) {
    using sim::EventType;
    if (e.Type == EventType::Transit || e.Type == EventType::Victory ||
        e.Type == EventType::Defeat) {
      row.why = e.Msg;
    }
    if (e.Type == EventType::BaseDead || e.Type == EventType::Transit) {
      std::fprintf(stderr, "  T %7.2f h  %s\n", w.T / 3600, e.Msg.c_str());
    }
  }
}

// One frame as the shell runs it: the helm's tick, then the rest of a
// compressed frame while the route pilot steers and nothing holds it.
void frame(sim::World& w, LegRow& row) {
  const sim::Input order = sim::Autopilot(w);
  w.Step(order);
  ++row.ticks;
  w.RouteAllStop = false;  // the helm gives its own thrust each tick
  if (!w.RouteOn || !sim::PaceAllowed(&w)) return;
  const sim::Input coast{.Elev = order.Elev, .Weapon = w.SelWeapon};
  row.fastTicks += 1;
  for (int i = 1; i < kFastTicks && w.Phase == sim::Phase::Running && w.RouteOn; ++i) {
    w.Step(coast);
    ++row.ticks, ++row.fastTicks;
  }
}

// A line on standard error every simulated hour: where the boat is, how far
// it has to go to the leg's tender, and what holds compression now.
void noteProgress(const sim::World& w, const sim::Leg& leg) {
  const sim::Vec2 home = sim::BaseTable()[sim::baseIndex(leg.Home)].Pos;
  const std::string_view hold = sim::PaceHold(&w);
  std::fprintf(stderr, "  T %7.2f h  %9.4f %8.4f  %7.1f km to %-15.*s pin %d/%zu  sunk %d  %.*s\n",
               w.T / 3600, w.Player->Pos.X, w.Player->Pos.Y, sim::Dist(w.Player->Pos, home) / 1000,
               static_cast<int>(leg.Home.size()), leg.Home.data(), w.RouteLeg, w.Route.size(),
               w.LegSunk, static_cast<int>(hold.size()), hold.data());
}

// The last leg's quota met: what is left is the sweep for the enemy's last
// bases and hulls.
bool sweeping(const sim::World& w) {
  return w.LegIndex == sim::kCampaignLegs - 1 && w.quotaHeld;
}

double capFor(const sim::World& w, const sim::Leg& leg) {
  if (sweeping(w)) return kSweepCapS;
  if (leg.Quota > 0) return kPatrolCapS;
  const sim::Vec2 home = sim::BaseTable()[sim::baseIndex(leg.Home)].Pos;
  return kTransitSlack * sim::Dist(w.Player->Pos, home) / kFlankMPS + kTransitMarginS;
}

LegRow sailLeg(sim::World& w) {
  const int legIndex = w.LegIndex;
  const sim::Leg leg = w.ActiveLeg();
  const bool sweep = sweeping(w);
  LegRow row{.leg = legIndex,
             .name = sweep ? "FINAL SWEEP" : std::string(leg.Name),
             .hpStart = w.Player->HP};
  if (leg.Quota == 0) {
    w.Route = layRoute(w, sim::BaseTable()[sim::baseIndex(leg.Home)].Pos);
    w.RouteOn = true, w.RouteLeg = 0;
  }
  const double t0 = w.T, cap = capFor(w, leg), cpu0 = benchsupport::threadCpuMicros();
  double nextNote = t0;
  while (w.Phase == sim::Phase::Running && w.LegIndex == legIndex && sweeping(w) == sweep &&
         w.T - t0 < cap) {
    frame(w, row);
    noteEvents(w, row);
    if (w.T >= nextNote) noteProgress(w, leg), nextNote += kProgressS;
  }
  w.RouteOn = false;
  row.cpuS = (benchsupport::threadCpuMicros() - cpu0) / 1e6;
  row.simS = w.T - t0;
  row.hpEnd = w.Player ? w.Player->HP : 0;
  row.at = w.Player ? w.Player->Pos : sim::Vec2{};
  row.completed = w.LegIndex != legIndex || sweeping(w) != sweep || w.Phase == sim::Phase::Victory;
  if (w.Phase == sim::Phase::Running && !row.completed) row.why = "TIME CAP";
  return row;
}

void printHeader() {
  std::printf("\n%-3s %-16s %-4s %8s %8s %7s %6s %6s  %-20s %s\n", "leg", "name", "done", "sim h",
              "cpu s", "256x %", "hp in", "hp out", "stopped at", "reason");
}

// Printed as each leg ends, so a long run shows its progress.
void printRow(const LegRow& r) {
  const double share = r.ticks > 0 ? 100.0 * static_cast<double>(r.fastTicks) / r.ticks : 0;
  std::printf("%-3d %-16s %-4s %8.2f %8.1f %7.1f %6.0f %6.0f  %9.4f %9.4f  %s\n", r.leg,
              r.name.c_str(), r.completed ? "yes" : "no", r.simS / 3600, r.cpuS, share, r.hpStart,
              r.hpEnd, r.at.X, r.at.Y, r.why.c_str());
  std::fflush(stdout);
}

// What stands between the campaign and its end: the enemy bases still
// standing and the enemy hulls and weapons still afloat, with the nearest
// base they lie off.
void printEnemyLeft(sim::World& w) {
  const auto bases = sim::BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly && sim::BaseAliveIdx(w, i)) {
      std::printf("  enemy base standing: %.*s\n", static_cast<int>(bases[i].Name.size()),
                  bases[i].Name.data());
    }
  }
  for (const sim::Entity* e : w.Entities) {
    if (!sim::enemyUnit(e)) continue;
    const std::string_view kind = sim::Label(e->Kind);
    const std::string_view off = sim::baseNameNear(e->Pos.X, e->Pos.Y);
    std::printf("  enemy %-12.*s at %9.4f %8.4f off %.*s\n", static_cast<int>(kind.size()),
                kind.data(), e->Pos.X, e->Pos.Y, static_cast<int>(off.size()), off.data());
  }
}

void printOutcome(sim::World& w) {
  std::printf("campaign %s at T %.2f h on leg %d, %d merchants sunk\n",
              w.Phase == sim::Phase::Victory  ? "COMPLETE"
              : w.Phase == sim::Phase::Defeat ? "LOST"
                                              : "UNFINISHED",
              w.T / 3600, w.LegIndex, w.SunkQuota);
  if (w.Phase == sim::Phase::Running) printEnemyLeft(w);
}

void BM_CampaignSoak(benchmark::State& state) {
  for (auto _ : state) {
    auto w = sim::NewRealMap(state.range(0));
    std::vector<LegRow> rows;
    double cpu = 0;
    printHeader();
    while (w->Phase == sim::Phase::Running) {
      rows.push_back(sailLeg(*w));
      printRow(rows.back());
      cpu += rows.back().cpuS;
      if (!rows.back().completed) break;
    }
    printOutcome(*w);
    const auto done = std::ranges::count_if(rows, &LegRow::completed);
    state.counters["legs_done"] = static_cast<double>(done);
    state.counters["complete"] = w->Phase == sim::Phase::Victory ? 1 : 0;
    state.counters["lost"] = w->Phase == sim::Phase::Defeat ? 1 : 0;
    state.counters["sim_h"] = w->T / 3600;
    state.counters["cpu_s"] = cpu;
  }
}
BENCHMARK(BM_CampaignSoak)
    ->ArgName("seed")
    ->Arg(99)
    ->Arg(7)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
