/*
 * Draws the cruise-log card: it dims the whole screen, frames a panel and lists the world's newest
 * journal entries. Each entry is stamped by missionClock, which shifts sim time by the 06:00
 * start, so t = 0 reads D+00 06:00.
 */
#include "game/logcard.h"

#include <algorithm>
#include <cmath>

#include "game/format.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/text.h"
#include "game/view.h"

namespace game {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kPatrolDawn = 6 * 3600;  // the patrol sails at 06:00

constexpr platform::Color kDarken{2, 8, 16, 200};
// The card, over the chart's viewport.
constexpr double kCardX = 248, kCardY = 64, kCardW = 784, kCardH = 710;
constexpr double kTextX = 272;
constexpr double kFirstLineY = 116, kLineStep = 22;

}  // namespace

std::string missionClock(double t) {
  double s = t + kPatrolDawn;
  double day = std::floor(s / kSecondsPerDay);
  // Clamped at zero against a negative floating remainder. For t = 66600 s: s = 88200, day 1, 1800
  // s into it, giving D+01 00:30.
  auto ofDay = static_cast<long>(std::max(0.0, std::floor(s - day * kSecondsPerDay)));
  return format("D+%02ld %02ld:%02ld", static_cast<long>(day), ofDay / 3600, ofDay % 3600 / 60);
}

void drawLogCard(platform::Image& dst, const Text& text, const sim::World* world) {
  dst.fillRect(0, 0, kScreenW, kScreenH, kDarken);
  platform::Region card(dst, "cruise-log card", kCardX, kCardY, kCardW, kCardH,
                        platform::Region::Covering);
  panel(dst, kCardX, kCardY, kCardW, kCardH);
  text.top(dst, "CRUISE LOG", palette::cyan, kTextX, 80, 1.6);
  if (world) {
    const auto& journal = world->Journal;
    // Index of the first line shown. With 25 entries and kLogCardLines 18 it is 7; with fewer than
    // 18 entries it is 0, and the min keeps the unsigned subtraction from wrapping.
    std::size_t first = journal.size() - std::min<std::size_t>(journal.size(), kLogCardLines);
    for (std::size_t i = first; i < journal.size(); ++i) {
      const sim::JournalLine& line = journal[i];
      // Each line sits one kLineStep below the last, counted from the first line shown rather than
      // from the start of the journal.
      text.top(dst, missionClock(line.T) + "  " + line.Msg, palette::white, kTextX,
               kFirstLineY + kLineStep * static_cast<double>(i - first), 1.15);
    }
  }
  // The close hint is always drawn, with or without a world.
  text.top(dst, "L  CLOSE", palette::amber, kTextX, 746, 1.2);
}

}  // namespace game
