#include "sim/world.h"

namespace sim {

// The fleet's situation line for the radio, or why it cannot be sent.
std::string World::Sitrep() {
  return {};
}

}  // namespace sim
