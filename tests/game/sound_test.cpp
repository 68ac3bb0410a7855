// The synthesized sounds and the voice pools that play them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "audio_fixture.h"
#include "game/assets.h"
#include "game/game.h"
#include "game/sounds.h"

namespace game {
namespace {

// Reads frame i, channel 0 or 1, from interleaved 16-bit little-endian stereo: 4 bytes per frame,
// 2 per channel. The low byte is ORed with the high byte shifted up by 8, then cast to int16 for
// the sign. For example, bytes 0x80, 0x3e give 16000.
int sampleAt(const pcmBuffer& pcm, std::size_t i, int channel = 0) {
  std::size_t at = 4 * i + 2 * static_cast<std::size_t>(channel);
  return static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8);
}

// The effects' definitions, rendered here on their own: a 32-bit linear
// congruential generator for the noise, and per sample the value of the
// effect's formula at time t.
struct Lcg {
  std::uint32_t n;
  // Unsigned arithmetic wraps the state mod 2³². The top 24 bits scaled by 2⁻²⁴ give [0, 1), which
  // is then mapped to [−1, 1).
  double operator()() {
    n = n * 1664525u + 1013904223u;
    return (n >> 8) * 0x1p-24 * 2 - 1;
  }
};

// Per-sample state that must carry from one sample to the next, so one Filters serves a whole
// sound.
struct Filters {
  double s = 0;      // the low-passed noise
  double phase = 0;  // the nuke's rumble
};

constexpr double kPi = 3.14159265358979323846;

// Faint noise plus a 1150 Hz tone, both under the same e^(−5t) decay.
double pingAt(double t, Lcg& noise, Filters&) {
  double e = std::exp(-5 * t);
  return 0.04 * noise() * e + 0.7 * std::sin(2 * kPi * 1150 * t) * e;
}

double fireAt(double t, Lcg& noise, Filters& f) {
  double b = t / 0.8;
  double shape = std::sin(std::min(1.0, 1.4 * b) * kPi), e = std::exp(-2.5 * b);
  double tone = std::sin(2 * kPi * (900 - 500 * b) * t);
  f.s += 0.12 * (noise() - f.s);
  return shape * e * (0.8 * f.s + 0.5 * tone);
}

// Two noise draws per sample, in a fixed order: the first feeds the slow low-pass rumble, the
// second the fast crack. Swapping them would desynchronise the generator from the game's render.
double blastAt(double t, Lcg& noise, Filters& f) {
  double n1 = noise(), n2 = noise();
  f.s += 0.045 * (n1 - f.s);
  return 0.9 * n2 * std::exp(-35 * t) + 1.6 * f.s * std::exp(-3.2 * t / 1.1);
}

// The rumble's phase accumulates one sample's worth of frequency at 44100 Hz. Its pitch falls from
// 95 Hz toward 16 Hz, and the very slow low-pass noise swells over the first quarter second.
double nukeAt(double t, Lcg& noise, Filters& f) {
  double n1 = noise(), n2 = noise();
  f.phase += 2 * kPi * (16 + 79 * std::exp(-1.5 * t)) / 44100;
  f.s += 0.002 * (n2 - f.s);
  return 0.95 * n1 * std::exp(-20 * t) + 0.72 * std::sin(f.phase) * std::exp(-0.55 * t) +
         0.85 * 8 * f.s * std::min(1.0, 4 * t) * std::exp(-0.62 * std::max(0.0, t - 0.4));
}

// A square wave at f1 for the first half of the duration and f2 for the second, under a half-sine
// envelope peaking at 0.28.
double beep(double t, double duration, double f1, double f2) {
  double u = t / duration, f = u < 0.5 ? f1 : f2;
  return 0.28 * (std::sin(2 * kPi * f * t) >= 0 ? 1 : -1) * std::sin(kPi * u);
}

// The beep lengths are the sample counts of the alarm sounds divided by 44100.
double lowAlarmAt(double t, Lcg&, Filters&) {
  return beep(t, 7056 / 44100.0, 740, 520);
}
double highAlarmAt(double t, Lcg&, Filters&) {
  return beep(t, 4851 / 44100.0, 1320, 980);
}

// `samples` counts stereo frames. `seed` starts the noise generator so `formula` can reproduce the
// effect sample by sample.
struct SoundCase {
  const char* name;
  pcmBuffer (*make)();
  std::size_t samples;
  int minPeak;    // the sound is clearly audible
  double crackS;  // the opening crack may drive the mix to full scale this long, seconds
  std::uint32_t seed;
  double (*formula)(double t, Lcg& noise, Filters& f);
};

// Wraps wavAlarm so each alarm fits SoundCase's no-argument `make` pointer.
pcmBuffer lowAlarm() {
  return wavAlarm(false);
}
pcmBuffer highAlarm() {
  return wavAlarm(true);
}

// The alarms draw no noise, so their seed of 0 is never used.
const SoundCase kSounds[] = {
    {"ping", wavSonarPing, 26460, 20000, 0, 12345, pingAt},
    {"fire", wavFire, 35280, 8000, 0, 99991, fireAt},
    {"blast", wavBlast, 48510, 20000, 0.1, 777, blastAt},
    {"nuke", wavNuke, 202859, 20000, 0.1, 20260923, nukeAt},
    {"low alarm", lowAlarm, 7056, 8900, 0, 0, lowAlarmAt},
    {"high alarm", highAlarm, 4851, 8900, 0, 0, highAlarmAt},
};

// Each sound is 4 bytes a frame with equal channels. Its peak must lie between minPeak and 32000,
// with no full-scale sample after crackS seconds. A second render must give identical bytes.
TEST(Sounds, HaveTheirLengthsAndLevelsAndAreTheSameOnEveryRun) {
  for (const SoundCase& s : kSounds) {
    const pcmBuffer pcm = s.make();
    ASSERT_EQ(pcm.size(), 4 * s.samples) << s.name;
    int peak = 0, clippedLate = 0;
    for (std::size_t i = 0; i < s.samples; ++i) {
      int v = sampleAt(pcm, i);
      ASSERT_EQ(sampleAt(pcm, i, 1), v) << s.name << ": both channels equal";
      peak = std::max(peak, std::abs(v));
      if (std::abs(v) >= 32000 && i >= s.crackS * 44100) ++clippedLate;
    }
    EXPECT_LE(peak, 32000) << s.name;
    EXPECT_GE(peak, s.minPeak) << s.name;
    EXPECT_EQ(clippedLate, 0) << s.name << ": nothing clips after the crack";
    EXPECT_EQ(s.make(), pcm) << s.name;
  }
}

// Each sample as its formula gives it, clamped, scaled by 32000 and truncated;
// one step of slack for rounding in arithmetic written apart.
TEST(Sounds, EverySampleFollowsItsFormula) {
  // Each sound gets a fresh generator from its own seed and fresh filters. Its formula is taken at
  // t = i/44100, clamped to [−1, 1], scaled by 32000 and truncated by the int cast.
  for (const SoundCase& s : kSounds) {
    const pcmBuffer pcm = s.make();
    Lcg noise{s.seed};
    Filters f;
    for (std::size_t i = 0; i < s.samples; ++i) {
      double v = std::clamp(s.formula(i / 44100.0, noise, f), -1.0, 1.0);
      ASSERT_NEAR(sampleAt(pcm, i), static_cast<int>(v * 32000), 1) << s.name << " sample " << i;
    }
  }
}

TEST(Sounds, PcmIsClampedScaledLittleEndianStereo) {
  struct Case {
    double in;
    int out;
  };
  // Values are clamped to [−1, 1] and scaled by 32000 with truncation toward zero: 0.99999 gives
  // 31999, and −0.00002 gives −0.64, which becomes 0. NaN and infinity give 0 rather than full
  // scale.
  const Case cases[] = {
      {0, 0},       {0.5, 16000},     {-0.5, -16000}, {1, 32000},        {1.5, 32000},
      {-2, -32000}, {0.99999, 31999}, {-0.00002, 0},  {std::nan(""), 0}, {INFINITY, 0}};
  for (const Case& c : cases) {
    const double one[] = {c.in};
    const pcmBuffer pcm = playerPCM(one);
    ASSERT_EQ(pcm.size(), 4u);
    EXPECT_EQ(sampleAt(pcm, 0, 0), c.out) << c.in;
    EXPECT_EQ(sampleAt(pcm, 0, 1), c.out) << c.in;
  }
  const double half[] = {0.5};
  EXPECT_EQ(playerPCM(half), (pcmBuffer{0x80, 0x3e, 0x80, 0x3e}));  // 16000 = 0x3e80
}

// The fire shape's sine returns to zero at 0.8/1.4 s and is held there for the rest of the sound.
TEST(Sounds, TheLaunchFallsSilentAt0571Seconds) {
  const pcmBuffer pcm = wavFire();
  // 400 samples before that point the launch must still be sounding, so the silence begins no
  // earlier.
  const std::size_t silentFrom = 25200;  // 0.8 s / 1.4 of 44100 samples a second
  EXPECT_NE(sampleAt(pcm, silentFrom - 400), 0);
  for (std::size_t i = silentFrom; i < 35280; ++i) ASSERT_EQ(sampleAt(pcm, i), 0) << i;
}

// Sign changes of the square wave in a stretch of the beep: twice its tone per second.
int signChanges(const pcmBuffer& pcm, std::size_t from, std::size_t to) {
  // Only strict flips between positive and negative count; a zero sample between them neither adds
  // nor breaks a change.
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    int a = sampleAt(pcm, i - 1), b = sampleAt(pcm, i);
    if ((a > 0 && b < 0) || (a < 0 && b > 0)) ++changes;
  }
  return changes;
}

