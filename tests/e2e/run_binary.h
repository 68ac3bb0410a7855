// Running the real program the way a player's shell or CI would: headless,
// with no display and no sound device.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;  // everything the program wrote to standard error
};

// Runs brinewolf with the arguments, no display and no sound device; extraEnv
// ("NAME=value" entries) is added to the environment last. With maxFileBytes,
// the program runs under that file-size limit (RLIMIT_FSIZE), as a full quota
// would have it.
Outcome runBinary(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {},
                  std::optional<std::size_t> maxFileBytes = std::nullopt);

// A run of the program still going, its standard error in a pipe.
struct Running {
  pid_t pid = -1;
  int errFd = -1;
};
// Starts brinewolf as runBinary does, without waiting for it; extraEnv may
// name a display ("DISPLAY=:5").
Running startBinary(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {},
                    std::optional<std::size_t> maxFileBytes = std::nullopt);
// Waits for the run to end: its status and what it wrote to standard error.
Outcome finish(Running run);
std::string readFile(const fs::path& p);

// A test that gets a fresh scratch folder and leaves nothing behind.
class ScratchDir : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("brinewolf-e2e-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace e2e
