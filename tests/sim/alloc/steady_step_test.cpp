// A steady step allocates nothing: the busiest sea of the step benchmarks,
// warmed up, then stepped on with every operator new of the program counted;
// nor do the queries asked before every step.
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "busy_sea.h"
#include "sim/defense.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace {

// 50 s: the benchmarks' window, in which nothing is born or dies.
constexpr int kSteadySteps = 3000;

TEST(SteadyStep, TheBusiestSeaStepsWithoutAllocating) {
  auto w = benchsupport::busySea(true, true);
  const long before = benchsupport::allocations();
  ASSERT_GT(before, 0) << "the counter sees the world being built";
  for (int i = 0; i < kSteadySteps; ++i) {
    w->Step({});
    sim::maintainSea(*w);
  }
  EXPECT_EQ(benchsupport::allocations() - before, 0);
}

// The autopilot's decoy rule hears the inbound torpedoes every step.
TEST(SteadyStep, HearingTheInboundTorpedoesAllocatesNothing) {
  auto w = sim::New(1);
  constexpr int kTorpedoes = 6;
  for (int i = 0; i < kTorpedoes; ++i) {
    sim::Entity t;
    t.Kind = sim::Kind::Inbound;
    t.Pos = sim::Shift(w->Player->Pos, 200.0 * (kTorpedoes - i), 100);  // each nearer than the last
    w->Add(t);
  }
  sim::IncomingTorpedoes(*w);  // the list grows once
  const long before = benchsupport::allocations();
  std::size_t heard = 0;
  for (int i = 0; i < 1000; ++i) heard += sim::IncomingTorpedoes(*w).size();
  EXPECT_EQ(benchsupport::allocations() - before, 0);
  EXPECT_EQ(heard, 1000u * kTorpedoes);
}

}  // namespace
