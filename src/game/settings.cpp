#include "game/settings.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "game/flir.h"
#include "game/game.h"
#include "game/save.h"

namespace game {

namespace {

using nlohmann::json;

// The bad fields of one file, named in its warning.
struct fieldReader {
  const json& doc;
  std::vector<std::string_view> bad;

  // The value of key when it is an integer within lo..hi; a missing key
  // keeps the default silently, a bad one is named.
  void integer(std::string_view key, int lo, int hi, int& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    std::optional<std::int64_t> v;
    if (it->is_number_unsigned()) {
      if (it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) v = it->get<std::int64_t>();
    } else if (it->is_number_integer()) {
      v = it->get<std::int64_t>();
    }
    if (v && *v >= lo && *v <= hi)
      out = static_cast<int>(*v);
    else
      bad.push_back(key);
  }
  void boolean(std::string_view key, bool& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      bad.push_back(key);
  }
};

std::string joined(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view n : names) out.append(out.empty() ? "" : ", ").append(n);
  return out;
}

}  // namespace

std::filesystem::path settingsPath() {
  std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  return config / "brinewolf" / "settings.json";
}

LoadedSettings decodeSettings(std::span<const std::uint8_t> bytes) {
  LoadedSettings out;
  json doc = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    out.warning = "not a settings file; the defaults are used";
    return out;
  }
  Settings& s = out.settings;
  fieldReader read{doc, {}};
  read.boolean("fullscreen", s.window.fullscreen);
  read.integer("windowWidth", kMinWindowW, kMaxWindowSide, s.window.width);
  read.integer("windowHeight", kMinWindowH, kMaxWindowSide, s.window.height);
  read.integer("volume", 0, 100, s.volumePct);
  read.boolean("muted", s.muted);
  read.integer("flirPalette", 0, kFlirPalettes - 1, s.flirPalette);
  read.integer("gamepadDeadZone", 0, kMaxDeadZonePct, s.deadZonePct);
  if (read.bad.size() == 1)
    out.warning = "bad value for " + joined(read.bad) + "; its default is used";
  else if (!read.bad.empty())
    out.warning = "bad values for " + joined(read.bad) + "; their defaults are used";
  return out;
}

LoadedSettings readSettings(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return {};
  auto bytes = readFileLimited(path, kMaxSettingsBytes);
  if (!bytes) return {{}, "unreadable or larger than a settings file; the defaults are used"};
  return decodeSettings(*bytes);
}

std::vector<std::uint8_t> encodeSettings(const Settings& s) {
  json doc = {{"fullscreen", s.window.fullscreen},
              {"windowWidth", s.window.width},
              {"windowHeight", s.window.height},
              {"volume", s.volumePct},
              {"muted", s.muted},
              {"flirPalette", s.flirPalette},
              {"gamepadDeadZone", s.deadZonePct}};
  std::string text = doc.dump(2) + "\n";
  return {text.begin(), text.end()};
}

Settings SettingsFile::open(std::filesystem::path file) {
  path = std::move(file);
  LoadedSettings loaded = readSettings(path);
  if (!loaded.warning.empty()) warn(path.string() + ": " + loaded.warning);
  saved = loaded.settings;
  return saved;
}

void SettingsFile::keep(const Settings& now) {
  if (path.empty() || now == saved) return;
  saved = now;
  if (!writeFileAtomic(path, encodeSettings(now)) && !warned) {
    warned = true;
    warn(path.string() + ": cannot be written; the settings last only until the game quits");
  }
}

void SettingsFile::warn(const std::string& line) {
  (warnings ? *warnings : std::cerr) << "brinewolf: " << line << "\n";
}

// ---- The game's side: where each setting lives while it runs.

Settings Game::settings() const {
  return {.window = window,
          .volumePct = sounds.volumePct,
          .muted = sounds.muted,
          .flirPalette = views.imager.flirPal,
          .deadZonePct = deadZonePct};
}

void Game::applySettings(const Settings& s) {
  window = s.window;
  sounds.volumePct = s.volumePct;
  sounds.muted = s.muted;
  views.imager.flirPal = s.flirPalette;
  deadZonePct = s.deadZonePct;
}

void Game::useSettingsFile(std::filesystem::path file) {
  applySettings(settingsFile.open(std::move(file)));
}

}  // namespace game
