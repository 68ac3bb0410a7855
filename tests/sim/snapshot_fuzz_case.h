// One fuzz case for the patrol loader, shared by the seeded mutation test and
// the libFuzzer harness: the bytes are either refused with a reason, or they
// load into a world that steps, saves and loads again.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sim/snapshot.h"

namespace sim::testing {

// An event log as the shell saves it: stamps, a folded repeat, three colours.
inline std::vector<LogLine> sampleLog() {
  return {{61.5, "SONAR SOLUTION ×7", 0x3cff96ff},
          {64.25, "RELOAD 3.5s ×12", 0x78a0b9dc},
          {64.25, "HULL HIT — DEPTH CHARGE", 0xff4646ff}};
}

// What went wrong with the input; empty when the loader behaved. Sets loaded
// when the input was accepted as a patrol.
inline std::string loaderFault(std::span<const std::uint8_t> input, bool& loaded) {
  UnmarshalResult r = Unmarshal(input);
  loaded = r.world != nullptr;
  if (!loaded) return r.err.empty() ? "refused without a reason" : "";
  for (int i = 0; i < 3; ++i) r.world->Step({.Thrust = 0.5, .Ping = i == 1});
  MarshalResult again = Marshal(r.world.get(), r.log);
  if (!again.err.empty()) return "a loaded patrol does not save: " + again.err;
  UnmarshalResult back = Unmarshal(again.bytes);
  if (!back.world) return "a loaded patrol's save does not load: " + back.err;
  return back.log == r.log ? "" : "a loaded patrol's event log does not save as it loaded";
}

// CBOR heads: a major type with a 32-bit argument.
inline void cborHead(std::vector<std::uint8_t>& out, std::uint8_t major, std::uint32_t n) {
  out.push_back(static_cast<std::uint8_t>(major << 5 | 26));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
}

// {"Zzz": [item x count]}, the list of declared length, or of indefinite length
// when declared is 0.
inline std::vector<std::uint8_t> listBomb(std::uint32_t declared, std::size_t count,
                                          std::vector<std::uint8_t> item) {
  std::vector<std::uint8_t> out{0xa1, 0x63, 'Z', 'z', 'z'};
  if (declared > 0)
    cborHead(out, 4, declared);
  else
    out.push_back(0x9f);
  out.reserve(out.size() + count * item.size() + 1);
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), item.begin(), item.end());
  if (declared == 0) out.push_back(0xff);
  return out;
}

}  // namespace sim::testing
