#include <iostream>
#include <string>

#include "game/chart.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/logcard.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

void Game::Draw(platform::Image& screen) {
  if (!scene) scene.emplace(kScreenW, kScreenH);
  scene->fill(palette::background);
  if (mode == modeMission && world) {
    drawMission(*scene, *world);
  } else if (attract) {
    {
      platform::Region demo(*scene, "title chart", kTitleChartX, 0, kScreenW - kTitleChartX,
                            kScreenH);
      feedback.drawEffects(*scene, chart.draw(*scene, *attract, {.text = text, .tick = tick}));
    }
    hud.drawTitle(*scene, *this);
    if (help) drawHelp(*scene, text);
    if (optionsOpen) drawOptions(*scene, *this);
  }
  feedback.drawBanner(*scene, text);
  pad.drawCursor(*scene);
  screen.drawImage(*scene, {}, platform::Filter::Nearest);
  if (auto status = captures.afterDraw(*scene, tick, tracer)) exitStatus = status;
}

void Game::drawMission(platform::Image& dst, const sim::World& w) {
  hud.advance(*this, w);
  bool onChart = viewEntry(viewMode).showsChart;
  bool running = w.Phase == sim::Phase::Running;
  {
    platform::Region view(dst, "view", kViewX, kViewY, kViewW, kViewH);
    drawView(dst, w, onChart);
    if (onChart && viewMode != kViewRoute && running && !cardUp()) {
      drawLaunchArc(dst, *this, w);
      drawTargetLock(dst, *this, w);
      hud.drawWeaponsStatus(dst, *this, w);
      drawDCThreat(dst, *this, w);
    }
  }
  hud.draw(dst, *this, w);
  if (replay.loaded()) drawReplayCaption(dst, *this);
  if (!running) drawEndOverlay(dst, text, w.Phase == sim::Phase::Victory, &w);
  if (paused) drawPaused(dst, *this);
  if (help) drawHelp(dst, text);
  if (logOpen) drawLogCard(dst, text, world.get());
  if (optionsOpen) drawOptions(dst, *this);
}

void Game::drawView(platform::Image& dst, const sim::World& w, bool onChart) {
  if (onChart) {
    const cam c = chart.draw(dst, w,
                             {.text = text,
                              .tick = tick,
                              .mission = true,
                              .view = viewMode,
                              .shake = feedback.shake,
                              .routeFrame = views.route.framing()});
    // Over the chart, as their features arrived: the chart effects, the route
    // marks, the CPA readout, then the own track, rose and scale bar.
    feedback.drawEffects(dst, c);
    views.route.drawChartMarks(dst, w, c, text, viewMode == kViewRoute, chart.labels);
    drawCPA(dst, *this, w);
    drawChartOverlays(dst, w, c, text, viewMode, chart.labels);
    drawNavReadout(dst, *this, w);
    drawPaceHUD(dst, *this, w);
    drawZoom(dst, *this);
  } else {
    drawInstrument(dst, w);
  }
}

bool Game::viewsAdvance(const sim::World& w) const {
  return w.Phase == sim::Phase::Running && !cardUp();
}

void Game::drawInstrument(platform::Image& dst, const sim::World& w) {
  if (auto draw = viewEntry(viewMode).draw)
    draw(*this, dst, w, {text, in, tick, !viewsAdvance(w), feedback.sonarPing});
}

}  // namespace game
