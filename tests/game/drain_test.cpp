// The event drain: each event type's sound, log line, banner, alarm, shake
// and chart effects, the attract world's effects-only drain, the log's
// stamps and the cruise-log card's clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "game/feedback.h"
#include "game/game.h"
#include "game/logcard.h"
#include "game/palette.h"
#include "game/sounds.h"
#include "sim/journal.h"

namespace game {
namespace {

using platform::Color;

// Every emitted event is placed here, so each expected effect other than a ping's is centred on
// this point.
constexpr sim::Vec2 kWhere{119.31, 12.21};  // a little north-east of the TENDER FRONT berth
// Default event amount; for HullHit it gives the expected shake 3 + 1.2 × 5 = 9.
constexpr double kAmount = 5;

// The fx record a drain should spawn: kind, duration, the radius it grows from r0 to r1, and
// colour, compared field by field in expectEffect.
struct Effect {
  fxKind k;
  double dur, r0, r1;
  Color col;
};

// One row of expected feedback for an event type drained from a calm state.
struct Reaction {
  sim::EventType type;
  pcmBuffer Sounds::*sound;  // nullptr: silent
  Color log;
  const char* banner;  // nullptr: unchanged; "" for the event's own message
  // Expected fb.alarm afterwards; any value above zero also expects alarmBeep reset to 0.
  double alarm;
  double shake;
  // Effects expected from drain, in the order they are pushed onto fb.fx.
  std::vector<Effect> effects;
  // The single effect drainAttract should add for this type; empty means the attract drain adds
  // nothing.
  std::optional<Effect> attract;
};

// Log line colours, checked against each row's log field.
constexpr Color kCyan{64, 224, 255, 255}, kRed{255, 70, 70, 255}, kAmber{255, 180, 46, 255},
    kGreen{60, 255, 150, 255}, kDim{120, 160, 185, 220};
// The attract ping differs from this one only in alpha, 90 instead of 120; the burst rows likewise
// drop alpha by 20.
const Effect kPing{fxRing, 3.2, 60, 3750, {64, 224, 255, 120}};
const Effect kExplosion{fxBurst, 0.9, 14, 90, {255, 190, 80, 230}};
const Effect kSunk{fxBurst, 1.4, 20, 140, {255, 120, 40, 240}};
const Effect kNukeFlash{fxBurst, 1.6, 20, 260, {255, 250, 220, 255}};
const Effect kNukeRing{fxRing, 2.4, 30, 640, {255, 230, 180, 160}};
const Effect kBallisticFlash{fxBurst, 2.0, 30, 380, {255, 250, 220, 255}};
const Effect kBallisticRing{fxRing, 3.0, 40, 900, {255, 220, 170, 150}};

// Every event type the world emits, and what the player gets from it.
const std::vector<Reaction>& reactions() {
  // Built once on first use; the first test requires exactly kEventTypeCount rows, so adding an
  // event type without a row fails there.
  static const std::vector<Reaction> rows = {
      {sim::EventType::Ping,
       &Sounds::sndPing,
       kCyan,
       nullptr,
       0,
       0,
       {kPing},
       Effect{fxRing, 3.2, 60, 3750, {64, 224, 255, 90}}},
      {sim::EventType::Sunk,
       &Sounds::sndBlast,
       kRed,
       nullptr,
       0,
       0,
       {kSunk},
       Effect{fxBurst, 1.4, 20, 140, {255, 120, 40, 220}}},
      {sim::EventType::Explosion,
       &Sounds::sndBlast,
       kAmber,
       nullptr,
       0,
       0,
       {kExplosion},
       Effect{fxBurst, 0.9, 14, 90, {255, 190, 80, 200}}},
      {sim::EventType::Nuke, &Sounds::sndNuke, kAmber, nullptr, 3, 18, {kNukeFlash, kNukeRing}, {}},
      {sim::EventType::ICBMBurst,
       &Sounds::sndNuke,
       kAmber,
       nullptr,
       3,
       22,
       {kBallisticFlash, kBallisticRing},
       {}},
      {sim::EventType::HullHit, &Sounds::sndBlast, kRed, nullptr, 0, 3 + 1.2 * kAmount, {}, {}},
      {sim::EventType::FriendlyFire,
       nullptr,
       kRed,
       "FRIENDLY FIRE — CHECK YOUR TARGETS",
       2,
       6,
       {},
       {}},
      {sim::EventType::Fire, &Sounds::sndFire, kAmber, nullptr, 0, 0, {}, {}},
      {sim::EventType::Missile, &Sounds::sndFire, kCyan, nullptr, 0, 0, {}, {}},
      {sim::EventType::Dud, &Sounds::sndAlarm, kDim, nullptr, 0, 0, {}, {}},
      {sim::EventType::Misfire, &Sounds::sndAlarm, kDim, nullptr, 0, 0, {}, {}},
      {sim::EventType::Grounded, &Sounds::sndAlarm, kDim, nullptr, 0, 0, {}, {}},
      {sim::EventType::Mast, &Sounds::sndPing, kCyan, nullptr, 0, 0, {}, {}},
      {sim::EventType::Docked, &Sounds::sndPing, kCyan, nullptr, 0, 0, {}, {}},
      {sim::EventType::Sortie, &Sounds::sndPing, kCyan, nullptr, 0, 0, {}, {}},
      {sim::EventType::Tasking, &Sounds::sndPing, kCyan, "", 0, 0, {}, {}},
      {sim::EventType::Mooring,
       &Sounds::sndPing,
       kCyan,
       "MOORING UP TENDER FRONT — ALL STOP TO TAKE LOAD",
       0,
       0,
       {},
       {}},
      {sim::EventType::Resupply, &Sounds::sndPing, kGreen, "", 0, 0, {}, {}},
      {sim::EventType::ConvoyOut, &Sounds::sndPing, kAmber, nullptr, 0, 0, {}, {}},
      {sim::EventType::HunterOut, &Sounds::sndPing, kRed, nullptr, 1.4, 0, {}, {}},
      {sim::EventType::Intercept, &Sounds::sndBlast, kGreen, "", 0, 0, {}, {}},
      {sim::EventType::Fleet, nullptr, kCyan, "", 0, 0, {}, {}},
      {sim::EventType::Alert, nullptr, kAmber, "", 0, 0, {}, {}},
      {sim::EventType::Transit, nullptr, kCyan, "", 0, 0, {}, {}},
      {sim::EventType::BlueOut, nullptr, kCyan, nullptr, 0, 0, {}, {}},
      {sim::EventType::Wave, nullptr, kGreen, "", 0, 0, {}, {}},
      {sim::EventType::WaveClear, nullptr, kGreen, "", 0, 0, {}, {}},
      {sim::EventType::Victory, nullptr, kGreen, "", 0, 0, {}, {}},
      {sim::EventType::Solution, nullptr, kGreen, nullptr, 0, 0, {}, {}},
      {sim::EventType::Track, nullptr, kAmber, nullptr, 0, 0, {}, {}},
      {sim::EventType::RFBuild, nullptr, kAmber, nullptr, 0, 0, {}, {}},
      {sim::EventType::DCWarn, nullptr, kAmber, nullptr, 1.2, 0, {}, {}},
      {sim::EventType::Inbound, nullptr, kRed, "", 2.5, 0, {}, {}},
      {sim::EventType::Torpedo, nullptr, kRed, nullptr, 2.5, 0, {}, {}},
      {sim::EventType::Detected, nullptr, kRed, nullptr, 2.5, 0, {}, {}},
      {sim::EventType::RFAcquire, nullptr, kRed, nullptr, 2.2, 0, {}, {}},
      {sim::EventType::BaseDead, nullptr, kRed, "", 1.6, 0, {}, {}},
      {sim::EventType::Defeat, nullptr, kRed, "", 0, 0, {}, {}},
      {sim::EventType::Array, nullptr, kDim, nullptr, 0, 0, {}, {}},
      {sim::EventType::Decoy, nullptr, kDim, nullptr, 0, 0, {}, {}},
      {sim::EventType::Deflected, nullptr, kDim, nullptr, 0, 0, {}, {}},
  };
  return rows;
}

// Holds two real-map worlds, seed 7 for missions and kAttractSeed for the attract demo, with one
// Feedback and one Sounds shared by every case.
class Drain : public AudioDriver {
 protected:
  Sounds sounds;
  Feedback fb;
  std::unique_ptr<sim::World> mission, demo;
  sim::World* w = nullptr;