TEST(Sounds, AlarmBeepsStepDownBetweenTheirTwoTones) {
  struct Case {
    bool high;
    std::size_t samples;
    double f1, f2;
  };
  // Each tone fills half the samples. A square wave changes sign twice per cycle, so each half
  // should show about 2·f·seconds changes, within 2. The middle sample sits at the envelope's
  // peak, 0.28·32000 = 8960. Sample 10 is near the envelope's zero.
  for (const Case& c : {Case{false, 7056, 740, 520}, Case{true, 4851, 1320, 980}}) {
    const pcmBuffer pcm = wavAlarm(c.high);
    const std::size_t half = c.samples / 2;
    const double halfS = half / 44100.0;
    EXPECT_NEAR(signChanges(pcm, 1, half), 2 * c.f1 * halfS, 2) << c.high;
    EXPECT_NEAR(signChanges(pcm, half, c.samples - 1), 2 * c.f2 * halfS, 2) << c.high;
    // A half-sine envelope: loudest in the middle, 0.28 of full scale.
    EXPECT_NEAR(std::abs(sampleAt(pcm, half)), 0.28 * 32000, 2) << c.high;
    EXPECT_LT(std::abs(sampleAt(pcm, 10)), 200) << c.high;
  }
}

using VoicePools = AudioDriver;

