// The manual page and the bash completion, written from the program's own
// flag table and key table so that neither can drift from what -h prints.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/capture.h"
#include "game/screens.h"

namespace packaging {

// Text as roff prints it literally: backslashes and dashes escaped, and a
// line that would start with a control character made plain.
std::string roffText(std::string_view text);

// The section 6 page: synopsis, options, keys, files and exit status; date is
// the release's, YYYY-MM-DD.
std::string manPage(std::span<const game::FlagInfo> flags, std::span<const game::helpRow> keys,
                    std::string_view version, std::string_view date);

// A bash completion that offers every flag, file names where a value names
// a file (-replay, and the file of each -dump item), and nothing where any
// other flag wants its value.
std::string bashCompletion(std::span<const game::FlagInfo> flags);

}  // namespace packaging
