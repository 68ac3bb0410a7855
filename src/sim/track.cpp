#include "sim/world.h"

namespace sim {

// The own boat's breadcrumb trail.
void World::NoteTrack() {}

}  // namespace sim
