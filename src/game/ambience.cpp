/*
 * Turns the game's state into a block of sound levels once a frame and synthesizes the boat's
 * ambience from the newest block on the audio thread. On the game side, listen fills an
 * AmbienceParams through the hear helpers, and updateAmbience publishes it to the Ambience's
 * mailbox. On the audio side, render reads that block once per buffer: takeParams applies the
 * changes that happen at once, glide eases the private copy now toward it on every sample, and
 * frame mixes each voice from now. The bell is triggered by a counter shared across the two sides,
 * Sounds::bellsRung in the block against bellsHeard in the generator, and build must fill the sine
 * table before any render.
 */
#include "game/ambience.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/format.h"
#include "game/game.h"
#include "game/view.h"
#include "sim/geo.h"

namespace game {

namespace {

constexpr float kRate = platform::Audio::kSampleRate;
constexpr float kTwoPi = 6.28318530717958647692F;

// Each sound's full part in the mix, as a peak share of full scale. The sum
// of everything at once stays near full scale; the bus limits the rest.
constexpr float kHumPart = 0.2F, kFlowPart = 0.16F, kCavitationPart = 0.12F;
constexpr float kCreakPart = 0.35F, kFloodPart = 0.12F, kBlowPart = 0.16F;
constexpr float kBellPart = 0.12F, kWinchPart = 0.06F, kLinePart = 0.1F, kWhinePart = 0.22F;

// The hum: the shaft's fundamental and five harmonics, falling away.
constexpr std::array<float, 6> kHumHarmonics{1, 0.6F, 0.45F, 0.3F, 0.2F, 0.12F};
// The harmonic weights sum to 1 + 0.6 + 0.45 + 0.3 + 0.2 + 0.12 = 2.67, so multiplying the
// harmonic sum by this keeps the tone within ±1.
constexpr float kHumNorm = 1 / 2.67F;  // the harmonics' summed peak
constexpr float kFlutterHz = 7;        // a straining plant's wobble
constexpr float kInverterHz = 400;     // the battery inverter's whine

// The telegraph bell: two strikes 0.2 s apart of a bell with three partials.
constexpr float kBellHz = 1568;  // G6
constexpr std::array<float, 3> kBellRatios{1, 2.76F, 5.4F};
constexpr std::array<float, 3> kBellAmps{1, 0.5F, 0.25F};
constexpr std::array<float, 3> kBellDecays{4, 7, 12};  // per second
// bell() goes silent 1.6 s after a strike; by then the slowest partial has fallen to exp(-4 ×
// 1.6), about 0.2% of its peak.
constexpr float kBellGap = 0.2F, kBellLength = 1.6F;

// The winch: a ratchet ticking 15 times a second over its motor at seven times that.
constexpr float kRatchetHz = 15;
// The motor's phase is the ratchet's phase times 7, so it runs at 105 Hz, and the 32-bit wrap
// keeps it locked exactly to the ratchet.
constexpr int kMotorRatio = 7;

// The torpedo's screws beat the whine this many times a second.
constexpr float kScrewBeatHz = 28;

// Parameters glide to a new block over about 80 ms, the shaft's pitch over 400 ms.
constexpr float kLevelGlide = 1 / (0.08F * kRate);
// Used as the per-sample rate of approach, so each value covers about 63% of its remaining gap in
// 80 ms (400 ms for the pitch).
constexpr float kPitchGlide = 1 / (0.4F * kRate);

// One-pole low-pass coefficient for a corner frequency.
constexpr float lowPass(float hz) {
  // The coefficient is 1 − 1/(1 + 2πf/rate). Fed to approach on every sample, it makes a one-pole
  // low-pass with a corner at about f.
  return 1 - static_cast<float>(1.0 / (1.0 + kTwoPi * hz / kRate));
}
// blowLow follows noise below 4000 Hz and blowHigh below 500 Hz, so ballast's difference of the
// two passes roughly the 500–4000 Hz band.
const float kFlowCorner = lowPass(600), kCavCorner = lowPass(3000), kFloodCorner = lowPass(300),
            kBlowTop = lowPass(4000), kBlowBottom = lowPass(500);

// A full cycle is 2^32 phase units, so the step is hz × 2^32 / rate; a quarter of the sample rate
// gives 2^30. Going through int64 lets the value wrap into uint32 instead of overflowing a direct
// float conversion.
std::uint32_t phaseStep(float hz) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(hz * (4294967296.0F / kRate)));
}

