// One fuzz case for the recording loader, shared by the seeded mutation test
// and the libFuzzer harness: the bytes are either refused with a reason, or
// they read into a recording that writes and reads again as it read, whose
// legs start, and (when short) that replays to an end or a desync.
#pragma once

#include <span>
#include <string>

#include "sim/recording.h"

namespace sim::testing {

// Replays longer than this are left to the verification tests.
inline constexpr std::int64_t kFuzzReplayTicks = 2000;

inline std::string recordingLoaderFault(std::span<const std::uint8_t> input, bool& loaded) {
  DecodedRecording r = DecodeRecording(input);
  loaded = r.rec.has_value();
  if (!loaded) return r.err.empty() ? "refused without a reason" : "";
  std::vector<std::uint8_t> again = EncodeRecording(*r.rec);
  DecodedRecording back = DecodeRecording(again);
  if (!back.rec) return "a loaded recording does not load once written: " + back.err;
  if (EncodeRecording(*back.rec) != again) return "a loaded recording does not write as it read";
  for (const RecordingLeg& leg : r.rec->Legs)
    if (!StartLeg(leg).world) return "a loaded recording's leg does not start";
  if (r.rec->Ticks() <= kFuzzReplayTicks) VerifyRecording(*r.rec);
  return "";
}

}  // namespace sim::testing
