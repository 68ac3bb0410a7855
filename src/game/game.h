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
inline constexpr std::int64_t kAttractSeed = 99;
inline constexpr int kFlirPalettes = 4;  // white-hot, black-hot, ironbow, amber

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
  int viewMode = kViewTactical;
  double periScan = 0;
  double periZoom = 1;
  bool periDragging = false;
  int camWpnID = 0;
  double camFOV = 0;
  int flirPal = 0;
  int paceIdx = 0;
  bool logOpen = false;
  Text text;
  Chart chart;
  RoutePlanner route;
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
  // The lists the world's queries refill for the HUD and the weapon camera.
  std::vector<const sim::Contact*> contactScratch;
  sim::FlightScratch flightScratch;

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

  // Periscope: the drag, this frame's contacts in the glass, click targets and bearing ticks.
  int periPrevX = 0, periPressX = 0, periPressY = 0;
  bool periMoved = false;
  std::vector<periVis> periVisList;
  std::vector<periHit> periHits;
  std::vector<periBearingTick> periTicks;
  // Thermal imager: the sensor's heat field, picture and land silhouette.
  flirSensor flir;
  // Weapon camera: this frame's weapons on the chart and ships in the infrared field.
  std::vector<weaponShot> camShots;
  std::vector<irTarget> camIR;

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

  // The closest-approach readout of the designated target (view 0).
  void drawCPA(platform::Image& dst, const sim::World& w);
  // Instrument views: the dispatch, each view and the resets.
  void drawInstrument(platform::Image& dst, const sim::World& w);
  void drawSonar(platform::Image& dst, const sim::World& w);
  void drawSonar3D(platform::Image& dst, const sim::World& w);
  void drawRF(platform::Image& dst, const sim::World& w);
  void drawCScope(platform::Image& dst, const sim::World& w);
  void drawAScope(platform::Image& dst, const sim::World& w);
  void drawLOFAR(platform::Image& dst, const sim::World& w);
  void drawBottom(platform::Image& dst, const sim::World& w);
  void drawDownTrack(platform::Image& dst, double x, double y, double w, double h, double scale);
  // The world runs and no pause, help or log card holds the displays still.
  bool viewsAdvance(const sim::World& w) const;
  // A new mission clears the sonar and RF waterfalls; a resumed patrol all three.
  void resetMissionWaterfalls();
  void resetWaterfalls();
  // Periscope: designation by click and the view with its layers.
  void designatePeriscope(double x, double y);
  void drawPeriscope(platform::Image& dst, const sim::World& w);
  void drawPeriOverlay(platform::Image& dst, const sim::World& w, const periHorizon& horizon);
  void drawPeriReticle(platform::Image& dst, double fov, double look);
  void drawPeriSelBox(platform::Image& dst, double sx, double hy, double scale);
  // Weapon camera: hooking a weapon, following it, stepping through those in
  // flight, and the view with its three seeker pictures and chrome.
  bool hookWeaponCamera(const sim::World& w, int id);
  // False when no weapon is left to follow and the camera was released.
  bool keepWeaponCamHook(const sim::World* w);
  void cycleWeaponCam(const sim::World& w, int step, int current);
  // Telemetry of the hooked weapon while it is in flight.
  std::optional<sim::WeaponCam> hookedWeaponCam(const sim::World* w);
  double camFieldOfView() const;
  void drawWeaponCam(platform::Image& dst, const sim::World& w);
  void drawCamNoSignal(platform::Image& dst, const viewRect& r);
  void drawCamOptical(platform::Image& dst, const sim::World& w, const sim::WeaponCam& c,
                      const viewRect& r);
  void drawCamOpticalOverlay(platform::Image& dst, const sim::WeaponCam& c, const viewRect& r);
  void drawCamAcoustic(platform::Image& dst, const sim::WeaponCam& c, const viewRect& r);
  void drawCamNoSeeker(platform::Image& dst, const sim::WeaponCam& c, const viewRect& r);
  // A bow-up scope disc with range rings labelled by the scale in metres (none when 0).
  void drawScopeFrame(platform::Image& dst, double cx, double cy, double radius, double scaleM);
  void drawCamChrome(platform::Image& dst, const sim::World& w, const sim::WeaponCam& c);
  void drawCamStatus(platform::Image& dst, const sim::WeaponCam& c);
  void drawCamReadout(platform::Image& dst, const sim::WeaponCam& c);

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
  void updatePeriscope();
  void resetPeriscope();
  void updateWeaponCam(sim::World* w);
  bool weaponClick(sim::World& w);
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
