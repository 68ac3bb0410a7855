// Where the patrol save lives and how it is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// $XDG_CONFIG_HOME when it is absolute, else ~/.config, joined with "brinewolf" / "patrol.sav";
// the bare "patrol.sav" (in the working folder) when neither can be named.
std::filesystem::path patrolSavePath();

// The player's save slots, numbered from 1; slot 1 is the file F5 and F9
// have always used, so saves from before the slots load as slot 1.
inline constexpr int kSaveSlots = 5;
// The file of slot 1..kSaveSlots, beside patrolSavePath().
std::filesystem::path slotSavePath(int slot);
// The game's own save of a patrol in progress, taken at each tender and on
// leaving the game; apart from the player's slots.
std::filesystem::path autosavePath();

// A save as the slot card lists it, read from the save itself.
struct SaveEntry {
  enum class State { Empty, Unreadable, Ready };
  std::filesystem::path path;
  std::string name;  // "SLOT 1" … or "AUTOSAVE"
  State state = State::Empty;
  std::string leg;   // the active leg's name, "PATROL" outside the campaign
  double clock = 0;  // world time, seconds
  double hull = 0;   // the own boat's hit points
  int score = 0;
  std::filesystem::file_time_type written{};
};
// The slots in order, then the autosave.
std::vector<SaveEntry> listSaves();
// The index of the newest readable save of the list, or none.
std::optional<std::size_t> newestSave(const std::vector<SaveEntry>& saves);
// The XDG base folder the variable names when it is absolute, else the
// folder under the home folder (".config", ".local/share"); empty when
// neither can be named.
std::filesystem::path xdgFolder(const char* variable, const char* underHome);

// The whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::vector<std::uint8_t>> readFileLimited(const std::filesystem::path& path,
                                                         std::uintmax_t maxBytes);

// Writes the bytes to the file a path names (through a symbolic link to
// where it leads). A regular file, or none yet, is replaced whole: the bytes
// go to a temporary file beside it (its name and a suffix of
// kTemporarySuffixLength letters and digits), are flushed to disk and renamed
// over it with the given permissions, so on any failure the earlier file is
// left untouched. A device or a pipe is written in place and never removed.
// The folder must exist. Returns what failed, empty on success.
std::string replaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                        std::filesystem::perms mode);
inline constexpr std::size_t kTemporarySuffixLength = 6;

// replaceFile for the game's own files (rw-r--r--), creating the folder when
// missing; what failed (the earlier file left as it was), empty on success.
std::string writeFileAtomic(const std::filesystem::path& path,
                            const std::vector<std::uint8_t>& bytes);

// Removes the temporary files a write of this file left behind when the
// game was killed in the middle of it: those beside it that are named as
// replaceFile names them and were last written longer ago than any write
// takes.
void removeStaleTemporaries(const std::filesystem::path& path);

}  // namespace game
