// printf-style formatting of the short texts the shell writes: readouts, log
// stamps, captions and trace lines.
#pragma once

#include <cstdio>
#include <string>

namespace game {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, args...);
  return out;
}

}  // namespace game
