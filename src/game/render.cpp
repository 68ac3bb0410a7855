/*
 * Draws each frame: in a patrol, the background around the opaque boxes, then the view, HUD and
 * open cards; elsewhere a plain background under the title demo and its cards. drawView chooses
 * between the chart with its overlays and an instrument drawn through the view table.
 * advanceDisplays moves the HUD and current view on, and frameCtx tells views whether they may
 * advance. The banner, cursor and captures come last in either case.
 */
#include <array>
#include <cstddef>
#include <iostream>
#include <span>
#include <string>

#include "game/chart.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/logcard.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

// The patrol's background: the whole screen but the boxes the frame copies
// opaque pictures into, the side panels' faces and, on the chart, the
// backdrop filling the view. The same pixels, without painting those twice.
// The screen runs clockwise and each box counter-clockwise, so the boxes are
// holes under the non-zero rule; the view's comes last, for the chart alone.
constexpr std::array<double, 32> kBackgroundContours = [] {
  constexpr platform::Box kCovered[] = {
      {0, kPanelY, kPanelW, kPanelY + kPanelH},
      {kRightPanelX, kPanelY, kRightPanelX + kPanelW, kPanelY + kPanelH},
      {kViewX, kViewY, kViewX + kViewW, kViewY + kViewH}};
  std::array<double, 32> xy{0, 0, kScreenW, 0, kScreenW, kScreenH, 0, kScreenH};
  std::size_t at = 8;
  // Each box adds four corners, eight values, after the screen's eight, so the three boxes fill
  // slots 8 to 31 exactly.
  for (const platform::Box& b : kCovered)
    for (double v : {b.x0, b.y0, b.x0, b.y1, b.x1, b.y1, b.x1, b.y0}) xy[at++] = v;
  return xy;
}();
constexpr std::array<std::size_t, 4> kBackgroundEnds{8, 16, 24, 32};

// Off the chart contours is 3: the span is the first 24 values with ends {8, 16, 24}, and the view
// area is filled with background as well.
void fillPatrolBackground(platform::Image& dst, bool onChart) {
  const std::size_t contours = onChart ? 4 : 3;
  dst.fillContours(std::span(kBackgroundContours).first(kBackgroundEnds[contours - 1]),
                   std::span(kBackgroundEnds).first(contours), palette::background, false);
}

}  // namespace

void Game::Draw(platform::Image& screen) {
  if (mode == modeMission && world) {
    fillPatrolBackground(screen, viewEntry(viewMode).showsChart);
    drawMission(screen, *world);
  } else {
    screen.fill(palette::background);
    if (attract) drawTitleScreen(screen, *attract);
  }
  // These run after either branch, so the banner and cursor lie over every card; a status returned
  // by captures.afterDraw becomes the exit status.
  feedback.drawBanner(screen, text);
  pad.drawCursor(screen);
  if (auto status = captures.afterDraw(screen, tick, tracer)) exitStatus = status;
}

void Game::drawTitleScreen(platform::Image& dst, const sim::World& demo) {
  {
    // The braces end this region before the title HUD and cards draw; effects are placed with the
    // camera the chart returns.
    platform::Region chartArea(dst, "title chart", kTitleChartX, 0, kScreenW - kTitleChartX,
                               kScreenH);
    feedback.drawEffects(dst, chart.draw(dst, demo, {.text = text, .tick = tick}));
  }
  hud.drawTitle(dst, *this);
  if (help) drawHelp(dst, text);
  if (optionsOpen) drawOptions(dst, *this);
  if (slotsOpen) drawSlotCard(dst, *this);
}

void Game::drawMission(platform::Image& dst, const sim::World& w) {
  bool onChart = viewEntry(viewMode).showsChart;
  bool running = w.Phase == sim::Phase::Running;
  {
    platform::Region view(dst, "view", kViewX, kViewY, kViewW, kViewH);
    drawView(dst, w, onChart);
    // Combat readouts go inside the view region, before the HUD and cards that may then lie over
    // them.
    if (combatReadoutsShown(*this, w)) {
      drawLaunchArc(dst, *this, w);
      drawTargetLock(dst, *this, w);
      hud.drawWeaponsStatus(dst, *this, w);
      drawDCThreat(dst, *this, w);
    }
  }
  hud.draw(dst, *this, w);
  if (replay.loaded()) drawReplayCaption(dst, *this);
  // Each overlay is drawn over the ones before it: end overlay, pause, help, log, options, save
  // slots.
  if (!running) drawEndOverlay(dst, text, w.Phase == sim::Phase::Victory, &w);
  if (paused) drawPaused(dst, *this);
  if (help) drawHelp(dst, text);
  if (logOpen) drawLogCard(dst, text, world.get());
  if (optionsOpen) drawOptions(dst, *this);
  if (slotsOpen) drawSlotCard(dst, *this);
}

void Game::drawView(platform::Image& dst, const sim::World& w, bool onChart) {
  if (onChart) {
    const bool planner = viewMode == kViewRoute;
    RoutePlanner& route = views.route;
    chartLook look{
        .text = text,
        .tick = tick,
        .mission = true,
        .view = viewMode,
        .routeFrame = route.framing(),
        .holdClear = [this, &w](LabelBoard& board) { holdChartReadouts(board, *this, w); }};
    // In the route planner the legs after the first go into the chart's still backdrop, redrawn
    // only when stillLegsVersion changes; the first leg starts at the moving boat and is drawn
    // each frame by drawChartMarks.
    if (planner) {
      look.stillMarks = [&route, &w](platform::Image& backdrop, const cam& at) {
        route.drawStillLegs(backdrop, w, at);
      };
      look.stillMarksVersion = route.stillLegsVersion(w);
    }
    const cam c = chart.draw(dst, w, look);
    // Over the chart, as their features arrived: the chart effects, the route
    // marks, the CPA readout, then the own track, rose and scale bar.
    feedback.drawEffects(dst, c);
    route.drawChartMarks(dst, w, c, text, planner, chart.labels);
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
  // Views stand still once the patrol is no longer running or while a card is up; frameCtx passes
  // the negation on.
  return w.Phase == sim::Phase::Running && !cardUp();
}

FrameCtx Game::frameCtx(const sim::World& w) const {
  return {text, in, tick, !viewsAdvance(w), feedback.sonarPing};
}

void Game::advanceDisplays() {
  if (mode != modeMission || !world) return;
  const sim::World& w = *world;
  hud.advance(*this, w);
  const ViewEntry& view = viewEntry(viewMode);
  if (view.showsChart) chart.shakeBy(feedback.shake);
  if (view.advance) view.advance(*this, w, frameCtx(w));
}

void Game::drawInstrument(platform::Image& dst, const sim::World& w) const {
  if (auto draw = viewEntry(viewMode).draw) draw(*this, dst, w, frameCtx(w));
}

}  // namespace game
