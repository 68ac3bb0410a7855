#include <algorithm>
#include <cmath>

#include "sim/route.h"
#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim {

namespace {

// A pin counts as reached inside 62 m whatever its bearing, and inside 800 m
// once it has fallen abeam, so an overshooting boat does not turn back for it.
constexpr double kPinReachedM = 62;
constexpr double kPinPassedM = 800;
constexpr double kPilotGain = 2.2;  // rudder per radian of heading error
// The planner samples a leg every 400 m for land and for water under 50 m.
constexpr double kLegSampleM = 400;
constexpr double kShallowM = 50;

bool testable(const World& w, Vec2 from, Vec2 to) {
  return w.Terrain != nullptr && IsFinite(from) && IsFinite(to);
}

// A leg is tested at points 0..last, at fractions i/last of the way, both ends included.
int lastSample(Vec2 from, Vec2 to) {
  return std::max(1, static_cast<int>(std::ceil(Dist(from, to) / kLegSampleM)));
}

bool shoalSample(const World& w, Vec2 from, Vec2 to, int i, int last) {
  Vec2 p = Approach(from, to, static_cast<double>(i) / last);
  return floorAt(w, p) < kShallowM;  // land reads as a floor of 0
}

}  // namespace

bool World::routePinDone(const Entity& e, Vec2 pin) const {
  double d = Dist(e.Pos, pin);
  if (d >= kPinPassedM) return false;
  if (d < kPinReachedM) return true;
  return std::abs(normAngle(Aim(e.Pos, pin) - e.Heading)) >= kPi / 2;
}

// Rudder and thrust that carry the boat along its planned waypoints; past the
// last pin there is nothing to steer for.
RouteLook World::routeLookAhead() const {
  if (!RouteOn || Route.empty()) return {};
  int leg = std::max(RouteLeg, 0);
  int pins = static_cast<int>(Route.size());
  if (leg < pins && routePinDone(*Player, Route[leg])) ++leg;
  while (leg < pins && !IsFinite(Route[leg])) ++leg;  // never steer for no place
  if (leg >= pins) return {.Engaged = true, .Leg = leg};
  double error = normAngle(Aim(Player->Pos, Route[leg]) - Player->Heading);
  return {.Engaged = true,
          .Leg = leg,
          .Order = {.Rudder = clamp(kPilotGain * error, -1, 1), .Thrust = 1}};
}

RouteOrder World::routeSteer() {
  RouteLook look = routeLookAhead();
  if (!look.Engaged) {
    RouteOn = false;
    return {};
  }
  RouteLeg = look.Leg;
  if (RouteLeg >= static_cast<int>(Route.size())) {
    RouteOn = false;
    RouteAllStop = true;
  }
  return look.Order;
}

void World::ApplyRoutePilot(Input& in) {
  if (!RouteOn) return;
  RouteOrder order = routeSteer();
  in.Rudder = order.Rudder;
  in.Thrust = order.Thrust;
}

double World::FlankMPS() const {
  return reactorMaxSpeed();
}

bool World::LegShallow(Vec2 from, Vec2 to) const {
  if (!testable(*this, from, to)) return false;
  int last = lastSample(from, to);
  for (int i = 0; i <= last; ++i)
    if (shoalSample(*this, from, to, i, last)) return true;
  return false;
}

RouteShoals::legTest RouteShoals::legTest::start(const World& w, Vec2 from, Vec2 to) {
  return {.from = from, .to = to, .last = testable(w, from, to) ? lastSample(from, to) : -1};
}

int RouteShoals::legTest::advance(const World& w, int budget) {
  int used = 0;
  for (; !done() && used < budget; ++used) found = shoalSample(w, from, to, next++, last);
  if (done()) answer = found, answered = true;
  return used;
}

int RouteShoals::refresh(const World& w, int budget) {
  follow(w);
  int used = 0;
  for (legTest& leg : legs_) {
    if (used >= budget) break;
    used += leg.advance(w, budget - used);
  }
  return used;
}

bool RouteShoals::shallow(int leg, Vec2 from, Vec2 to) const {
  if (leg < 0 || leg >= static_cast<int>(legs_.size())) return false;
  const legTest& t = legs_[leg];
  bool same = leg == 0 ? Dist(boat_, from) < kLegSampleM : t.from == from;
  return same && t.to == to && (t.found || (t.answered && t.answer));
}

bool RouteShoals::settled() const {
  return std::ranges::all_of(legs_, &legTest::done);
}

void RouteShoals::follow(const World& w) {
  if (w.Player == nullptr || w.Route.empty()) {
    legs_.clear();
    return;
  }
  const std::vector<Vec2>& pins = w.Route;
  const std::size_t n = pins.size(), had = legs_.size();
  auto kept = [&](std::size_t old, std::size_t j) {
    return legs_[old].from == pins[j - 1] && legs_[old].to == pins[j];
  };
  std::size_t head = 1, tail = 0;  // legs kept in place, and kept at the end
  while (head < std::min(had, n) && kept(head, head)) ++head;
  if (head < n || had != n) {
    while (head + tail < std::min(had, n) && kept(had - 1 - tail, n - 1 - tail)) ++tail;
    spare_.clear();
    spare_.push_back(had > 0 ? legs_[0] : legTest::start(w, w.Player->Pos, pins[0]));
    for (std::size_t j = 1; j < head; ++j) spare_.push_back(legs_[j]);
    for (std::size_t j = head; j < n - tail; ++j)
      spare_.push_back(legTest::start(w, pins[j - 1], pins[j]));
    for (std::size_t k = tail; k > 0; --k) spare_.push_back(legs_[had - k]);
    std::swap(legs_, spare_);
  }
  followBoat(w);
}

void RouteShoals::followBoat(const World& w) {
  const Vec2 boat = w.Player->Pos, pin = w.Route[0];
  // Sailing never carries the boat a sample step in one frame, even at the
  // fastest time compression; a step further, it was put there.
  const bool moved = Dist(boat_, boat) >= kLegSampleM;
  boat_ = boat;
  legTest& leg = legs_[0];
  if (!(leg.to == pin) || moved) {
    leg = legTest::start(w, boat, pin);
  } else if (leg.done() && Dist(leg.from, boat) >= kLegSampleM) {
    legTest again = legTest::start(w, boat, pin);
    again.answer = leg.answer, again.answered = leg.answered;
    leg = again;
  }
}

}  // namespace sim
