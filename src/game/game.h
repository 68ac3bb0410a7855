// The game shell: one Game object for the life of the process. It turns the
// keyboard, mouse and gamepad into orders, steps the worlds and draws every frame.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/capture.h"
#include "game/capture_stage.h"
#include "game/chart.h"
#include "game/feedback.h"
#include "game/fire_guard.h"
#include "game/gamepad.h"
#include "game/hud.h"
#include "game/replay.h"
#include "game/save.h"
#include "game/screens.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/text.h"
#include "game/tracer.h"
#include "game/view.h"
#include "game/views.h"
#include "platform/platform.h"
#include "sim/recording.h"
#include "sim/seafloor.h"
#include "sim/wcamera.h"
#include "sim/world.h"

namespace game {

enum modeT : int { modeTitle = 0, modeMission = 1 };

inline constexpr std::int64_t kAttractSeed = 99;
inline constexpr std::string_view kMissionStartBanner = "MISSION START — BRINEWOLF AWAY";
inline constexpr std::string_view kResumedBanner = "PATROL RESUMED";
// The decoy key, which the torpedo warning names.
inline constexpr platform::Key kDecoyKey = platform::Key::E;
// The letter on a letter key's cap (the keys A to Z lead the key list).
constexpr char keyLetter(platform::Key k) {
  return static_cast<char>('A' + static_cast<int>(k));
}

// The coordinator: the mode, the worlds, the helm, the cards and the frame,
// and one member per piece of the shell, called in a fixed order each frame.
struct Game {
  modeT mode = modeTitle;
  std::unique_ptr<sim::World> world;    // the patrol
  std::unique_ptr<sim::World> attract;  // the demo behind the title
  std::int64_t seedOff = 0;             // keeps clock seeds of one process apart
  int tick = 0;                         // updates since boot
  int throttle = 0;                     // telegraph notch -5..5
  int viewMode = kViewTactical;
  // The pace the player selected. It runs whenever nothing holds it back and
  // comes back by itself when a hold clears.
  int paceIdx = 0;
  // A weapon or contact held the pace back at the last look: one that holds
  // it where none did drops it to 1x with a banner.
  bool paceThreat = false;
  // The cards over the mission (help and options also over the title).
  bool paused = false, help = false, logOpen = false, optionsOpen = false;
  // The save slots card (F6, paused or on the title) and its chosen row:
  // the slots in order, then the autosave.
  bool slotsOpen = false;
  int slotSel = 0;

  Text text;
  Sounds sounds;
  Feedback feedback;
  Chart chart;
  Views views;
  Hud hud;
  FireGuard fireGuard;
  CaptureStager captures;
  // The patrol being recorded, and where recordings are written (nowhere
  // when empty: captures and tests record without writing).
  sim::Recorder recorder;
  std::filesystem::path recordingsFolder;
  std::time_t recordingStarted = 0;
  Replay replay;
  // The window as the player left it and the gamepad's dead zone, kept in
  // the settings file with the sound and the FLIR palette.
  WindowSettings window;
  int deadZonePct = kDefaultDeadZonePct;
  SettingsFile settingsFile;
  // Said once: with no folder named for it, the save goes to the working folder.
  bool warnedSaveInWorkingFolder = false;
  // The saves as the slot card and CONTINUE show them, read again when a
  // save may have changed them.
  std::vector<SaveEntry> saves;
  bool savesListed = false;
  // The game keeps the patrol in progress in the autosave (not captures nor
  // tests, unless they ask); set when the autosave on disk is this patrol's.
  bool autosaves = false;
  bool autosaveIsThisPatrol = false;

  Tracer tracer;
  // Set when the captures are done: the process ends with this status.
  std::optional<int> exitStatus;
  // This frame's keyboard and mouse, with the keys the gamepad stands in for.
  platform::InputState in;
  PadHelm pad;

  // One frame of input and simulation; Quit ends the loop regularly.
  platform::UpdateResult Update(const platform::InputState& input);
  // One frame of drawing into the screen image.
  void Draw(platform::Image& screen);
  // The layout the game draws in, whatever the window's size: the screen
  // picture scales it to fit, drawn sharp at the window's own pixels.
  static std::pair<int, int> Layout(int /*outsideWidth*/, int /*outsideHeight*/) {
    return {kScreenW, kScreenH};
  }

