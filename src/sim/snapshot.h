// The patrol snapshot: a whole world, random source included, as the bytes
// of the save file, and back. A resumed patrol continues with exactly the
// future it would have had.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/world.h"

namespace sim {

// Version of the save record. A later release that changes the record bumps
// it, so it can read older saves knowingly or refuse them by name. Version 2
// added the shell's event log, version 3 the telegraph; a version 1 save loads
// with an empty log, and saves before version 3 at all stop.
inline constexpr int kSnapshotVersion = 3;

// The engine telegraph's notches run from full astern to full ahead.
inline constexpr int kTelegraphNotches = 5;

// Bounds beyond which a list in a save cannot come from a real patrol.
inline constexpr std::size_t kSnapMaxEntities = 500;  // a busy patrol holds about 60
inline constexpr std::size_t kSnapMaxList = 4096;     // the longest is the own track
inline constexpr std::size_t kSnapMaxText = 4096;

// One line of the shell's on-screen event log. The save carries the log so
// that a resumed patrol shows what the player last saw; the simulation itself
// never reads or writes it.
struct LogLine {
  double T = 0;              // world time of its stamp, seconds
  std::string Msg;           // as shown, repeat count included
  std::uint32_t Colour = 0;  // RGBA, red in the high byte
  bool operator==(const LogLine&) const = default;
};

struct MarshalResult {
  std::vector<std::uint8_t> bytes;
  std::string err;  // empty on success
};

struct UnmarshalResult {
  std::unique_ptr<World> world;  // null on failure
  std::string err;               // empty on success
  std::vector<LogLine> log;      // the event log saved with the patrol, oldest first
  int telegraph = 0;             // the notch the shell's telegraph stood at
};

// The patrol, with the shell's event log and telegraph notch, as a
// self-describing record (CBOR, fields by name); refused, with the loader's
// reason, when the loader would not take it back.
MarshalResult Marshal(const World* w, const std::vector<LogLine>& log = {}, int telegraph = 0);
// A world, its event log and telegraph rebuilt from a save; anything that is
// not a well-formed snapshot of this program is refused whole, with a reason,
// no world and no log.
UnmarshalResult Unmarshal(std::span<const std::uint8_t> bytes);

// A 64-bit fingerprint of the whole world as a save would hold it, random
// source included: two worlds that will have the same future share it, and a
// world that strayed by a single order almost surely does not. It hashes the
// world alone, laid out as the version 2 save laid it out, so recordings
// made before later versions of the save still verify.
std::uint64_t Digest(const World& w);

// Gives the world its own copy of every listed entity, indexed by ID, and
// lists them in order. The IDs must be unique.
void rebuildByID(World& w, const std::vector<Entity>& list);
// Makes Player the listed entity with the own boat's ID, so the two are one
// record again; an own boat missing from the list is kept by ID only.
void relinkPlayer(World& w, const Entity& own);

}  // namespace sim
