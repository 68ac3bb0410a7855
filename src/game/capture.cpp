/*
 * Turns the command line into CaptureFlags through one table, kFlags, whose pointer-to-member
 * targets tell each value's type, so a single visitor can convert and store text for any field.
 * parseCaptureFlags reads the arguments in order and looks each name up in the table. It then
 * checks the list and size flags as a whole, once every flag is read. The same table, read against
 * a default-constructed CaptureFlags, yields the usage text and each flag's type and default. The
 * file also holds the parsers for dump lists, waypoints and picture sizes, the seconds-to-steps
 * conversion and the PNG writer.
 */
#include "game/capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "game/format.h"
#include "game/save.h"
#include "game/view.h"
#include "sim/fire.h"

namespace game {
namespace {

using FlagTarget =
    std::variant<std::string CaptureFlags::*, bool CaptureFlags::*, int CaptureFlags::*,
                 std::int64_t CaptureFlags::*, double CaptureFlags::*>;

// The values an integer flag accepts; -1 stands for "not set" where a flag's default is -1.
struct IntRange {
  // Both bounds are inclusive and are checked only after a successful parse; fire, at
  // -1..kSlotTacNuke, rejects -2.
  std::int64_t lo, hi;
};

// One row of the table: the name typed after the dashes, the CaptureFlags field it writes, the
// usage line, and a range that setFlag applies to integral fields only.
struct FlagEntry {
  std::string_view name;
  FlagTarget target;
  std::string_view help;
  std::optional<IntRange> range = std::nullopt;
};

// Alphabetical, as the usage lists them.
const FlagEntry kFlags[] = {
    {"array", &CaptureFlags::array,
     "with --go, dive deep and stream the towed RF array to station for a capture (shows the "
     "deep tow + TOW blip + flow)"},
    {"attract", &CaptureFlags::attract, "start straight into the attract/demo world loop"},
    {"chartzoom", &CaptureFlags::chartzoom,
     "force the ROUTE view; span is about 80 km divided by this factor"},
    {"coast", &CaptureFlags::coast,
     "with --go: fast-forward this many seconds of IDLE sim instead of autopilot (no firing) — "
     "captures late-patrol states like the convoy wrap"},
    {"dbg", &CaptureFlags::dbg, "trace capture progress to stderr"},
    {"deep", &CaptureFlags::deep,
     "with --go, settle the boat well below the thermocline (shows the deep-shadow state in the "
     "sonar view)"},
    {"dump", &CaptureFlags::dump, "comma list of tick:file.png screenshots, e.g. 130:/tmp/a.png"},
    {"faceland", &CaptureFlags::faceland,
     "with --periscope, sweep and face the nearest coastline (for verifying the FLIR land "
     "silhouette)"},
    {"fire", &CaptureFlags::fire,
     "with --go: after the preroll, designate the nearest visible hostile and fire this weapon "
     "slot (0..4; the ballistic missile is --icbm) — for capturing weapon-camera feeds",
     IntRange{-1, sim::kSlotTacNuke}},
    {"flirpal", &CaptureFlags::flirpal,
     "with --periscope, set the FLIR palette for the capture: 0 white-hot, 1 black-hot, 2 "
     "ironbow, 3 amber (>=0 to set)"},
    {"go", &CaptureFlags::go, "start a live mission immediately (for visual testing)"},
    {"helpcard", &CaptureFlags::helpcard, "open the keyboard-help card for the capture"},
    {"icbm", &CaptureFlags::icbm,
     "with a live mission, arm the fleet strike task and launch an ICBM at the land objective "
     "for a capture"},
    {"mast", &CaptureFlags::mast,
     "deploy the tethered mast and pull a SIGINT picket in-range (for RF captures)"},
    {"moor", &CaptureFlags::moor,
     "with --go, fabricate a battle-worn boat returning into the anchorage (empty boat making "
     "3 m/s) — captures the mooring-procedure HUD; --throttle 0 lands the reload shot"},
    {"nearcoast", &CaptureFlags::nearcoast,
     "with --stage, hug the real coastline so land shows in the tactical view"},
    {"noaudio", &CaptureFlags::noaudio, "disable audio (headless / no soundcard)"},
    {"oth", &CaptureFlags::oth,
     "with a live mission, network-target and loose a KRAIT OTH missile for a mid-flight "
     "capture"},
    {"paused", &CaptureFlags::paused, "start paused (with --go) to capture the pause overlay"},
    {"perimag", &CaptureFlags::perimag,
     "with --periscope, set optical magnification for the capture (>0 to set)"},
    {"periscan", &CaptureFlags::periscan,
     "with --periscope, set the look-bearing offset (degrees) for the capture"},
    {"periscope", &CaptureFlags::periscope,
     "with a live mission, rig a clear optical shot: raise to periscope depth and aim across "
     "coast + convoy"},
    {"predict", &CaptureFlags::predict,
     "link, soak off-board tracks, then cut the datalink to capture dead-reckoned PREDICTED "
     "tracks"},
    {"preroll", &CaptureFlags::preroll, "seconds of autopilot to fast-forward for --go/--attract"},
    {"replay", &CaptureFlags::replay,
     "play a patrol recording from its start; with -verify, check it headless and exit 0 "
     "(every digest matches), 3 (desync) or 2 (not a recording)"},
    {"seed", &CaptureFlags::seed, "fixed sim seed (for reproducible demo shots)"},
    {"sel", &CaptureFlags::sel,
     "with --go, pre-select a contact + weapon to exercise the fire indicator"},
    {"shelf", &CaptureFlags::shelf,
     "with --go, park the boat low over a real continental-shelf bank at ~55 m altitude so the "
     "bottom-scan view shows sub-grid relief"},
    {"size", &CaptureFlags::size,
     "the screenshots' size in pixels, WxH: the screen is drawn at that size, scaled to fit "
     "and centred"},
    {"stage", &CaptureFlags::stage,
     "fabricate an in-range aligned target + inbound charges (deterministic HUD shot)"},
    {"tactnuke", &CaptureFlags::tactnuke,
     "with a live mission, network-target the convoy and loose a tactical NUCLEAR cruise "
     "missile for a mid-flight capture"},
    {"threat", &CaptureFlags::threat,
     "with --stage, an enemy torpedo running in and a neutral ship in the line of fire, the "
     "fire key pressed once (the threat-warning and fire-confirmation shot)"},
    {"throttle", &CaptureFlags::throttle, "initial telegraph notch (-5..5) for capture/testing"},
    {"verify", &CaptureFlags::verify,
     "with -replay, run the recording headless to its end as fast as possible and check every "
     "digest"},
    {"version", &CaptureFlags::version, "print the program's name and version and exit"},
    {"view", &CaptureFlags::view,
     "force view mode for capture: 0 tactical, 1 sonar waterfall, 2 3D sonar, 3 RF/SIGINT, 4 "
     "route, 5 periscope, 6 bottom scan, 7 C-scope, 8 A-scope, 9 LOFAR, 10 weapon camera",
     IntRange{-1, kViews - 1}},
    {"wp", &CaptureFlags::wp,
     "with captures, pre-place route waypoints as 'LON,LAT[;LON,LAT]' in degrees"},
    {"zoom", &CaptureFlags::zoom, "initial view zoom multiplier (>0 to set)"},
};

// A whole decimal number; for floating point, a finite one: no flag means
// "nan" or "inf", and either would reach the world as a position or an angle.
template <typename T>
bool parseNumber(std::string_view s, T& out) {
  // from_chars refuses a leading '+', so it is dropped first: "+5" parses as 5, while a bare "+"
  // becomes empty and fails below.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T parsed{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  // The whole text must be consumed, so "12abc" stops at 'a' and fails; overflow gives an error
  // code and fails too, and out keeps its old value.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars accepts "inf" and "nan" for floating types, so they are refused here.
    if (!std::isfinite(parsed)) return false;
  }
  out = parsed;
  return true;
}

// Only these exact spellings count; "yes", "on" or "tRuE" fail and leave out unchanged.
bool parseBool(std::string_view s, bool& out) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  if (std::ranges::find(kTrue, s) != std::end(kTrue)) return out = true, true;
  if (std::ranges::find(kFalse, s) != std::end(kFalse)) return out = false, true;
  return false;
}

