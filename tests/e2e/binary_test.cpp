// Runs the real program headless, as a player's shell or CI would.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

using e2e::Outcome;
using e2e::readFile;
using e2e::runBinary;
namespace fs = e2e::fs;

std::uint32_t bigEndian32(const std::string& s, size_t at) {
  auto b = [&](size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

using Binary = e2e::ScratchDir;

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

// A screenshot beyond the file-size limit (a full quota) ends the run with
// the reason and leaves the folder as it was: no partial picture, and an
// earlier picture of the same name whole.
TEST_F(Binary, AScreenshotBeyondTheFileSizeLimitExitsOneAndLeavesTheFolderAsItWas) {
  fs::path shot = dir / "a.png";
  for (std::string earlier : {"", "an earlier picture"}) {
    for (std::size_t limit : {0, 4096}) {
      if (!earlier.empty()) std::ofstream(shot, std::ios::binary) << earlier;
      Outcome r = runBinary({"-noaudio", "-dump", "5:" + shot.string()}, {}, limit);
      EXPECT_EQ(r.status, 1) << limit << ": " << r.err;
      EXPECT_NE(r.err.find("dump " + shot.string() + ": write"), std::string::npos) << r.err;
      if (earlier.empty())
        EXPECT_FALSE(fs::exists(shot)) << limit;
      else
        EXPECT_EQ(readFile(shot), earlier) << limit;
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), earlier.empty() ? 0 : 1)
          << "a temporary file was left at limit " << limit;
    }
  }
}

// A device node for the test: a private one in the scratch folder where
// one can be made (as root, where a fault could remove the system's own),
// else the system's, which then cannot be removed. Empty when neither is safe.
fs::path deviceNode(const fs::path& dir, const char* name, unsigned minor) {
  const fs::path own = dir / name;
  if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0 &&
      ::access(own.c_str(), W_OK) == 0)
    return own;
  fs::remove(own);
  return ::geteuid() == 0 ? fs::path() : fs::path("/dev") / name;
}

// A device or a pipe takes a screenshot in place and is never removed or
// replaced: the null device takes it, the full one fails with the reason,
// standard error's pipe (through /dev/stderr's link) carries it.
TEST_F(Binary, ScreenshotsIntoDevicesAndPipesAreWrittenInPlace) {
  Outcome piped = runBinary({"-noaudio", "-dump", "1:/dev/stderr"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.err.find("\x89PNG\r\n"), std::string::npos);

  const fs::path full = deviceNode(dir, "full", 7), null = deviceNode(dir, "null", 3);
  if (full.empty() || null.empty()) GTEST_SKIP() << "no device node is safe to write here";
  const auto entries = std::distance(fs::directory_iterator(dir), {});

  Outcome r = runBinary({"-noaudio", "-dump", "1:" + full.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("dump " + full.string() + ": write " + full.string() +
                       ": No space left on device"),
            std::string::npos)
      << r.err;
  Outcome ok = runBinary({"-noaudio", "-dump", "1:" + null.string()});
  EXPECT_EQ(ok.status, 0) << ok.err;

  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), entries)
      << "no temporary file beside the devices";
}

TEST_F(Binary, BadCommandLinesListTheFlagsAndExitTwo) {
  for (std::vector<std::string> args : {std::vector<std::string>{"-bogus"},
                                        {"-seed=abc"},
                                        {"-zoom", "wide"},
                                        {"-dump"},
                                        {"-dump", ",,,,"},
                                        {"-dump=2147483648:x"},
                                        {"-go", "-periscope", "-periscan", "nan"},
                                        {"-periscan=-inf"},
                                        {"-view", "12"},
                                        {"-fire", "5"}}) {
    Outcome r = runBinary(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("comma list of tick:file.png screenshots"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-preroll int"), std::string::npos);
  }
  Outcome help = runBinary({"-help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.err.find("start a live mission immediately"), std::string::npos);
}

TEST_F(Binary, IgnoredListItemsAreNamedOnStandardError) {
  fs::path shot = dir / "a.png";
  Outcome r = runBinary({"-noaudio", "-go", "-preroll", "0", "-wp", "nan,nan;119.2,12.1", "-dump",
                         "foo.png,5:" + shot.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("-dump: ignoring \"foo.png\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("-wp: ignoring \"nan,nan\""), std::string::npos) << r.err;
  EXPECT_FALSE(readFile(shot).empty());
}

// Offscreen is for when no display is named; a named one that cannot be
// opened stops the game with the reason.
TEST_F(Binary, ANamedDisplayThatCannotBeOpenedExitsOne) {
  Outcome r = runBinary({"-noaudio", "-dump", "5:" + (dir / "a.png").string()}, {"DISPLAY=:4711"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open the display \":4711\""), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "a.png"));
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
