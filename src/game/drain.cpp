// The event drain: every event a step leaves in a world's queue becomes the
// feedback the player notices — a sound, a log line in a colour that grades
// its urgency, the centre banner, the alarm, screen shake and chart effects.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "game/feedback.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sounds.h"
#include "sim/journal.h"

namespace game {

namespace {

// One chart effect as it starts.
struct fxTemplate {
  fxKind k;
  double dur;     // seconds
  double r0, r1;  // start and end radius, screen pixels
  platform::Color col;
};

// The attract demo draws its effects a little fainter.
constexpr fxTemplate kPingRing{fxRing, 3.2, 60, 3750, {64, 224, 255, 120}};
constexpr fxTemplate kPingRingAttract{fxRing, 3.2, 60, 3750, {64, 224, 255, 90}};
constexpr fxTemplate kExplosionBurst{fxBurst, 0.9, 14, 90, {255, 190, 80, 230}};
constexpr fxTemplate kExplosionBurstAttract{fxBurst, 0.9, 14, 90, {255, 190, 80, 200}};
constexpr fxTemplate kSunkBurst{fxBurst, 1.4, 20, 140, {255, 120, 40, 240}};
constexpr fxTemplate kSunkBurstAttract{fxBurst, 1.4, 20, 140, {255, 120, 40, 220}};
constexpr fxTemplate kNuclearFlash{fxBurst, 1.6, 20, 260, {255, 250, 220, 255}};
constexpr fxTemplate kNuclearShock{fxRing, 2.4, 30, 640, {255, 230, 180, 160}};
constexpr fxTemplate kBallisticFlash{fxBurst, 2.0, 30, 380, {255, 250, 220, 255}};
constexpr fxTemplate kBallisticShock{fxRing, 3.0, 40, 900, {255, 220, 170, 150}};

enum class bannerRule {
  none,
  message,       // the event's message, even an empty one
  messageIfAny,  // the event's message when it has one
  friendlyFire,  // the fixed friendly-fire warning
  mooring,       // the mooring order naming the tender
};

// What one event type turns into.
struct reaction {
  sim::EventType type = sim::EventType::Alert;
  pcmBuffer Sounds::*sound = nullptr;  // none: silent
  platform::Color log = palette::dim;
  bannerRule banner = bannerRule::none;
  double alarm = 0;  // the alarm is raised to this level; 0 leaves it
  // The shake grows by shake + shakePerAmount x the event's Amount, up to
  // shakeCap; a cap of 0 leaves it.
  double shake = 0, shakePerAmount = 0, shakeCap = 0;
  bool ownPing = false;  // stamps the sonar's ping time; its ring is centred on the own boat
  std::array<const fxTemplate*, 2> effects{};
  const fxTemplate* attractEffect = nullptr;  // the demo's only feedback
};

using palette::amber, palette::cyan, palette::dim, palette::green, palette::red;

// One row per event type, in the order of the enumeration. Types without a
// reaction of their own get the routine dim log line.
constexpr reaction kReactions[] = {
    {.type = sim::EventType::Alert, .log = amber, .banner = bannerRule::messageIfAny},
    {.type = sim::EventType::Array},
    {.type = sim::EventType::BaseDead, .log = red, .banner = bannerRule::message, .alarm = 1.6},
    {.type = sim::EventType::BlueOut, .log = cyan},
    {.type = sim::EventType::ConvoyOut, .sound = &Sounds::sndPing, .log = amber},
    {.type = sim::EventType::DCWarn, .log = amber, .alarm = 1.2},
    {.type = sim::EventType::Decoy},
    {.type = sim::EventType::Defeat, .log = red, .banner = bannerRule::message},
    {.type = sim::EventType::Deflected},
    {.type = sim::EventType::Detected, .log = red, .alarm = 2.5},
    {.type = sim::EventType::Docked, .sound = &Sounds::sndPing, .log = cyan},
    {.type = sim::EventType::Dud, .sound = &Sounds::sndAlarm},
    {.type = sim::EventType::Explosion,
     .sound = &Sounds::sndBlast,
     .log = amber,
     .effects = {&kExplosionBurst},
     .attractEffect = &kExplosionBurstAttract},
    {.type = sim::EventType::Fire, .sound = &Sounds::sndFire, .log = amber},
    {.type = sim::EventType::Fleet, .log = cyan, .banner = bannerRule::messageIfAny},
    {.type = sim::EventType::FriendlyFire,
     .log = red,
     .banner = bannerRule::friendlyFire,
     .alarm = 2,
     .shake = 6,
     .shakeCap = 16},
    {.type = sim::EventType::Grounded, .sound = &Sounds::sndAlarm},
    {.type = sim::EventType::HullHit,
     .sound = &Sounds::sndBlast,
     .log = red,
     .shake = 3,
     .shakePerAmount = 1.2,
     .shakeCap = 14},
    {.type = sim::EventType::HunterOut, .sound = &Sounds::sndPing, .log = red, .alarm = 1.4},
    {.type = sim::EventType::ICBMBurst,
     .sound = &Sounds::sndNuke,
     .log = amber,
     .alarm = 3,
     .shake = 22,
     .shakeCap = 28,
     .effects = {&kBallisticFlash, &kBallisticShock}},
    {.type = sim::EventType::Inbound, .log = red, .banner = bannerRule::message, .alarm = 2.5},
    {.type = sim::EventType::Intercept,
     .sound = &Sounds::sndBlast,
     .log = green,
     .banner = bannerRule::message},
    {.type = sim::EventType::Mast, .sound = &Sounds::sndPing, .log = cyan},
    {.type = sim::EventType::Misfire, .sound = &Sounds::sndAlarm},
    {.type = sim::EventType::Missile, .sound = &Sounds::sndFire, .log = cyan},
    {.type = sim::EventType::Mooring,
     .sound = &Sounds::sndPing,
     .log = cyan,
     .banner = bannerRule::mooring},
    {.type = sim::EventType::Nuke,
     .sound = &Sounds::sndNuke,
     .log = amber,
     .alarm = 3,
     .shake = 18,
     .shakeCap = 24,
     .effects = {&kNuclearFlash, &kNuclearShock}},
    {.type = sim::EventType::Ping,
     .sound = &Sounds::sndPing,
     .log = cyan,
     .ownPing = true,
     .effects = {&kPingRing},
     .attractEffect = &kPingRingAttract},
    {.type = sim::EventType::Resupply,
     .sound = &Sounds::sndPing,
     .log = green,
     .banner = bannerRule::message},
    {.type = sim::EventType::RFAcquire, .log = red, .alarm = 2.2},
    {.type = sim::EventType::RFBuild, .log = amber},
    {.type = sim::EventType::Solution, .log = green},
    {.type = sim::EventType::Sortie, .sound = &Sounds::sndPing, .log = cyan},
    {.type = sim::EventType::Sunk,
     .sound = &Sounds::sndBlast,
     .log = red,
     .effects = {&kSunkBurst},
     .attractEffect = &kSunkBurstAttract},
    {.type = sim::EventType::Tasking,
     .sound = &Sounds::sndPing,
     .log = cyan,
     .banner = bannerRule::message},
    {.type = sim::EventType::Torpedo, .log = red, .alarm = 2.5},
    {.type = sim::EventType::Track, .log = amber},
    {.type = sim::EventType::Transit, .log = cyan, .banner = bannerRule::message},
    {.type = sim::EventType::Victory, .log = green, .banner = bannerRule::message},
    {.type = sim::EventType::Wave, .log = green, .banner = bannerRule::message},
    {.type = sim::EventType::WaveClear, .log = green, .banner = bannerRule::message},
};

constexpr bool oneRowPerType() {
  if (std::size(kReactions) != sim::kEventTypeCount) return false;
  for (int i = 0; i < sim::kEventTypeCount; ++i) {
    if (kReactions[i].type != static_cast<sim::EventType>(i)) return false;
  }
  return true;
}
static_assert(oneRowPerType(), "every event type has its row, in the enumeration's order");

const reaction& reactionTo(sim::EventType type) {
  return kReactions[static_cast<int>(type)];
}

void addEffect(std::vector<fx>& effects, const fxTemplate& t, sim::Vec2 at) {
  effects.push_back({t.k, at.X, at.Y, 0, t.dur, t.r0, t.r1, t.col});
}

// Where an event's effects are centred: the own boat for its ping.
sim::Vec2 effectCentre(const reaction& r, const sim::Event& e, const sim::World& w) {
  return r.ownPing && w.Player != nullptr ? w.Player->Pos : e.Pos;
}

// The centre banner an event raises, if any.
void announce(Feedback& f, bannerRule rule, const sim::Event& e) {
  switch (rule) {
    case bannerRule::none:
      return;
    case bannerRule::messageIfAny:
      if (!e.Msg.empty()) f.setBanner(e.Msg);
      return;
    case bannerRule::message:
      f.setBanner(e.Msg);
      return;
    case bannerRule::friendlyFire:
      f.setBanner("FRIENDLY FIRE — CHECK YOUR TARGETS");
      return;
    case bannerRule::mooring:
      f.setBanner("MOORING UP " + std::string(tenderName(e.Pos)) + " — ALL STOP TO TAKE LOAD");
      return;
  }
}

void react(Feedback& f, Sounds& sounds, const reaction& r, const sim::Event& e,
           const sim::World& w) {
  if (r.sound != nullptr) sounds.play(sounds.*(r.sound));
  if (r.ownPing) f.sonarPing = w.T;
  for (const fxTemplate* t : r.effects) {
    if (t != nullptr) addEffect(f.fx, *t, effectCentre(r, e, w));
  }
  if (r.alarm > 0) f.raiseAlarm(r.alarm);
  if (r.shakeCap > 0) {
    double amount = std::isfinite(e.Amount) ? e.Amount : 0;
    f.shake = std::min(f.shake + r.shake + r.shakePerAmount * amount, r.shakeCap);
  }
  announce(f, r.banner, e);
  // A fleet message already on the log (a sitrep asked for with K) is not repeated.
  bool repeat = e.Type == sim::EventType::Fleet && !f.log.empty() &&
                sim::splitCount(f.log.back().s).msg == e.Msg;
  if (!repeat) f.pushLog(&w, e.Msg, r.log);
}

}  // namespace

void Feedback::drain(sim::World& w, Sounds& sounds) {
  drained.swap(w.events);
  for (const sim::Event& e : drained) react(*this, sounds, reactionTo(e.Type), e, w);
  drained.clear();
}

void Feedback::fastForwardDrain(sim::World& w, Sounds& sounds) {
  drain(w, sounds);
  ageEffects();
}

void Feedback::drainAttract(sim::World& demo) {
  drained.swap(demo.events);
  for (const sim::Event& e : drained) {
    const reaction& r = reactionTo(e.Type);
    if (r.attractEffect != nullptr) addEffect(fx, *r.attractEffect, effectCentre(r, e, demo));
  }
  drained.clear();
}

}  // namespace game