void approach(float& v, float target, float rate) {
  v += (target - v) * rate;
}

// Equal-power pan: -1 all left, 1 all right.
std::pair<float, float> panGains(float pan) {
  // The angle runs from 0 to π/2, so the squares of the two gains always sum to 1: pan 0 gives
  // 0.707 on each side, and −1 gives (1, 0).
  float a = (std::clamp(pan, -1.0F, 1.0F) + 1) * (kTwoPi / 8);
  return {std::cos(a), std::sin(a)};
}

// ---- What the shell hears in the world.

constexpr int kPlantModes = 3;
constexpr std::array<float, kPlantModes> kPlantHum{0.08F, 0.13F, 0.2F};  // quiet, normal, full
constexpr double kFullHumKnots = 24;
constexpr double kFlowFullKnots = 30;
constexpr double kBatteryFull = 120;
// The screw cavitates above 10 knots at the surface, 8 knots later every 100 m.
constexpr double kCavitationKnots = 10, kCavitationKnotsPerM = 0.08, kCavitationSpan = 8;
// The hull starts to talk below 200 m.
constexpr double kCreakFromM = 200;
constexpr double kDivingMPS = 0.2;
constexpr double kBallastFullMPS = 5;  // the planes' full dive or climb rate
constexpr int kHeardContacts = 8;
// An inbound torpedo's screws are heard from this far, rising as it closes.
constexpr double kWhineRangeM = 6000;

bool sonarView(int view) {
  return view == kViewSonar || view == kViewSonar3D || view == kViewLOFAR;
}

bool winchRunning(const sim::World& w) {
  // The mast winch counts only while the mast is deployed and is either retracting or has a Depth
  // above 0. The array winch counts while it is stowing or its payout is below 1.
  const sim::Entity* mast = w.MastDeployed ? w.Ent(w.MastID) : nullptr;
  bool mastRuns = mast && (w.MastRetract || mast->Depth > 0);
  bool arrayRuns = w.ArrayDeployed && (w.ArrayStowing || w.ArrayPayout < 1);
  return mastRuns || arrayRuns;
}

float panOf(const sim::World& w, sim::Vec2 p) {
  // The sine folds fore and aft together: 90° gives 1 and 270° gives −1, while dead ahead and dead
  // astern both sit at the centre.
  return static_cast<float>(std::sin(sonarRelDeg(w, p) * sim::kPi / 180));
}

void hearPlant(const sim::World& w, AmbienceParams& p) {
  const double kn = ownKnots(w);
  const double pace = std::clamp(kn / kFullHumKnots, 0.0, 1.0);
  const int mode = std::clamp(w.Player->ReactorMode, 0, kPlantModes - 1);
  p.brownout = static_cast<float>(std::clamp(w.Brownout, 0.0, 1.0));
  p.shaftHz = static_cast<float>(ownShaftHz(kn)) * (1 - 0.12F * p.brownout);
  // Worked example: at 12 knots in normal mode, pace is 0.5 and the level is 0.13 + 0.4 = 0.53.
  // The level is capped at 1.
  p.machinery =
      std::min(1.0F, kPlantHum[static_cast<std::size_t>(mode)] + 0.8F * static_cast<float>(pace));
  // The inverter is heard only while the draw exceeds the reactor's output. It then rises from 0.4
  // with a full battery to 1 with an empty one; otherwise battery keeps its default of 0.
  if (w.ReactorDraw > w.ReactorOut)
    p.battery = static_cast<float>(0.4 + 0.6 * std::clamp(1 - w.Battery / kBatteryFull, 0.0, 1.0));
}

