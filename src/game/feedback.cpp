/*
 * Holds the feedback's state between frames. pushLog stamps each log line and folds repeats into
 * the last line. savedLog and restoreLog turn line colours into packed 32-bit RGBA for the save
 * and back again. raiseAlarm and setBanner restart the timers that age() runs down each tick;
 * age() also times the alarm beeps and ages the chart effects.
 */
#include "game/feedback.h"

#include <algorithm>
#include <cstdint>

#include "game/format.h"
#include "game/sounds.h"
#include "sim/journal.h"

namespace game {

namespace {

constexpr double kTick = sim::kTick;
// Lines of the on-screen event log.
constexpr std::size_t kLogLines = 7;
// Shake falls by a third of a pixel per update, so an 18-pixel shake dies out in 54 updates.
constexpr double kShakeDecayPerUpdate = 1.0 / 3;
// Alarms beep faster when urgent: at two seconds of alarm left or more.
constexpr double kUrgentAlarm = 2;
constexpr double kUrgentBeepS = 0.38;
constexpr double kCalmBeepS = 0.75;

// "mm:ss" of world time; the minutes run on past the hour.
std::string stampOf(double t) {
  // Truncates to whole seconds: 3725.9 s becomes 3725, shown as "62:05".
  auto secs = static_cast<long>(t);
  return format("%02ld:%02ld", secs / 60, secs % 60);
}

std::uint32_t packColour(platform::Color c) {
  // Red goes in the top byte and alpha in the lowest; unpackColour reads the bytes back at the
  // same shifts.
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

platform::Color unpackColour(std::uint32_t rgba) {
  auto byte = [rgba](int shift) { return static_cast<std::uint8_t>(rgba >> shift & 0xff); };
  return {byte(24), byte(16), byte(8), byte(0)};
}

}  // namespace

void Feedback::reset() {
  fx.clear();
  log.clear();
  sonarPing = 0;
}

void Feedback::pushLog(const sim::World* w, std::string_view text, platform::Color c) {
  if (w == nullptr || text.empty()) return;
  // When foldRepeat reports a fold, the last line is reused and only its stamp, colour and time
  // are rewritten. Otherwise pushCapped supplies a new line within the seven-line cap.
  bool folded = sim::foldRepeat(log, &logLine::at, &logLine::s, w->T, text);
  logLine& line = folded ? log.back() : sim::pushCapped(log, kLogLines);
  if (!folded) line.s.assign(text);
  line.t = stampOf(w->T);
  line.c = c;
  line.at = w->T;
}

std::vector<sim::LogLine> Feedback::savedLog() const {
  std::vector<sim::LogLine> saved;
  for (const logLine& l : log) saved.push_back({l.at, l.s, packColour(l.c)});
  return saved;
}

void Feedback::restoreLog(const std::vector<sim::LogLine>& saved) {
  log.clear();
  // Only the newest seven saved lines come back: with 10 saved, the copy starts at index 3.
  std::size_t first = saved.size() - std::min(saved.size(), kLogLines);
  for (std::size_t i = first; i < saved.size(); ++i) {
    const sim::LogLine& l = saved[i];
    log.push_back({stampOf(l.T), l.Msg, unpackColour(l.Colour), l.T});
  }
}

void Feedback::raiseAlarm(double level) {
  alarm = std::max(alarm, level);
  // Zeroing the beep timer makes the next age() call beep, as long as alarm is still left.
  alarmBeep = 0;
}

void Feedback::setBanner(std::string_view text) {
  banner.assign(text);
  banAgo = 0;
}

void Feedback::age(bool alarmHeld, Sounds& sounds) {
  banAgo += kTick;
  shake = std::max(0.0, shake - kShakeDecayPerUpdate);
  // While the alarm is held, neither its countdown nor its beeps advance, but the banner, shake
  // and effects still age.
  if (alarm > 0 && !alarmHeld) {
    alarm = std::max(0.0, alarm - kTick);
    alarmBeep -= kTick;
    // Worked case: an alarm of 2.5 beeps urgently every 0.38 s until it falls below 2, then every
    // 0.75 s.
    if (alarm > 0 && alarmBeep <= 0) {
      bool urgent = alarm >= kUrgentAlarm;
      sounds.playAlarm(urgent);
      alarmBeep = urgent ? kUrgentBeepS : kCalmBeepS;
    }
  }
  ageEffects();
}

void Feedback::ageEffects() {
  for (auto& f : fx) f.age += kTick;
  // An effect is removed on the tick its age reaches its duration.
  std::erase_if(fx, [](const game::fx& f) { return f.age >= f.dur; });
}

}  // namespace game
