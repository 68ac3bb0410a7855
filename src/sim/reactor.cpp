#include <algorithm>
#include <cmath>

#include "sim/world.h"

namespace sim {

namespace {

constexpr int kQuietMode = 0;
constexpr int kFullMode = 2;
constexpr double kBatteryFull = 120;
// Charge and discharge move the battery by this share of the power balance.
constexpr double kBatteryRate = 0.05;
constexpr double kQuietTopSpeed = 6;
constexpr double kTopSpeed = 12;
// Brownout takes up to this share of the top speed.
constexpr double kBrownoutSpeedLoss = 0.4;
// A deficit of this many units is a full brownout; a small one still bites a quarter.
constexpr double kBrownoutSpan = 80;
constexpr double kBrownoutMin = 0.25;
constexpr double kPingHotel = 25;
constexpr double kBaseLoad = 12;
constexpr double kPropulsionDraw = 75;  // at top speed

double reactorOutput(int mode) {
  static constexpr double kOutput[] = {55, 140, 220};
  return kOutput[std::clamp(mode, kQuietMode, kFullMode)];
}

double hotelLoad(int mode) {
  return mode == kQuietMode ? 10 : 20;
}

double propDraw(double speed) {
  double share = std::abs(speed) / kTopSpeed;
  return kPropulsionDraw * share * share;
}

}  // namespace

void World::SetReactorMode(int mode) {
  Player->ReactorMode = std::clamp(mode, kQuietMode, kFullMode);
}

double World::reactorMaxSpeed() const {
  double top = Player->ReactorMode == kQuietMode ? kQuietTopSpeed
                                                 : kTopSpeed * (1 - kBrownoutSpeedLoss * Brownout);
  return ArrayTowed() ? std::min(top, kArrayTowCapMPS) : top;
}

// Reactor output, battery charge and brownout.
void World::updateReactor() {
  const Entity& own = *Player;
  double hotel = hotelLoad(own.ReactorMode) + (pinging() ? kPingHotel : 0);
  ReactorDraw = propDraw(own.Speed) + hotel + kBaseLoad;
  ReactorOut = reactorOutput(own.ReactorMode);
  double balance = ReactorOut - ReactorDraw;
  if (balance < 0) {
    Battery = approach(Battery, 0, kBatteryRate * -balance * kTick);
    if (Battery == 0) Brownout = clamp(-balance / kBrownoutSpan, kBrownoutMin, 1);
  } else {
    Battery = approach(Battery, kBatteryFull, kBatteryRate * balance * kTick);
    Brownout = 0;
  }
}

}  // namespace sim
