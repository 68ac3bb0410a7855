// The fleet datalink: how own-sonar and network tracks merge into the
// quality a contact is judged by, and the fix a networked weapon steers by.
#pragma once

#include <optional>

#include "sim/world.h"

namespace sim {

// The better of own and datalink quality while on the net, else own; 0 for
// no contact.
double EffQuality(const World& w, const Contact* c);
// Held at track quality by either source.
bool Visible(const World& w, const Contact* c);
// Held at track quality, and better by the net than by own sonar.
bool NetSourced(const World& w, const Contact* c);
// Not visible, but remembered from the net as a dead-reckoned estimate.
bool Blind(const World& w, const Contact* c);
// The remembered network quality of a blind track; 0 for a visible one.
double BlindQuality(const World& w, const Contact* c);

// The aim point for a weapon chasing the contact: the latest network report
// led along its velocity, else a fresh own-sonar fix. Updates the weapon's
// last known point, target velocity and fix time when found.
std::optional<Vec2> datalinkFix(const World& w, Entity& weapon, const Contact& c);

}  // namespace sim
