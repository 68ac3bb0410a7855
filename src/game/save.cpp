// The patrol saves: the player's slots (F5 and F9 are slot 1's), the
// autosave the game keeps of a patrol in progress, and CONTINUE, which
// resumes the newest of them. A save is written beside the old one and
// swapped in whole, so a failure at any point leaves the earlier save as it
// was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string_view>

#include "game/game.h"
#include "game/palette.h"
#include "game/save.h"
#include "sim/snapshot.h"
#include "sim/theaters.h"

namespace game {

using platform::Key;

namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0755;              // rwxr-xr-x
constexpr fs::perms kFileMode = fs::perms(0644);  // rw-r--r--
// A write takes milliseconds: a temporary file this old belongs to no write
// still going on, even of another copy of the game.
constexpr auto kStaleAfter = std::chrono::minutes(1);
// Far above any real patrol's save (the busiest is about 54 KB): a bigger
// file is not ours and is not read into memory.
constexpr std::uintmax_t kMaxSaveBytes = 8u << 20;

std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// Creates the folder and its missing parents.
bool makeFolders(const std::filesystem::path& dir) {
  std::filesystem::path at;
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  return std::filesystem::is_directory(dir);
}

// False with errno set when the bytes could not all be written.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// What failed, in the words of the system's last error.
std::string failed(std::string_view what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Flushes a folder's entries, so a rename in it survives a power cut.
void syncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a path leads to, through any symbolic links.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

// A device or a pipe cannot be replaced; it takes the bytes as it is.
std::string writeInPlace(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failed("open", path);
  std::string err = writeAll(fd, bytes) ? "" : failed("write", path);
  if (::close(fd) != 0 && err.empty()) err = failed("close", path);
  return err;
}

// Errors name the path as given (shown), not the file it leads to.
std::string replaceWhole(const fs::path& target, const fs::path& shown,
                         const std::vector<std::uint8_t>& bytes, fs::perms mode) {
  const fs::path dir = target.parent_path();
  std::string tmp = target.string() + "." + std::string(kTemporarySuffixLength, 'X');
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return failed("open", shown);
  std::string err;
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
    err = failed("chmod", shown);
  else if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
    err = failed("write", shown);
  if (::close(fd) != 0 && err.empty()) err = failed("close", shown);
  if (err.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) err = failed("rename", shown);
  if (!err.empty()) {
    ::unlink(tmp.c_str());  // only ever the temporary file made above
    return err;
  }
  syncFolder(dir.empty() ? "." : dir);
  return {};
}

// A name replaceFile gives the temporary files of the file named prefix less its dot.
bool temporaryName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kTemporarySuffixLength)
    return false;
  return std::ranges::all_of(name.substr(prefix.size()),
                             [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The save as the slot card shows it; unreadable when it does not load.
SaveEntry readEntry(fs::path path, std::string name) {
  SaveEntry e{.path = std::move(path), .name = std::move(name)};
  std::error_code ec;
  if (!fs::exists(e.path, ec)) return e;
  e.state = SaveEntry::State::Unreadable;
  e.written = fs::last_write_time(e.path, ec);
  auto bytes = readFileLimited(e.path, kMaxSaveBytes);
  if (!bytes || bytes->empty()) return e;
  const sim::UnmarshalResult loaded = sim::Unmarshal(*bytes);
  if (!loaded.world || !loaded.world->Player) return e;
  const sim::World& w = *loaded.world;
  e.state = SaveEntry::State::Ready;
  e.leg = w.CampaignOn ? std::string(w.ActiveLeg().Name) : "PATROL";
  e.clock = w.T;
  e.hull = w.Player->HP;
  e.score = w.Score;
  return e;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileLimited(const std::filesystem::path& path,
                                                         std::uintmax_t maxBytes) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) return std::nullopt;
  return bytes;
}

std::filesystem::path xdgFolder(const char* variable, const char* underHome) {
  // A relative XDG folder is invalid by the XDG convention, and ignored.
  if (std::filesystem::path xdg = envValue(variable); xdg.is_absolute()) return xdg;
  if (std::string home = envValue("HOME"); !home.empty())
    return std::filesystem::path(home) / underHome;
  return {};
}

std::filesystem::path patrolSavePath() {
  std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return "patrol.sav";
  return config / "brinewolf" / "patrol.sav";
}

fs::path slotSavePath(int slot) {
  const fs::path first = patrolSavePath();
  if (slot <= 1) return first;
  return first.parent_path() / ("patrol-" + std::to_string(slot) + ".sav");
}

fs::path autosavePath() {
  return patrolSavePath().parent_path() / "autosave.sav";
}

std::vector<SaveEntry> listSaves() {
  std::vector<SaveEntry> out;
  for (int slot = 1; slot <= kSaveSlots; ++slot)
    out.push_back(readEntry(slotSavePath(slot), "SLOT " + std::to_string(slot)));
  out.push_back(readEntry(autosavePath(), "AUTOSAVE"));
  return out;
}

std::optional<std::size_t> newestSave(const std::vector<SaveEntry>& saves) {
  std::optional<std::size_t> newest;
  for (std::size_t i = 0; i < saves.size(); ++i) {
    if (saves[i].state != SaveEntry::State::Ready) continue;
    if (!newest || saves[i].written > saves[*newest].written) newest = i;
  }
  return newest;
}

std::string replaceFile(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                        fs::perms mode) {
  // Asked of the path itself: /dev/stdout leads to a pipe through a link
  // that names no file.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return writeInPlace(path, bytes);
  return replaceWhole(resolved(path), path, bytes, mode);
}

std::string writeFileAtomic(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path dir = path.parent_path();
  if (!dir.empty() && !makeFolders(dir)) return "cannot create the folder " + dir.string();
  return replaceFile(path, bytes, kFileMode);
}

void removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".";
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  const fs::path dir = path.parent_path().empty() ? "." : path.parent_path();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!temporaryName(entry.filename().string(), prefix)) continue;
    std::error_code statEc;
    if (fs::symlink_status(entry, statEc).type() != fs::file_type::regular) continue;
    const auto written = fs::last_write_time(entry, statEc);
    if (!statEc && now - written > kStaleAfter) fs::remove(entry, statEc);
  }
}

