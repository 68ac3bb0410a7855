// printf-style formatting of the short texts the shell writes: readouts, log
// stamps, captions and trace lines.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace game {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, args...);
  return out;
}

// A short text kept in place, so that what is drawn every frame needs no heap.
// Texts longer than the buffer are cut.
struct caption {
  std::array<char, 128> s{};
  std::size_t n = 0;

  caption() = default;
  caption(std::string_view t) : n(std::min(t.size(), s.size() - 1)) {  // NOLINT: a text
    std::copy_n(t.data(), n, s.data());
  }
  caption(const char* t) : caption(std::string_view(t)) {}         // NOLINT: a text
  caption(const std::string& t) : caption(std::string_view(t)) {}  // NOLINT: a text
  operator std::string_view() const { return {s.data(), n}; }      // NOLINT: reads as text
  bool operator==(std::string_view o) const { return std::string_view(*this) == o; }
};

// A range as the readouts show it: whole metres under a kilometre, else
// kilometres to a tenth.
inline std::string rangeText(double metres) {
  return metres < 1000 ? format("%.0fm", metres) : format("%.1fkm", metres / 1000);
}

// A depth as every readout shows it, in whole metres: rounded up, so that a
// rule such as "at or above 11 m" holds exactly when the readout reads 11 or
// less, and the periscope never calls the boat deep at the depth it asks for.
inline int depthReadout(double metres) {
  return static_cast<int>(std::ceil(metres));
}

template <typename... Args>
caption captionf(const char* fmt, Args... args) {
  caption c;
  int k = std::snprintf(c.s.data(), c.s.size(), fmt, args...);
  c.n = k < 0 ? 0 : std::min(static_cast<std::size_t>(k), c.s.size() - 1);
  return c;
}

}  // namespace game
