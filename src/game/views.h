// The eleven views: the state of those that keep any, and the one table the
// shell dispatches through — name, whether the chart shows, and the calls
// each view answers.
#pragma once

#include <string_view>

#include "game/flir.h"
#include "game/instruments.h"
#include "game/routeview.h"
#include "game/view.h"
#include "game/view_periscope.h"
#include "game/view_weapcam.h"

namespace game {

struct Game;

// Every view's state, whichever view is showing.
struct Views {
  RoutePlanner route;
  SonarView sonar;
  RFView rf;
  CScopeView cscope;
  AScopeView ascope;
  LofarView lofar;
  BottomView bottom;
  PeriscopeView periscope;
  WeaponCamView weaponCam;
  ThermalImager imager;  // the periscope's and the weapon camera's

  // A new mission or a resumed patrol starts every display afresh.
  void reset();
};

// One view's row of the table. A call left empty does nothing for that view.
struct ViewEntry {
  std::string_view name;  // the HUD's caption
  bool showsChart = false;
  // The wheel and +/- by this many steps (positive zooms in).
  void (*zoom)(Game&, double steps) = nullptr;
  // On being selected with V.
  void (*enter)(Game&) = nullptr;
  // Every mission update, cards up or not, before the cards' keys.
  void (*follow)(Game&) = nullptr;
  // Every mission update with no card up.
  void (*input)(Game&) = nullptr;
  // The orders of a running tick, before the world steps.
  void (*order)(Game&, sim::World&) = nullptr;
  // Once an update while the view is shown: moves its display state on.
  void (*advance)(Game&, const sim::World&, const FrameCtx&) = nullptr;
  // Paints the display state over the view area, reading only.
  void (*draw)(const Game&, platform::Image&, const sim::World&, const FrameCtx&) = nullptr;
};

// The row of a view; an unknown view is the tactical chart's.
const ViewEntry& viewEntry(int view);
// The HUD caption of a view; "TACTICAL" for anything unknown.
std::string_view viewName(int view);

}  // namespace game