// The pool holds 4 voices, and the first four pings all keep sounding. Each later ping restarts
// the voice at `steal` and advances it: voice 0, then voice 1, leaving steal at 2.
TEST_F(VoicePools, RapidRepeatsOverlapThenStealInTurn) {
  Sounds s;
  s.init({});
  ASSERT_TRUE(s.ctx && s.ctx->live());
  ASSERT_EQ(s.poolPing.players.size(), 4u);
  for (int i = 1; i <= 4; ++i) {
    s.play(s.sndPing);
    EXPECT_EQ(voicesPlaying(s.poolPing), i) << "the earlier pings keep sounding";
  }
  EXPECT_EQ(s.poolPing.steal, 0);
  s.play(s.sndPing);  // restarts voice 0
  s.play(s.sndPing);  // then voice 1
  EXPECT_EQ(s.poolPing.steal, 2);
  EXPECT_EQ(voicesPlaying(s.poolPing), 4);
  EXPECT_EQ(voicesPlaying(s.poolBlast), 0) << "each sound has its own voices";
}

// play chooses a pool by the buffer object's identity. Each bank's own buffer sounds only in its
// own pool. A copy with equal bytes, and an empty buffer, play in no pool.
TEST_F(VoicePools, SoundsAreAskedForByTheirBufferItself) {
  Sounds s;
  s.init({});
  for (auto [pool, buffer] : s.soundBanks()) {
    hushAll(s);
    s.play(*buffer);
    for (auto [other, otherBuffer] : s.soundBanks())
      EXPECT_EQ(voicesPlaying(*other), other == pool ? 1 : 0);
  }
  hushAll(s);
  const pcmBuffer copy = s.sndPing;  // equal bytes, but not the game's buffer
  s.play(copy);
  s.play({});
  for (auto [pool, buffer] : s.soundBanks()) EXPECT_EQ(voicesPlaying(*pool), 0);
}

// While muted, plays neither start a voice nor advance `steal`. Unmuting lets the next ping take a
// voice.
TEST_F(VoicePools, MutedPlaysNothingAndStealsNoVoice) {
  Sounds s;
  s.init({});
  s.muted = true;
  for (int i = 0; i < 6; ++i) s.play(s.sndPing);
  EXPECT_EQ(voicesPlaying(s.poolPing), 0);
  EXPECT_EQ(s.poolPing.steal, 0);
  s.muted = false;
  s.play(s.sndPing);
  EXPECT_EQ(voicesPlaying(s.poolPing), 1);
}

TEST_F(VoicePools, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
  // With a driver that cannot open, the context still exists but is not live, and the sounds are
  // still synthesised. A mission start, an alarm, 30 frames and a blast together must log only one
  // line beginning "audio:". rfind(…, 0) == 0 is the prefix test.
  use("no-such-driver");
  std::vector<std::string> lines;
  auto g = bootGame(CaptureFlags{.dbg = true},
                    [&lines](std::string_view line) { lines.emplace_back(line); });
  ASSERT_TRUE(g->sounds.ctx);
  EXPECT_FALSE(g->sounds.ctx->live());
  EXPECT_EQ(g->sounds.sndNuke.size(), 4u * 202859) << "the sounds are still made";
  platform::InputState enter;
  enter.press(platform::Key::Enter);
  g->Update(enter);
  g->feedback.raiseAlarm(3);
  for (int i = 0; i < 30; ++i) g->Update({});
  g->sounds.play(g->sounds.sndBlast);
  int audioLines = 0;
  for (const std::string& l : lines) audioLines += l.rfind("audio:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(audioLines, 1);
  EXPECT_EQ(g->mode, modeMission);
}

}  // namespace
}  // namespace game
