// A patrol heard through SDL's disk driver: the sound device writes what the
// game sends it to a raw file (16-bit little-endian stereo at 44100 Hz) as
// fast as the mixer renders it, and the tests read it back and analyse it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../platform/audio_driver.h"
#include "game/game.h"

namespace game {

// Both channels of a stretch of the recording, full scale at +-1.
struct Stereo {
  std::vector<float> l, r;
  std::vector<int> peaks;  // per frame, the larger of the two magnitudes in 16-bit steps
};

inline constexpr double kFramesPerS = 44100;
inline constexpr std::uintmax_t kFrameBytes = 4;
// One update's worth of sound, in frames.
inline constexpr std::uintmax_t kFramesPerUpdate = 735;

// Power of one frequency in the samples (the Goertzel recurrence).
inline double tonePower(const std::vector<float>& x, double hz) {
  const double w = 2 * 3.14159265358979323846 * hz / kFramesPerS, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float v : x) {
    double s = v + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (static_cast<double>(x.size()) * x.size());
}

inline double rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

inline std::vector<float> mono(const Stereo& s) {
  std::vector<float> m(s.l.size());
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5F * (s.l[i] + s.r[i]);
  return m;
}

class RecordedPatrol : public platform::AudioDriver {
 protected:
  std::filesystem::path file;
  std::unique_ptr<Game> g;

  void SetUp() override {
    platform::AudioDriver::SetUp();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    file = std::filesystem::temp_directory_path() /
           ("brinewolf-mix-" + std::to_string(getpid()) + "-" + test->name() + ".raw");
    use("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // render as fast as the machine can
    g = bootGame(CaptureFlags{}, {});
    ASSERT_TRUE(g->sounds.ctx && g->sounds.ctx->live()) << "the disk driver opens";
    g->newMission(5);
    g->mode = modeMission;
  }
  void TearDown() override {
    g.reset();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    platform::AudioDriver::TearDown();
  }

  sim::World& w() { return *g->world; }

  // Whole frames written so far, in bytes.
  std::uintmax_t written() const {
    std::error_code ec;
    std::uintmax_t n = std::filesystem::file_size(file, ec);
    return ec ? 0 : n - n % kFrameBytes;
  }
  void waitFor(std::uintmax_t bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (written() < bytes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Stereo read(std::uintmax_t from, std::uintmax_t to) const {
    Stereo s;
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<unsigned char> bytes(to - from);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
      auto l = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
      auto r = static_cast<std::int16_t>(bytes[i + 2] | bytes[i + 3] << 8);
      s.l.push_back(l / 32768.0F);
      s.r.push_back(r / 32768.0F);
      s.peaks.push_back(std::max(std::abs(int{l}), std::abs(int{r})));
    }
    return s;
  }

  // The next stretch of sound after the settle time, with the game held where it is.
  Stereo record(double seconds, double settleS = 0.6) {
    const std::uintmax_t from = written() + bytesOf(settleS), to = from + bytesOf(seconds);
    waitFor(to);
    return read(from, to);
  }
  // The sound while the game runs frames, each frame followed by at least
  // its own share of sound.
  Stereo recordSailing(int frames, const platform::InputState& held = {}) {
    const std::uintmax_t from = written();
    for (int i = 1; i <= frames; ++i) {
      g->Update(held);
      waitFor(from + kFramesPerUpdate * kFrameBytes * static_cast<std::uintmax_t>(i));
    }
    return read(from, written());
  }

  void sail(int frames, const platform::InputState& held = {}) {
    for (int i = 0; i < frames; ++i) g->Update(held);
  }
  void press(platform::Key k) {
    platform::InputState in;
    in.press(k);
    g->Update(in);
  }

  static std::uintmax_t bytesOf(double seconds) {
    return static_cast<std::uintmax_t>(seconds * kFramesPerS) * kFrameBytes;
  }
};

}  // namespace game