void hearWater(const sim::World& w, AmbienceParams& p) {
  const sim::Entity& own = *w.Player;
  const double kn = ownKnots(w);
  // Worked example: at 15 knots, (15/30)^1.5 is about 0.35.
  p.flow = static_cast<float>(std::pow(std::clamp(kn / kFlowFullKnots, 0.0, 1.0), 1.5));
  double inception = kCavitationKnots + kCavitationKnotsPerM * own.Depth;
  // At 100 m, inception is 18 knots, and cavitation reaches full level at 26 knots.
  p.cavitation = static_cast<float>(std::clamp((kn - inception) / kCavitationSpan, 0.0, 1.0));
  double deep = std::clamp((own.Depth - kCreakFromM) / (sim::kCrushDepth - kCreakFromM), 0.0, 1.0);
  // Above 200 m, creaksPerS and creakLevel stay at 0, so no groan starts.
  if (deep > 0) {
    bool diving = own.VDepth > kDivingMPS;
    p.creaksPerS = static_cast<float>(diving ? 0.15 + 1.6 * deep * deep : 0.05 + 0.4 * deep * deep);
    p.creakLevel = static_cast<float>(0.5 + 0.5 * deep);
  }
  // The sign of VDepth picks the sound: a positive rate floods, a negative one blows, and the
  // clamps keep the other at 0.
  p.flood = static_cast<float>(std::clamp(own.VDepth / kBallastFullMPS, 0.0, 1.0));
  p.blow = static_cast<float>(std::clamp(-own.VDepth / kBallastFullMPS, 0.0, 1.0));
  p.winch = winchRunning(w) ? 1 : 0;
}

// The held contacts' gram lines, each where its contact bears.
void hearContacts(const sim::World& w, AmbienceParams& p) {
  // Converts a line's width in gram rows into Hz, taking the row scale to be the one between 0 and
  // 100 Hz.
  const double hzPerRow = 100 / (lofarRow(0) - lofarRow(100));
  int contacts = 0;
  for (const sim::Contact& c : plottable(w)) {
    // Only the first eight plottable contacts are voiced; the rest are dropped.
    if (++contacts > kHeardContacts) break;
    const float signal = static_cast<float>(lofarSignal(c)), pan = panOf(w, c.Pos);
    for (const lofarLine& line : lofarLines(c)) {
      if (line.weight <= 0) continue;
      // Lines wider than two rows are played as noise bands of that width; narrower ones are pure
      // tones with a width of 0.
      bool band = line.widthRows > 2;
      p.heard[static_cast<std::size_t>(p.lines++)] = {
          static_cast<float>(line.hz), static_cast<float>(band ? line.widthRows * hzPerRow : 0),
          static_cast<float>(line.weight) * signal, pan, band};
    }
  }
}

// The nearest enemy torpedo's screws, louder and higher as it closes.
void hearTorpedo(const sim::World& w, AmbienceParams& p) {
  const sim::Entity* torpedo = nullptr;
  double range = kWhineRangeM;
  for (const sim::Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != sim::Kind::Inbound) continue;
    double d = sim::Dist(w.Player->Pos, e->Pos);
    // The search keeps the nearest live inbound torpedo strictly inside 6000 m.
    if (d < range) torpedo = e, range = d;
  }
  if (!torpedo) return;
  const double close = 1 - range / kWhineRangeM;
  // Worked example: at 3000 m, close is 0.5, so the whine is 0.15 + 0.85 × 0.25 ≈ 0.36 at 1750 Hz.
  p.whine = static_cast<float>(0.15 + 0.85 * close * close);
  p.whineHz = static_cast<float>(1100 + 1300 * close);
  p.whinePan = panOf(w, torpedo->Pos);
}

constexpr int kVolumeStep = 10;

