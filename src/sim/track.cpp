/*
 * Lays a crumb at the boat's first position, then one after every 2000 m run, none while moored at
 * base.
 */
#include "sim/track.h"

#include <cmath>

#include "sim/world.h"

namespace sim {

void World::NoteTrack() {
  if (Player == nullptr) return;
  const Entity& own = *Player;
  if (Track.empty()) {
    Track.push_back(own.Pos);
    return;
  }
  if (AtBase && std::abs(own.Speed) < kMooredSpeed) return;
  if (Dist(Track.back(), own.Pos) < kTrackSpacing) return;
  Track.push_back(own.Pos);
}

}  // namespace sim
