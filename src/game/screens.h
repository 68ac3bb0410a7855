// The title screen's layout, the keyboard-help table it shares with the H card,
// and the cards drawn over the mission: help, pause and the end of the patrol.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/text.h"
#include "platform/platform.h"

namespace sim {
struct World;
}

namespace game {

struct Game;

inline constexpr std::string_view kProgramVersion = "0.4.0";

// The title's text stands on a panel at the left; the demo patrol's chart
// fills the screen to its right.
inline constexpr double kTitlePanelX = 16, kTitlePanelY = 30, kTitlePanelW = 720,
                        kTitlePanelH = 762;
inline constexpr double kTitleChartX = kTitlePanelX + kTitlePanelW;

// One line of the title screen; with Centre set, X is the horizontal centre.
struct TitleLine {
  std::string S;
  double X = 0, Y = 0;
  double Scale = 1;
  platform::Color Col;
  bool Centre = false;
};

// One row of the keyboard-help table: the keys, what they do and the
// gamepad's control for it (empty where it has none).
struct helpRow {
  std::string_view Key, Desc, Pad = {};
};

// The help card's columns, wide enough for the longest description, and its rows.
inline constexpr double kHelpCardX = 140, kHelpCardW = 1000;
inline constexpr double kHelpKeyX = kHelpCardX + 24, kHelpDescX = kHelpKeyX + 144,
                        kHelpPadX = kHelpDescX + 496;
inline constexpr double kHelpRowY = 116, kHelpRowStep = 22;

// The 25 rows shared by the title screen and the help card.
std::span<const helpRow> HelpRows();

// The title screen in drawing order.
std::vector<TitleLine> TitleLayout();

// The help card (H, or Back on the gamepad) over the whole screen.
void drawHelp(platform::Image& dst, const Text& text);
// The options card (O): the kept settings and the keys that change them,
// which optionsKeys answers while the card is up.
void drawOptions(platform::Image& dst, const Game& g);
void optionsKeys(Game& g);
// A card over the screen: the shade, then inside the card's region its
// panel, its caption in cyan and what body draws.
struct CardFrame {
  std::string_view name, caption;
  double x = 0, y = 0, w = 0, h = 0;
  platform::Color shade;
};
void drawCard(platform::Image& dst, const Text& text, const CardFrame& card,
              const std::function<void()>& body);
// The save slots card (F6): the slots and the autosave with what each holds,
// and the keys slotCardKeys answers while it is up.
void drawSlotCard(platform::Image& dst, const Game& g);
void slotCardKeys(Game& g);
// The title's CONTINUE line: the key and the newest save; empty when there is none.
std::string continueLine(const Game& g);
// The pause overlay, naming the mute when the sound is off.
void drawPaused(platform::Image& dst, const Game& g);
// The end card's tally: score, the enemy merchants sunk toward the quota,
// patrols, every hull sunk, shots and hits.
std::string endTally(const sim::World& w);
// The end-of-patrol card: the outcome, the score line and the newest journal
// lines of the world, when there is one.
void drawEndOverlay(platform::Image& dst, const Text& text, bool victory, const sim::World* w);

}  // namespace game
