#include "game/assets.h"

#include <algorithm>
#include <cmath>

#include "sim/geo.h"

namespace game {

namespace {

constexpr double kRate = platform::Audio::kSampleRate;
constexpr double kTwoPi = 2 * sim::kPi;
// Full scale stays a little under 32767, so a peak never wraps.
constexpr double kFullScale = 32000;

// Sample counts: the effects' lengths in seconds at 44100 Hz.
constexpr int kPingSamples = 26460;    // 0.6 s
constexpr int kFireSamples = 35280;    // 0.8 s
constexpr int kBlastSamples = 48510;   // 1.1 s
constexpr int kNukeSamples = 202859;   // 4.6 s
constexpr int kAlarmSamples = 7056;    // 0.16 s
constexpr int kAlarmHiSamples = 4851;  // 0.11 s

// White noise from a 32-bit linear congruential generator, uniform in [-1, 1).
struct noiseGen {
  std::uint32_t n;
  double next() {
    n = n * 1664525u + 1013904223u;
    return static_cast<double>(n >> 8) * 0x1p-24 * 2 - 1;
  }
};

double timeOf(int i) {
  return i / kRate;
}

// The sonar ping: a 1150 Hz tone with a breath of noise, dying away.
std::vector<double> pingSamples() {
  std::vector<double> out(kPingSamples);
  noiseGen noise{12345};
  for (int i = 0; i < kPingSamples; ++i) {
    double t = timeOf(i), e = std::exp(-5 * t);
    out[i] = 0.04 * noise.next() * e + 0.7 * std::sin(kTwoPi * 1150 * t) * e;
  }
  return out;
}

// A torpedo launch: the rush of water through the tube over a falling whine,
// swelling and gone by 0.57 s.
std::vector<double> fireSamples() {
  std::vector<double> out(kFireSamples);
  noiseGen noise{99991};
  double s = 0;
  for (int i = 0; i < kFireSamples; ++i) {
    double t = timeOf(i), b = t / 0.8;
    double shape = std::sin(std::min(1.0, 1.4 * b) * sim::kPi);
    double e = std::exp(-2.5 * b);
    double tone = std::sin(kTwoPi * (900 - 500 * b) * t);
    s += 0.12 * (noise.next() - s);
    out[i] = shape * e * (0.8 * s + 0.5 * tone);
  }
  return out;
}

// An explosion: a sharp crack over a low-passed roar. The roar filters the
// sample's first noise value, the crack is the second.
std::vector<double> blastSamples() {
  std::vector<double> out(kBlastSamples);
  noiseGen noise{777};
  double s = 0;
  for (int i = 0; i < kBlastSamples; ++i) {
    double t = timeOf(i);
    s += 0.045 * (noise.next() - s);
    double crack = noise.next();
    out[i] = 0.9 * crack * std::exp(-35 * t) + 1.6 * s * std::exp(-3.2 * t / 1.1);
  }
  return out;
}

// A nuclear detonation: the crack, a rumble falling from 95 Hz to 16 Hz and
// the long, heavily low-passed roll of the shock.
std::vector<double> nukeSamples() {
  std::vector<double> out(kNukeSamples);
  noiseGen noise{20260923};
  double phase = 0, s = 0;
  for (int i = 0; i < kNukeSamples; ++i) {
    double t = timeOf(i);
    double crack = noise.next();
    phase += kTwoPi * (16 + 79 * std::exp(-1.5 * t)) / kRate;
    s += 0.002 * (noise.next() - s);
    out[i] = 0.95 * crack * std::exp(-20 * t) + 0.72 * std::sin(phase) * std::exp(-0.55 * t) +
             0.85 * 8 * s * std::min(1.0, 4 * t) * std::exp(-0.62 * std::max(0.0, t - 0.4));
  }
  return out;
}

// A square-wave beep that steps from f1 to f2 halfway, under a half-sine envelope.
std::vector<double> beepSamples(int samples, double f1, double f2) {
  std::vector<double> out(samples);
  double duration = samples / kRate;
  for (int i = 0; i < samples; ++i) {
    double t = timeOf(i), u = t / duration;
    double f = u < 0.5 ? f1 : f2;
    double square = std::sin(kTwoPi * f * t) >= 0 ? 1 : -1;
    out[i] = 0.28 * square * std::sin(sim::kPi * u);
  }
  return out;
}

}  // namespace

pcmBuffer playerPCM(std::span<const double> samples) {
  pcmBuffer out(samples.size() * 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A sample that is not a number plays as silence.
    double v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0, 1.0) : 0;
    auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(v * kFullScale));
    for (std::size_t ch = 0; ch < 2; ++ch) {
      out[4 * i + 2 * ch] = static_cast<std::uint8_t>(word & 0xff);
      out[4 * i + 2 * ch + 1] = static_cast<std::uint8_t>(word >> 8);
    }
  }
  return out;
}

pcmBuffer wavSonarPing() {
  return playerPCM(pingSamples());
}
pcmBuffer wavFire() {
  return playerPCM(fireSamples());
}
pcmBuffer wavBlast() {
  return playerPCM(blastSamples());
}
pcmBuffer wavNuke() {
  return playerPCM(nukeSamples());
}
pcmBuffer wavAlarm(bool high) {
  return playerPCM(high ? beepSamples(kAlarmHiSamples, 1320, 980)
                        : beepSamples(kAlarmSamples, 740, 520));
}

void voicePool::play() {
  if (players.empty()) return;
  for (auto& voice : players) {
    if (voice->isPlaying()) continue;
    voice->rewind();
    voice->play();
    return;
  }
  platform::Player& voice = *players[static_cast<std::size_t>(steal) % players.size()];
  ++steal;
  voice.rewind();
  voice.play();
}

}  // namespace game
