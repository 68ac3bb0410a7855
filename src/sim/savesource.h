// The world's savable random source: an additive lagged Fibonacci generator
// (lags 607 and 273) whose whole state is three plain fields, so a saved
// patrol resumes with exactly the future it would have had.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

struct saveSource {
  static constexpr int kLen = 607;
  static constexpr int kTap = 273;

  std::int64_t tap = 0;
  std::int64_t feed = 0;
  std::array<std::int64_t, kLen> vec{};

  void Seed(std::int64_t seed);
  // Non-negative 63-bit value.
  std::int64_t Int63() { return static_cast<std::int64_t>(Uint64() & ~(std::uint64_t{1} << 63)); }
  std::uint64_t Uint64();
};

saveSource newSaveSource(std::int64_t seed);

// Uniform draws in [0, 1) over a savable source; every draw takes one 63-bit
// value, and one more whenever the quotient rounds to exactly 1.
struct uniformRand {
  saveSource* src = nullptr;
  double Float64();
};

}  // namespace sim
