// The patrol recording: where a patrol started (a seed, or the save it was
// resumed from), every tick's helm orders, run-length coded, and a digest of
// the world every minute of patrol time. The world is a function of its start
// and its orders, so the recording replays the patrol exactly and proves, at
// each digest, that the replay is still the patrol.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/snapshot.h"
#include "sim/world.h"

namespace sim {

// Version of the recording record; a release that changes it bumps it and
// refuses the others by name. Version 1, from before the start time was
// kept, still reads, with the time unknown.
inline constexpr int kRecordingVersion = 2;
// What the "Format" field of every recording says.
inline constexpr std::string_view kRecordingFormat = "BRINEWOLF PATROL RECORDING";
// A digest every minute of patrol time.
inline constexpr std::int64_t kDigestTicks = 60 * kTicksPerSecond;

// What the shell changed in the world between two ticks, besides the tick's
// Input: the route planner's pins and pilot, the designation and the aims,
// and the events it raised (a fleet sitrep, an SLBM aim).
struct ShellOrders {
  std::vector<Vec2> Route;
  bool RouteOn = false;
  int RouteLeg = 0;
  bool RouteAllStop = false;
  int SelTarget = -1;
  int BaseAim = -1;
  bool ICBMAimSet = false;
  Vec2 ICBMAim;
  std::string ICBMAimName;
  std::vector<Event> Raised;             // in the order the shell raised them
  std::vector<std::string> SitrepLines;  // what the shell's event log said of them
};

// One run of identical ticks.
struct TickRun {
  std::int64_t Count = 0;
  Input In;
};

struct OrdersAt {
  std::int64_t Tick = 0;  // given before this tick of the leg
  ShellOrders Orders;
};

struct DigestAt {
  std::int64_t Tick = 0;  // of the world before this tick of the leg
  std::uint64_t Hash = 0;
};

// A stretch of patrol from one start: a new mission, or a save resumed.
struct RecordingLeg {
  std::int64_t Seed = 0;               // the new mission's seed, when Snapshot is empty
  std::vector<std::uint8_t> Snapshot;  // the save resumed from
  std::vector<TickRun> Runs;
  std::vector<OrdersAt> Orders;
  std::vector<DigestAt> Digests;

  std::int64_t Ticks() const;
};

struct Recording {
  std::int64_t Started = 0;  // wall-clock seconds since 1970 when the patrol began; 0 unknown
  std::vector<RecordingLeg> Legs;
  std::int64_t Ticks() const;
};

// Bounds beyond which a recording cannot come from a real patrol.
inline constexpr std::size_t kRecMaxLegs = 1000;
inline constexpr std::size_t kRecMaxRuns = 400'000;  // a busy hour makes a few thousand
inline constexpr std::size_t kRecMaxBytes = 32u << 20;

std::vector<std::uint8_t> EncodeRecording(const Recording& rec);

struct DecodedRecording {
  std::optional<Recording> rec;  // empty on failure
  std::string err;               // empty on success
};
// A recording back from its bytes; anything that is not a well-formed
// recording of this program is refused whole, with a reason.
DecodedRecording DecodeRecording(std::span<const std::uint8_t> bytes);
// When the patrol of a recording of this program began, read from its head
// alone (its legs unread); empty when the bytes are no recording of this
// program, 0 when it does not say.
std::optional<std::int64_t> RecordingStarted(std::span<const std::uint8_t> bytes);

// The world a leg starts from, its start events drained, as the shell starts
// it; null with the reason when the leg's save does not load.
struct LegStart {
  std::unique_ptr<World> world;
  std::string err;
  std::vector<LogLine> log;  // the shell's event log saved with a resumed leg
  int telegraph = 0;         // and the notch its telegraph stood at
};
LegStart StartLeg(const RecordingLeg& leg);

// Records a patrol as the shell sails it: call before and after each step.
struct Recorder {
  Recording rec;
  bool active = false;

  // A new mission from its seed, or a save resumed (a new leg of the patrol
  // when one is being recorded), with the world as it starts.
  void startSeed(std::int64_t seed, const World& start);
  void startSnapshot(std::vector<std::uint8_t> save, const World& start);
  // Closes the leg with what the shell changed since the last tick and a
  // last digest, so a replay checks the very end too.
  void seal(const World& w);
  void stop() { active = false; }
  // What the shell's log said of a sitrep it asked for this tick.
  void noteSitrep(std::string line);
  // The world and the order about to be stepped.
  void beforeStep(const World& w, const Input& in);
  void afterStep(const World& w);

 private:
  RecordingLeg& leg() { return rec.Legs.back(); }
  void beginLeg(const World& start);
  void noteShell(const World& w, bool sealing);
  ShellOrders stepped;  // what the last step left
  std::vector<std::string> sitrepLines;
  std::int64_t tick = 0;  // of the leg
};

// Plays a recording tick by tick into the world its current leg started.
struct Playback {
  enum class Next { Tick, NewLeg, End, Desync };

  const Recording* rec = nullptr;
  std::size_t legIdx = 0;
  std::int64_t tick = 0;    // of the leg
  std::int64_t played = 0;  // ticks of the whole recording

  explicit Playback(const Recording& r) : rec(&r) {}
  // The next tick's order into in, the shell's orders of that tick already
  // given to the world; NewLeg when the world must first be replaced by the
  // next leg's start (the order is then not set), End when the recording is
  // done and Desync when the world no longer matches the recording.
  // sitrepLines takes what the shell's log said of this tick's sitreps.
  Next next(World& w, Input& in, std::vector<std::string>* sitrepLines = nullptr);
  const RecordingLeg& leg() const { return rec->Legs[legIdx]; }

 private:
  std::size_t run = 0, orders = 0, digests = 0;
  std::int64_t inRun = 0;
};

// The shell's part of one tick after the step, for a replay without the shell.
void AfterReplayedStep(World& w);

struct VerifyResult {
  bool ok = false;
  std::int64_t desyncTick = 0;  // of the whole recording, on a desync
  std::string err;              // a leg that would not start
};
// Plays the whole recording headless as fast as the machine allows.
VerifyResult VerifyRecording(const Recording& rec);

}  // namespace sim
