#include "game/settings.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "game/flir.h"
#include "game/format.h"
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

template <class Names>
std::string joined(const Names& names, std::string_view separator = ", ") {
  std::string out;
  for (std::string_view n : names) out.append(out.empty() ? "" : separator).append(n);
  return out;
}

// The members of a settings object read one at a time, so that a damaged
// member costs only itself: a value that does not parse (a number beyond a
// double's range) keeps its key with a null the field readers reject, and a
// key that is not UTF-8 text is skipped. Reading stops where the object's own
// punctuation breaks off, keeping the members before it.
struct ScannedObject {
  json members = json::object();
  int unreadableKeys = 0;
  std::optional<std::size_t> brokenAt;  // the byte where the object broke off
};

class ObjectScanner {
 public:
  explicit ObjectScanner(std::string_view text) : s_(text) {}

  // Nothing when the text does not even start as an object.
  std::optional<ScannedObject> scan() {
    ScannedObject out;
    if (!skipTo('{')) return std::nullopt;
    ++at_;
    if (skipTo('}')) return out;
    while (member(out)) {
      if (skipTo('}')) return out;
      if (!skipTo(',')) break;
      ++at_;
    }
    out.brokenAt = at_;
    return out;
  }

 private:
  bool member(ScannedObject& out) {
    if (!skipTo('"')) return false;
    const std::size_t keyStart = at_, keyEnd = stringEnd(at_);
    if (keyEnd == npos) return false;
    at_ = keyEnd;
    if (!skipTo(':')) return false;
    ++at_;
    skipSpace();
    const std::size_t valueStart = at_, end = valueEnd(at_);
    if (end == npos) return false;
    at_ = end;
    json key = parsed(keyStart, keyEnd), value = parsed(valueStart, end);
    if (!key.is_string())
      ++out.unreadableKeys;
    else
      out.members[key.get<std::string>()] = value.is_discarded() ? json() : std::move(value);
    return true;
  }

  json parsed(std::size_t from, std::size_t to) const {
    return json::parse(s_.begin() + from, s_.begin() + to, nullptr, /*allow_exceptions=*/false);
  }

  void skipSpace() {
    while (at_ < s_.size() && isSpace(s_[at_])) ++at_;
  }
  // Skips white space; true when c comes next (and is not taken).
  bool skipTo(char c) {
    skipSpace();
    return at_ < s_.size() && s_[at_] == c;
  }

  // Just past the closing quote of the string opening at `from`.
  std::size_t stringEnd(std::size_t from) const {
    for (std::size_t i = from + 1; i < s_.size(); ++i) {
      if (s_[i] == '\\')
        ++i;
      else if (s_[i] == '"')
        return i + 1;
    }
    return npos;
  }
  // Just past the value starting at `from`: a string, an array or object
  // with all it nests, or a bare word that something follows (a number cut
  // off by the end of the file is no number).
  std::size_t valueEnd(std::size_t from) const {
    if (from >= s_.size()) return npos;
    if (s_[from] == '"') return stringEnd(from);
    if (s_[from] == '[' || s_[from] == '{') return nestedEnd(from);
    std::size_t i = from;
    while (i < s_.size() && !isSpace(s_[i]) && s_[i] != ',' && s_[i] != '}' && s_[i] != ']') ++i;
    return i == from || i == s_.size() ? npos : i;
  }
  std::size_t nestedEnd(std::size_t from) const {
    std::size_t depth = 0;
    for (std::size_t i = from; i < s_.size(); ++i) {
      const char c = s_[i];
      if (c == '"') {
        i = stringEnd(i);
        if (i == npos) return npos;
        --i;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if ((c == ']' || c == '}') && --depth == 0) {
        return i + 1;
      }
    }
    return npos;
  }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  static constexpr std::size_t npos = std::string_view::npos;
  std::string_view s_;
  std::size_t at_ = 0;
};

// One line naming every kind of damage found.
std::string damageReport(const ScannedObject& scanned, const std::vector<std::string_view>& bad) {
  std::vector<std::string> parts;
  if (bad.size() == 1)
    parts.push_back("bad value for " + joined(bad) + "; its default is used");
  else if (!bad.empty())
    parts.push_back("bad values for " + joined(bad) + "; their defaults are used");
  if (scanned.unreadableKeys > 0)
    parts.push_back(format("%d unreadable key%s skipped", scanned.unreadableKeys,
                           scanned.unreadableKeys == 1 ? "" : "s"));
  if (scanned.brokenAt)
    parts.push_back(
        format("damaged from byte %zu on; the fields before it are kept", *scanned.brokenAt));
  return joined(parts, "; ");
}

}  // namespace

std::filesystem::path settingsPath() {
  std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  return config / "brinewolf" / "settings.json";
}

LoadedSettings decodeSettings(std::span<const std::uint8_t> bytes) {
  LoadedSettings out;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::optional<ScannedObject> scanned = ObjectScanner(text).scan();
  if (!scanned) {
    out.warning = "not a settings file; the defaults are used";
    return out;
  }
  Settings& s = out.settings;
  fieldReader read{scanned->members, {}};
  read.boolean("fullscreen", s.window.fullscreen);
  read.integer("windowWidth", kMinWindowW, kMaxWindowSide, s.window.width);
  read.integer("windowHeight", kMinWindowH, kMaxWindowSide, s.window.height);
  read.integer("volume", 0, 100, s.volumePct);
  read.boolean("muted", s.muted);
  read.integer("flirPalette", 0, kFlirPalettes - 1, s.flirPalette);
  read.integer("gamepadDeadZone", 0, kMaxDeadZonePct, s.deadZonePct);
  out.warning = damageReport(*scanned, read.bad);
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
  if (!path.empty()) removeStaleTemporaries(path);
  LoadedSettings loaded = readSettings(path);
  if (!loaded.warning.empty()) warn(path.string() + ": " + loaded.warning);
  saved = loaded.settings;
  return saved;
}

void SettingsFile::keep(const Settings& now) {
  if (path.empty() || now == saved) return;
  saved = now;
  if (!writeFileAtomic(path, encodeSettings(now)).empty() && !warned) {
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
