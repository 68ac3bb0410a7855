// A seeded mutation fuzzer over Unmarshal: real saves are bit-flipped,
// overwritten, truncated, spliced, stretched and stuffed with long lists, and every result must be
// either a clean refusal or a world that steps and saves again. Run under
// the sanitizer build, anything that reads out of bounds or overflows stops
// the test. The run's length comes from BRINEWOLF_FUZZ_SECONDS (default: a
// minute under the sanitizers, a few seconds otherwise) and its seed from
// BRINEWOLF_FUZZ_SEED; each case is named by (seed, case number).
// BRINEWOLF_FUZZ_CORPUS names a folder to write the seed saves into, as the
// starting corpus of the libFuzzer harness in tests/fuzz.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "busy_patrol.h"
#include "sim/snapshot.h"
#include "snapshot_fuzz_case.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(__SANITIZE_ADDRESS__)
constexpr double kDefaultSeconds = 60;
#else
constexpr double kDefaultSeconds = 5;
#endif

// Inputs that once broke the loader, kept as regression cases: each is a
// small hand-made byte run or a named edit of a real save.
const std::vector<Bytes>& regressionInputs() {
  static const std::vector<Bytes> inputs = [] {
    std::vector<Bytes> out;
    out.push_back(Bytes(100000, 0x81));  // lists nested a hundred thousand deep
    out.push_back({0xbf, 0x61, 0x54, 0xfb, 0x7f, 0xf8, 0, 0, 0, 0, 0, 0, 0xff});  // {"T": NaN}
    out.push_back({0x9b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});  // a list of 2^64 - 1
    // Element-count bombs: a million empty maps, or small integers, in one list.
    out.push_back(testing::listBomb(0, 1'000'000, {0xa0}));
    out.push_back(testing::listBomb(1'000'000, 1'000'000, {0x01}));
    return out;
  }();
  return inputs;
}

double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  double x = std::strtod(v, &end);
  return end != v ? x : fallback;
}

// Byte values that sit on CBOR's type boundaries and float specials.
constexpr std::uint8_t kEdgeBytes[] = {0x00, 0x17, 0x18, 0x1b, 0x1f, 0x3b, 0x5f, 0x7f, 0x80,
                                       0x9f, 0xbf, 0xf4, 0xf5, 0xf6, 0xf9, 0xfb, 0xff};

struct mutator {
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

// Writes the seed saves as files, for a libFuzzer corpus.
void writeCorpus(const char* dir, const std::vector<Bytes>& seeds) {
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(std::string(dir) + "/seed-" + std::to_string(i) + ".sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<long>(seeds[i].size()));
  }
}

TEST(SnapshotFuzz, RegressionInputsAreRefusedCleanly) {
  for (const Bytes& input : regressionInputs()) {
    bool loaded = false;
    EXPECT_EQ(testing::loaderFault(input, loaded), "");
    EXPECT_FALSE(loaded);
  }
}

TEST(SnapshotFuzz, MutatedSavesNeverBreakTheLoader) {
  const std::vector<Bytes> seeds = {Marshal(testing::busyPatrol(7).get()).bytes,
                                    Marshal(NewRealMap(5).get(), testing::sampleLog()).bytes,
                                    Marshal(New(3).get()).bytes};
  const auto seed = static_cast<std::uint64_t>(envNumber("BRINEWOLF_FUZZ_SEED", 20261215));
  const double seconds = envNumber("BRINEWOLF_FUZZ_SECONDS", kDefaultSeconds);
  const char* keep = std::getenv("BRINEWOLF_FUZZ_LAST");  // file that holds the case under test
  if (const char* corpus = std::getenv("BRINEWOLF_FUZZ_CORPUS")) writeCorpus(corpus, seeds);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);

  long cases = 0, loaded = 0;
  for (; std::chrono::steady_clock::now() < until; ++cases) {
    mutator m{std::mt19937_64(seed + static_cast<std::uint64_t>(cases)), seeds};
    Bytes input = m.next();
    if (keep != nullptr)
      std::ofstream(keep, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(input.data()), static_cast<long>(input.size()));
    SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(cases));
    bool accepted = false;
    ASSERT_EQ(testing::loaderFault(input, accepted), "");
    loaded += accepted;
  }
  std::printf("snapshot fuzz: %ld cases in %.0f s, %ld loaded\n", cases, seconds, loaded);
  if (seconds > 0) {
    EXPECT_GT(cases, 0);
  }
}

}  // namespace
}  // namespace sim
