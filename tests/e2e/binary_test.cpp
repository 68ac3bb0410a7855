// Runs the real program headless, as a player's shell or CI would.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs brinewolf with no display and no sound device, capturing standard error.
Outcome runBinary(std::vector<std::string> args) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view kv(*e);
    if (kv.starts_with("DISPLAY=") || kv.starts_with("WAYLAND_DISPLAY=")) continue;
    env.emplace_back(kv);
  }
  env.emplace_back("SDL_AUDIODRIVER=none");
  fs::path errFile = fs::temp_directory_path() / ("brinewolf-e2e-" + std::to_string(getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  args.insert(args.begin(), BRINEWOLF_BINARY);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  Outcome out;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(errFile);
  out.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return out;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t bigEndian32(const std::string& s, size_t at) {
  auto b = [&](size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

class Binary : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("brinewolf-shots-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Binary, DumpWritesAFullScreenRGBAPngAndExitsZero) {
  fs::path shot = dir / "a.png";
  Outcome r = runBinary({"-noaudio", "-dump", "30:" + shot.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string png = readFile(shot);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian32(png, 16), 1280u);
  EXPECT_EQ(bigEndian32(png, 20), 800u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // RGBA
}

TEST_F(Binary, DumpIntoAMissingFolderReportsAndExitsOne) {
  std::string shot = (dir / "no-such-folder" / "a.png").string();
  Outcome r = runBinary({"--noaudio", "--dump=5:" + shot});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("dump " + shot + ": "), std::string::npos) << r.err;
}

TEST_F(Binary, BadCommandLinesListTheFlagsAndExitTwo) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-bogus"}, {"-seed=abc"}, {"-zoom", "wide"}, {"-dump"}}) {
    Outcome r = runBinary(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("comma list of tick:file.png screenshots"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-preroll int"), std::string::npos);
  }
  Outcome help = runBinary({"-help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.err.find("start a live mission immediately"), std::string::npos);
}

TEST_F(Binary, SameSeedGivesIdenticalScreenshots) {
  std::vector<std::string> shots;
  for (int run = 0; run < 2; ++run) {
    fs::path shot = dir / ("go" + std::to_string(run) + ".png");
    Outcome r = runBinary({"-noaudio", "-go", "-seed", "5", "-preroll", "2", "-throttle", "3",
                           "-dbg", "-dump", "20:" + shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[brinewolf] newMission done"), std::string::npos) << r.err;
    shots.push_back(readFile(shot));
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_TRUE(shots[0] == shots[1]) << "screenshots of the same seed differ";
}

}  // namespace
