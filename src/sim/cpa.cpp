/*
 * Finds when and where two straight, constant-velocity tracks pass closest, from their relative
 * motion.
 */
#include "sim/cpa.h"

namespace sim {

CPA SolveCPA(Vec2 ownPos, Vec2 ownVel, Vec2 tgtPos, Vec2 tgtVel) {
  Vec2 d = EastNorth(ownPos, tgtPos);
  Vec2 r = tgtVel.Sub(ownVel);
  double s = r.X * r.X + r.Y * r.Y;
  // Near-equal velocities leave the range constant, so the answer is now.
  if (s < 1e-6) return {tgtPos, std::hypot(d.X, d.Y), 0};
  double t = -(r.X * d.X + r.Y * d.Y) / s;
  Vec2 tgtAt = Shift(tgtPos, tgtVel.X * t, tgtVel.Y * t);
  Vec2 ownAt = Shift(ownPos, ownVel.X * t, ownVel.Y * t);
  return {tgtAt, Dist(ownAt, tgtAt), t};
}

}  // namespace sim
