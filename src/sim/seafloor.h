// The sea floor the simulation sails over: the depth grid with a procedural
// relief that fades out around friendly anchorages, and the own boat's keel
// clearance check.
#pragma once

#include "sim/geo.h"

namespace sim {

struct World;

// The own boat's clearance above the floor and over the fan ahead of it.
struct BottomStatus {
  double Keel = 0;      // metres under the keel; 0 over land
  double MinAhead = 0;  // least clearance among the forward probes; 1e9 when none measured
  bool LandAhead = false;
  double AheadRel = 0;  // probe bearing of MinAhead, degrees relative, positive to starboard
  int Level = 0;        // 0 clear, 1 shoal water, 2 danger, 3 on the bottom

  bool ForwardShoal() const { return LandAhead || MinAhead < 30; }
  bool ForwardDanger() const { return LandAhead || MinAhead < 12; }
  bool KeelDanger() const { return Keel < 12; }
};

// Floor depth in metres: 0 on land, else the grid depth plus relief (without
// terrain, the bare grid depth).
double floorAt(const World& w, Vec2 pos);
bool IsLandAt(const World& w, Vec2 pos);
// Smooth value noise in [0, 1] on a unit lattice.
double vnoise(double x, double y);
// Five octaves of vnoise, in [0, 1].
double fbm(double x, double y);
// 0 within 700 m of a friendly harbour or tender, rising to 1 at 2200 m.
double anchorageFalloff(double lon, double lat);
// Relief in metres to lay over a grid depth d at the point.
double seafloorDetail(double lon, double lat, double d);
// The own boat's clearance and danger level; neutral without a player. The
// function shares the record's name, so callers write `auto s = BottomStatus(w)`
// and name the record itself as `struct BottomStatus`.
struct BottomStatus BottomStatus(const World& w);

}  // namespace sim
