// A long patrol under the demo's helm at the top time compression, a frame
// drawn after every batch of ticks as a player would see it: nothing may go
// non-finite, nothing may pile up, and the same seed must draw the same
// final picture. Sanitizer builds sail a short form of it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "sim/autopilot.h"
#include "sim/wcamera.h"

namespace game {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kSoakHours = 1.0 / 6;
#else
constexpr double kSoakHours = 2;
#endif
constexpr int kBatchTicks = 256;  // the top pace
constexpr std::int64_t kSeed = 7;
// Every view gets its turn for this many frames (about a simulated quarter hour at pace 256).
constexpr int kFramesPerView = 100;
constexpr int kFrames = static_cast<int>(kSoakHours * 3600 * 60 / kBatchTicks);

bool finite(sim::Vec2 v) {
  return std::isfinite(v.X) && std::isfinite(v.Y);
}

// Why the picture holds a non-finite number; empty when it holds none.
std::string nonFinite(Game& g) {
  sim::World& w = *g.world;
  for (const sim::Entity* e : w.Entities) {
    if (!finite(e->Pos) || !finite(e->Vel) || !std::isfinite(e->Heading) ||
        !std::isfinite(e->Speed) || !std::isfinite(e->Depth) || !std::isfinite(e->HP))
      return "entity " + std::to_string(e->ID);
  }
  for (const auto& [id, c] : w.Contacts) {
    if (!finite(c.Pos) || !finite(c.Vel) || !std::isfinite(c.Range) || !std::isfinite(c.Bearing) ||
        !std::isfinite(c.Quality))
      return "contact " + std::to_string(id);
  }
  const cam& c = g.chart.cam;
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return "chart camera";
  sim::FlightScratch scratch;
  for (const sim::Entity* e : sim::OwnFlight(w, scratch)) {
    auto t = sim::WeaponCamera(w, *e, scratch);
    if (t && (!finite(t->Pos) || !std::isfinite(t->RangeM) || !std::isfinite(t->BearErr) ||
              !std::isfinite(t->Closure)))
      return "weapon camera on " + std::to_string(e->ID);
  }
  return {};
}

// Resident memory now, megabytes.
double residentMB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct SoakResult {
  std::vector<std::uint8_t> finalPixels;
  std::string fault;  // the first thing that went wrong; empty when none
  double residentAfterWarmUpMB = 0, residentAtEndMB = 0;
  int patrols = 1;
};

// One update at the top pace: the helm's batch of ticks, each noted and
// drained as the shell does, the displays' step, then the frame.
void update(Game& g, platform::Image& screen) {
  sim::World& w = *g.world;
  for (int i = 0; i < kBatchTicks && w.Phase == sim::Phase::Running; ++i) {
    w.Step(sim::Autopilot(w));
    w.NoteTrack();
    g.feedback.drain(w, g.sounds);
  }
  g.advanceDisplays();
  g.Draw(screen);
}

SoakResult soak(std::int64_t seed) {
  SoakResult r;
  auto g = bootGame(CaptureFlags{.noaudio = true}, {});
  platform::Image screen(kScreenW, kScreenH);
  g->mode = modeMission;
  g->newMission(seed);
  for (int frame = 0; frame < kFrames && r.fault.empty(); ++frame) {
    if (frame % kFramesPerView == 0) g->viewMode = (frame / kFramesPerView) % kViews;
    if (g->world->Phase != sim::Phase::Running) {
      g->newMission(seed + r.patrols++);
      g->mode = modeMission;
    }
    update(*g, screen);
    r.fault = nonFinite(*g);
    if (frame == kFramesPerView) r.residentAfterWarmUpMB = residentMB();
  }
  r.residentAtEndMB = residentMB();
  r.finalPixels = screen.readPixels();
  return r;
}

double peakResidentMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

TEST(Soak, TwoHoursAtTopPaceStayFiniteBoundedAndRepeatable) {
  SoakResult first = soak(kSeed);
  ASSERT_EQ(first.fault, "") << "non-finite " << first.fault;
  // Memory settles once every cache and buffer has been made: a leak would
  // keep it climbing for the rest of the patrol.
  EXPECT_LT(first.residentAtEndMB, first.residentAfterWarmUpMB + 40);
  const double peak = peakResidentMB();
  RecordProperty("peak_resident_mb", std::to_string(peak));
  std::printf("soak: %.2f simulated hours, %d patrol(s), peak resident %.1f MB\n", kSoakHours,
              first.patrols, peak);

  SoakResult second = soak(kSeed);
  ASSERT_EQ(second.fault, "") << "non-finite " << second.fault;
  EXPECT_TRUE(first.finalPixels == second.finalPixels) << "the same seed drew a different frame";
}

}  // namespace
}  // namespace game
