// The acoustic picture: what the own boat hears, how well, and how well the
// enemy hears it back through the drifting thermal layer.
#pragma once

#include <span>

#include "sim/world.h"

namespace sim {

// Track quality levels shared by every part that judges a contact.
inline constexpr double kTrackQuality = 0.05;    // listed, plotted and selectable above this
inline constexpr double kSolutionQuality = 0.4;  // firing quality above this
inline constexpr double kDropQuality = 0.04;     // forgotten at or below this
inline constexpr double kPingQuality = 0.92;     // an active ping lifts a track at least here

// Factor on the range between two depths: 0.55 when the layer lies well
// between them, else 1.
double thermoShadow(const World& w, double depthA, double depthB);

// Metres out to which own sonar hears the entity this tick.
double OurDetectRangeFor(const World& w, const Entity& e);
// Metres out to which a hostile surface ship hears the own boat this tick.
double enemyDetectRange(const World& w);

// Squared metres between two points. Ranging compares squares and takes a
// plain root: hypot's overflow guard is the costliest part of a range, and
// squared metres stay far from overflow anywhere on the globe.
inline double distSq(Vec2 a, Vec2 b) {
  Vec2 d = EastNorth(a, b);
  return d.X * d.X + d.Y * d.Y;
}

// The own boat's place and heading, taken once per update so that ranging
// many contacts costs one trigonometric pass per contact.
struct OwnFrame {
  Vec2 pos;
  double cosHeading = 1;
  double sinHeading = 0;
};
OwnFrame ownFrame(const World& w);
// Range from the own boat to the contact's believed position, and its bearing
// relative to the own heading, in (-pi, pi].
void refreshRangeBearing(const OwnFrame& own, Contact& c);

// Contacts held at track quality (own or, on the net, datalink), nearest
// first, refilled into the caller's list; the view lives there until its next use.
std::span<const Contact* const> ContactList(const World& w, std::vector<const Contact*>& list);

}  // namespace sim
