// Patrol recordings on disk and their playback in the window: where they
// live, how they are named, written, kept and read, and the state of a
// replay being watched.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/recording.h"

namespace game {

struct Game;

// The newest of the game's own recordings kept in the folder; older ones are removed.
inline constexpr std::size_t kKeptRecordings = 20;
// What every recording's file name ends with.
inline constexpr std::string_view kRecordingSuffix = ".bwrec";

// $XDG_DATA_HOME when it is absolute, else ~/.local/share, joined with
// "brinewolf" / "replays"; empty when neither can be named.
std::filesystem::path replaysFolder();
// "patrol-YYYYMMDD-HHMMSS-seedN.bwrec" for a patrol started at that local time
// (the seed of the first leg, or "resumed" when it began from a save).
std::string recordingName(std::time_t started, const sim::Recording& rec);
// Writes the recording atomically into the folder under its name, or with
// "-2", "-3", … added when a file there has it, then removes the game's own
// recordings there but the newest kKeptRecordings by their start; the
// reason when the write failed, else empty.
std::string writeRecording(const std::filesystem::path& folder, const std::string& name,
                           const sim::Recording& rec);
// The recording in the folder whose patrol began last, if any.
std::optional<std::filesystem::path> newestRecording(const std::filesystem::path& folder);

struct LoadedRecording {
  std::optional<sim::Recording> rec;
  std::string err;  // why the file is not a recording of this program
};
LoadedRecording loadRecordingFile(const std::filesystem::path& path);

// "mm:ss" of a count of ticks (hours fold into the minutes).
std::string replayClock(std::int64_t ticks);

// -replay FILE -verify: the exit status (0 every digest matched, 3 on a
// desync, 2 when a leg would not start), with the reason on the error stream.
int verifyExitStatus(const sim::Recording& rec, std::ostream& err);

// A recording being watched: the recording, the cursor, and how it stopped.
struct Replay {
  std::optional<sim::Recording> rec;
  std::optional<sim::Playback> play;
  std::int64_t length = 0;               // ticks of the whole recording
  bool ended = false;                    // played to its end
  std::optional<std::int64_t> desyncAt;  // the tick where the world left the recording

  bool loaded() const { return play.has_value(); }
  bool running() const { return loaded() && !ended && !desyncAt; }
  // "REPLAY mm:ss / mm:ss", or "REPLAY DESYNC AT mm:ss" once stopped by one.
  std::string caption() const;
  void reset();
};

// The caption in the top bar, between the telegraph and the view counter.
inline constexpr double kReplayCaptionX = 480, kReplayCaptionW = 320;
void drawReplayCaption(platform::Image& dst, const Game& g);

}  // namespace game
