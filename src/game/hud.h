// Panels and bars shared by the HUD, the cards and the views, and the texts
// the heads-up panels are built from.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "game/format.h"
#include "platform/platform.h"
#include "sim/bases.h"
#include "sim/fire.h"
#include "sim/world.h"

namespace game {

// Panel fill with a one-pixel panel-edge outline.
void panel(platform::Image& dst, double x, double y, double w, double h);
// A bar well with an outline, filled from the left by fraction (clamped to [0, 1]).
void bar(platform::Image& dst, platform::Color c, double x, double y, double w, double h,
         double fraction);

// A text with its colour, as the panel lines are built.
struct hudLine {
  caption text;
  platform::Color col;
};

// The first n characters (not bytes) of a text.
std::string firstRunes(std::string_view text, std::size_t n);
// The first keep characters (not bytes) and "…" when the text has more than
// limit characters; else the text itself.
caption cutRunes(std::string_view text, std::size_t limit, std::size_t keep);
// Angle helpers: [0, 2π) and (−π, π].
double mod2pi(double a);
double normAng(double a);
// Compass bearing of b seen from a, degrees clockwise from north.
double bearingTo(sim::Vec2 a, sim::Vec2 b);

// Systems panel lines.
caption targetTrackLine(const sim::World& w, const sim::Contact& c);
std::string icbmTaskHint(const sim::World& w);
hudLine campaignQuotaLine(const sim::World& w);
std::string transitHomeLine(const sim::World& w, const sim::Leg& leg);
bool sweepAhead(const sim::World& w);
std::pair<caption, bool> campaignDuty(const sim::World& w);
std::string campaignMoorName(const sim::World& w);
caption stationText(std::string_view ladder, std::string_view alert, std::string_view duty);
// The designated contact, or nullptr when none is held.
const sim::Contact* selectedContact(const sim::World& w);
// The living base the strike slot is aimed at, or nullptr.
const sim::Base* aimedBase(const sim::World& w);

// Radio panel: the towed-array status line.
hudLine towedCaption(const sim::World& w);

// Fight strip texts.
std::string_view solutionWord(bool ready, std::string_view text);
std::string fightTarget(const sim::World& w);
std::string fightInbound(const sim::World& w);
// Depth charges alive within the warning radius: count and shortest fuse.
struct dcThreat {
  int n = 0;
  double fuse = 0;
};
dcThreat nearCharges(const sim::World& w);

// Helm: the route pilot's present orders, without changing the world.
sim::RouteOrder routePilotHelm(const sim::World& w);
bool pilotSteering(const sim::World& w);
int thrustNotch(double thrust);
int displayedThrottle(const sim::World& w, int shellThrottle);
sim::FireCheck displayedFireSolution(const sim::World& w);
std::string paceReadout(int paceIdx, const sim::World& w);
std::string patrolClock(double t);

}  // namespace game
