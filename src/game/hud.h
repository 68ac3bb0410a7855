// The heads-up display: its own state, the painters of the frame, the helm
// readouts and the combat overlays; the panels and bars it shares with the
// cards and the views, and the texts its panels are built from.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/format.h"
#include "game/labels.h"
#include "game/screens.h"
#include "game/text.h"
#include "platform/platform.h"
#include "sim/bases.h"
#include "sim/fire.h"
#include "sim/pace.h"
#include "sim/route.h"
#include "sim/seafloor.h"
#include "sim/wcamera.h"
#include "sim/world.h"

namespace game {

// The frame round the view area: the top bar above the two side panels, the
// fight strip over the view between them, the key-hint bar along the bottom.
inline constexpr double kPanelY = 26, kPanelW = 244, kPanelH = 750, kRightPanelX = 1036;
inline constexpr double kKeyBarY = 776;

struct Game;
struct Feedback;
struct logLine;

// What the HUD keeps between frames: the scope's blips and when the sweep
// last lit each, the title layout, and the lists the world's queries refill
// for it. advance moves it once a mission update, before the painters read it;
// the painters read the shell's state through a const Game.
struct Hud {
  // The contacts the scope listed this frame, by ascending ID, and the time
  // (frames since boot, in seconds) the sweep last passed each of them.
  std::vector<int> scopeSeen;
  std::map<int, double> blipFlash;
  std::vector<TitleLine> titleLines = TitleLayout();
  // This frame's held contacts, nearest first, and own weapons in flight
  // (their groups in flightScratch.Groups).
  std::vector<const sim::Contact*> contactScratch;
  sim::FlightScratch flightScratch;
  // The update (Game::tick) an order to stream the towed array was last
  // refused at, -1 for none; whether the crush alarm was raised last frame.
  int towRefusedTick = -1;
  bool crushAlarmed = false;
  // The side panels' unchanging faces, drawn at their first frame.
  mutable std::optional<platform::Image> sonarFace, systemsFace;

  // A new mission or a resumed patrol forgets the blip flashes, the refusal and the alarm.
  void reset();
  // Refills this frame's contacts and weapons in flight and lights the blips
  // under the sweep.
  void advance(const Game& g, const sim::World& w);
  // After each mission step: notes an order to stream the array that the
  // step refused, and sounds the alarm on going into the red crush band
  // (again whenever it has run out while the boat stays there).
  void afterStep(const sim::World& w, const sim::Input& order, int tick, Feedback& feedback);
  // An array order was refused a moment ago: the towed row says why.
  bool towRefused(const Game& g) const;
  // The frame: sonar panel, systems panel, radio block, fight strip and key bar.
  void draw(platform::Image& dst, const Game& g, const sim::World& w) const;
  // The weapons-free or hold caption and the weapons in flight, over the chart.
  void drawWeaponsStatus(platform::Image& dst, const Game& g, const sim::World& w) const;
  // The title screen over the attract chart; the deploy line blinks.
  void drawTitle(platform::Image& dst, const Game& g) const;

