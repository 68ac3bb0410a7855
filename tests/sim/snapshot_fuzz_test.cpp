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

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "busy_patrol.h"
#include "cbor_mutator.h"
#include "sim/snapshot.h"
#include "snapshot_fuzz_case.h"

namespace sim {
namespace {

using testing::envNumber;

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
  if (const char* corpus = std::getenv("BRINEWOLF_FUZZ_CORPUS"))
    testing::writeCorpus(corpus, seeds, ".sav");
  const testing::fuzzRun run = testing::fuzzFor(seconds, seed, seeds, testing::loaderFault, keep);
  EXPECT_EQ(run.fault, "") << "seed " << seed << " case " << run.cases - 1;
  std::printf("snapshot fuzz: %ld cases in %.0f s, %ld loaded\n", run.cases, seconds, run.loaded);
  if (seconds > 0) {
    EXPECT_GT(run.cases, 0);
  }
}

}  // namespace
}  // namespace sim
