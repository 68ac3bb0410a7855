// Every patrol is recorded as it is sailed and written when it ends, when
// the player goes back to the title and when the game quits. A replay feeds
// the recorded orders to the world in place of the helm, while the views,
// the cards and time compression answer the viewer as in a patrol.
#include "game/replay.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "game/format.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/save.h"
#include "sim/pace.h"

namespace game {

using platform::Key;

namespace {

// A recording of a patrol of weeks stays far below this; a bigger file is
// not ours and is not read into memory.
constexpr std::uintmax_t kMaxRecordingBytes = sim::kRecMaxBytes;

std::vector<std::filesystem::path> recordingsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.ends_with(kRecordingSuffix)) out.push_back(entry.path());
  }
  // The names start with the date and time: their order is the recordings'.
  std::ranges::sort(out);
  return out;
}

void pruneRecordings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> all = recordingsIn(folder);
  std::error_code ec;
  for (std::size_t i = 0; i + kKeptRecordings < all.size(); ++i)
    std::filesystem::remove(all[i], ec);
}

}  // namespace

std::filesystem::path replaysFolder() {
  std::filesystem::path data = xdgFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? data : data / "brinewolf" / "replays";
}

std::string recordingName(std::time_t started, const sim::Recording& rec) {
  std::tm local{};
  localtime_r(&started, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const sim::RecordingLeg& first = rec.Legs.front();
  std::string origin = first.Snapshot.empty()
                           ? format("seed%lld", static_cast<long long>(first.Seed))
                           : std::string("resumed");
  return "patrol-" + std::string(stamp) + "-" + origin + std::string(kRecordingSuffix);
}

bool writeRecording(const std::filesystem::path& folder, const std::string& name,
                    const sim::Recording& rec) {
  if (!writeFileAtomic(folder / name, sim::EncodeRecording(rec))) return false;
  pruneRecordings(folder);
  return true;
}

std::optional<std::filesystem::path> newestRecording(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> all = recordingsIn(folder);
  if (all.empty()) return std::nullopt;
  return all.back();
}

LoadedRecording loadRecordingFile(const std::filesystem::path& path) {
  auto bytes = readFileLimited(path, kMaxRecordingBytes);
  if (!bytes) return {std::nullopt, "cannot be read, or is far larger than any recording"};
  sim::DecodedRecording decoded = sim::DecodeRecording(*bytes);
  return {std::move(decoded.rec), std::move(decoded.err)};
}

std::string replayClock(std::int64_t ticks) {
  std::int64_t seconds = ticks / sim::kTicksPerSecond;
  return format("%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
}

int verifyExitStatus(const sim::Recording& rec, std::ostream& err) {
  sim::VerifyResult r = sim::VerifyRecording(rec);
  if (r.ok) return 0;
  if (!r.err.empty()) {
    err << "brinewolf: " << r.err << "\n";
    return 2;
  }
  err << "brinewolf: replay desync at " << replayClock(r.desyncTick) << "\n";
  return 3;
}

std::string Replay::caption() const {
  if (desyncAt) return "REPLAY DESYNC AT " + replayClock(*desyncAt);
  return "REPLAY " + replayClock(play ? play->played : 0) + " / " + replayClock(length);
}

void Replay::reset() {
  play.reset();
  rec.reset();
  length = 0;
  ended = false;
  desyncAt.reset();
}

// ---- The game's side ----

void Game::stepWorld(const sim::Input& order) {
  recorder.beforeStep(*world, order);
  world->Step(order);
  recorder.afterStep(*world);
}

void Game::startRecording(sim::RecordingLeg origin) {
  if (!recorder.active) recordingStarted = std::time(nullptr);
  if (origin.Snapshot.empty())
    recorder.startSeed(origin.Seed, *world);
  else
    recorder.startSnapshot(std::move(origin.Snapshot), *world);
}

void Game::finishRecording() {
  if (!recorder.active) return;
  if (world) recorder.seal(*world);
  recorder.stop();
  if (recordingsFolder.empty() || recorder.rec.Ticks() == 0) return;
  if (!writeRecording(recordingsFolder, recordingName(recordingStarted, recorder.rec),
                      recorder.rec))
    trace("finishRecording: the recording could not be written");
}

void Game::sendSitrep() {
  std::string line = world->Sitrep();
  feedback.pushLog(world.get(), line, palette::cyan);
  recorder.noteSitrep(std::move(line));
}

std::string Game::startReplay(sim::Recording rec) {
  finishRecording();
  replay.reset();
  sim::LegStart start = sim::StartLeg(rec.Legs.front());
  if (!start.world) return start.err;
  replay.length = rec.Ticks();
  replay.rec = std::move(rec);
  replay.play.emplace(*replay.rec);
  beginPatrol(std::move(start));
  feedback.setBanner(replay.rec->Legs.front().Snapshot.empty() ? kMissionStartBanner
                                                               : kResumedBanner);
  mode = modeMission;
  paused = false;
  return {};
}

void Game::replayNewest() {
  std::optional<std::filesystem::path> newest;
  if (!recordingsFolder.empty()) newest = newestRecording(recordingsFolder);
  if (!newest) {
    feedback.setBanner("NO PATROL RECORDED");
    return;
  }
  LoadedRecording loaded = loadRecordingFile(*newest);
  std::string err = loaded.rec ? startReplay(std::move(*loaded.rec)) : loaded.err;
  if (err.empty()) return;
  trace("replay " + newest->string() + ": " + err);
  feedback.setBanner("RECORDING REFUSED");
}

void Game::playReplay() {
  if (in.just(Key::V)) cycleView(in.shift() ? -1 : 1);
  if (auto order = viewEntry(viewMode).order) order(*this, *world);
  if (!replay.running()) {
    if (in.just(Key::Enter)) toTitle();
    return;
  }
  // Nothing the recording holds can change, so nothing holds time compression.
  for (int i = 0, n = sim::PaceScale(paceIdx); i < n && replay.running(); ++i) replayTick();
}

void Game::replayTick() {
  sim::Input order;
  std::vector<std::string> sitreps;
  switch (replay.play->next(*world, order, &sitreps)) {
    case sim::Playback::Next::Tick:
      for (const std::string& line : sitreps) feedback.pushLog(world.get(), line, palette::cyan);
      world->Step(order);
      throttle = static_cast<int>(std::lround(order.Thrust * 5));
      feedback.drain(*world, sounds);
      hud.afterStep(*world, order, tick, feedback);
      if (world->Phase == sim::Phase::Defeat) feedback.setBanner("HULL LOST — PATROL OVER");
      world->NoteTrack();
      return;
    case sim::Playback::Next::NewLeg:
      if (sim::LegStart start = sim::StartLeg(replay.play->leg()); start.world) {
        // The patrol resumed its save while paused: the save's first tick
        // belongs to this frame.
        beginPatrol(std::move(start));
        feedback.setBanner(kResumedBanner);
        replayTick();
      } else {
        replay.desyncAt = replay.play->played;
      }
      return;
    case sim::Playback::Next::End:
      replay.ended = true;
      return;
    case sim::Playback::Next::Desync:
      replay.desyncAt = replay.play->played;
      feedback.setBanner(replay.caption());
      return;
  }
}

void drawReplayCaption(platform::Image& dst, const Game& g) {
  platform::Region box(dst, "replay caption", kReplayCaptionX, 0, kReplayCaptionW, kPanelY);
  platform::Color c = g.replay.desyncAt ? palette::red : palette::amber;
  g.text.centered(dst, g.replay.caption(), c, kReplayCaptionX + kReplayCaptionW / 2, 7, 1.15);
}

}  // namespace game
