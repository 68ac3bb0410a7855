// The title screen's layout and the keyboard-help table it shares with the H card.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace game {

inline constexpr std::string_view kProgramVersion = "0.4.0";

// One line of the title screen; with Centre set, X is the horizontal centre.
struct TitleLine {
  std::string S;
  double X = 0, Y = 0;
  double Scale = 1;
  platform::Color Col;
  bool Centre = false;
};

// One row of the keyboard-help table.
struct helpRow {
  std::string_view Key, Desc;
};

// The 25 rows shared by the title screen and the help card.
std::span<const helpRow> HelpRows();
// The decoy key, which the help card lists below the table.
inline constexpr helpRow kDecoyRow{"E", "deploy a decoy against an inbound torpedo"};

// The title screen in drawing order.
std::vector<TitleLine> TitleLayout();

}  // namespace game
