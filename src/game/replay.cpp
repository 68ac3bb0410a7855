// Every patrol is recorded as it is sailed and written when it ends, when
// the player goes back to the title and when the game quits. A replay feeds
// the recorded orders to the world in place of the helm, while the views,
// the cards and time compression answer the viewer as in a patrol.
#include "game/replay.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>
#include <regex>
#include <tuple>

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

// What recordingName makes, with the "-2", "-3", … that keeps a name apart.
bool isOwnRecordingName(const std::string& name) {
  static const std::regex own(R"(patrol-\d{8}-\d{6}-(seed-?\d+|resumed)(-\d+)?\.bwrec)");
  return std::regex_match(name, own);
}

// A file of the folder and when its patrol began, as the recording says.
struct Found {
  std::filesystem::path path;
  std::int64_t started = -1;  // -1: no recording of this program
  std::filesystem::file_time_type written;
};

std::int64_t startedOf(const std::filesystem::path& path) {
  auto bytes = readFileLimited(path, kMaxRecordingBytes);
  std::optional<std::int64_t> started = bytes ? sim::RecordingStarted(*bytes) : std::nullopt;
  return started.value_or(-1);
}

// The folder's recording files, oldest first: by the start each one keeps,
// patrols begun in the same second by when they were written. A name proves
// nothing of when a file's patrol was sailed.
std::vector<Found> recordingsIn(const std::filesystem::path& folder) {
  std::vector<Found> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.ends_with(kRecordingSuffix))
      out.push_back({entry.path(), startedOf(entry.path()), entry.last_write_time(ec)});
  }
  std::ranges::sort(out, {}, [](const Found& f) { return std::tie(f.started, f.written, f.path); });
  return out;
}

// Only the files the game named itself are its to remove, and never the
// one just written.
void pruneRecordings(const std::filesystem::path& folder, const std::filesystem::path& written) {
  std::vector<Found> own = recordingsIn(folder);
  std::erase_if(own, [&](const Found& f) {
    return f.path == written || !isOwnRecordingName(f.path.filename().string());
  });
  const std::size_t keptBeside = kKeptRecordings - 1;  // the one written is kept too
  std::error_code ec;
  for (std::size_t i = 0; i + keptBeside < own.size(); ++i)
    std::filesystem::remove(own[i].path, ec);
}

// The name, or the first of name-2, name-3, … that no file in the folder has.
std::filesystem::path freePath(const std::filesystem::path& folder, const std::string& name) {
  const std::string stem = name.substr(0, name.size() - kRecordingSuffix.size());
  std::filesystem::path path = folder / name;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(path, ec) || ec; ++n)
    path = folder / (stem + "-" + std::to_string(n) + std::string(kRecordingSuffix));
  return path;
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

std::string writeRecording(const std::filesystem::path& folder, const std::string& name,
                           const sim::Recording& rec) {
  const std::filesystem::path path = freePath(folder, name);
  if (std::string err = writeFileAtomic(path, sim::EncodeRecording(rec)); !err.empty()) return err;
  pruneRecordings(folder, path);
  return {};
}

std::optional<std::filesystem::path> newestRecording(const std::filesystem::path& folder) {
  std::vector<Found> all = recordingsIn(folder);
  if (all.empty() || all.back().started < 0) return std::nullopt;
  return all.back().path;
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
  recorder.rec.Started = std::max<std::int64_t>(recordingStarted, 0);
  const std::string name = recordingName(recordingStarted, recorder.rec);
  if (std::string err = writeRecording(recordingsFolder, name, recorder.rec); !err.empty()) {
    std::cerr << "brinewolf: the recording was not written to " << recordingsFolder.string() << ": "
              << err << "\n";
    feedback.setBanner("RECORDING FAILED");
  }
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
