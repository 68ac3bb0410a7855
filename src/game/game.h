// The game shell: one Game object for the life of the process. It turns the
// keyboard and mouse into orders, steps the worlds and draws every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "game/capture.h"
#include "game/chart.h"
#include "game/flir.h"
#include "game/routeview.h"
#include "game/screens.h"
#include "game/text.h"
#include "game/view.h"
#include "game/view_periscope.h"
#include "game/view_weapcam.h"
#include "platform/platform.h"
#include "sim/seafloor.h"
#include "sim/wcamera.h"
#include "sim/world.h"

namespace game {

enum modeT : int { modeTitle = 0, modeMission = 1 };

inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 800;
inline constexpr double kDefaultSpan = 3400;  // chart width in metres at start
inline constexpr std::int64_t kAttractSeed = 99;

// One line of the on-screen event log.
struct logLine {
  std::string t;  // "mm:ss" of world time
  std::string s;
  platform::Color c;
};

enum fxKind : int { fxBurst = 0, fxRing = 1 };

// One transient chart effect.
struct fx {
  fxKind k = fxBurst;
  double x = 0, y = 0;  // longitude, latitude of its centre
  double age = 0, dur = 0;
  double r0 = 0, r1 = 0;  // start and end radius, screen pixels
  platform::Color col;
};

// A sink for the "[brinewolf] " diagnostic trace; empty when tracing is off.
using Tracer = std::function<void(std::string_view)>;

struct Game {
  modeT mode = modeTitle;
  std::unique_ptr<sim::World> world;
  std::unique_ptr<sim::World> attract;
  std::int64_t seedOff = 0;
  int tick = 0;
  std::optional<platform::Image> scene;
  int throttle = 0;
  double viewSpan = kDefaultSpan;
  int viewMode = kViewTactical;
  sim::Vec2 routeC;
  double routeSpan = 0;
  bool routePress = false;
  bool routeDragging = false;
  int routeSel = -1;
  int routeGrab = -1;
  int paceIdx = 0;
  bool logOpen = false;
  Text text;
  std::vector<game::fx> fx;
  std::vector<logLine> log;
  double shake = 0;
  std::string banner;
  double banAgo = 0;
  double alarm = 0;
  double alarmBeep = 0;
  std::map<int, double> blipFlash;
  bool paused = false;
  bool help = false;
  double sonarPing = 0;
  std::unique_ptr<platform::Audio> ctx;
  bool muted = false;
  // Sounds, synthesized at start-up, with a pool of voices each; the drains'
  // reused copy of a world's event queue.
  pcmBuffer sndPing, sndFire, sndBlast, sndNuke, sndAlarm, sndAlarmHi;
  voicePool poolPing, poolFire, poolBlast, poolNuke, poolAlarm, poolAlarmHi;
  std::vector<sim::Event> drained;
  std::multimap<int, std::string> dumpTicks;  // screenshots still to take, by tick
  std::vector<const sim::Entity*> drawEnts;   // the chart's sorted copy of the entities
  // The lists the world's queries refill for the HUD.
  std::vector<const sim::Contact*> contactScratch;
  sim::FlightScratch flightScratch;
  game::cam cam;  // the last mission-chart camera
  // Set by the chart painter when it draws an overwatch ring, node marker or
  // dot; cleared at the start of every chart frame.
  bool owRing = false, owMarker = false, owDot = false;
  // The chart's sea, grid or graticule and land, redrawn only when the camera moves.
  std::optional<platform::Image> backdrop;
  backdropKey backdropFor;
  polySet landPolys;         // the land painter's reusable screen polygons
  platform::Path coastPath;  // and its coastline stroke

  // Passive sonar: waterfall, rows of levels and pixels, this frame's contacts.
  std::optional<waterfall> sonarWF;
  std::vector<float> sonarLevels;
  std::vector<std::uint8_t> sonarRow;
  std::vector<plotted> sonarPlotted;
  // RF / SIGINT: waterfall, colour rows, pixel row, emitters heard, marked lines.
  std::optional<waterfall> rfWF;
  std::vector<float> rfR, rfG, rfB;
  std::vector<std::uint8_t> rfRow;
  std::vector<const sim::Entity*> rfHeard;
  std::vector<rfTrack> rfTracks;
  // C-scope and A-scope: phosphor picture, sweep angle, range cursor, range bins.
  std::optional<platform::Image> cscBuf;
  double cscSweep = 0;
  double asCursor = 0;
  std::vector<float> asLevels;
  // LOFAR: waterfall, column of levels and pixels, marked lines.
  std::optional<waterfall> lofarWF;
  std::vector<float> lofarLevels;
  std::vector<std::uint8_t> lofarCol;
  std::vector<trackT> lofarTracks;
  // Bottom scan: sounder history, relief image, smoothed readings, scan grid.
  std::vector<double> botTrack;
  std::optional<platform::Image> botRelief;
  int botReliefW = 0, botReliefH = 0;
  double botAltSm = 0, botRangeSm = 0, botFloorMin = 0;
  std::vector<double> botRanges, botGrid, botPoly;

