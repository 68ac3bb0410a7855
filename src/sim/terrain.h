// The world's coastline: fine and coarse land rings on a global cell index.
#pragma once

namespace sim {

struct Terrain {};

// The one shared coastline, built on first use.
const Terrain* RealTerrain();

}  // namespace sim
