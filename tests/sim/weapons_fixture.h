// Weapons on an emptied flat sea: hulls and their contacts placed by hand, and
// a tick that moves the hulls on their velocities and runs only the weapon
// pass, so that no other force moves the fixture.
#pragma once

#include "sensor_fixture.h"
#include "sim/weapons.h"

namespace sim::testing {

// A hull with the own side's firm picture of it, as sonar would hold it.
inline Contact& holdContact(World& w, const Entity& e, double quality = 0.9) {
  Contact& c = w.Contacts[e.ID];
  c.ID = e.ID;
  c.Kind = e.Kind;
  c.Pos = e.Pos;
  c.Vel = e.Vel;
  c.Friendly = e.Friendly;
  c.Traffic = e.Traffic;
  c.Quality = quality;
  c.LastFix = w.T;
  Vec2 d = EastNorth(w.Player->Pos, e.Pos);
  c.Range = d.Len();
  c.Bearing = normAngle(std::atan2(d.Y, d.X) - w.Player->Heading);
  return c;
}

inline void weaponTick(World& w) {
  w.SetClock(w.T + kTick);
  for (Entity* e : w.Entities) {
    if (e->Alive && sim::IsHull(e->Kind))
      e->Pos = Shift(e->Pos, e->Vel.X * kTick, e->Vel.Y * kTick);
  }
  w.updateWeapons();
}

inline void weaponTicks(World& w, int n) {
  for (int i = 0; i < n; ++i) weaponTick(w);
}

// A weapon placed by hand, already flying.
inline Entity& addWeapon(World& w, Kind kind, double east, double north, double heading,
                         double speed, double fuel) {
  Entity e;
  e.Kind = kind;
  e.Pos = Shift(w.Player->Pos, east, north);
  e.Heading = heading;
  e.Speed = speed;
  e.Fuel = fuel;
  setCourse(e);
  return w.Add(e);
}

inline int countOf(const std::vector<Event>& events, EventType type) {
  int n = 0;
  for (const Event& e : events) n += e.Type == type;
  return n;
}

}  // namespace sim::testing
