// When and where ships put to sea during a campaign: enemy convoys and their
// escorts, blue merchants and their friendly screen, hunter-killers, and the
// shuttles they all run.
#pragma once

#include <optional>
#include <string_view>

#include "sim/world.h"

namespace sim {

// A 155 m merchant of 40 hull points at the point, under way at 7 m/s: an
// enemy convoy ship, or a blue merchant of the own side. Not yet added.
Entity newMerchant(Vec2 pos, bool blue);

// Where the convoys of the active leg fight.
Vec2 fightLane(const World& w);

// The side of a lane away from the boat: the entry point ships come in at,
// and the two ends of the run they shuttle along the lane's meridian.
struct LaneEntry {
  Vec2 Entry;
  Vec2 Far;   // the end on the entry side
  Vec2 Home;  // the end across the lane
};
LaneEntry patrolEntry(const World& w, Vec2 lane);

// The enemy base the active leg's ships sail from (-1 when the table lacks
// it) and the point announced when that base is gone.
struct Staging {
  int Base = -1;
  Vec2 Point;
};
Staging enemyStaging(const World& w);

// The name enemy sailings are announced under; none when no enemy base
// stands and so no enemy ship can sail.
struct Pier {
  std::string_view Name;
  Vec2 Pos;
};
std::optional<Pier> warPier(World& w);

// p, or the fallback when p lies ashore on a world with terrain.
Vec2 waterOrBase(const World& w, Vec2 p, Vec2 fallback);

// The three decisions, each due when its timer falls; each sets its timer.
void scheduleEnemyConvoy(World& w);
void scheduleBlueRun(World& w);
void scheduleHunterKiller(World& w);

// Four enemy merchants and up to two escorts entering the fight lane.
void launchEnemyConvoy(World& w);
// One blue merchant waiting at a friendly tender to shuttle.
void launchBlueCycle(World& w);
// The first two enemy merchants, sailed when tension begins.
void spawnTensionPair(World& w);
// Puts a merchant on a shuttle, outbound to the far end.
void sailIn(Entity& ship, Vec2 far, Vec2 home);

// Tops the friendly screen up to two corvettes guarding the blue merchants.
void ensureFriendlyScreen(World& w);
// Whether the tender that supports the friendly screen still stands.
bool screenTenderAlive(World& w);
// Advances every shuttling ship through its outbound, wait, inbound, wait.
void updateCycles(World& w);

// Live blue merchants on a shuttle.
int countBlueCycling(const World& w);

}  // namespace sim