  // HUD and screens: the scope's listed contacts this frame, its sweep wedge
  // and the title layout, kept between frames.
  std::vector<int> scopeSeen;
  std::vector<double> scopeWedge;
  std::vector<TitleLine> titleLines;

  // Route planner: the press point (or last pan step) and this frame's chart labels.
  int routePressX = 0, routePressY = 0;
  std::vector<labelBox> chartLabels;
  PeriscopeView periscope;
  WeaponCamView weaponCam;
  ThermalImager imager;  // the periscope's and the weapon camera's

  Tracer tracer;
  // Set when the captures are done: the process ends with this status.
  std::optional<int> exitStatus;
  // This frame's keyboard and mouse.
  platform::InputState in;

  // One frame of input and simulation; Quit ends the loop regularly.
  platform::UpdateResult Update(const platform::InputState& input);
  // One frame of drawing into the screen image.
  void Draw(platform::Image& screen);
  // The logical screen, whatever the window's size: SDL scales it to fit.
  static std::pair<int, int> Layout(int /*outsideWidth*/, int /*outsideHeight*/) {
    return {kScreenW, kScreenH};
  }

  // Stages the scene the capture flags ask for, after boot.
  void stage(const CaptureFlags& flags);
  void newMission(std::int64_t seed);
  void toTitle();
  void cycleView(int d);
  void decayTimers();
  // Chart effects run one tick of their lives; fast-forwards age them as they go.
  void ageEffects();
  void drain(sim::World& w);
  // drain for a tick no frame shows: its chart effects age with it.
  void fastForwardDrain(sim::World& w);
  // Ticks of the world under one unchanging order, each drained so.
  void fastForward(sim::World& w, std::int64_t ticks, const sim::Input& in);
  void drainAttract();
  void pushLog(const sim::World* w, std::string_view text, platform::Color c);
  void trace(std::string_view text) const;
  // Feedback: sound, the alarm, the chart effects, the cruise-log card and the banner.
  void initAudio();
  voicePool makePool(const pcmBuffer& buffer);
  // Plays the sound of this very buffer, unless muted or without audio.
  void sfx(const pcmBuffer& buffer);
  // Each sound's pool with its buffer: ping, fire, blast, nuke, low and high alarm.
  std::array<std::pair<voicePool*, const pcmBuffer*>, 6> soundBanks();
  // The alarm runs for at least level seconds and beeps at the next update.
  void raiseAlarm(double level);
  void setBanner(std::string_view text);
  // The chart's bursts and rings, painted after the entities.
  void drawEffects(platform::Image& dst, const game::cam& c) const;
  // The cruise-log card, while it is open.
  void drawLog(platform::Image& dst) const;
  void drawBanner(platform::Image& dst) const;

