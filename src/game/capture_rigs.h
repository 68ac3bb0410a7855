// Capture riggers: staged weapon scenes and shots for screenshots.
#pragma once

#include "game/capture.h"
#include "sim/world.h"

namespace game {

struct Game;

// The nearest ship contact held above track quality within the range of the
// own boat (metres); nullptr when there is none.
const sim::Contact* rigContact(sim::World& w, double maxRange);
// An own weapon of the slot is alive.
bool slotInFlight(const sim::World& w, int slot);
// Designates, faces and fires the slot (0..4) until a weapon of it is away,
// or prints why it never went.
void rigWeaponShot(Game& g, sim::World& w, int slot);
// Puts the mast up and lets the datalink settle for a second.
void raiseMastAndSettle(Game& g, sim::World& w);
// Fires the slot at the nearest hostile ship the datalink reports.
void rigNetworkShot(Game& g, sim::World& w, int slot);
// Moves the own boat, as it lies, to the first water point of the Calamian
// islands and northern Palawan (north to south, west to east, every 0.004
// degrees) within coastM metres of a coast where fits holds; false, and the
// boat where it was, without terrain or such a point.
bool moveBoatByTheCoast(sim::World& w, double coastM, bool (*fits)(const sim::World&));
// Every alive ship held as a firm, fresh contact at its true position.
void seedSurfacePicture(sim::World& w);
// The stopped boat with a designated hostile merchant ahead and two depth
// charges sinking astern: in open water, or by a coast that shows on the chart
// (in open water still where no such place is found).
void stageScene(sim::World& w, bool byTheCoast = false);

// The staged mission of the stage flag.
void stageMission(Game& g, const CaptureFlags& flags);
// The threat flag's additions to it: the charges gone, a cruise liner across
// the line to the target, an enemy torpedo running in and the
// fire key pressed once, so the torpedo's warning and the fire key's
// confirmation show.
void stageThreats(Game& g, sim::World& w);
// The network, nuclear and ballistic shots of the oth, tactnuke and icbm flags.
void rigStrikeShots(Game& g, const CaptureFlags& flags);
// The periscope scene of the periscope flags: the glass raised on a convoy.
void rigPeriscopeShot(Game& g, const CaptureFlags& flags);
// Ticks of the world under one unchanging order, each drained as a
// fast-forward, so only the last seconds' effects are alight when play starts.
void fastForward(Game& g, sim::World& w, std::int64_t ticks, const sim::Input& in);
// Soaks up the datalink's picture with the mast up, then dives with it down
// so the tracks run on dead reckoning.
void rigPredictShot(Game& g, sim::World& w);

}  // namespace game
