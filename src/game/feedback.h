// What the player notices of the world's events: the sounds they ask for, the
// on-screen event log, the centre banner, the alarm, screen shake and the
// chart's transient effects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "sim/snapshot.h"
#include "sim/world.h"

namespace game {

struct Sounds;
struct Text;
struct cam;

// One line of the on-screen event log. A message repeated within seconds
// folds into its line, which then shows the newest text with a count
// ("RELOAD 3.5s ×7") and the newest stamp.
struct logLine {
  std::string t;  // "mm:ss" of world time
  std::string s;
  platform::Color c;
  double at = 0;  // world time of the stamp, seconds
  bool operator==(const logLine&) const = default;
};

enum fxKind : int { fxBurst = 0, fxRing = 1 };

// One transient chart effect.
struct fx {
  fxKind k = fxBurst;
  double x = 0, y = 0;  // longitude, latitude of its centre
  double age = 0, dur = 0;
  double r0 = 0, r1 = 0;  // start and end radius, screen pixels
  platform::Color col;
};

// The feedback between frames, the drains that fill it and its painters.
struct Feedback {
  std::vector<game::fx> fx;
  std::vector<logLine> log;
  double shake = 0;  // screen-shake amplitude, pixels
  std::string banner;
  double banAgo = 0;                // seconds since the banner was set
  double alarm = 0;                 // seconds of alarm left
  double alarmBeep = 0;             // seconds to its next beep
  double sonarPing = 0;             // world time of the last own active ping; 0 before any
  std::vector<sim::Event> drained;  // the drains' reused copy of a world's event queue

  // What a new mission or a resumed patrol clears: effects, log and ping time.
  void reset();
  // Every event left in the world's queue becomes its sound, log line, banner,
  // alarm, shake and chart effects.
  void drain(sim::World& w, Sounds& sounds);
  // drain for a tick no frame shows: its chart effects age with it, so only the
  // last seconds' effects are still alight when play starts.
  void fastForwardDrain(sim::World& w, Sounds& sounds);
  // The attract demo's drain: its chart effects, fainter, and nothing else.
  void drainAttract(sim::World& demo);
  // A stamped line on the event log, or a repeat folded into the line that
  // said it a moment ago; nothing without a world or a text.
  void pushLog(const sim::World* w, std::string_view text, platform::Color c);
  // The event log as the save carries it, and back from a save.
  std::vector<sim::LogLine> savedLog() const;
  void restoreLog(const std::vector<sim::LogLine>& saved);
  // The alarm runs for at least level seconds and beeps at the next update.
  void raiseAlarm(double level);
  void setBanner(std::string_view text);
  // One update of the feedback's timers; the alarm's countdown and beeps hold
  // while the pause or a card is up.
  void age(bool alarmHeld, Sounds& sounds);

  // The chart's bursts and rings, painted after the entities.
  void drawEffects(platform::Image& dst, const game::cam& c) const;
  // The centre banner: it holds, then fades out.
  void drawBanner(platform::Image& dst, const Text& text) const;

 private:
  // Chart effects run one tick of their lives.
  void ageEffects();
};

}  // namespace game