void stepVolume(Game& g, int steps) {
  // The volume moves in steps of 10 and is clamped to 0..100.
  g.sounds.volumePct = std::clamp(g.sounds.volumePct + steps * kVolumeStep, 0, 100);
  g.feedback.setBanner(format("VOLUME %d %%", g.sounds.volumePct));
}

}  // namespace

AmbienceParams listen(const Game& g) {
  AmbienceParams p;
  // The bell count is copied before the mode check, so it carries through every mode. Off a
  // mission, the rest of the block keeps its defaults: silence with a 34 Hz shaft pitch.
  p.bells = g.sounds.bellsRung;
  if (g.mode != modeMission || !g.world || !g.world->Player) return p;
  const sim::World& w = *g.world;
  hearPlant(w, p);
  hearWater(w, p);
  // Contact lines are heard only in the sonar views; elsewhere, lines stays 0 and contacts() fades
  // every line voice out.
  if (sonarView(g.viewMode)) hearContacts(w, p);
  hearTorpedo(w, p);
  return p;
}

void updateAmbience(Game& g) {
  Sounds& s = g.sounds;
  if (g.in.just(platform::Key::Digit9)) stepVolume(g, -1);
  if (g.in.just(platform::Key::Digit0)) stepVolume(g, 1);
  // A throttle change is always recorded, but it rings only on a mission, so changes made
  // elsewhere are absorbed silently.
  if (g.throttle != s.telegraphHeard) {
    s.telegraphHeard = g.throttle;
    if (g.mode == modeMission) ++s.bellsRung;
  }
  // Without an audio context, the volume and bell bookkeeping still run; only the bus gain and the
  // publish are skipped.
  if (!s.ctx) return;
  s.ctx->setMasterGain(s.muted ? 0 : s.volumePct / 100.0);
  s.ambience.inbox.publish(listen(g));
}

// ---- The generator.

void Ambience::build() {
  // One full sine cycle spread over the table's 4096 entries.
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = std::sin(kTwoPi * static_cast<float>(i) / static_cast<float>(sine.size()));
}

void Ambience::renderInto(void* user, float* stereo, int frames) {
  static_cast<Ambience*>(user)->render(stereo, frames);
}

float Ambience::noise() {
  // This is the xorshift 13/17/5 generator. A nonzero state never reaches zero, and reading it as
  // int32 scaled by 2^-31 gives values in [-1, 1).
  noiseState ^= noiseState << 13;
  noiseState ^= noiseState >> 17;
  noiseState ^= noiseState << 5;
  return static_cast<float>(static_cast<std::int32_t>(noiseState)) * 0x1p-31F;
}

float Ambience::sineAt(std::uint32_t phase) const {
  // The top 12 bits of the phase pick the entry, with no interpolation.
  return sine[phase >> (32 - kSineBits)];
}

void Ambience::render(float* stereo, int frames) {
  const AmbienceParams& next = inbox.latest();
  // Parameters are read once per buffer, so a block published in the middle of a buffer waits for
  // the next one.
  takeParams(next);
  for (int i = 0; i < frames; ++i) {
    glide(next);
    frame(stereo[2 * i], stereo[2 * i + 1], next);
  }
}

// The bell and the lines change at once; each line's filter and side are
// worked out here, once a pass.
void Ambience::takeParams(const AmbienceParams& next) {
  // Any difference in the count restarts the bell, so several telegraph changes between two
  // buffers ring it only once.
  if (next.bells != bellsHeard) {
    bellsHeard = next.bells;
    bellAge = 0;
  }
  for (int i = 0; i < std::min(next.lines, kHeardLines); ++i) {
    const HeardLine& line = next.heard[static_cast<std::size_t>(i)];
    LineVoice& v = lineVoices[static_cast<std::size_t>(i)];
    std::tie(v.gainL, v.gainR) = panGains(line.pan);
    // These set up a two-pole resonator with pole radius exp(−π·width/rate) and centre hz, so its
    // bandwidth is about widthHz. contacts() uses it only for bands.
    v.pole = std::exp(-kTwoPi / 2 * line.widthHz / kRate);
    v.coeff = 2 * v.pole * std::cos(kTwoPi * line.hz / kRate);
  }
}

