#include <algorithm>
#include <cmath>

#include "sim/sonar.h"
#include "sim/world.h"

namespace sim {

namespace {

// The layer breathes between 110 and 190 m, one cycle in about two minutes.
constexpr double kLayerMeanDepth = 150;
constexpr double kLayerSwing = 40;
constexpr double kLayerDriftRate = 0.05;  // rad/s
// The layer must clear both depths by this much to bend sound away.
constexpr double kLayerMargin = 35;
constexpr double kLayerShade = 0.55;

// A boat above this speed on a running plant churns a wake the enemy can see.
constexpr double kWakeSpeed = 8.5;  // m/s
constexpr double kWakeBase = 200;   // m
constexpr double kWakePerMPS = 90;  // m per m/s above the wake speed
constexpr double kWakeFlankFactor = 1.25;
constexpr double kWakeMax = 1400;  // m
constexpr int kFlankMode = 2;

double wakeRange(const Entity& own) {
  double speed = std::abs(own.Speed);
  if (own.ReactorMode == 0 || speed <= kWakeSpeed) return 0;
  double range = kWakeBase + kWakePerMPS * (speed - kWakeSpeed);
  if (own.ReactorMode == kFlankMode) range *= kWakeFlankFactor;
  return std::min(kWakeMax, range);
}

}  // namespace

// The drifting thermocline and the own wake.
void World::updateWater() {
  Thermocline = kLayerMeanDepth + kLayerSwing * std::sin(kLayerDriftRate * T + ThermoPhase);
  WakeRange = wakeRange(*Player);
  WakeActive = WakeRange > 0;
}

double thermoShadow(const World& w, double depthA, double depthB) {
  bool between = w.Thermocline > std::min(depthA, depthB) + kLayerMargin &&
                 w.Thermocline + kLayerMargin < std::max(depthA, depthB);
  return between ? kLayerShade : 1;
}

}  // namespace sim
