/*
 * Checks the seeded 64-bit source and the uniform draw built on it. Seed 1 must give fixed integer
 * and float outputs. Seeds that fold together must give equal state. Reseeding puts the read
 * positions back. Int63 is Uint64 with the top bit masked. A copy continues the same sequence.
 * Float64 stays within [0, 1).
 */
#include "sim/savesource.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

// Reference outputs of the published generator.
TEST(SaveSource, ReproducesThePublishedSequence) {
  saveSource s = newSaveSource(1);
  EXPECT_EQ(s.Int63(), 5577006791947779410);
  EXPECT_EQ(s.Int63(), 8674665223082153551);
  EXPECT_EQ(s.Int63(), 6129484611666145821);
  saveSource u = newSaveSource(1);
  uniformRand r{&u};
  EXPECT_DOUBLE_EQ(r.Float64(), 0.6046602879796196);
  EXPECT_DOUBLE_EQ(r.Float64(), 0.9405090880450124);
}

TEST(SaveSource, SeedsFoldIntoTheSameStates) {
  struct Pair {
    std::int64_t a, b;
  } pairs[] = {{0, 89482311}, {-1, 2147483646}, {2147483647, 0}, {5, 5 + 2147483647LL}};
  for (auto p : pairs) {
    saveSource x = newSaveSource(p.a), y = newSaveSource(p.b);
    EXPECT_EQ(x.vec, y.vec) << p.a << " vs " << p.b;
    EXPECT_EQ(x.Uint64(), y.Uint64());
  }
}

TEST(SaveSource, ReseedingRestartsTheSequence) {
  saveSource s = newSaveSource(99);
  std::uint64_t first = s.Uint64();
  for (int i = 0; i < 2000; ++i) s.Uint64();  // wraps the ring several times
  s.Seed(99);
  // After 2000 draws tap and feed are far from their start, so Seed must reset them as well as
  // vec, or the first draw would not repeat.
  EXPECT_EQ(s.tap, 0);
  EXPECT_EQ(s.feed, 334);
  EXPECT_EQ(s.Uint64(), first);
}

TEST(SaveSource, Int63IsUint64WithoutTheTopBit) {
  saveSource a = newSaveSource(7), b = newSaveSource(7);
  for (int i = 0; i < 1000; ++i) {
    std::uint64_t full = a.Uint64();
    std::int64_t low = b.Int63();
    ASSERT_GE(low, 0);
    ASSERT_EQ(static_cast<std::uint64_t>(low), full & 0x7fffffffffffffffULL);
  }
}

TEST(SaveSource, CopiedStateContinuesIdentically) {
  saveSource a = newSaveSource(42);
  for (int i = 0; i < 300; ++i) a.Uint64();
  // The 300 draws have moved tap and feed off their seeded values, so the copy has to carry them
  // along with vec.
  saveSource b = a;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Uint64(), b.Uint64());
}

TEST(UniformRand, DrawsStayInTheUnitInterval) {
  saveSource s = newSaveSource(3);
  uniformRand r{&s};
  for (int i = 0; i < 10000; ++i) {
    double f = r.Float64();
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 1);
  }
}

}  // namespace
}  // namespace sim
