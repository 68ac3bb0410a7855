// An empty flat sea around a stopped own boat, hulls placed by hand at chosen
// ranges, and a tick that runs only the sensor updates, in the order the full
// step runs them, so the other forces' behaviour cannot move the fixture.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sim/world.h"

namespace sim::testing {

inline std::unique_ptr<World> emptySea() {
  auto w = New(1);
  for (Entity* e : w->Entities) {
    if (e != w->Player) e->Alive = false;
  }
  w->Entities.resize(1);
  w->Contacts.clear();
  w->Detect.clear();
  w->Player->Pos = {130, 15};
  w->Player->Depth = 60;
  w->DrainEvents();
  return w;
}

struct HullSpec {
  sim::Kind kind = Kind::Merchant;
  double noise = 950;
  double east = 0;  // metres from the own boat
  double north = 0;
  Vec2 vel;
  bool friendly = false;
  sim::Traffic traffic = sim::Traffic::None;
  double depth = 0;
};

inline Entity& addHull(World& w, const HullSpec& s) {
  Entity e;
  e.Kind = s.kind;
  e.Noise = s.noise;
  e.Pos = Shift(w.Player->Pos, s.east, s.north);
  e.Vel = s.vel;
  e.Friendly = s.friendly;
  e.Traffic = s.traffic;
  e.Depth = s.depth;
  return w.Add(e);
}

// One tick of the sensors; hulls sail on their velocities first.
inline void sensorTick(World& w) {
  w.SetClock(w.T + kTick);
  for (Entity* e : w.Entities) {
    if (e != w.Player && sim::IsHull(e->Kind))
      e->Pos = Shift(e->Pos, e->Vel.X * kTick, e->Vel.Y * kTick);
  }
  w.updateWater();
  w.updateSonar();
  w.updateOverwatch();
  w.updateNetwork();
}

inline void sensorTicks(World& w, int n) {
  for (int i = 0; i < n; ++i) sensorTick(w);
}

inline int seconds(double s) {
  return static_cast<int>(s * 60 + 0.5);
}

// Drained events of one type.
inline std::vector<Event> drained(World& w, EventType type) {
  std::vector<Event> out;
  for (Event& e : w.DrainEvents()) {
    if (e.Type == type) out.push_back(e);
  }
  return out;
}

inline const Contact* contactOf(const World& w, int id) {
  auto it = w.Contacts.find(id);
  return it == w.Contacts.end() ? nullptr : &it->second;
}

}  // namespace sim::testing
