#include <cstdio>
#include <iostream>

#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"

namespace game {

namespace {

std::string clockText(double t) {
  auto secs = static_cast<long>(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "T+%02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
  return buf;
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
  panel(dst, 24, 24, 420, 170);
  fontBig->face(28).draw(dst, "BRINEWOLF", 40, 34, palette::cyan);
  bool mission = mode == modeMission;
  textTop(dst, mission ? "MISSION" : "TITLE — PRESS ENTER TO SAIL", palette::white, 40, 76, 1.6);
  textTop(dst, mission ? viewName(viewMode) : "ATTRACT DEMO", palette::green, 40, 104, 1.6);
  textTop(dst, throttleOrder(throttle), palette::amber, 40, 132, 1.6);
  textTop(dst, clockText(w.T), palette::dim, 40, 160, 1.6);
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
