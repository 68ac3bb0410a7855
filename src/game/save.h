// Where the patrol save lives and how it is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace game {

// $XDG_CONFIG_HOME when it is absolute, else ~/.config, joined with "brinewolf" / "patrol.sav";
// the bare "patrol.sav" (in the working folder) when neither can be named.
std::filesystem::path patrolSavePath();
// The XDG base folder the variable names when it is absolute, else the
// folder under the home folder (".config", ".local/share"); empty when
// neither can be named.
std::filesystem::path xdgFolder(const char* variable, const char* underHome);

// The whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::vector<std::uint8_t>> readFileLimited(const std::filesystem::path& path,
                                                         std::uintmax_t maxBytes);

// Writes the bytes beside the file, flushes them to disk and renames them
// over it, creating the folder when missing. On any failure the earlier file
// is left untouched and the answer is false.
bool writeFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace game
