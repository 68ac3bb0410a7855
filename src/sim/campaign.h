// The campaign of legs across the western Pacific: the per-tick driver, the
// peace, tension and war ladder, the quota and the end of the patrol; and the
// waves of a world without a campaign.
#pragma once

#include <string>
#include <string_view>

namespace sim {

struct World;
struct Entity;
struct Leg;

inline constexpr std::string_view kFirstHome = "TENDER FRONT";

// Name of the base nearest the point, destroyed or not (ties go to the
// earlier row); "ROADSTEAD" when the table is empty.
std::string_view baseNameNear(double lon, double lat);

// The line announcing a transit to the leg's home tender, with the next
// fighting leg when the table has one after it.
std::string transitBrief(const Leg& leg);

// The campaign ticks of the first leg, of the later legs and of a transit.
void updateCampaignLeg0(World& w);
void updateCampaignLater(World& w);
void updateTransitLeg(World& w, const Leg& leg);
// The ladder, then the alert from the share of the quota q sunk (s).
void tickTheater(World& w, int quota, int sunk);
// Peace, tension and war on the clock since the first departure.
void advanceLadder(World& w);
// A live enemy ship, torpedo, drone or strike: what the campaign's end waits for.
bool enemyUnit(const Entity* e);
// No enemy base stands and no enemy ship, torpedo, drone or strike is left.
bool enemyCleared(World& w);
// A wave on the real map: m merchants and c escorts entering the lane.
void spawnWaveMap(World& w, int merchants, int corvettes);

}  // namespace sim
