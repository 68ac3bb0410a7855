// Brinewolf: parse the command line, boot the game and run the frame loop.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/desktop.h"
#include "game/game.h"

namespace {

// Trace sink handed to bootGame; each line goes to standard error with a program prefix.
void traceLine(std::string_view text) {
  std::cerr << "[brinewolf] " << text << "\n";
}

// The game quits: the patrol in progress is autosaved, and its recording
// and the settings are written.
void keepOnQuit(game::Game& g) {
  // A failed autosave is reported, but the recording and settings are still written after it.
  if (std::string err = g.autosave(); !err.empty())
    std::cerr << "brinewolf: the patrol was not autosaved: " << err << "\n";
  g.finishRecording();
  g.settingsFile.keep(g.settings());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  game::ParsedFlags parsed = game::parseCaptureFlags(args);
  for (const std::string& warning : parsed.warnings) std::cerr << "brinewolf: " << warning << "\n";
  // Help and errors both print the usage. Help exits 0 and any other non-Ok status exits 2.
  if (parsed.status != game::ParsedFlags::Ok) {
    if (!parsed.error.empty()) std::cerr << parsed.error << "\n";
    std::cerr << game::flagUsage();
    return parsed.status == game::ParsedFlags::Help ? 0 : 2;
  }
  // The version is printed only after the flags parse cleanly, and nothing is booted.
  if (parsed.flags.version) {
    std::cout << "brinewolf " << game::kProgramVersion << "\n";
    return 0;
  }
  std::optional<sim::Recording> recording;
  // A replay file is loaded before boot, so a bad file exits with status 2 before any window
  // opens.
  if (const std::string& file = parsed.flags.replay; !file.empty()) {
    game::LoadedRecording loaded = game::loadRecordingFile(file);
    if (!loaded.rec) {
      std::cerr << "brinewolf: " << file << ": " << loaded.err << "\n";
      return 2;
    }
    // With verify set, the recording is checked and its status becomes the exit status; nothing is
    // played.
    if (parsed.flags.verify) return game::verifyExitStatus(*loaded.rec, std::cerr);
    recording = std::move(loaded.rec);
  }
  try {
    auto g = game::bootGame(parsed.flags, traceLine);
    // Only when recordsPatrols holds does the game get a replays folder, autosaving and a settings
    // file.
    if (game::recordsPatrols(parsed.flags)) {
      g->recordingsFolder = game::replaysFolder();
      g->autosaves = true;
      g->useSettingsFile(game::settingsPath());
    }
    if (recording) {
      // A recording the game refuses to start ends the run with status 2, naming the replay file.
      if (std::string err = g->startReplay(std::move(*recording)); !err.empty()) {
        std::cerr << "brinewolf: " << parsed.flags.replay << ": " << err << "\n";
        return 2;
      }
    }
    auto [logicalW, logicalH] = game::Game::Layout(game::kScreenW, game::kScreenH);
    // Screenshots are drawn at their own size; a window draws at its own.
    const bool shots = g->captures.lockstep();
    // The icon image is drawn once here and passed to the platform by address, so it must outlive
    // run.
    platform::Image icon(game::kWindowIconPx, game::kWindowIconPx,
                         game::kWindowIconPx / game::kIconUnits);
    game::drawIcon(icon);
    platform::RunOptions options{.title = "BRINEWOLF",
                                 .windowClass = std::string(game::kAppId),
                                 .icon = &icon,
                                 .windowWidth = g->window.width,
                                 .windowHeight = g->window.height,
                                 .fullscreen = g->window.fullscreen,
                                 .logicalWidth = logicalW,
                                 .logicalHeight = logicalH,
                                 .pictureWidth = shots ? g->captures.picture.width : 0,
                                 .pictureHeight = shots ? g->captures.picture.height : 0,
                                 .lockstep = shots,
                                 .trace = g->tracer};
    // The lambdas capture g by reference; they stay valid because run returns inside this try
    // block, before g is destroyed.
    platform::Callbacks callbacks{
        .update = [&](const platform::InputState& in) { return g->Update(in); },
        .draw = [&](platform::Image& screen) { g->Draw(screen); },
        .lostDisplay = [&] { keepOnQuit(*g); }};
    std::string err = platform::run(callbacks, options);
    // keepOnQuit runs here after run returns, whether or not lostDisplay already called it, and
    // before any platform error is printed.
    keepOnQuit(*g);
    if (!err.empty()) {
      std::cerr << err << "\n";
      return 1;
    }
    // The game's own exit status, when it set one, becomes the process status; otherwise 0.
    return g->exitStatus.value_or(0);
  } catch (const std::exception& e) {
    std::cerr << "brinewolf: " << e.what() << "\n";
    return 1;
  }
}
