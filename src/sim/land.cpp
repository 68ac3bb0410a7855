#include "sim/land.h"

#include "sim/terrain.h"
#include "sim/world.h"

namespace sim {

namespace {

// A hull keeps at least this much water between itself and the coast.
constexpr double kShoreClearance = 26;
// Inside this range of the coast the clutter starts to mask the boat.
constexpr double kLittoralRange = 900;
constexpr double kLittoralFloor = 0.55;

bool clearOfCoast(const World& w, Vec2 p) {
  return !CoastWithin(w.Terrain, p.X, p.Y, kShoreClearance);
}

}  // namespace

Vec2 slideOnLand(const World& w, Vec2 oldPos, Vec2 newPos) {
  if (!w.Terrain || clearOfCoast(w, newPos)) return newPos;
  if (const Vec2 lonOnly{newPos.X, oldPos.Y}; clearOfCoast(w, lonOnly)) return lonOnly;
  if (const Vec2 latOnly{oldPos.X, newPos.Y}; clearOfCoast(w, latOnly)) return latOnly;
  return oldPos;
}

double littoralMask(const World& w) {
  if (!w.Terrain || !w.Player) return 1;
  const double d = LandDist(w.Terrain, w.Player->Pos.X, w.Player->Pos.Y);
  if (d >= kLittoralRange) return 1;
  return kLittoralFloor + (1 - kLittoralFloor) * d / kLittoralRange;
}

}  // namespace sim
