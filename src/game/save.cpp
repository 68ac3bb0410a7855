// The one patrol save slot: F5 writes it, F9 resumes from it. A save is
// written beside the old one and swapped in whole, so a failure at any point
// leaves the earlier save as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>

#include "game/game.h"
#include "game/save.h"
#include "sim/snapshot.h"

namespace game {
namespace {

constexpr mode_t kFolderMode = 0755;  // rwxr-xr-x
constexpr mode_t kFileMode = 0644;    // rw-r--r--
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

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes a folder's entries, so a rename in it survives a power cut.
void syncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

bool writeFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path dir = path.parent_path();
  if (!dir.empty() && !makeFolders(dir)) return false;
  std::string tmp = (dir / (path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(dir.empty() ? "." : dir);
  return true;
}

void Game::savePatrol() {
  sim::MarshalResult snap = sim::Marshal(world.get(), feedback.savedLog(), throttle);
  if (!snap.err.empty()) trace("savePatrol: " + snap.err);
  const std::filesystem::path path = patrolSavePath();
  if (snap.err.empty() && !path.has_parent_path() && !warnedSaveInWorkingFolder) {
    warnedSaveInWorkingFolder = true;
    std::cerr << "brinewolf: neither HOME nor XDG_CONFIG_HOME names a folder; the patrol is "
                 "saved to "
              << path.string() << " in the working folder\n";
  }
  bool saved = snap.err.empty() && writeFileAtomic(path, snap.bytes);
  feedback.setBanner(saved ? "PATROL SAVED" : "SAVE FAILED");
}

void Game::loadPatrol() {
  sim::RecordingLeg origin;
  sim::LegStart start{.err = "no readable save"};
  if (auto bytes = readFileLimited(patrolSavePath(), kMaxSaveBytes); bytes && !bytes->empty()) {
    origin.Snapshot = std::move(*bytes);
    start = sim::StartLeg(origin);  // the events pending at the save were reported before it
  }
  if (!start.world) {
    trace("loadPatrol: " + start.err);
    feedback.setBanner("NO PATROL SAVED");
    return;
  }
  startPatrol(std::move(start), std::move(origin));
  paused = true;
  feedback.setBanner(kResumedBanner);
}

}  // namespace game
