// Campaign helpers that other parts of the game ask about.
#pragma once

#include <string_view>

namespace sim {

// Name of the base nearest the point, destroyed or not (ties go to the
// earlier row); "ROADSTEAD" when the table is empty.
std::string_view baseNameNear(double lon, double lat);

}  // namespace sim
