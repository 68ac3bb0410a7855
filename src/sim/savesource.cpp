#include "sim/savesource.h"

namespace sim {
namespace {

// The generator's published seeding table, indexed by ring position.
constexpr std::int64_t kSeedTable[saveSource::kLen] = {
#include "seed_table.inc"
};

constexpr std::int32_t kInt32Max = 2147483647;
// Scrambles a zero seed, which would otherwise fix the minimal-standard step at 0.
constexpr std::int32_t kZeroSeedStandIn = 89482311;

// The minimal-standard multiplicative step modulo 2^31 - 1, without overflow.
std::int32_t seedrand(std::int32_t x) {
  constexpr std::int32_t A = 48271, Q = 44488, R = 3399;
  std::int32_t hi = x / Q, lo = x % Q;
  x = A * lo - R * hi;
  if (x < 0) x += kInt32Max;
  return x;
}

}  // namespace

void saveSource::Seed(std::int64_t seed) {
  tap = 0;
  feed = kLen - kTap;
  seed %= kInt32Max;
  if (seed < 0) seed += kInt32Max;
  if (seed == 0) seed = kZeroSeedStandIn;
  auto x = static_cast<std::int32_t>(seed);
  for (int i = -20; i < kLen; ++i) {
    x = seedrand(x);
    if (i < 0) continue;  // the first twenty rounds only warm the step up
    std::uint64_t u = static_cast<std::uint64_t>(x) << 40;
    x = seedrand(x);
    u ^= static_cast<std::uint64_t>(x) << 20;
    x = seedrand(x);
    u ^= static_cast<std::uint64_t>(x);
    u ^= static_cast<std::uint64_t>(kSeedTable[i]);
    vec[i] = static_cast<std::int64_t>(u);
  }
}

std::uint64_t saveSource::Uint64() {
  if (--tap < 0) tap += kLen;
  if (--feed < 0) feed += kLen;
  std::uint64_t x = static_cast<std::uint64_t>(vec[feed]) + static_cast<std::uint64_t>(vec[tap]);
  vec[feed] = static_cast<std::int64_t>(x);
  return x;
}

saveSource newSaveSource(std::int64_t seed) {
  saveSource s;
  s.Seed(seed);
  return s;
}

double uniformRand::Float64() {
  for (;;) {
    double f = static_cast<double>(src->Int63()) / 9223372036854775808.0;
    if (f < 1) return f;
  }
}

}  // namespace sim
