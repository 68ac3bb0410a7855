// Coastline and depth queries at coastal and open-sea points of the three
// theatres, beside the plain cell scans they must agree with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "embedded/coast_coarse.h"
#include "embedded/coast_fine.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"
#include "sim/world.h"

namespace {

using sim::Vec2;

struct Theatre {
  double minLon, minLat, maxLon, maxLat;
};
constexpr Theatre kTheatres[] = {
    {119.0, 11.5, 120.5, 12.8},     // Calamian Islands and northern Palawan
    {144.4, 13.0, 145.9, 15.3},     // Guam, Rota, Tinian and Saipan
    {-158.4, 21.1, -157.5, 21.8}};  // Oahu

enum class Water { Coastal, Open };

// Water points of every theatre, on a fixed lattice: coastal ones within
// 3 km of land, open-sea ones more than 15 km out.
const std::vector<Vec2>& points(Water kind) {
  static const auto make = [](Water want) {
    const sim::Terrain* t = sim::RealTerrain();
    std::vector<Vec2> out;
    for (const Theatre& th : kTheatres) {
      for (double lat = th.minLat; lat < th.maxLat; lat += 0.0371) {
        for (double lon = th.minLon; lon < th.maxLon; lon += 0.0433) {
          const double d = sim::LandDist(t, lon, lat);
          if (d > 0 && (want == Water::Coastal ? d < 3000 : d > 15000)) out.push_back({lon, lat});
        }
      }
    }
    return out;
  };
  static const std::vector<Vec2> coastal = make(Water::Coastal), open = make(Water::Open);
  return kind == Water::Coastal ? coastal : open;
}

template <typename Query>
void runOver(benchmark::State& state, Query query) {
  const auto& pts = points(static_cast<Water>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Vec2 p = pts[i++ % pts.size()];
    benchmark::DoNotOptimize(query(p));
  }
  state.SetLabel(state.range(0) == 0 ? "coastal" : "open sea");
}

void BM_IsLand(benchmark::State& s) {
  const sim::Terrain* t = sim::RealTerrain();
  runOver(s, [t](Vec2 p) { return sim::IsLand(t, p.X, p.Y); });
}
void BM_IsLandPlain(benchmark::State& s) {
  const sim::Terrain* t = sim::RealTerrain();
  runOver(s, [t](Vec2 p) { return sim::IsLandPlain(*t, p.X, p.Y); });
}
void BM_LandDist(benchmark::State& s) {
  const sim::Terrain* t = sim::RealTerrain();
  runOver(s, [t](Vec2 p) { return sim::LandDist(t, p.X, p.Y); });
}
void BM_LandDistPlain(benchmark::State& s) {
  const sim::Terrain* t = sim::RealTerrain();
  runOver(s, [t](Vec2 p) { return sim::LandDistPlain(*t, p.X, p.Y); });
}

// The periscope's land horizon, swept round the compass.
void BM_RayLandRange(benchmark::State& s) {
  const sim::Terrain* t = sim::RealTerrain();
  int k = 0;
  runOver(s, [t, &k](Vec2 p) {
    const double a = (k++ % 8) * sim::kPi / 4;
    return sim::RayLandRange(t, p.X, p.Y, std::cos(a), std::sin(a), 34000);
  });
}

struct RealWorld {
  sim::World w;
  sim::Entity boat;
  RealWorld() {
    w.Terrain = sim::RealTerrain();
    w.Player = &boat;
    boat.Depth = 20;
    boat.Speed = 8;
  }
};

void BM_floorAt(benchmark::State& s) {
  static RealWorld rw;
  runOver(s, [](Vec2 p) { return sim::floorAt(rw.w, p); });
}

void BM_BottomStatus(benchmark::State& s) {
  static RealWorld rw;
  int k = 0;
  runOver(s, [&k](Vec2 p) {
    rw.boat.Pos = p;
    rw.boat.Heading = (k++ % 8) * sim::kPi / 4;
    return sim::BottomStatus(rw.w).Level;
  });
}

// What start-up pays (arg 0), and the whole map with every cell row's
// segment indexes built, as a game that visits them all pays over time (arg 1).
void BM_BuildTerrain(benchmark::State& state) {
  const bool allRows = state.range(0) == 1;
  for (auto _ : state) {
    const sim::Terrain t = sim::BuildTerrain(embedded::coast_fine(), embedded::coast_coarse());
    if (allRows) {
      for (int r = 0; r < sim::kCellRows; ++r) benchmark::DoNotOptimize(t.row(r).ray.bands.data());
    }
    benchmark::DoNotOptimize(t.fineCells.data());
  }
}

// The chart's per-frame ring query, in the Calamian window and across the
// date line; allocations per call after the first are the figure to watch.
void BM_RingsIn(benchmark::State& state) {
  const sim::Terrain* t = sim::RealTerrain();
  const bool dateLine = state.range(0) == 1;
  auto query = [&] {
    return dateLine ? sim::RingsIn(t, 175, 60, -170, 70, false)
                    : sim::RingsIn(t, 119, 11, 121, 13, false);
  };
  query();
  long before = benchsupport::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(query().size());
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
}

void waters(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_IsLand)->Apply(waters);
BENCHMARK(BM_IsLandPlain)->Apply(waters);
BENCHMARK(BM_LandDist)->Apply(waters);
BENCHMARK(BM_LandDistPlain)->Apply(waters);
BENCHMARK(BM_RayLandRange)->Apply(waters);
BENCHMARK(BM_floorAt)->Apply(waters);
BENCHMARK(BM_BottomStatus)->Apply(waters);
BENCHMARK(BM_RingsIn)->ArgName("dateline")->Arg(0)->Arg(1);
BENCHMARK(BM_BuildTerrain)
    ->ArgName("allrows")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