// Writes the parsed value straight into the flags field named by the entry. Strings are taken
// verbatim, booleans go through parseBool, and numbers through parseNumber plus the entry's range.
// A false return makes parseCaptureFlags report the value as invalid.
bool setFlag(CaptureFlags& flags, const FlagEntry& flag, std::string_view value) {
  return std::visit(
      [&](auto member) {
        auto& field = flags.*member;
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          field = std::string(value);
          return true;
        } else if constexpr (std::is_same_v<Field, bool>) {
          return parseBool(value, field);
        } else {
          if (!parseNumber(value, field)) return false;
          if constexpr (std::is_integral_v<Field>) {
            // The value is already stored when the range is checked; the false return still ends
            // the parse with an error.
            if (flag.range) return field >= flag.range->lo && field <= flag.range->hi;
          }
          return true;
        }
      },
      flag.target);
}

// Indexed by the variant's alternative order (string, bool, int, int64, double), so this array
// must follow FlagTarget. A bool's empty name makes usage print a bare switch, and both integer
// widths show as "int".
std::string_view typeName(const FlagTarget& target) {
  static constexpr std::string_view kNames[] = {"string", "", "int", "int", "float"};
  return kNames[target.index()];
}

// Reads each default from a fresh CaptureFlags. A false bool or a zero number gives "", which
// usage omits, so -1 defaults still show: seed lists "(default -1)", preroll "180" and size
// "1280x800".
std::string defaultText(const FlagTarget& target) {
  CaptureFlags defaults;
  return std::visit(
      [&](auto member) -> std::string {
        const auto& field = defaults.*member;
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          return field;
        } else if constexpr (std::is_same_v<Field, bool>) {
          return field ? "true" : "";
        } else {
          return field == 0 ? "" : std::to_string(field);
        }
      },
      target);
}

