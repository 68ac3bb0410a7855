#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "sim/land.h"
#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim {

namespace {

constexpr int kLastWeaponSlot = kWeaponSlots - 1;
constexpr int kMaxReactorMode = 2;
constexpr double kSpeedRate = 2.8;  // m/s per second, ahead or astern
constexpr double kStoppedBelow = 0.02;
constexpr double kTurnRate = 0.4;  // rad/s at steerage way
// A stopped boat still turns on its thrusters at 55 % of the full rate; full
// rudder authority comes at 6 m/s.
constexpr double kStoppedTurnShare = 0.55;
constexpr double kSteerageWay = 6;
constexpr double kDiveSpeed = 5;  // m/s at full planes
constexpr double kDiveRate = 3.2;
// Hitting the bottom faster than this tears the hull open.
constexpr double kLethalSinkRate = 3;
constexpr double kGrindDamage = 0.075;  // per tick on the bottom
constexpr double kRestingSlack = 0.05;
// Abyssal plains are too deep to rest on.
constexpr double kNoGrindFloor = 8000;
constexpr double kCrushRate = 0.055;  // HP per second per metre beyond crush depth

// Self-noise: the plant's share, the hull's cubic flow noise and the array's drag.
constexpr double kPlantNoise = 120;
constexpr double kFlowNoise = 2.2;
constexpr double kPingNoise = 1.4;
constexpr double kTowNoise = 9;

double reactorModeNoise(int mode) {
  static constexpr double kFactor[] = {0.45, 1.0, 1.75};
  return kFactor[std::clamp(mode, 0, kMaxReactorMode)];
}

void hullHit(World& w, double amount, std::string msg) {
  const Entity& own = *w.Player;
  w.emit(EventType::HullHit, own.Pos, own.Depth, amount, Kind::Player, std::move(msg));
}

void applyOrders(World& w, const Input& in) {
  if (in.Ping) w.RequestPing();
  if (in.Cycle) w.CycleTarget();
  w.SelWeapon = std::clamp(in.Weapon, 0, kLastWeaponSlot);
  if (in.Fire) w.FireWeapon();
  if (in.ReactorDelta != 0) w.SetReactorMode(w.Player->ReactorMode + in.ReactorDelta);
  if (in.DeployDecoy) w.DeployDecoy();
  if (in.DeployMast) w.DeployMast();
  if (in.RetractMast) w.RetractMast();
  if (in.DeployArray) w.DeployArray();
  if (in.StowArray) w.StowArray();
}

void steer(World& w, const Input& in) {
  Entity& own = *w.Player;
  own.Speed = approach(own.Speed, w.reactorMaxSpeed() * in.Thrust, kSpeedRate * kTick);
  if (std::abs(own.Speed) < kStoppedBelow) own.Speed = 0;
  double authority = kStoppedTurnShare +
                     (1 - kStoppedTurnShare) * std::min(1.0, std::abs(own.Speed) / kSteerageWay);
  own.Heading = normAngle(own.Heading + in.Rudder * kTurnRate * authority * kTick);
  setCourse(own);
  Vec2 next = Shift(own.Pos, own.Vel.X * kTick, own.Vel.Y * kTick);
  own.Pos = Normalize(slideOnLand(w, own.Pos, next));
}

void dive(Entity& own, const Input& in) {
  own.VDepth = approach(own.VDepth, -kDiveSpeed * in.Elev, kDiveRate * kTick);
  own.Depth += own.VDepth * kTick;
  if (own.Depth < 0) {
    own.Depth = 0;
    own.VDepth = 0;
  }
}

void meetSeabed(World& w) {
  Entity& own = *w.Player;
  double floor = floorAt(w, own.Pos);
  if (own.Depth > floor && own.VDepth > kLethalSinkRate) {
    own.HP = 0;
    own.Depth = floor;
    own.VDepth = 0;
    hullHit(w, kLethalBlow, "HULL LOSS — GROUND");
    return;
  }
  bool below = own.Depth > floor;
  bool resting =
      own.Depth >= floor - kRestingSlack && own.VDepth >= -kRestingSlack && floor < kNoGrindFloor;
  if (!below && !resting) return;
  if (below) {
    own.Depth = floor;
    own.VDepth = std::min(own.VDepth, 0.0);
  }
  own.HP -= kGrindDamage;
  hullHit(w, kGrindDamage, "HULL GRIND — GROUND");
}

void crush(World& w) {
  Entity& own = *w.Player;
  if (own.Depth <= kCrushDepth) return;
  double damage = kCrushRate * (own.Depth - kCrushDepth) * kTick;
  own.HP -= damage;
  hullHit(w, damage, "HULL CRUSH — DIVE TOO DEEP");
}

}  // namespace

// Orders of the tick and the own boat's motion.
void World::updatePlayer(const Input& in) {
  applyOrders(*this, in);
  steer(*this, in);
  dive(*Player, in);
  meetSeabed(*this);
  crush(*this);
  Player->HP = std::max(Player->HP, 0.0);
}

double World::playerNoise() const {
  const Entity& own = *Player;
  double speed = std::abs(own.Speed);
  double noise =
      reactorModeNoise(own.ReactorMode) * (kPlantNoise + kFlowNoise * speed * speed * speed);
  if (pinging()) noise *= kPingNoise;
  if (ArrayTowed()) noise += kTowNoise * own.Speed * own.Speed * ArrayPayout;
  return noise;
}

}  // namespace sim
