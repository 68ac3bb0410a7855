// The command line: flags that stage deterministic scenes for screenshots.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "sim/geo.h"

namespace game {

struct CaptureFlags {
  std::string dump;
  bool attract = false;
  bool go = false;
  bool noaudio = false;
  int preroll = 180;
  int coast = 0;
  std::int64_t seed = -1;
  bool paused = false;
  int fire = -1;
  int throttle = 0;
  double zoom = 0;
  int view = -1;
  double chartzoom = 0;
  bool periscope = false;
  double perimag = 0;
  int flirpal = -1;
  double periscan = 0;
  bool faceland = false;
  bool helpcard = false;
  bool nearcoast = false;
  std::string wp;
  bool mast = false;
  bool array = false;
  bool deep = false;
  bool shelf = false;
  bool sel = false;
  bool moor = false;
  bool stage = false;
  bool threat = false;
  bool oth = false;
  bool tactnuke = false;
  bool icbm = false;
  bool predict = false;
  bool dbg = false;
  bool version = false;
  std::string replay;
  std::string size = "1280x800";
  bool verify = false;
  bool operator==(const CaptureFlags&) const = default;
};

// True when the command line stages nothing (no scene, no capture): the
// patrols of such a run are sailed by the player and recorded.
bool recordsPatrols(const CaptureFlags& flags);

struct ParsedFlags {
  enum Status { Ok, Help, Error };
  Status status = Ok;
  CaptureFlags flags;
  std::string error;                  // why parsing stopped, for Error
  std::vector<std::string> warnings;  // items of list flags that were ignored
};

// Single or double dash; a value after "=" or as the next argument (booleans
// take only the "=" form).
ParsedFlags parseCaptureFlags(std::span<const std::string_view> args);
// One flag as the usage lists it: the value's type ("" for a switch) and the
// default ("" when the flag has none worth naming).
struct FlagInfo {
  std::string_view name, type, help;
  std::string fallback;
};
// Every flag, alphabetical: what the usage, the manual page and the shell
// completion are all made from.
std::vector<FlagInfo> flagTable();
// Every flag with its type, help text and default, as listed on a bad command line.
std::string flagUsage();

// Screenshot requests "tick:file" of a comma list, for ticks from 0 (the
// frame before the first update); other items are skipped, each with a
// warning line when warnings is given.
std::vector<std::pair<int, std::string>> parseDumpList(
    std::string_view list, std::vector<std::string>* warnings = nullptr);
// "LON,LAT;LON,LAT" waypoints in degrees, the longitude wrapped and the
// latitude held to the chart's limit; pairs that do not parse to finite
// numbers are skipped, each with a warning line when warnings is given, and
// only the first kMaxRoutePins are kept (with a warning).
std::vector<sim::Vec2> parseWaypoints(std::string_view list,
                                      std::vector<std::string>* warnings = nullptr);
// A picture's size in pixels.
struct PictureSize {
  int width = 0, height = 0;
};
inline constexpr int kMinPicturePx = 64, kMaxPicturePx = platform::kMaxPictureSide;
// "WxH" in whole pixels, each side from kMinPicturePx to kMaxPicturePx;
// nothing for any other text.
std::optional<PictureSize> parsePictureSize(std::string_view wxh);
// Seconds of simulated time as a count of steps, in 64 bits.
std::int64_t stepsFor(std::int64_t seconds);

// Writes the image as an 8-bit RGBA PNG, replacing the file whole (a device
// or a pipe takes it in place): a failure leaves no partial file and an
// earlier picture as it was. Returns the error, empty on success.
std::string dumpPNG(const platform::Image& image, const std::string& path);

}  // namespace game
