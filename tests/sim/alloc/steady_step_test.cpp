// A steady step allocates nothing: the busiest sea of the step benchmarks,
// warmed up, then stepped on with every operator new of the program counted.
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "busy_sea.h"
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

}  // namespace