  void newMission(std::int64_t seed);
  void toTitle();
  // Seals the recording and writes it into the folder; nothing when none runs.
  void finishRecording();
  // Plays the recording from its start in place of the helm; the reason
  // when its first leg will not start.
  std::string startReplay(sim::Recording rec);
  void cycleView(int d);
  // Follows the hooked weapon; back to the chart once the camera lets go.
  void followWeaponCam();
  void trace(std::string_view text) const;
  // The settings as the pieces hold them now, and back into the pieces.
  Settings settings() const;
  void applySettings(const Settings& s);
  // Reads the player's settings file and keeps every later change in it.
  void useSettingsFile(std::filesystem::path file);

  // A card is up: the world and the displays hold still.
  bool cardUp() const { return paused || help || logOpen || optionsOpen || slotsOpen; }

  // Writes the patrol to a save slot 1..kSaveSlots, with the banner.
  void savePatrol(int slot);
  // Resumes the save in the file, paused; the banner says whether it loaded.
  void loadPatrol(const std::filesystem::path& path);
  // Resumes the newest readable save of the slots and the autosave.
  void continueNewest();
  // The world holds a patrol that has not ended (maybe left for the title).
  bool patrolUnderWay() const;
  // A patrol being sailed: not a replay, not the demo, not one that ended.
  bool livePatrol() const;
  // Keeps the live patrol in the autosave; what failed, empty when it was
  // saved or there was nothing to keep.
  std::string autosave();

  // The displays move on by one update, however many frames are drawn: the
  // HUD's lists and blips, the chart's shake and the shown view's display
  // state. Every update ends with it; a frame drawn without an update since
  // shows the same picture as the last.
  void advanceDisplays();
  // Instrument views: the dispatch.
  void drawInstrument(platform::Image& dst, const sim::World& w) const;
  // The world runs and no card holds the displays still.
  bool viewsAdvance(const sim::World& w) const;
  // What the views' display steps and painters read besides the world.
  FrameCtx frameCtx(const sim::World& w) const;
  // The demo patrol's chart beside the title's text, and the title's cards.
  void drawTitleScreen(platform::Image& dst, const sim::World& demo);
  // The view and its combat overlays on the tactical chart, kept inside the
  // view area, then the HUD and the cards.
  void drawMission(platform::Image& dst, const sim::World& w);
  // The chart and what lies over it, or the instrument.
  void drawView(platform::Image& dst, const sim::World& w, bool onChart);

 private:
  void updateMission();
  void endCardKeys();
  void stepMission();
  // Every step of the patrol, recorded.
  void stepWorld(const sim::Input& order);
  // Records the patrol from its start, stamped with the time it began
  // unless it is the next leg of the patrol being recorded.
  void startRecording(sim::RecordingLeg origin);
  void sendSitrep();
  // A replay frame: the views answer the viewer, the recording steps the world.
  void playReplay();
  void replayTick();
  void replayNewest();
  void runCompressedSteps();
  // Whether the selected pace may run now; notes a weapon or contact that
  // holds it where none did with a banner naming it.
  bool paceClear();
  // The route pilot's one-shot all stop, passed to the telegraph.
  void takeRouteAllStop(sim::World& w);
  void handleZoom();
  void handleCards();
  sim::Input helmInput();
  void bumpThrottle(int d);
  double heldElev() const;
  std::string writePatrol(const std::filesystem::path& path);
  // F5, F9, the slot card and CONTINUE, on the title or while paused.
  void saveKeys();
  void autosaveAtTender();
  // A patrol that ended leaves no autosave to resume it from.
  void dropEndedPatrolAutosave();
  // The world's pending events: the log, sounds and effects; a tender
  // reached is noted for the autosave at the end of the frame.
  void drainStep(sim::World& w);
  bool tenderReached = false;
  // Every patrol starts here, a new mission or a resumed save: the last
  // one's recording is closed (or goes on with a leg from the save), every
  // piece of the shell starts afresh and the recording starts from the world
  // exactly as a replay of it will.
  void startPatrol(sim::LegStart start, sim::RecordingLeg origin);
  // The world of a patrol or a replay's leg, with the telegraph and the log it
  // starts with; the cards, the feedback, the HUD and every view start afresh.
  void beginPatrol(sim::LegStart start);
  void navKeys(sim::World& w);
};

// The game as the command line asks for it: fonts, sound, the attract world
// and any staged capture scene.
std::unique_ptr<Game> bootGame(const CaptureFlags& flags, Tracer tracer);

// The telegraph order for a notch -5..5.
std::string throttleOrder(int notch);
// +1 while the up arrow is held, -1 for down, 0 for neither or both.
double keyboardElev(const platform::InputState& in);
// Name of the base nearest a point.
std::string_view tenderName(sim::Vec2 p);

}  // namespace game
