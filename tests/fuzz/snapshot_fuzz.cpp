// libFuzzer harness over the patrol loader (clang builds only; see README).
#include <cstdio>
#include <cstdlib>

#include "../sim/snapshot_fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool loaded = false;
  std::string fault = sim::testing::loaderFault({data, size}, loaded);
  if (!fault.empty()) {
    std::fprintf(stderr, "snapshot fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
