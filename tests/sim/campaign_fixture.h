// A campaign world on the real map with the helpers its tests share: events
// picked out by type, hulls counted by side, and the boat placed by hand.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bases.h"
#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim::testing {

inline constexpr int kFrontIdx = 0, kWestpacIdx = 5, kLagonaIdx = 10;

inline Vec2 basePos(int idx) {
  return BaseTable()[idx].Pos;
}

// A flat world with its first wave called off: the boat alone at the berth
// and the wave's news drained, for fixtures that place their own hulls.
inline std::unique_ptr<World> waveless(std::int64_t seed) {
  auto w = New(seed);
  for (Entity* e : w->Entities) {
    if (e != w->Player) e->Alive = false;
  }
  w->Entities.resize(1);
  w->DrainEvents();
  return w;
}

inline std::unique_ptr<World> campaignWorld(std::int64_t seed = 7) {
  auto w = NewRealMap(seed);
  w->DrainEvents();
  return w;
}

// The messages of the drained events of that type, in order.
inline std::vector<std::string> messagesOf(const std::vector<Event>& events, EventType type) {
  std::vector<std::string> out;
  for (const Event& e : events) {
    if (e.Type == type) out.push_back(e.Msg);
  }
  return out;
}

inline std::vector<std::string> drained(World& w, EventType type) {
  return messagesOf(w.DrainEvents(), type);
}

// Live entities that match.
template <class Pred>
int liveCount(const World& w, Pred pred) {
  return static_cast<int>(
      std::ranges::count_if(w.Entities, [&](const Entity* e) { return e->Alive && pred(*e); }));
}

inline bool hostileMerchant(const Entity& e) {
  return e.Kind == Kind::Merchant && !e.Friendly && !sim::Neutral(e.Traffic);
}

inline bool hostileCorvette(const Entity& e) {
  return e.Kind == Kind::Corvette && !e.Friendly;
}

// Stops the boat at the point, the given metres off the bottom.
inline void lieAt(World& w, Vec2 p, double speed, double offBottom) {
  Entity& own = *w.Player;
  own.Pos = p;
  own.Speed = speed;
  own.VDepth = 0;
  own.Depth = floorAt(w, p) - offBottom;
}

// One tick of the clock and the campaign's own passes only.
inline void campaignTick(World& w) {
  w.SetClock(w.T + kTick);
  w.updateBases();
  w.updateCampaign();
  w.checkObjective();
}

}  // namespace sim::testing