// Exact, case-sensitive match, so "View" is not found; the pointer refers into the static table.
const FlagEntry* findFlag(std::string_view name) {
  auto it = std::ranges::find(kFlags, name, &FlagEntry::name);
  return it == std::end(kFlags) ? nullptr : &*it;
}

}  // namespace

// The first bad argument ends the parse with Error, and -h or -help returns Help at once, before
// later arguments are looked at. "--" ends the flags, and whatever follows it is ignored.
ParsedFlags parseCaptureFlags(std::span<const std::string_view> args) {
  ParsedFlags out;
  // Returns a copy of everything parsed so far, marked as an error.
  auto fail = [&](std::string why) {
    out.status = ParsedFlags::Error;
    out.error = std::move(why);
    return out;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--") break;
    // Rejects a bare "-" and any word not starting with a dash.
    if (arg.size() < 2 || arg[0] != '-') return fail("unexpected argument: " + std::string(arg));
    // One or two dashes are dropped; "---x" leaves "-x", which matches no flag.
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    // The name runs to the first '=': "--size=640x480" gives name "size" and value "640x480", and
    // "--wp=" gives an empty value that is still set.
    std::string_view name = arg.substr(0, arg.find('='));
    std::optional<std::string_view> value;
    if (name.size() < arg.size()) value = arg.substr(name.size() + 1);
    if (name == "h" || name == "help") {
      out.status = ParsedFlags::Help;
      return out;
    }
    const FlagEntry* flag = findFlag(name);
    if (flag == nullptr) return fail("flag provided but not defined: -" + std::string(name));
    bool isBool = std::holds_alternative<bool CaptureFlags::*>(flag->target);
    // A switch without "=" is true and never takes the next argument, so "-go false" fails on
    // "false" as an unexpected argument.
    if (!value && isBool) value = "true";
    if (!value) {
      // Any other flag takes the next argument even when it starts with a dash, so "-throttle -3"
      // sets -3.
      if (i + 1 >= args.size()) return fail("flag needs an argument: -" + std::string(name));
      value = args[++i];
    }
    if (!setFlag(out.flags, *flag, *value)) {
      return fail("invalid value \"" + std::string(*value) + "\" for flag -" + std::string(name));
    }
  }
  // A capture whose every screenshot is unusable would never end.
  const std::string& dump = out.flags.dump;
  // Any one usable item is enough; skipped items only add warnings.
  if (!dump.empty() && parseDumpList(dump, &out.warnings).empty()) {
    return fail("invalid value \"" + dump + "\" for flag -dump: no usable tick:file.png item");
  }
  // Called only to gather warnings; the waypoints are parsed again where they are used.
  parseWaypoints(out.flags.wp, &out.warnings);
  // Checked even when -size is left at its default text.
  if (!parsePictureSize(out.flags.size)) {
    return fail("invalid value \"" + out.flags.size + "\" for flag -size: want WxH, each side " +
                std::to_string(kMinPicturePx) + " to " + std::to_string(kMaxPicturePx));
  }
  if (out.flags.verify && out.flags.replay.empty()) return fail("-verify needs -replay FILE");
  return out;
}

// Compares the flags by value with the defaults once the fields that stage nothing are reset. A
// flag given its default value, such as -preroll 180, therefore still counts as staging nothing.
bool recordsPatrols(const CaptureFlags& flags) {
  CaptureFlags staged = flags;
  staged.noaudio = staged.dbg = false;
  staged.replay.clear();
  staged.size = CaptureFlags{}.size;  // only screenshots take it
  return staged == CaptureFlags{};
}

// One entry per kFlags row, in the table's order.
std::vector<FlagInfo> flagTable() {
  std::vector<FlagInfo> table;
  for (const FlagEntry& f : kFlags)
    table.push_back({f.name, typeName(f.target), f.help, defaultText(f.target)});
  return table;
}