std::string Game::writePatrol(const fs::path& path) {
  sim::MarshalResult snap = sim::Marshal(world.get(), feedback.savedLog(), throttle);
  if (!snap.err.empty()) return snap.err;
  if (!path.has_parent_path() && !warnedSaveInWorkingFolder) {
    warnedSaveInWorkingFolder = true;
    std::cerr << "brinewolf: neither HOME nor XDG_CONFIG_HOME names a folder; the patrol is "
                 "saved to "
              << path.string() << " in the working folder\n";
  }
  return writeFileAtomic(path, snap.bytes);
}

void Game::savePatrol(int slot) {
  // Only a patrol still under way is kept: one that ended would resume on its
  // end card, and an earlier save would be lost to it.
  const std::string err =
      patrolUnderWay() ? writePatrol(slotSavePath(slot)) : "no patrol under way";
  if (!err.empty()) trace("savePatrol: " + err);
  feedback.setBanner(err.empty() ? "PATROL SAVED" : "SAVE FAILED");
  savesListed = false;
}

void Game::loadPatrol(const fs::path& path) {
  sim::RecordingLeg origin;
  sim::LegStart start{.err = "no readable save"};
  if (auto bytes = readFileLimited(path, kMaxSaveBytes); bytes && !bytes->empty()) {
    origin.Snapshot = std::move(*bytes);
    start = sim::StartLeg(origin);  // the events pending at the save were reported before it
  }
  if (!start.world) {
    trace("loadPatrol: " + start.err);
    feedback.setBanner("NO PATROL SAVED");
    return;
  }
  startPatrol(std::move(start), std::move(origin));
  autosaveIsThisPatrol = path == autosavePath();
  paused = true;
  slotsOpen = false;
  feedback.setBanner(kResumedBanner);
}

void Game::continueNewest() {
  saves = listSaves();
  savesListed = true;
  if (auto newest = newestSave(saves))
    loadPatrol(saves[*newest].path);
  else
    feedback.setBanner("NO PATROL SAVED");
}

bool Game::patrolUnderWay() const {
  return world && world->Phase == sim::Phase::Running;
}

bool Game::livePatrol() const {
  return mode == modeMission && !replay.loaded() && patrolUnderWay();
}

std::string Game::autosave() {
  if (!autosaves || !livePatrol()) return {};
  std::string err = writePatrol(autosavePath());
  if (err.empty())
    autosaveIsThisPatrol = true;
  else
    trace("autosave: " + err);
  savesListed = false;
  return err;
}

void Game::autosaveAtTender() {
  if (!autosaves) return;
  const bool saved = autosave().empty();
  feedback.pushLog(world.get(), saved ? "PATROL AUTOSAVED" : "AUTOSAVE FAILED",
                   saved ? palette::dim : palette::red);
}

void Game::dropEndedPatrolAutosave() {
  if (!autosaveIsThisPatrol) return;
  std::error_code ec;
  fs::remove(autosavePath(), ec);
  autosaveIsThisPatrol = false;
  savesListed = false;
}

void Game::saveKeys() {
  if (in.just(Key::F5)) savePatrol(1);
  if (in.just(Key::F9)) loadPatrol(slotSavePath(1));
  if (in.just(Key::F6))
    slotsOpen = !slotsOpen;
  else if (slotsOpen)
    slotCardKeys(*this);
  else if (mode == modeTitle && in.just(Key::C))
    continueNewest();
  if (!savesListed && (mode == modeTitle || slotsOpen)) {
    saves = listSaves();
    savesListed = true;
  }
}

}  // namespace game
