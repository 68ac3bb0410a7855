// Mouse designation on the tactical chart: a contact, a base for the
// tactical nuclear missile, or the ballistic missile's aim point.
#include <algorithm>
#include <cmath>

#include "game/chart.h"
#include "game/game.h"
#include "sim/bases.h"

namespace game {

namespace {

constexpr double kPickPx = 22;        // a click picks within this many pixels
constexpr double kMinBasePick = 800;  // a base is picked within at least this, metres
constexpr int kTacNukeSlot = 4;
constexpr int kSLBMSlot = 5;

bool inChartViewport(double x, double y) {
  return x >= kChartX && x <= kChartX + kChartW && y >= kChartY && y <= kChartY + kChartH;
}

}  // namespace

void Game::designateClick(sim::World& w) {
  if (mode != modeMission || !w.Player || cam.z <= 0 || !in.mouseLeftJustPressed) return;
  double cx = std::trunc(in.mouseX), cy = std::trunc(in.mouseY);
  if (!inChartViewport(cx, cy)) return;
  sim::Vec2 p = sim::Shift({cam.x, cam.y}, (cx - cam.shakeX - cam.vx0 - cam.vw / 2) / cam.z,
                           -(cy - cam.shakeY - cam.vy0 - cam.vh / 2) / cam.z);
  double radius = kPickPx / cam.z;
  if (w.SelWeapon == kSLBMSlot) {
    aimSLBM(w, p.X, p.Y, radius);
    return;
  }
  if (int id = w.DesignateNear(p.X, p.Y, radius); id >= 0) {
    w.SelTarget = id;
    w.BaseAim = -1;
    return;
  }
  if (w.SelWeapon != kTacNukeSlot) return;
  if (int base = sim::BaseAt(w, p.X, p.Y, std::max(radius, kMinBasePick)); base >= 0) {
    w.BaseAim = base;
    w.SelTarget = -1;
  }
}

void Game::aimSLBM(sim::World& w, double lon, double lat, double radius) {
  if (int base = sim::BaseAt(w, lon, lat, radius); base >= 0) {
    const sim::Base& b = sim::BaseTable()[base];
    w.PlayerAimICBM(b.Name, b.Pos.X, b.Pos.Y);
    w.SelTarget = -1;
    return;
  }
  w.PlayerAimICBM("", lon, lat);
}

}  // namespace game