void Ambience::glide(const AmbienceParams& to) {
  approach(now.shaftHz, to.shaftHz, kPitchGlide);
  // bells, lines and heard are not glided. Line levels glide per voice in contacts() instead.
  for (auto field : {&AmbienceParams::machinery, &AmbienceParams::brownout,
                     &AmbienceParams::battery, &AmbienceParams::flow, &AmbienceParams::cavitation,
                     &AmbienceParams::creaksPerS, &AmbienceParams::creakLevel,
                     &AmbienceParams::flood, &AmbienceParams::blow, &AmbienceParams::winch,
                     &AmbienceParams::whineHz, &AmbienceParams::whine, &AmbienceParams::whinePan})
    approach(now.*field, to.*field, kLevelGlide);
}

void Ambience::frame(float& l, float& r, const AmbienceParams& to) {
  const float n = noise();
  // All the centre voices share one noise sample; creakSound, contacts and the bell's trigger draw
  // further samples from the same generator.
  const float centre = hum() + water(n) + ballast(n) + bell() + winchSound(n);
  l = centre;
  r = centre;
  creakSound(n, l, r);
  contacts(l, r, to);
  torpedo(l, r);
}

float Ambience::hum() {
  humPhase += phaseStep(now.shaftHz);
  float tone = 0;
  for (std::size_t k = 0; k < kHumHarmonics.size(); ++k)
    tone += kHumHarmonics[k] * sineAt(humPhase * static_cast<std::uint32_t>(k + 1));
  flutterPhase += phaseStep(kFlutterHz);
  // At full brownout, the gain swings between 0.4 and 1 at 7 Hz.
  float flutter = 1 - 0.6F * now.brownout * (0.5F + 0.5F * sineAt(flutterPhase));
  inverterPhase += phaseStep(kInverterHz);
  float inverter = now.battery * 0.25F * (sineAt(inverterPhase) + 0.4F * sineAt(2 * inverterPhase));
  return kHumPart * now.machinery * (tone * kHumNorm * flutter + inverter);
}

float Ambience::water(float n) {
  approach(flowLow, n, kFlowCorner);
  float flow = now.flow * kFlowPart * (2.5F * flowLow + 0.15F * n);
  // While there is no cavitation, cavLow and cavBeat hold their state instead of updating.
  if (now.cavitation <= 0) return flow;
  approach(cavLow, n, kCavCorner);
  cavBeat += phaseStep(0.3F * now.shaftHz);
  float beat = 0.5F + 0.5F * sineAt(cavBeat);
  // n − cavLow is noise above about 3000 Hz. It is pulsed at 0.3 × the shaft frequency, and
  // squaring the beat sharpens the pulses.
  return flow + now.cavitation * kCavitationPart * (n - cavLow) * (0.4F + 0.6F * beat * beat);
}

float Ambience::ballast(float n) {
  approach(floodLow, n, kFloodCorner);
  approach(blowLow, n, kBlowTop);
  approach(blowHigh, n, kBlowBottom);
  return now.flood * kFloodPart * 3 * floodLow + now.blow * kBlowPart * 2 * (blowLow - blowHigh);
}

float Ambience::bell() {
  if (bellAge >= kBellLength) return 0;
  float out = 0;
  for (std::size_t k = 0; k < kBellRatios.size(); ++k) {
    bellPhase[k] += phaseStep(kBellHz * kBellRatios[k]);
    float partial = kBellAmps[k] * sineAt(bellPhase[k]);
    for (float strike : {0.0F, kBellGap})
      if (bellAge >= strike) out += partial * std::exp(-kBellDecays[k] * (bellAge - strike));
  }
  bellAge += 1 / kRate;
  return kBellPart * 0.5F * out;
}

