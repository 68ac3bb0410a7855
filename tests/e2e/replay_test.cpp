// -replay FILE -verify on the real program: 0 when every digest matches, 3
// with the time on standard error when one order of the recording was
// changed, 2 with the reason for a file that is not a recording of it.
#include <fstream>

#include "../sim/recorded_patrol.h"
#include "run_binary.h"

namespace e2e {
namespace {

class VerifyTest : public ScratchDir {
 protected:
  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return p;
  }
};

TEST_F(VerifyTest, ExitStatusSaysWhetherTheRecordingHolds) {
  // Two and a half minutes: digests at 0, 1, 2 minutes and the end.
  const sim::Recording rec = sim::testing::recordedPatrol(17, 9000);
  sim::Recording flipped = rec;
  // The first run's thrust, changed: the world strays from its first tick on
  // and the digest at one minute says so.
  flipped.Legs[0].Runs[0].In.Thrust = -flipped.Legs[0].Runs[0].In.Thrust;
  std::vector<std::uint8_t> truncated = sim::EncodeRecording(rec);
  truncated.resize(truncated.size() / 3);

  struct verifyCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int status;
    const char* says;
  };
  const std::vector<verifyCase> cases = {
      {"as recorded", sim::EncodeRecording(rec), 0, ""},
      {"one input flipped", sim::EncodeRecording(flipped), 3, "replay desync at 01:00"},
      {"truncated", truncated, 2, "patrol recording:"},
      {"not a recording", {'h', 'e', 'l', 'l', 'o'}, 2, "patrol recording:"},
  };
  for (const verifyCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = write("case.bwrec", c.bytes);
    Outcome out = runBinary({"-replay", file.string(), "-verify"});
    EXPECT_EQ(out.status, c.status) << out.err;
    EXPECT_NE(out.err.find(c.says), std::string::npos) << out.err;
  }
}

TEST_F(VerifyTest, MissingFileAndVerifyAloneAreRefused) {
  Outcome missing = runBinary({"-replay", (dir / "nope.bwrec").string(), "-verify"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
  Outcome alone = runBinary({"-verify"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("-verify needs -replay FILE"), std::string::npos) << alone.err;
}

// A capture works on a replay as on a patrol.
TEST_F(VerifyTest, DumpCapturesAReplay) {
  fs::path file = write("short.bwrec", sim::EncodeRecording(sim::testing::recordedPatrol(5, 600)));
  fs::path png = dir / "replay.png";
  Outcome out = runBinary({"-replay", file.string(), "-noaudio", "-dump", "120:" + png.string()});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_GT(fs::file_size(png), 1000u);
}

}  // namespace
}  // namespace e2e
