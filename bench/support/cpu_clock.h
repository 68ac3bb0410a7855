// CPU time of the calling thread, so that a measurement is not charged for
// the time the machine spent on other work.
#pragma once

#include <ctime>

namespace benchsupport {

inline double threadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

}  // namespace benchsupport
