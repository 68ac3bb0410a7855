#include <iostream>
#include <string>

#include "game/chart.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

// The tactical chart with the mission camera: view 0 (and any unknown view)
// and the route view.
bool showsChart(int view) {
  return view == kViewTactical || view == kViewRoute || view < 0 || view >= kViews;
}

}  // namespace

void Game::Draw(platform::Image& screen) {
  if (!scene) scene.emplace(kScreenW, kScreenH);
  scene->fill(palette::background);
  if (mode == modeMission && world) {
    drawMission(*scene, *world);
  } else if (attract) {
    drawEffects(*scene, chart.draw(*scene, *attract, {.text = text, .tick = tick}));
    drawTitle(*scene);
  }
  drawBanner(*scene);
  screen.drawImage(*scene, {}, platform::Filter::Nearest);
  captureScreenshots();
}

// The view, its combat overlays on the tactical chart, the HUD and the cards.
void Game::drawMission(platform::Image& dst, const sim::World& w) {
  bool onChart = showsChart(viewMode);
  if (onChart) {
    const cam c = chart.draw(dst, w,
                             {.text = text,
                              .tick = tick,
                              .mission = true,
                              .view = viewMode,
                              .shake = shake,
                              .routeFrame = route.framing()});
    // Over the chart, as their features arrived: the chart effects, the route
    // marks, the CPA readout, then the own track, rose and scale bar.
    drawEffects(dst, c);
    route.drawChartMarks(dst, w, c, text, viewMode == kViewRoute);
    drawCPA(dst, w);
    drawChartOverlays(dst, w, c, text, viewMode);
    drawNavReadout(dst, w);
    drawPaceHUD(dst, w);
  } else {
    drawInstrument(dst, w);
  }
  bool running = w.Phase == sim::Phase::Running;
  bool tactical = onChart && viewMode != kViewRoute;
  if (tactical && running && !paused && !help && !logOpen) {
    drawTargetLock(dst, w);
    drawWeaponsStatus(dst, w);
    drawDCThreat(dst, w);
  }
  drawHUD(dst, w);
  if (!running) drawEndOverlay(dst, w.Phase == sim::Phase::Victory, &w);
  if (paused) drawPaused(dst);
  if (help) drawHelp(dst);
  drawLog(dst);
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
