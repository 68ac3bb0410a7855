// The game shell: one Game object for the life of the process. It turns the
// keyboard and mouse into orders, steps the worlds and draws every frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/capture.h"
#include "game/chart.h"
#include "game/feedback.h"
#include "game/flir.h"
#include "game/hud.h"
#include "game/instruments.h"
#include "game/routeview.h"
#include "game/screens.h"
#include "game/sounds.h"
#include "game/text.h"
#include "game/tracer.h"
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
  bool paused = false;
  bool help = false;
  Sounds sounds;
  Feedback feedback;
  std::multimap<int, std::string> dumpTicks;  // screenshots still to take, by tick
  std::vector<const sim::Entity*> drawEnts;   // the chart's sorted copy of the entities
  game::cam cam;                              // the last mission-chart camera
  // Set by the chart painter when it draws an overwatch ring, node marker or
  // dot; cleared at the start of every chart frame.
  bool owRing = false, owMarker = false, owDot = false;
  // The chart's sea, grid or graticule and land, redrawn only when the camera moves.
  std::optional<platform::Image> backdrop;
  backdropKey backdropFor;
  polySet landPolys;         // the land painter's reusable screen polygons
  platform::Path coastPath;  // and its coastline stroke

  // The instrument views that keep a picture between frames.
  SonarView sonar;
  RFView rf;
  CScopeView cscope;
  AScopeView ascope;
  LofarView lofar;
  BottomView bottom;

  Hud hud;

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
  // Ticks of the world under one unchanging order, each drained so.
  void fastForward(sim::World& w, std::int64_t ticks, const sim::Input& in);
  void trace(std::string_view text) const;

  // The chart camera: the mission chart of views 0 and 4 (with shake) or the
  // title's full-screen chart.
  game::cam camera(const sim::World& w, bool mission);
  // The whole chart: sea, grid or graticule, land, entities and overlays.
  void drawWorld(platform::Image& dst, const sim::World& w, bool mission);
  void drawBackdrop(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawLand(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawGraticule(platform::Image& dst, const game::cam& c, double hw, double hh);
  void drawScaleBar(platform::Image& dst, const game::cam& c);
  // Aims the ballistic missile at the base under the click, else at the point.
  void aimSLBM(sim::World& w, double lon, double lat, double radius);
  // Instrument views: the dispatch and the own track.
  void drawInstrument(platform::Image& dst, const sim::World& w);
  void drawTrack(platform::Image& dst, const sim::World& w, const game::cam& c);
  // The world runs and no pause, help or log card holds the displays still.
  bool viewsAdvance(const sim::World& w) const;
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
  // The view, its combat overlays on the tactical chart, the HUD and the cards.
  void drawMission(platform::Image& dst, const sim::World& w);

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
