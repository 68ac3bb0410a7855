// One fuzz case for the patrol loader, shared by the seeded mutation test and
// the libFuzzer harness: the bytes are either refused with a reason, or they
// load into a world that steps, saves and loads again.
#pragma once

#include <span>
#include <string>

#include "sim/snapshot.h"

namespace sim::testing {

// What went wrong with the input; empty when the loader behaved. Sets loaded
// when the input was accepted as a patrol.
inline std::string loaderFault(std::span<const std::uint8_t> input, bool& loaded) {
  UnmarshalResult r = Unmarshal(input);
  loaded = r.world != nullptr;
  if (!loaded) return r.err.empty() ? "refused without a reason" : "";
  for (int i = 0; i < 3; ++i) r.world->Step({.Thrust = 0.5, .Ping = i == 1});
  MarshalResult again = Marshal(r.world.get());
  if (!again.err.empty()) return "a loaded patrol does not save: " + again.err;
  UnmarshalResult back = Unmarshal(again.bytes);
  return back.world ? "" : "a loaded patrol's save does not load: " + back.err;
}

}  // namespace sim::testing