  // The chart camera: the mission chart of views 0 and 4 (with shake) or the
  // title's full-screen chart.
  game::cam camera(const sim::World& w, bool mission);
  // The whole chart: sea, grid or graticule, land, entities and overlays.
  void drawWorld(platform::Image& dst, const sim::World& w, bool mission);
  void drawBackdrop(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawLand(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawGraticule(platform::Image& dst, const game::cam& c, double hw, double hh);
  void drawScaleBar(platform::Image& dst, const game::cam& c);
  // The closest-approach readout of the designated target (view 0).
  void drawCPA(platform::Image& dst, const sim::World& w);
  // Aims the ballistic missile at the base under the click, else at the point.
  void aimSLBM(sim::World& w, double lon, double lat, double radius);
  // Instrument views: the dispatch, each view, the own track and the resets.
  void drawInstrument(platform::Image& dst, const sim::World& w);
  void drawSonar(platform::Image& dst, const sim::World& w);
  void drawSonar3D(platform::Image& dst, const sim::World& w);
  void drawRF(platform::Image& dst, const sim::World& w);
  void drawCScope(platform::Image& dst, const sim::World& w);
  void drawAScope(platform::Image& dst, const sim::World& w);
  void drawLOFAR(platform::Image& dst, const sim::World& w);
  void drawBottom(platform::Image& dst, const sim::World& w);
  void drawDownTrack(platform::Image& dst, double x, double y, double w, double h, double scale);
  void drawTrack(platform::Image& dst, const sim::World& w, const game::cam& c);
  // The world runs and no pause, help or log card holds the displays still.
  bool viewsAdvance(const sim::World& w) const;
  // A new mission clears the sonar and RF waterfalls; a resumed patrol all three.
  void resetMissionWaterfalls();
  void resetWaterfalls();
  // Route planner: its chart camera, hit test, edits, and the marks of both charts.
  game::cam routeCamera(const sim::World& w) const;
  int waypointAt(const sim::World& w, double x, double y) const;
  bool insertRouteLeg(sim::World& w, double x, double y);
  void appendRoutePoint(sim::World& w, double x, double y);
  void deleteSelectedWaypoint(sim::World& w);
  // False, with the banner saying why, once the route holds all the pins it may.
  bool routeHasRoom(const sim::World& w);
  void dragRoute(sim::World& w, double x, double y);
  void drawChartLabel(platform::Image& dst, std::string_view text, platform::Color col, double x,
                      double y, double scale, const labelBox& bounds);
  void drawICBMAim(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawBaseMarks(platform::Image& dst, const sim::World& w, const game::cam& c,
                     const labelBox& bounds);
  void drawRouteLegs(platform::Image& dst, const sim::World& w, const game::cam& c,
                     const labelBox& bounds);
  void drawLegLabel(platform::Image& dst, const sim::World& w, const game::cam& c, sim::Vec2 from,
                    sim::Vec2 to, platform::Color col, const labelBox& bounds);
  void drawPilotButton(platform::Image& dst, const sim::World& w);
  void drawChartMarks(platform::Image& dst, const sim::World& w, const game::cam& c);
  // HUD: the frame and its panels, the helm readouts, the combat overlays and the screens.
  void drawMission(platform::Image& dst, const sim::World& w);
  void drawHUD(platform::Image& dst, const sim::World& w);
  void drawSystemsPanel(platform::Image& dst, const sim::World& w,
                        const struct sim::BottomStatus& status);
  void drawWeaponRows(platform::Image& dst, const sim::World& w);
  void drawTargetBlock(platform::Image& dst, const sim::World& w);
  void drawStrikeBlock(platform::Image& dst, const sim::World& w);
  void drawCampaignLines(platform::Image& dst, const sim::World& w);
  void drawRadioPanel(platform::Image& dst, const sim::World& w);
  void drawSonarPanel(platform::Image& dst, const sim::World& w);
  void drawScope(platform::Image& dst, const sim::World& w);
  void drawThrottle(platform::Image& dst, const sim::World& w);
  void drawZoom(platform::Image& dst);
  void drawNavReadout(platform::Image& dst, const sim::World& w);
  void drawPaceHUD(platform::Image& dst, const sim::World& w);
  void drawFightStrip(platform::Image& dst, const sim::World& w);
  void drawTargetLock(platform::Image& dst, const sim::World& w);
  void drawWeaponsStatus(platform::Image& dst, const sim::World& w);
  void drawDCThreat(platform::Image& dst, const sim::World& w);
  void drawBottomBar(platform::Image& dst, const struct sim::BottomStatus& status);
  void drawBottomAlarm(platform::Image& dst, const struct sim::BottomStatus& status);
  void drawTitle(platform::Image& dst);
  void drawHelp(platform::Image& dst);
  void drawPaused(platform::Image& dst);
  void drawEndOverlay(platform::Image& dst, bool victory, const sim::World* w);

 private:
  void updateMission();
  void stepMission();
  void runCompressedSteps();
  // The route pilot's one-shot all stop, passed to the telegraph.
  void takeRouteAllStop(sim::World& w);
  void handleZoom();
  void handleCards();
  sim::Input helmInput();
  void bumpThrottle(int d);
  double heldElev() const;
  void savePatrol();
  void loadPatrol();
  // Follows the hooked weapon; back to the chart once the camera lets go.
  void updateWeaponCam();
  void designateClick(sim::World& w);
  void drawGrid(platform::Image& dst, const game::cam& c, double hw, double hh);
  void drawEntities(const chartFrame& f);
  void sortByLayer(const sim::World& w);
  // Appends the ring's coastline edges to coastPath, whose first `used` contours are taken.
  void strokeCoast(const sim::Ring& ring, const game::cam& c, const screenBox& box,
                   std::size_t& used);
  void updateRoute(sim::World& w);
  void clearRouteGesture();
  void frameRoute(sim::World& w);
  void navKeys(sim::World& w);
  void playAlarm(bool urgent);
  void prerollMission(const CaptureFlags& flags);
  void applyHelmFlags(const CaptureFlags& flags);
  void stageBoat(const CaptureFlags& flags, sim::World& w);
  void streamArray(sim::World& w);
  void rigPeriscopeShot(const CaptureFlags& flags);
  void designateInGlass(sim::World& w, double fov);
  void captureScreenshots();
};

// The game as the command line asks for it: fonts, sound, the attract world
// and any staged capture scene.
std::unique_ptr<Game> bootGame(const CaptureFlags& flags, Tracer tracer);

// The telegraph order for a notch -5..5.
std::string throttleOrder(int notch);
// The HUD caption of a view; "TACTICAL" for anything unknown.
std::string_view viewName(int view);
// +1 while the up arrow is held, -1 for down, 0 for neither or both.
double keyboardElev(const platform::InputState& in);
// Name of the base nearest a point.
std::string_view tenderName(sim::Vec2 p);

}  // namespace game
