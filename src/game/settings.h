// The player's settings: what they are, how they are kept in
// settings.json beside the patrol save, and how a damaged file is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace game {

// The window the game opens: fullscreen over the desktop, or a window of
// this size in screen points.
struct WindowSettings {
  bool fullscreen = false;
  int width = 1280, height = 800;
  bool operator==(const WindowSettings&) const = default;
};

// A window smaller than half the logical screen is unreadable; 16384 is the
// largest texture any renderer is asked for.
inline constexpr int kMinWindowW = 640, kMinWindowH = 400, kMaxWindowSide = 16384;
// The share of a stick's travel that counts as centred, in percent; past
// half the travel the stick would hardly steer.
inline constexpr int kDefaultDeadZonePct = 15, kMaxDeadZonePct = 50;
// A settings file is a few hundred bytes; anything much larger is not one.
inline constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;

struct Settings {
  WindowSettings window;
  int volumePct = 100;  // the master volume, 0..100
  bool muted = false;
  int flirPalette = 0;  // 0 .. kFlirPalettes - 1
  int deadZonePct = kDefaultDeadZonePct;
  bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME when it is absolute, else ~/.config, joined with
// "brinewolf" / "settings.json"; empty when neither can be named.
std::filesystem::path settingsPath();

// Settings read from a file: what was good in it over the defaults, and the
// one line that says what was not (empty for a sound file).
struct LoadedSettings {
  Settings settings;
  std::string warning;
};
LoadedSettings decodeSettings(std::span<const std::uint8_t> bytes);
// A missing file gives the defaults without a warning.
LoadedSettings readSettings(const std::filesystem::path& path);
std::vector<std::uint8_t> encodeSettings(const Settings& s);

// The settings file of one game: where it lives (nowhere when empty, so
// captures and tests never touch the player's file), what it holds, and
// whether a failed write has been reported.
struct SettingsFile {
  std::filesystem::path path;
  Settings saved;
  bool warned = false;
  std::ostream* warnings = nullptr;  // the error stream when null

  // Reads the file at path and keeps it; a damaged one is reported.
  Settings open(std::filesystem::path file);
  // Writes the settings atomically when they differ from the saved ones; the
  // first failure is reported, later ones only keep the game running.
  void keep(const Settings& now);

 private:
  void warn(const std::string& line);
};

}  // namespace game
