// Strategic strikes: the ballistic missile's tasking and aim point.
#include <string>

#include "sim/world.h"

namespace sim {

void World::PlayerAimICBM(std::string_view name, double x, double y) {
  ICBMAimSet = true;
  ICBMAim = {x, y};
  ICBMAimName = name;
  std::string msg = name.empty() ? "SLBM AIM — AREA" : "SLBM AIM — " + std::string(name);
  emit("tasking", {x, y}, 0, 0, Kind::ICBM, std::move(msg));
}

}  // namespace sim