  void SetUp() override {
    AudioDriver::SetUp();
    // Sound banks must be initialised before voices can be counted per pool.
    sounds.init({});
    mission = sim::NewRealMap(7);
    demo = sim::NewRealMap(kAttractSeed);
    // Events raised while building the map are discarded so each drain sees only the events a test
    // emits.
    mission->DrainEvents();
    demo->DrainEvents();
    w = mission.get();
    // 125.5 s stamps log lines "02:05": two minutes five seconds, with the fraction dropped.
    w->SetClock(125.5);
  }
  // Calm feedback: no effects, log, alarm, shake or ping, a stale banner and no sound.
  void calm() {
    fb.fx.clear();
    fb.log.clear();
    fb.banner = "EARLIER NEWS";
    fb.banAgo = 3;
    fb.alarm = 0;
    fb.alarmBeep = 0.5;
    fb.shake = 0;
    fb.sonarPing = 0;
    // Silences every pool so voicesPlaying counts only sounds started by the next drain.
    hushAll(sounds);
  }
  void emit(sim::World& world, sim::EventType type, std::string msg, double amount = kAmount) {
    // The 40 and Kind::None are fixed for every event; only type, message and amount vary.
    world.emit(type, kWhere, 40, amount, sim::Kind::None, std::move(msg));
  }
  // Age 0 means the effect was spawned by this drain and has not been stepped yet.
  void expectEffect(const game::fx& got, const Effect& want, sim::Vec2 at, sim::EventType type) {
    EXPECT_EQ(got.k, want.k) << sim::name(type);
    EXPECT_EQ(got.dur, want.dur) << sim::name(type);
    EXPECT_EQ(got.r0, want.r0) << sim::name(type);
    EXPECT_EQ(got.r1, want.r1) << sim::name(type);
    EXPECT_EQ(got.col, want.col) << sim::name(type);
    EXPECT_EQ(got.age, 0) << sim::name(type);
    EXPECT_EQ((sim::Vec2{got.x, got.y}), at) << sim::name(type);
  }
};

TEST_F(Drain, EveryEventTypeGetsItsOwnFeedback) {
  ASSERT_EQ(reactions().size(), static_cast<std::size_t>(sim::kEventTypeCount));
  for (const Reaction& r : reactions()) {
    calm();
    std::string msg = "NEWS OF " + std::string(sim::name(r.type));
    emit(*w, r.type, msg);
    fb.drain(*w, sounds);
    EXPECT_TRUE(w->events.empty()) << sim::name(r.type);

    // Each bank is checked: the row's sound must have exactly one voice and every other bank none,
    // so a silent row expects all pools idle.
    for (auto [pool, buffer] : sounds.soundBanks()) {
      bool asked = r.sound != nullptr && buffer == &(sounds.*r.sound);
      EXPECT_EQ(voicesPlaying(*pool), asked ? 1 : 0) << sim::name(r.type);
    }
    ASSERT_EQ(fb.log.size(), 1u) << sim::name(r.type);
    EXPECT_EQ(fb.log[0].t, "02:05") << sim::name(r.type);
    EXPECT_EQ(fb.log[0].s, msg) << sim::name(r.type);
    EXPECT_EQ(fb.log[0].c, r.log) << sim::name(r.type);
    // A nullptr banner expects both the stale text and its age untouched; otherwise the banner is
    // replaced and its age restarts at 0.
    if (r.banner == nullptr) {
      EXPECT_EQ(fb.banner, "EARLIER NEWS") << sim::name(r.type);
      EXPECT_EQ(fb.banAgo, 3) << sim::name(r.type);
    } else {
      // An empty string in the row means the banner takes the emitted message itself.
      EXPECT_EQ(fb.banner, *r.banner ? std::string(r.banner) : msg) << sim::name(r.type);
      EXPECT_EQ(fb.banAgo, 0) << sim::name(r.type);
    }
    EXPECT_EQ(fb.alarm, r.alarm) << sim::name(r.type);
    EXPECT_EQ(fb.alarmBeep, r.alarm > 0 ? 0 : 0.5)
        << sim::name(r.type) << ": a raised alarm beeps at once";
    EXPECT_DOUBLE_EQ(fb.shake, r.shake) << sim::name(r.type);
    ASSERT_EQ(fb.fx.size(), r.effects.size()) << sim::name(r.type);
    // Ping effects are centred on the player's boat rather than the event's position.
    sim::Vec2 at = r.type == sim::EventType::Ping ? w->Player->Pos : kWhere;
    for (std::size_t i = 0; i < r.effects.size(); ++i)
      expectEffect(fb.fx[i], r.effects[i], at, r.type);
    // Only a ping stamps sonarPing with the world time; every other type leaves it at zero.
    EXPECT_EQ(fb.sonarPing, r.type == sim::EventType::Ping ? w->T : 0) << sim::name(r.type);
  }
}

TEST_F(Drain, TheAttractWorldOnlyGetsItsEffects) {
  for (const Reaction& r : reactions()) {
    calm();
    emit(*demo, r.type, "DEMO NEWS");
    // The attract drain takes no Sounds, and every check below expects log, banner, alarm and
    // shake to stay calm.
    fb.drainAttract(*demo);
    EXPECT_TRUE(demo->events.empty()) << sim::name(r.type);
    for (auto [pool, buffer] : sounds.soundBanks())
      EXPECT_EQ(voicesPlaying(*pool), 0) << sim::name(r.type);
    EXPECT_TRUE(fb.log.empty()) << sim::name(r.type);
    EXPECT_EQ(fb.banner, "EARLIER NEWS") << sim::name(r.type);
    EXPECT_EQ(fb.alarm, 0) << sim::name(r.type);
    EXPECT_EQ(fb.shake, 0) << sim::name(r.type);
    ASSERT_EQ(fb.fx.size(), r.attract ? 1u : 0u) << sim::name(r.type);
    if (r.attract)
      expectEffect(fb.fx[0], *r.attract,
                   r.type == sim::EventType::Ping ? demo->Player->Pos : kWhere, r.type);
  }
}

TEST_F(Drain, FleetMessagesAreNotRepeated) {
  calm();
  // Two identical Fleet messages in one drain must produce a single plain line, not a folded
  // repeat.
  emit(*w, sim::EventType::Fleet, "FLEET — WAR. QUOTA IS TEN");
  emit(*w, sim::EventType::Fleet, "FLEET — WAR. QUOTA IS TEN");
  fb.drain(*w, sounds);
  ASSERT_EQ(fb.log.size(), 1u);
  EXPECT_EQ(fb.log[0].s, "FLEET — WAR. QUOTA IS TEN") << "not counted as a repeat either";
  // Past the window in which repeats fold, the same message after another line is a new line.
  w->SetClock(w->T + 2 * sim::kRepeatFoldS);
  emit(*w, sim::EventType::Track, "SONAR TRACK — FORMING");
  emit(*w, sim::EventType::Fleet, "FLEET — WAR. QUOTA IS TEN");
  fb.drain(*w, sounds);
  // Three lines: the first Fleet, the Track, and the Fleet again, now new because another line
  // came between.
  EXPECT_EQ(fb.log.size(), 3u);
}

TEST_F(Drain, EmptyMessagesLeaveTheBannerExceptForTasking) {
  for (sim::EventType type : {sim::EventType::Fleet, sim::EventType::Alert}) {
    calm();
    // Fleet and Alert with empty text neither set the banner nor log anything.
    emit(*w, type, "");
    fb.drain(*w, sounds);
    EXPECT_EQ(fb.banner, "EARLIER NEWS") << sim::name(type);
    EXPECT_TRUE(fb.log.empty()) << sim::name(type);
  }
  calm();
  emit(*w, sim::EventType::Tasking, "");
  fb.drain(*w, sounds);
  // Tasking is the exception: its empty message clears the banner to an empty string, still
  // without a log line.
  EXPECT_EQ(fb.banner, "");
  EXPECT_TRUE(fb.log.empty());
}

TEST_F(Drain, ShakeAndAlarmAreRaisedUpToTheirCaps) {
  calm();
  // Amount 16 gives 3 + 1.2 × 16 = 22.2, above HullHit's cap.
  emit(*w, sim::EventType::HullHit, "HULL HIT — DEPTH CHARGE", 16);
  fb.drain(*w, sounds);
  EXPECT_EQ(fb.shake, 14) << "3 + 19.2, capped";
  emit(*w, sim::EventType::Nuke, "NUCLEAR DETONATION — AREA KILL");
  fb.drain(*w, sounds);
  // Starting from 14, the nuke's 18 ends at 24, so the result is neither the larger value alone
  // nor an uncapped sum.
  EXPECT_EQ(fb.shake, 24);

  calm();
  // A running alarm below the nuke's 3 is raised to 3.
  fb.alarm = 1.2;
  emit(*w, sim::EventType::Nuke, "NUCLEAR DETONATION — AREA KILL");
  fb.drain(*w, sounds);
  EXPECT_EQ(fb.alarm, 3);
  EXPECT_EQ(fb.alarmBeep, 0);
  fb.alarmBeep = 0.3;
  // DCWarn's 1.2 is below the running 3.
  emit(*w, sim::EventType::DCWarn, "DC SPLOUT — TURN AWAY");
  fb.drain(*w, sounds);
  EXPECT_EQ(fb.alarm, 3) << "a lesser alarm leaves a running one";
  EXPECT_EQ(fb.alarmBeep, 0) << "but restarts its beep";
}

TEST_F(Drain, TheLogKeepsSevenStampedLines) {
  calm();
  w->SetClock(3725.9);
  for (char c = 'A'; c <= 'I'; ++c) emit(*w, sim::EventType::Track, std::string("LINE ") + c);
  fb.drain(*w, sounds);
  ASSERT_EQ(fb.log.size(), 7u);
  EXPECT_EQ(fb.log.front().s, "LINE C");
  EXPECT_EQ(fb.log.back().s, "LINE I");
  // 3725.9 s is 62 min 5 s; minutes are not wrapped into hours.
  EXPECT_EQ(fb.log.back().t, "62:05");
  // Neither a null world nor an empty message adds a line; the last entry stays LINE I.
  fb.pushLog(nullptr, "NO WORLD", kCyan);
  fb.pushLog(w, "", kCyan);
  EXPECT_EQ(fb.log.back().s, "LINE I");
}

// 0 s reads D+00 06:00, and 64800 s, eighteen hours, reaches midnight as D+01 00:00. 3725.9 s adds
// 1 h 2 min for 07:02, and 64799.9 shows seconds are truncated, not rounded.
TEST(MissionClock, StartsAtSixOnDayZero) {
  struct Case {
    double t;
    const char* text;
  };
  for (const Case& c : {Case{0, "D+00 06:00"}, Case{64800, "D+01 00:00"},
                        Case{64799.9, "D+00 23:59"}, Case{3725.9, "D+00 07:02"}}) {
    EXPECT_EQ(missionClock(c.t), c.text) << c.t;
  }
}

}  // namespace
}  // namespace game