 private:
  void drawTopBar(platform::Image& dst, const Game& g, const sim::World& w) const;
  void drawSonarPanel(platform::Image& dst, const Game& g, const sim::World& w) const;
  void drawScope(platform::Image& dst, const Game& g, const sim::World& w) const;
};

// A text the HUD sets over the chart, and where. The chart's labels keep
// clear of its box; one on a plate hides the land and symbols under it.
struct chartReadout {
  std::string text;
  platform::Color col;
  double x = 0, y = 0, scale = 1;
  bool plate = true;
};
// The box a readout holds over the chart: its line box and a margin, which
// its plate fills.
platform::Box readoutBox(const Text& t, const chartReadout& r);
// The readout on its plate, if it has one.
void drawReadout(platform::Image& dst, const Text& t, const chartReadout& r);
// The readouts over the chart and where they go, as their painters set them.
chartReadout zoomReadout(const Game& g);
std::vector<chartReadout> navReadouts(const Game& g, const sim::World& w);
std::array<chartReadout, 2> paceReadouts(const Game& g, const sim::World& w);
std::optional<chartReadout> cpaReadout(const Game& g, const sim::World& w);
std::optional<chartReadout> lockRangeReadout(const Game& g, const sim::World& w);
std::vector<chartReadout> weaponsStatusReadouts(const Game& g, const sim::World& w);
std::vector<chartReadout> dcThreatReadouts(const Game& g, const sim::World& w);
// The inbound torpedo's threat row: range, bearing and the answer to it.
std::string torpedoThreatText(const sim::World& w, const sim::Entity& torpedo);
// The target brackets, the weapons caption and the threat warnings are over
// the tactical chart while the patrol runs and no card is up.
bool combatReadoutsShown(const Game& g, const sim::World& w);
// Holds the box of every readout this frame sets over the chart on the
// chart's label board, before the chart places its own labels.
void holdChartReadouts(LabelBoard& board, const Game& g, const sim::World& w);

// ---- Painters without state of their own.

// The fight strip over the view: weapon, target, solution and posture; the
// neutral-in-path warning in place of the posture while a second press of
// the fire key is awaited.
void drawFightStrip(platform::Image& dst, const Text& text, const sim::World& w,
                    bool confirmAwaited);
// The key-hint bar, the alarm flash at the screen edges and the keel-clearance alarm.
void drawBottomBar(platform::Image& dst, const Game& g, const struct sim::BottomStatus& status);
// Brackets and a range ring round the designated contact on the tactical chart.
void drawTargetLock(platform::Image& dst, const Game& g, const sim::World& w);
// The selected weapon's reach on the chart: the wedge either side of the bow
// it fires within, out to its range; a circle for any bearing; nothing for the
// weapons without a range.
void drawLaunchArc(platform::Image& dst, const Game& g, const sim::World& w);
// Depth charges close aboard, the nearest heard torpedo and the nearest
// inbound strike, over the chart.
void drawDCThreat(platform::Image& dst, const Game& g, const sim::World& w);
// The engine telegraph with its notches and the view counter, top left and centre.
void drawThrottle(platform::Image& dst, const Game& g, const sim::World& w);
// The chart span, top right of the chart.
void drawZoom(platform::Image& dst, const Game& g);
// The route pilot's leg: number, bearing, distance and time to the pin; under
// it, the legs that cross shoals or land.
void drawNavReadout(platform::Image& dst, const Game& g, const sim::World& w);
// The patrol clock and the time compression, top right of the chart.
void drawPaceHUD(platform::Image& dst, const Game& g, const sim::World& w);
// The closest approach of the designated contact (tactical view only).
void drawCPA(platform::Image& dst, const Game& g, const sim::World& w);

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
// The scale a text is drawn at to fit the room, pixels: the wanted scale, or
// less for a text that would be wider.
double fittedScale(const Text& text, std::string_view s, double scale, double room);
// Angle helpers: [0, 2π) and (−π, π].
double mod2pi(double a);
double normAng(double a);
// Compass bearing of b seen from a, degrees clockwise from north.
double bearingTo(sim::Vec2 a, sim::Vec2 b);
// Bearings as the player reads them: true, "BRG 216T", from compass degrees;
// relative to the bow, "REL 103" clockwise, from a contact's bearing
// (radians, port positive).
std::string trueBearingText(double compassDeg);
std::string relBearingText(double bearing);

// Systems panel lines.
caption targetTrackLine(const sim::World& w, const sim::Contact& c);
std::string icbmTaskHint(const sim::World& w);
hudLine campaignQuotaLine(const sim::World& w);
std::string transitHomeLine(const sim::World& w, const sim::Leg& leg);
bool sweepAhead(const sim::World& w);
std::pair<caption, bool> campaignDuty(const sim::World& w);
std::string campaignMoorName(const sim::World& w);
// The station line whole, and as the panel shows it, cut to its room.
caption stationLine(std::string_view ladder, std::string_view alert, std::string_view duty);
caption stationText(std::string_view ladder, std::string_view alert, std::string_view duty);
// The designated contact, or nullptr when none is held.
const sim::Contact* selectedContact(const sim::World& w);
// The living base the strike slot is aimed at, or nullptr.
const sim::Base* aimedBase(const sim::World& w);

// What the route pilot's orders stand in for, where a readout would ask the
// player to steer: press P to take the helm.
inline constexpr std::string_view kPilotHint = "PILOT ON — P TAKES HELM";

// An event-log line as the panel's rows: its stamp and message wrapped at
// spaces to the panel's width, later rows indented under the message.
std::vector<std::string> logRows(const logLine& l);

// Radio panel: the towed-array status line. The speed the array needs shows
// only when an order to stream it was just refused.
hudLine towedCaption(const sim::World& w, bool speedRefused);

// How near the boat is to crush depth: clear; near from 90 % of it (amber);
// in danger from 97 % (red, with the alarm).
enum class CrushBand { Clear, Near, Danger };
CrushBand crushBand(double depth);
platform::Color crushColour(CrushBand band);
// The translucent band laid under a readout in that colour.
platform::Color crushBandFill(CrushBand band);

// The hull that holds the own boat best on its detection (nullptr when none,
// or when that hull is gone) and how well, 0 to 1.
std::pair<const sim::Entity*, double> strongestDetection(const sim::World& w);
// What the lock warning measures: "DETECTED BY CORVETTE — BREAK CONTACT".
std::string detectedByLine(const sim::Entity* holder);

// Fight strip texts.
std::string_view solutionWord(bool ready, std::string_view text);
std::string fightTarget(const sim::World& w);
std::string fightInbound(const sim::World& w);
// The strip's first line: the weapon, its target and the solution's word,
// the word left out when the target's text already says it.
caption fightHeadline(const sim::World& w, const sim::FireCheck& fc);
// Depth charges alive within the warning radius: count and shortest fuse.
struct dcThreat {
  int n = 0;
  double fuse = 0;
};
dcThreat nearCharges(const sim::World& w);
// "IN FLIGHT: " and each type's count and time to go, or SEARCHING; empty
// with nothing in flight.
std::string inFlightLine(std::span<const sim::OwnWeaponFlight> groups);

// Helm: the route pilot's present orders, without changing the world.
sim::RouteOrder routePilotHelm(const sim::World& w);
bool pilotSteering(const sim::World& w);
int thrustNotch(double thrust);
int displayedThrottle(const sim::World& w, int shellThrottle);
sim::FireCheck displayedFireSolution(const sim::World& w);
// "TIME 16x", or while something holds the selected pace back, the 1x it
// runs at, the pace that comes back when clear, the holder and its release.
std::string paceReadout(int paceIdx, const sim::World& w);
// The banner when a weapon or contact holds the pace where nothing did.
std::string paceDropBanner(const sim::World& w, const sim::PaceHolder& hold);
// Which legs of the route run over shoal water or land (the chart draws them
// red): the first and how many more; empty when none does.
std::string shoalLegsLine(const sim::World& w, const sim::RouteShoals& shoals);
std::string patrolClock(double t);

}  // namespace game
