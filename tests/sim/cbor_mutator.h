// The seeded mutator of the loader fuzz tests: real files of the program
// bit-flipped, overwritten, truncated, spliced, stretched and stuffed with
// long lists, each case reproducible from (seed, case number).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim::testing {

inline double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  double x = std::strtod(v, &end);
  return end != v ? x : fallback;
}

// Byte values that sit on CBOR's type boundaries and float specials.
inline constexpr std::uint8_t kEdgeBytes[] = {0x00, 0x17, 0x18, 0x1b, 0x1f, 0x3b, 0x5f, 0x7f, 0x80,
                                              0x9f, 0xbf, 0xf4, 0xf5, 0xf6, 0xf9, 0xfb, 0xff};

struct mutator {
  using Bytes = std::vector<std::uint8_t>;
  std::mt19937_64 rng;
  const std::vector<Bytes>& seeds;

  std::size_t below(std::size_t n) { return n == 0 ? 0 : rng() % n; }
  const Bytes& anySeed() { return seeds[below(seeds.size())]; }

  Bytes next() {
    Bytes b = anySeed();
    int edits = 1 + static_cast<int>(below(4));
    for (int i = 0; i < edits && !b.empty(); ++i) edit(b);
    return b;
  }

  void edit(Bytes& b) {
    switch (below(7)) {
      case 0:  // flip a few bits
        for (int n = 1 + static_cast<int>(below(8)); n > 0; --n)
          b[below(b.size())] ^= 1 << below(8);
        break;
      case 1:  // a type or length byte where data was
        b[below(b.size())] = kEdgeBytes[below(std::size(kEdgeBytes))];
        break;
      case 2:  // cut short
        b.resize(below(b.size()));
        break;
      case 3: {  // the front of this save, the back of another
        const Bytes& other = anySeed();
        std::size_t at = below(b.size()), from = below(other.size());
        b.resize(at);
        b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
        break;
      }
      case 4: {  // a run repeated, as a stuck write would leave it
        std::size_t at = below(b.size()), len = 1 + below(std::min<std::size_t>(64, b.size() - at));
        Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
        b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
        break;
      }
      case 5: {  // an element-count bomb: one small value repeated in a list
        static constexpr std::uint8_t kItems[] = {0xa0, 0x80, 0x01, 0xf6, 0xf5};
        const std::uint8_t item = kItems[below(std::size(kItems))];
        Bytes bomb{0x9f};
        bomb.resize(1 + 1000 + below(600'000), item);
        bomb.push_back(0xff);
        b.insert(b.begin() + static_cast<long>(below(b.size())), bomb.begin(), bomb.end());
        break;
      }
      default:  // random bytes overwritten
        for (int n = 1 + static_cast<int>(below(16)); n > 0; --n) b[below(b.size())] = rng() & 0xff;
        break;
    }
  }
};

// Writes the seed files into dir, as the starting corpus of a libFuzzer harness.
inline void writeCorpus(const char* dir, const std::vector<mutator::Bytes>& seeds,
                        std::string_view extension) {
  for (std::size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(std::string(dir) + "/seed-" + std::to_string(i) + std::string(extension),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<long>(seeds[i].size()));
}

// What a timed fuzz run did: its cases, how many the loader took, and the
// first fault (empty when none), which ends the run.
struct fuzzRun {
  long cases = 0, loaded = 0;
  std::string fault;
};

// Mutants of the seeds for the given seconds, case k drawn from seed + k, each
// through check(input, accepted), which names a fault or returns "". When
// keep names a file, it holds the case under test, for a crash to leave behind.
template <class Check>
fuzzRun fuzzFor(double seconds, std::uint64_t seed, const std::vector<mutator::Bytes>& seeds,
                Check check, const char* keep = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  fuzzRun run;
  for (; run.fault.empty() && std::chrono::steady_clock::now() < until; ++run.cases) {
    mutator m{std::mt19937_64(seed + static_cast<std::uint64_t>(run.cases)), seeds};
    const mutator::Bytes input = m.next();
    if (keep != nullptr)
      std::ofstream(keep, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(input.data()), static_cast<long>(input.size()));
    bool accepted = false;
    run.fault = check(input, accepted);
    run.loaded += accepted;
  }
  return run;
}

}  // namespace sim::testing
