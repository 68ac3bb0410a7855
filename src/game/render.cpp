#include <cstdio>
#include <string>
#include <string_view>
#include <iostream>

#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "sim/pace.h"

namespace game {

namespace {

std::string clockText(double t) {
  auto secs = static_cast<long>(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "T+%02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
  return buf;
}

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

const char* mastState(const sim::World& w) {
  if (!w.MastDeployed) return "STOWED";
  return w.MastRetract ? "REELING IN" : "UP";
}

std::string arrayState(const sim::World& w) {
  if (!w.ArrayDeployed) return "STOWED";
  if (w.ArrayStowing) return "REELING IN";
  if (w.ArrayStation) return "AT STATION";
  if (w.ArrayPayout >= 1) return "STREAMED";
  return format("PAYING OUT %.0f%%", w.ArrayPayout * 100);
}

// The pace readout: "TIME 16x", or why the compression is held back.
std::string paceText(int paceIdx, std::string_view hold) {
  int scale = sim::PaceScale(paceIdx);
  if (hold.empty()) return format("TIME %dx", scale);
  return format("TIME %dx HELD — %.*s", scale, static_cast<int>(hold.size()), hold.data());
}

}  // namespace

void Game::Draw(platform::Image& screen) {
  if (!scene) scene.emplace(kScreenW, kScreenH);
  scene->fill(palette::background);
  const sim::World* w = mode == modeMission && world ? world.get() : attract.get();
  if (w != nullptr) drawPlaceholder(*scene, *w);
  if (!banner.empty()) textCentered(*scene, banner, palette::amber, kScreenW / 2.0, 360, 2.2);
  screen.drawImage(*scene, {}, platform::Filter::Nearest);
  captureScreenshots();
}

// Until the chart and the instrument views are drawn, a frame shows the state
// of the shell and the world it is running.
void Game::drawPlaceholder(platform::Image& dst, const sim::World& w) {
  panel(dst, 24, 24, 460, 282);
  fontBig->face(28).draw(dst, "BRINEWOLF", 40, 34, palette::cyan);
  bool mission = mode == modeMission;
  textTop(dst, mission ? "MISSION" : "TITLE — PRESS ENTER TO SAIL", palette::white, 40, 76, 1.6);
  textTop(dst, mission ? viewName(viewMode) : "ATTRACT DEMO", palette::green, 40, 104, 1.6);
  textTop(dst, throttleOrder(throttle), palette::amber, 40, 132, 1.6);
  textTop(dst, clockText(w.T), palette::dim, 40, 160, 1.6);
  const sim::Entity& own = *w.Player;
  textTop(dst,
          format("HDG %03.0f  %.1f KN  DEPTH %.0f M", sim::compassDeg(own.Heading),
                 own.Speed * sim::kKnotsPerMPS, own.Depth),
          palette::white, 40, 188, 1.6);
  textTop(dst,
          format("BATTERY %.0f  MAST %s  ARRAY %s", w.Battery, mastState(w), arrayState(w).c_str()),
          palette::white, 40, 216, 1.6);
  textTop(dst, paceText(paceIdx, sim::PaceHold(&w)), palette::amber, 40, 244, 1.6);
  if (paused) textCentered(dst, "PAUSED", palette::white, kScreenW / 2.0, 300, 3);
  if (help) textCentered(dst, "HELP", palette::white, kScreenW / 2.0, 420, 2);
  if (logOpen) textCentered(dst, "CRUISE LOG", palette::white, kScreenW / 2.0, 460, 2);
}

// Screenshots requested on the command line, once their tick has come.
void Game::captureScreenshots() {
  if (dumpTicks.empty()) return;
  bool failed = false;
  for (auto it = dumpTicks.begin(); it != dumpTicks.end() && it->first <= tick;) {
    trace("dump tick " + std::to_string(it->first) + " -> " + it->second);
    if (std::string err = dumpPNG(*scene, it->second); !err.empty()) {
      std::cerr << "dump " << it->second << ": " << err << "\n";
      failed = true;
    }
    it = dumpTicks.erase(it);
  }
  if (failed)
    exitStatus = 1;
  else if (dumpTicks.empty())
    exitStatus = 0;
}

}  // namespace game
