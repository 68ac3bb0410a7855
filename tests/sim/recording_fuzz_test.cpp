// A seeded mutation fuzzer over DecodeRecording, as the save loader's: real
// recordings mutated by the same mutator, and every result must be a clean
// refusal or a recording that writes, reads and replays. Length and seed come
// from BRINEWOLF_FUZZ_SECONDS and BRINEWOLF_FUZZ_SEED; BRINEWOLF_FUZZ_CORPUS
// names a folder for the seed recordings, the corpus of the libFuzzer harness.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cbor_mutator.h"
#include "recorded_patrol.h"
#include "recording_fuzz_case.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(__SANITIZE_ADDRESS__)
constexpr double kDefaultSeconds = 30;
#else
constexpr double kDefaultSeconds = 5;
#endif

// A short patrol (under the fuzz case's replay length, so accepted mutants
// replay) and a longer one with a sitrep and a route pin, and one resumed
// from a save.
std::vector<Bytes> seedRecordings() {
  std::vector<Bytes> out{EncodeRecording(testing::recordedPatrol(2, 1500)),
                         EncodeRecording(testing::recordedPatrol(3, 4000))};
  auto w = NewRealMap(6);
  w->DrainEvents();
  Recording resumed;
  resumed.Legs.push_back({.Snapshot = Marshal(w.get()).bytes});
  resumed.Legs[0].Runs.push_back({120, {.Thrust = 0.4}});
  resumed.Legs[0].Digests.push_back({0, Digest(*w)});
  for (int t = 0; t < 120; ++t) {
    w->Step({.Thrust = 0.4});
    AfterReplayedStep(*w);
  }
  resumed.Legs[0].Digests.push_back({120, Digest(*w)});
  out.push_back(EncodeRecording(resumed));
  return out;
}

TEST(RecordingFuzz, MutatedRecordingsNeverBreakTheLoader) {
  const std::vector<Bytes> seeds = seedRecordings();
  const auto seed = static_cast<std::uint64_t>(testing::envNumber("BRINEWOLF_FUZZ_SEED", 20261216));
  const double seconds = testing::envNumber("BRINEWOLF_FUZZ_SECONDS", kDefaultSeconds);
  if (const char* corpus = std::getenv("BRINEWOLF_FUZZ_CORPUS"))
    testing::writeCorpus(corpus, seeds, ".bwrec");
  const testing::fuzzRun run =
      testing::fuzzFor(seconds, seed, seeds, testing::recordingLoaderFault);
  EXPECT_EQ(run.fault, "") << "seed " << seed << " case " << run.cases - 1;
  std::printf("recording fuzz: %ld cases in %.0f s, %ld loaded\n", run.cases, seconds, run.loaded);
  if (seconds > 0) {
    EXPECT_GT(run.cases, 0);
  }
}

}  // namespace
}  // namespace sim
