// -replay FILE -verify on the real program: 0 when every digest matches, 3
// with the time on standard error when one order of the recording was
// changed, 2 with the reason for a file that is not a recording of it or
// whose orders run on past the last digest. A patrol ended by a hang-up, a
// quit signal or the loss of its X display still leaves its recording, and
// one ended by a hang-up or a terminate signal its autosave.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "../sim/recorded_patrol.h"
#include "../xvfb.h"
#include "game/save.h"
#include "run_binary.h"
#include "sim/snapshot.h"

// After every other header: Xlib's macros (None, Bool, Status) would rewrite
// names in them.
#include <X11/Xlib.h>
#include <X11/keysym.h>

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

// The leg's orders up to the tick, the rest cut off.
void cutAt(sim::RecordingLeg& leg, std::int64_t tick) {
  std::int64_t kept = 0;
  std::size_t i = 0;
  for (; kept + leg.Runs[i].Count < tick; ++i) kept += leg.Runs[i].Count;
  leg.Runs[i].Count = tick - kept;
  leg.Runs.resize(i + 1);
}

TEST_F(VerifyTest, ExitStatusSaysWhetherTheRecordingHolds) {
  // Two and a half minutes: digests at 0, 1, 2 minutes and the end.
  const sim::Recording rec = sim::testing::recordedPatrol(17, 9000);
  sim::Recording flipped = rec;
  // The first run's thrust, changed: the world strays from its first tick on
  // and the digest at one minute says so.
  flipped.Legs[0].Runs[0].In.Thrust = -flipped.Legs[0].Runs[0].In.Thrust;
  std::vector<std::uint8_t> truncated = sim::EncodeRecording(rec);
  truncated.resize(truncated.size() / 3);
  // The last half minute turned into full astern and fire orders, its
  // closing digest dropped so that nothing would check it.
  const sim::Input asternFiring{.Thrust = -1, .Fire = true};
  sim::Recording tail = rec;
  cutAt(tail.Legs[0], 7200);
  tail.Legs[0].Runs.push_back({1800, asternFiring});
  tail.Legs[0].Digests.pop_back();
  // The most legs a recording may have, a second of those orders each and
  // only the digest of its start.
  sim::Recording legs;
  legs.Legs.assign(sim::kRecMaxLegs, rec.Legs[0]);
  for (sim::RecordingLeg& l : legs.Legs) {
    l.Runs = {{sim::kTicksPerSecond, asternFiring}};
    l.Orders.clear();
    l.Digests.resize(1);
  }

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
      {"a tail without its closing digest", sim::EncodeRecording(tail), 2,
       "patrol recording: Digests: the leg's end without its digest"},
      {"a thousand legs with only their first digests", sim::EncodeRecording(legs), 2,
       "patrol recording: Digests: the leg's end without its digest"},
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

// The program on a private X server (Xvfb), where a key can start a patrol
// and the server can go away under it.
class OnXServer : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    display = testing_x::startXvfb(server, "1280x800x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  }
  void TearDown() override {
    stopServer();
    ScratchDir::TearDown();
  }
  void stopServer() { testing_x::stopXvfb(server); }

  // The program on the title, Enter pressed in its window, and a few
  // seconds of the patrol that starts. On a real display SDL loads system
  // libraries whose allocations outlive the run: the leak check is left to
  // the headless runs.
  Running sailAPatrol() {
    Running run =
        startBinary({"-noaudio"}, {"DISPLAY=" + display, "XDG_DATA_HOME=" + (dir / "data").string(),
                                   "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                   "ASAN_OPTIONS=detect_leaks=0"});
    // A window may go between finding it and asking its name: no error of
    // the test's own requests is fatal.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(display.c_str());
    EXPECT_NE(x, nullptr);
    if (x == nullptr) return run;
    const Window window = waitForWindow(x);
    EXPECT_NE(window, 0u) << "the game's window never appeared";
    if (window != 0) pressEnter(x, window);
    XCloseDisplay(x);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return run;
  }

  // The recordings written into the data folder.
  std::vector<fs::path> recordings() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "data" / "brinewolf" / "replays", ec))
      out.push_back(e.path());
    return out;
  }

  // Sails a patrol, ends it with end and expects one recording that
  // verifies. A loaded machine can miss every press of Enter before the
  // game reads keys, and then no patrol was sailed: such a run is tried
  // again, twice at most.
  void expectRecordedEnding(const std::function<Outcome(Running&)>& end) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      fs::remove_all(dir / "data");
      Running run = sailAPatrol();
      Outcome out = end(run);
      std::vector<fs::path> written = recordings();
      if (written.empty() && attempt < 2) continue;
      ASSERT_EQ(written.size(), 1u) << out.err;
      Outcome verified = runBinary({"-replay", written[0].string(), "-verify"});
      EXPECT_EQ(verified.status, 0) << verified.err;
      return;
    }
  }

  pid_t server = -1;
  std::string display;

 private:
  // The top-level window titled "BRINEWOLF", waited for up to twenty seconds.
  static Window waitForWindow(Display* x) {
    for (int tries = 0; tries < 400; ++tries) {
      if (Window w = titled(x, DefaultRootWindow(x), "BRINEWOLF")) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  static Window titled(Display* x, Window root, const char* title) {
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, root, &rootOut, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (XFetchName(x, children[i], &name) && name != nullptr) {
        if (std::strcmp(name, title) == 0) found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }
  // Enter, pressed and released in the window every quarter second for six
  // seconds: one press finds the title however slowly the game comes to
  // read keys, and the later ones change nothing in the running patrol.
  static void pressEnter(Display* x, Window window) {
    XKeyEvent key{};
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(x, XK_Return);
    for (int i = 0; i < 24; ++i) {
      for (int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
      }
      XFlush(x);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
};

// SIGHUP and SIGQUIT end the game as closing the window does: the patrol's
// recording is written and verifies.
TEST_F(OnXServer, AHangUpOrAQuitSignalWritesTheRecording) {
  for (int sig : {SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    expectRecordedEnding([sig](Running& run) {
      ::kill(run.pid, sig);
      Outcome out = finish(run);
      EXPECT_EQ(out.status, 0) << out.err;
      return out;
    });
  }
}

// SIGTERM (as a session's logout sends) and SIGHUP end the game as closing
// the window does: the patrol being sailed is kept in the autosave, whole.
TEST_F(OnXServer, ATerminateOrHangUpSignalAutosavesThePatrol) {
  const fs::path autosave = dir / "config" / "brinewolf" / "autosave.sav";
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // As above, a run whose every Enter came too early sailed nothing: tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      fs::remove_all(dir / "config");
      Running run = sailAPatrol();
      ::kill(run.pid, sig);
      Outcome out = finish(run);
      EXPECT_EQ(out.status, 0) << out.err;
      if (fs::exists(autosave)) break;
    }
    auto bytes = game::readFileLimited(autosave, 1u << 24);
    ASSERT_TRUE(bytes) << "no autosave";
    sim::UnmarshalResult saved = sim::Unmarshal(*bytes);
    ASSERT_NE(saved.world, nullptr) << saved.err;
    EXPECT_EQ(saved.world->Phase, sim::Phase::Running);
    EXPECT_GT(saved.world->T, 0);
  }
}

// Xlib ends the program when its display goes away; the recording is
// written on the way out.
TEST_F(OnXServer, ALostDisplayWritesTheRecording) {
  expectRecordedEnding([this](Running& run) {
    stopServer();
    Outcome out = finish(run);
    display = testing_x::startXvfb(server, "1280x800x24");  // for a further try
    return out;
  });
}

}  // namespace
}  // namespace e2e