// Each flag takes two lines: "  -name type", then a tab-indented help line ending in "(default X)"
// when defaultText is not empty.
std::string flagUsage() {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on
  // chains of temporary concatenations here.
  std::string text = "Usage of brinewolf:\n";
  for (const FlagInfo& f : flagTable()) {
    text.append("  -").append(f.name);
    if (!f.type.empty()) text.append(" ").append(f.type);
    text.append("\n    \t").append(f.help);
    if (!f.fallback.empty()) text.append(" (default ").append(f.fallback).append(")");
    text.append("\n");
  }
  return text;
}

namespace {

// Does nothing when warnings is null. Otherwise it adds a line such as: -dump: ignoring "abc"
// (want tick:file.png with a tick from 0).
void warnSkipped(std::vector<std::string>* warnings, std::string_view flag, std::string_view item,
                 std::string_view want) {
  if (warnings == nullptr) return;
  std::string line = "-";
  line.append(flag).append(": ignoring \"").append(item).append("\" (want ").append(want);
  warnings->push_back(line.append(")"));
}

}  // namespace

// Items are split at the first colon, so a file name may itself hold colons. "130:/tmp/a.png,x,5:"
// gives one pair (130, "/tmp/a.png") and two warnings, and the empty items of ",," are warned
// about too.
std::vector<std::pair<int, std::string>> parseDumpList(std::string_view list,
                                                       std::vector<std::string>* warnings) {
  std::vector<std::pair<int, std::string>> out;
  while (!list.empty()) {
    std::string_view item = list.substr(0, list.find(','));
    // The last item has no comma after it, hence the min; a trailing comma leaves no extra empty
    // item.
    list.remove_prefix(std::min(list.size(), item.size() + 1));
    auto colon = item.find(':');
    int tick = 0;
    bool usable = colon != std::string_view::npos && parseNumber(item.substr(0, colon), tick) &&
                  tick >= 0 && colon + 1 < item.size();
    if (!usable) {
      warnSkipped(warnings, "dump", item, "tick:file.png with a tick from 0");
      continue;
    }
    out.emplace_back(tick, std::string(item.substr(colon + 1)));
  }
  return out;
}

// Splits at the first lowercase 'x' only: "640X480" fails, and "640x480x2" fails because "480x2"
// is not a whole number.
std::optional<PictureSize> parsePictureSize(std::string_view wxh) {
  const auto x = wxh.find('x');
  PictureSize size;
  if (x == std::string_view::npos || !parseNumber(wxh.substr(0, x), size.width) ||
      !parseNumber(wxh.substr(x + 1), size.height))
    return std::nullopt;
  auto fits = [](int px) { return px >= kMinPicturePx && px <= kMaxPicturePx; };
  if (!fits(size.width) || !fits(size.height)) return std::nullopt;
  return size;
}

// At 60 steps a second, the default 180-second preroll is 10800 steps.
std::int64_t stepsFor(std::int64_t seconds) {
  constexpr std::int64_t kStepsPerSecond = 60;
  return seconds * kStepsPerSecond;
}

// Items are split on ';' and trimmed of spaces only, not tabs, then split at the first comma. Each
// side must parse as a finite double, and each pair is stored through sim::Normalize.
std::vector<sim::Vec2> parseWaypoints(std::string_view list, std::vector<std::string>* warnings) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  std::vector<sim::Vec2> out;
  while (!list.empty()) {
    std::string_view item = list.substr(0, list.find(';'));
    list.remove_prefix(std::min(list.size(), item.size() + 1));
    item = trim(item);
    auto comma = item.find(',');
    sim::Vec2 p;
    bool usable = comma != std::string_view::npos &&
                  parseNumber(trim(item.substr(0, comma)), p.X) &&
                  parseNumber(trim(item.substr(comma + 1)), p.Y) && sim::IsFinite(p);
    if (!usable) {
      warnSkipped(warnings, "wp", item, "LON,LAT in finite degrees");
      continue;
    }
    // The warning comes only when a usable item arrives after the cap is reached, so a list of
    // exactly kMaxRoutePins pairs gives none.
    if (out.size() == sim::kMaxRoutePins) {
      if (warnings) warnings->push_back(format("-wp: keeping the first %zu waypoints", out.size()));
      break;
    }
    out.push_back(sim::Normalize(p));
  }
  return out;
}

// umask has no read-only query, so it is set to 0 and then restored to learn the current mask.
std::string dumpPNG(const platform::Image& image, const std::string& path) {
  // rw-rw-rw- less the process's file-creation mask, as a file created in place has.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 the file is created as 0644.
  return replaceFile(path, platform::encodePNG(image),
                     static_cast<std::filesystem::perms>(0666 & ~mask));
}

}  // namespace game