float Ambience::winchSound(float n) {
  // The threshold is needed because the glide only approaches 0 and never reaches it exactly.
  if (now.winch <= 0.001F) return 0;
  winchPhase += phaseStep(kRatchetHz);
  std::uint32_t motor = winchPhase * kMotorRatio;
  float tone = sineAt(motor) + 0.5F * sineAt(2 * motor) + 0.3F * sineAt(3 * motor);
  float tick = std::max(0.0F, sineAt(winchPhase));
  tick *= tick;
  tick *= tick;
  // tick has been squared twice, and squaring it once more makes the rectified sine's eighth
  // power: a narrow pulse, 15 times a second, that gates the noise.
  return now.winch * kWinchPart * (0.5F * tone + n * tick * tick);
}

// A groan of the hull: stick-slip clicks slowing from 35 to 20 a second
// through a resonance falling from 260 to 140 Hz, swelling and fading.
void Ambience::creakSound(float n, float& l, float& r) {
  if (creak.age >= creak.length) {
    // 0.5 + 0.5n is uniform on [0, 1), so a groan starts with probability creaksPerS/rate on each
    // sample. That averages creaksPerS groans a second while idle.
    if (now.creaksPerS <= 0 || 0.5F + 0.5F * n >= now.creaksPerS / kRate) return;
    // The length falls between 0.35 and 0.85 s, and the pan between −0.6 and 0.6.
    creak = {.age = 0, .length = 0.35F + 0.25F * (1 + noise()), .pan = 0.6F * noise()};
  }
  float t = creak.age / creak.length;
  creak.clickPhase += (35 - 15 * t) / kRate;
  float x = 0.1F * n;
  if (creak.clickPhase >= 1) creak.clickPhase -= 1, x += 1;
  const float rr = 0.995F, c = 2 * rr * std::cos(kTwoPi * (260 - 120 * t) / kRate);
  float y = (1 - rr) * x + c * creak.y1 - rr * rr * creak.y2;
  creak.y2 = creak.y1;
  creak.y1 = y;
  // The squared envelope is 0 at both ends of the groan, so it starts and stops without a click.
  float env = std::sin(kTwoPi / 2 * t);
  float v = 4 * y * env * env * now.creakLevel * kCreakPart;
  auto [gl, gr] = panGains(creak.pan);
  l += v * gl;
  r += v * gr;
  creak.age += 1 / kRate;
}

void Ambience::contacts(float& l, float& r, const AmbienceParams& to) {
  // Every voice is run, not just the first lines, so a line that drops out fades to 0 instead of
  // cutting off.
  for (int i = 0; i < kHeardLines; ++i) {
    const HeardLine& line = to.heard[static_cast<std::size_t>(i)];
    LineVoice& v = lineVoices[static_cast<std::size_t>(i)];
    approach(v.level, i < to.lines ? line.level : 0, kLevelGlide);
    // Below this level a voice is skipped, and a band's resonator keeps its state until the voice
    // is heard again.
    if (v.level < 1e-4F) continue;
    float s;
    if (line.band) {
      // A resonator as wide as the band, rung by noise.
      float y = (1 - v.pole) * noise() + v.coeff * v.y1 - v.pole * v.pole * v.y2;
      v.y2 = v.y1;
      v.y1 = y;
      s = 8 * y;
    } else {
      v.phase += phaseStep(line.hz);
      s = sineAt(v.phase);
    }
    l += kLinePart * v.level * s * v.gainL;
    r += kLinePart * v.level * s * v.gainR;
  }
}

void Ambience::torpedo(float& l, float& r) {
  if (now.whine < 1e-4F) return;
  whinePhase += phaseStep(now.whineHz);
  whineBeat += phaseStep(kScrewBeatHz);
  // The fundamental plus an octave at half level, amplitude-modulated between 0.4 and 1 at 28 Hz.
  float s = (sineAt(whinePhase) + 0.5F * sineAt(2 * whinePhase)) *
            (0.7F + 0.3F * sineAt(whineBeat)) * now.whine * kWhinePart;
  auto [gl, gr] = panGains(now.whinePan);
  l += s * gl;
  r += s * gr;
}

}  // namespace game
