// The settings file on real files in a scratch folder: written when a
// setting changes, read back at start, and damaged files read as defaults.
#include "game/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using platform::Key;

class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path folder;
  std::ostringstream warnings;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "brinewolf-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path write(const std::string& text) {
    fs::path p = folder / "settings.json";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // A headless game on the title keeping its settings in file.
  std::unique_ptr<Game> gameWith(const fs::path& file) {
    auto g = bootGame(CaptureFlags{.noaudio = true}, {});
    g->settingsFile.warnings = &warnings;
    g->useSettingsFile(file);
    return g;
  }
  static void press(Game& g, Key k) {
    platform::InputState in;
    in.press(k);
    g.Update(in);
    g.Update({});  // the change is kept at the start of the next frame
  }
  long warningLines() const {
    std::string s = warnings.str();
    return std::count(s.begin(), s.end(), '\n');
  }
};

TEST_F(SettingsFileTest, ChangesMadeInTheGameAreReadByTheNextOne) {
  fs::path file = folder / "brinewolf" / "settings.json";  // the folder is made on the first write
  {
    auto g = gameWith(file);
    g->Update({});
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";
    press(*g, Key::Digit9);
    press(*g, Key::Digit9);
    press(*g, Key::M);
    g->views.imager.nextPalette();
    g->Update({});
  }
  auto g = gameWith(file);
  EXPECT_EQ(g->sounds.volumePct, 80);
  EXPECT_TRUE(g->sounds.muted);
  EXPECT_EQ(g->views.imager.flirPal, 1);
  EXPECT_EQ(warnings.str(), "");
  for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path().filename(), "settings.json") << "no temporary file is left behind";
}

TEST_F(SettingsFileTest, TheOptionsCardChangesWhatItNamesAndKeepsIt) {
  fs::path file = folder / "settings.json";
  auto g = gameWith(file);
  press(*g, Key::RightBracket);
  EXPECT_EQ(g->deadZonePct, kDefaultDeadZonePct) << "the card's keys wait for the card";
  press(*g, Key::O);
  ASSERT_TRUE(g->optionsOpen);
  for (Key k : {Key::N, Key::RightBracket, Key::RightBracket, Key::LeftBracket}) press(*g, k);
  EXPECT_EQ(g->views.imager.flirPal, 1);
  EXPECT_EQ(g->deadZonePct, kDefaultDeadZonePct + 5);
  platform::InputState esc;
  esc.press(Key::Escape);
  EXPECT_EQ(g->Update(esc), platform::UpdateResult::Continue) << "Escape closes the card first";
  EXPECT_FALSE(g->optionsOpen);
  g->Update({});
  LoadedSettings kept = readSettings(file);
  EXPECT_EQ(kept.settings.flirPalette, 1);
  EXPECT_EQ(kept.settings.deadZonePct, kDefaultDeadZonePct + 5);
}

TEST_F(SettingsFileTest, EveryFieldSurvivesTheRoundTrip) {
  Settings s{.window = {.fullscreen = true, .width = 1920, .height = 1200},
             .volumePct = 30,
             .muted = true,
             .flirPalette = 3,
             .deadZonePct = 40};
  LoadedSettings back = decodeSettings(encodeSettings(s));
  EXPECT_EQ(back.settings, s);
  EXPECT_EQ(back.warning, "");
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsSilently) {
  auto g = gameWith(folder / "none.json");
  EXPECT_EQ(g->settings(), Settings{});
  EXPECT_EQ(warnings.str(), "");
}

