// A seeded mutation fuzzer over DecodeRecording, as the save loader's: real
// recordings mutated by the same mutator, and every result must be a clean
// refusal or a recording that writes, reads and replays. Length and seed come
// from BRINEWOLF_FUZZ_SECONDS and BRINEWOLF_FUZZ_SEED; BRINEWOLF_FUZZ_CORPUS
// names a folder for the seed recordings, the corpus of the libFuzzer harness.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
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
  out.push_back(EncodeRecording(resumed));
  return out;
}

TEST(RecordingFuzz, MutatedRecordingsNeverBreakTheLoader) {
  const std::vector<Bytes> seeds = seedRecordings();
  const auto seed = static_cast<std::uint64_t>(testing::envNumber("BRINEWOLF_FUZZ_SEED", 20261216));
  const double seconds = testing::envNumber("BRINEWOLF_FUZZ_SECONDS", kDefaultSeconds);
  if (const char* corpus = std::getenv("BRINEWOLF_FUZZ_CORPUS")) {
    for (std::size_t i = 0; i < seeds.size(); ++i)
      std::ofstream(std::string(corpus) + "/seed-" + std::to_string(i) + ".bwrec", std::ios::binary)
          .write(reinterpret_cast<const char*>(seeds[i].data()),
                 static_cast<long>(seeds[i].size()));
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long cases = 0, loaded = 0;
  for (; std::chrono::steady_clock::now() < until; ++cases) {
    testing::mutator m{std::mt19937_64(seed + static_cast<std::uint64_t>(cases)), seeds};
    Bytes input = m.next();
    SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(cases));
    bool accepted = false;
    ASSERT_EQ(testing::recordingLoaderFault(input, accepted), "");
    loaded += accepted;
  }
  std::printf("recording fuzz: %ld cases in %.0f s, %ld loaded\n", cases, seconds, loaded);
  if (seconds > 0) {
    EXPECT_GT(cases, 0);
  }
}

}  // namespace
}  // namespace sim
