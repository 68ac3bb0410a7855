// The shell's diagnostic trace.
#pragma once

#include <functional>
#include <string_view>

namespace game {

// A sink for the "[brinewolf] " diagnostic trace; empty when tracing is off.
using Tracer = std::function<void(std::string_view)>;

// Writes a line to the trace, if there is one.
inline void traceTo(const Tracer& tracer, std::string_view text) {
  if (tracer) tracer(text);
}

}  // namespace game
