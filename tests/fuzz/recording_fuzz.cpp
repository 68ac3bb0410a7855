// libFuzzer harness over the recording loader (clang builds only; see README).
#include <cstdio>
#include <cstdlib>

#include "../sim/recording_fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool loaded = false;
  std::string fault = sim::testing::recordingLoaderFault({data, size}, loaded);
  if (!fault.empty()) {
    std::fprintf(stderr, "recording fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