// Each damaged file gives the defaults for what is bad, keeps every field
// that reads (a bad number or a key that is not text costs only itself; a
// file that breaks off keeps the fields before the break), and says so on
// one line.
TEST_F(SettingsFileTest, DamagedFilesGiveDefaultsAndOneWarning) {
  struct damaged {
    std::string text;
    Settings expected;
  };
  Settings mutedOnly;
  mutedOnly.muted = true;
  const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  const damaged cases[] = {
      {"", {}},
      {"{\"volume\": 50", {}},
      {"not json at all", {}},
      {"[1, 2, 3]", {}},
      {"\"volume\"", {}},
      {deep, {}},
      {std::string(kMaxSettingsBytes + 1, ' ') + "{}", {}},
      {"{\"volume\": \"loud\", \"muted\": true}", mutedOnly},
      {"{\"volume\": 101, \"muted\": true}", mutedOnly},
      {"{\"volume\": -10, \"muted\": true}", mutedOnly},
      {"{\"volume\": 50.5, \"muted\": true}", mutedOnly},
      {"{\"volume\": 18446744073709551615, \"muted\": true}", mutedOnly},
      {"{\"volume\": -9223372036854775808, \"muted\": true}", mutedOnly},
      {"{\"volume\": 1e400}", {}},
      {"{\"volume\": 1e400, \"muted\": true}", mutedOnly},
      {"{\"windowWidth\": -1e400, \"muted\": true, \"volume\": 1e999}", mutedOnly},
      {"{\"\xff\xfe\": 1, \"muted\": true}", mutedOnly},
      {"{\"muted\": true, \"vol\xc3\": 50}", mutedOnly},
      {"{\"muted\": true, \"volume\": 5", mutedOnly},
      {"{\"muted\": true, \"volume\" 50, \"fullscreen\": true}", mutedOnly},
      {"{\"muted\": true,, \"fullscreen\": true}", mutedOnly},
      {"{\"windowWidth\": 0, \"windowHeight\": 99999999, \"muted\": true}", mutedOnly},
      {"{\"fullscreen\": 1, \"muted\": true}", mutedOnly},
      {"{\"flirPalette\": 4, \"gamepadDeadZone\": 90, \"muted\": true}", mutedOnly},
      {"{\"muted\": true, \"gamepadDeadZone\": null}", mutedOnly},
      {"{\"muted\": true, \"volume\": {\"volume\": 50}}", mutedOnly},
  };
  for (const damaged& c : cases) {
    warnings.str("");
    auto g = gameWith(write(c.text));
    std::string shown = c.text.substr(0, 60);
    EXPECT_EQ(g->settings(), c.expected) << shown;
    EXPECT_EQ(warningLines(), 1) << shown << "\n" << warnings.str();
  }
}

// A game killed while it wrote its settings leaves the temporary file it
// wrote them to; the next start removes it, and only such files: not one
// being written now, nor anything else beside the settings.
TEST_F(SettingsFileTest, StartRemovesOnlyTheTemporaryFilesOfAnEarlierWrite) {
  const fs::path file = write(R"({"muted": true})");
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Entry {
    std::string name;
    bool old, kept;
  } entries[] = {
      {"settings.json.Ab3dE9", true, false}, {"settings.json.k2LmQ0", true, false},
      {"settings.json.x1y2z3", false, true}, {"settings.json.bak", true, true},
      {"settings.json.Ab3dE9x", true, true}, {"settings.json.Ab-dE9", true, true},
      {"patrol.sav.Ab3dE9", true, true},     {"settings.jsonAb3dE9", true, true},
  };
  for (const Entry& e : entries) {
    std::ofstream(folder / e.name) << "{\"volume\": 5";
    if (e.old) fs::last_write_time(folder / e.name, longAgo);
  }
  fs::create_directory(folder / "settings.json.Dir123");
  fs::last_write_time(folder / "settings.json.Dir123", longAgo);
  auto g = gameWith(file);
  EXPECT_TRUE(g->sounds.muted);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(folder / e.name), e.kept) << e.name;
  EXPECT_TRUE(fs::is_directory(folder / "settings.json.Dir123")) << "only files are removed";
  EXPECT_EQ(warnings.str(), "");
}

// A window too large to be worth its picture opens, without a display, no
// larger than the largest picture, and that is the size kept for the next
// start.
TEST_F(SettingsFileTest, AHugeWindowOpensAndIsKeptAtMostAsLargeAsTheLargestPicture) {
  const fs::path file = write(R"({"windowWidth": 16384, "windowHeight": 16384})");
  auto g = gameWith(file);
  ASSERT_EQ(g->window.width, 16384);
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    ::unsetenv(name);
  }
  // Screenshot-sized pictures: what is tested is the window, not the drawing.
  const platform::RunOptions options{.windowWidth = g->window.width,
                                     .windowHeight = g->window.height,
                                     .pictureWidth = kScreenW,
                                     .pictureHeight = kScreenH,
                                     .lockstep = true};
  // The first update sees the window as it opened.
  const platform::Callbacks callbacks{.update =
                                          [&](const platform::InputState& in) {
                                            g->Update(in);
                                            return platform::UpdateResult::Quit;
                                          },
                                      .draw = [&](platform::Image& screen) { g->Draw(screen); }};
  EXPECT_EQ(platform::run(callbacks, options), "");
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
  g->settingsFile.keep(g->settings());
  const WindowSettings kept = readSettings(file).settings.window;
  EXPECT_EQ(kept.width, platform::kMaxPictureSide);
  EXPECT_EQ(kept.height, platform::kMaxPictureSide);
}

TEST_F(SettingsFileTest, AnUnwritableFolderLeavesTheGameRunningWithOneWarning) {
  write("not a folder");
  fs::path file = folder / "settings.json" / "settings.json";  // its folder is a file
  auto g = gameWith(file);
  for (Key k : {Key::Digit9, Key::M, Key::Digit0, Key::M}) press(*g, k);
  EXPECT_EQ(g->sounds.volumePct, 100);
  EXPECT_EQ(warningLines(), 1) << warnings.str();
  EXPECT_NE(warnings.str().find(file.string()), std::string::npos) << warnings.str();
}

}  // namespace
}  // namespace game
