// The shell's full-screen and overlay texts: title, help card, pause overlay
// and the end-of-patrol card.
#include "game/screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "sim/theaters.h"

namespace game {

namespace {

// The four shades share one dark blue and differ only in alpha: the title lets the most of the
// screen behind it through (150), and the help and slot cards the least (200).
constexpr platform::Color kTitleShade{2, 8, 16, 150};
constexpr platform::Color kHelpShade{2, 8, 16, 200};
constexpr platform::Color kPauseShade{2, 8, 16, 176};
constexpr platform::Color kEndShade{2, 8, 16, 170};

// drawTitle finds the blinking line by comparing each title line's text with this constant, so any
// other line with exactly this text would blink too.
constexpr std::string_view kDeployLine = ">>> PRESS ENTER TO DEPLOY <<<";
// Under the title's motto, inside its panel.
constexpr double kContinueY = 774;

constexpr platform::Color kSlotShade{2, 8, 16, 200};
// The six rows start 64 below the card's top and are 30 apart, so the autosave row sits at 444.
// The key line at 516 stays inside the card, which ends at 550.
constexpr double kSlotCardX = 300, kSlotCardY = 230, kSlotCardW = 680, kSlotCardH = 320;
constexpr double kSlotRowY = kSlotCardY + 64, kSlotRowStep = 30;
// Index kSaveSlots, which is 5, is the autosave. This relies on listSaves giving the slots first
// and then the autosave, which is the order slotCardKeys and drawSlotRows index g.saves by.
constexpr int kSlotRows = kSaveSlots + 1;  // the slots, then the autosave

// What a save holds, or why it shows nothing.
std::string saveSummary(const SaveEntry& e) {
  // Only a Ready save reads leg, clock, hull and score; the other two states show fixed text. %.0f
  // rounds the hull, so 87.6 hit points print as 88.
  switch (e.state) {
    case SaveEntry::State::Empty:
      return "— EMPTY —";
    case SaveEntry::State::Unreadable:
      return "UNREADABLE — LEFT AS IT IS";
    case SaveEntry::State::Ready:
      break;
  }
  return format("%s    %s    HULL %.0f    SCORE %d", e.leg.c_str(), patrolClock(e.clock).c_str(),
                e.hull, e.score);
}
// The end card shows the newest journal lines, each cut to a line of the card.
constexpr std::size_t kEndJournalLines = 5, kEndJournalChars = 78;

// Every key the game answers, in the words of the key-hint bar, and the
// gamepad's control for it where it has one.
constexpr std::array<helpRow, 25> kHelpRows{{
    {"W / X / S", "throttle ahead / astern / all stop", "RT / LT ahead / astern"},
    {"A / D", "rudder port / starboard", "LEFT STICK ← / →"},
    {"↑ / ↓ · ← / →", "ballast rise / dive · in ROUTE the arrows pan the chart",
     "LEFT STICK ↑ / ↓"},
    {"1 – 7", "weapon: torps · STORM · OTH · TAC NUKE · ICBM · INTERCEPTOR", "LB / RB prev / next"},
    {"SPACE · TAB / Q", "fire · cycle target", "A fire · D-PAD → target"},
    {"E / F / M · 9 / 0", "decoy against a torpedo · active ping (loud) · mute · volume −/+",
     "X decoy · B ping"},
    {"C", "deploy / stow tethered RF mast"},
    {"T", "pay out / reel in towed RF array (deep RF, slow tow)"},
    {"K", "fleet sitrep — one send if the mast, array, or surface is up"},
    {"V / Shift+V", "next / previous view · WPN CAM while a weapon is in flight", "Y next"},
    {"+ / - / wheel", "zoom the chart · mag in periscope · seeker FOV in WPN CAM", "D-PAD ↑ / ↓"},
    {"N (PERI·WPN)", "cycle FLIR palette: white·black·ironbow·amber"},
    {", / .", "WPN CAM: step to our next weapon in flight"},
    {"MOUSE (TACTICAL)", "click a ship to designate, a base to aim, a weapon to ride",
     "RIGHT STICK · click it"},
    {"ROUTE VIEW", "click empty to add · point to select · drag to move · leg to insert",
     "RIGHT STICK · hold its click"},
    {"P", "route pilot on / off"},
    {"BACKSPACE", "in ROUTE: delete the selected pin, else the route · Shift: all"},
    {"[ / ]", "time scale 1x–256x while the route pilot steers clear of a fight"},
    {"I", "intercept waypoint"},
    {"L / H / O", "cruise log / this help / options (H, O also on the title)", "BACK help"},
    {"F5 / F9 · F6", "save / resume slot 1 · the save slots (paused or on the title)"},
    {"MOUSE (PERISC.)", "drag to search · click a ship to designate", "RIGHT STICK · click it"},
    {"ESC", "pause · close the card · on the title: quit", "START (title: deploy)"},
    {"ENTER/SPACE · Y · C", "on the title: deploy · replay the newest recording · continue",
     "START / A"},
    {"ENTER / R / Q", "end card: title / redeploy · paused: Q quits to the title"},
}};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const helpRow> HelpRows() {
  return kHelpRows;
}

// The help rows follow the motto, 14 apart from 360, so the 25th lands at 696, just above the
// deploy line at 712; more rows would run into it. Only the key and description columns appear
// here; the gamepad column does not.
std::vector<TitleLine> TitleLayout() {
  using palette::amber, palette::cyan, palette::dim, palette::green, palette::white;
  // With a panel at 16 and a width of 720, x is 40, descriptions start at 250 and centred lines
  // centre on 376.
  constexpr double x = kTitlePanelX + 24, descX = x + 210;
  constexpr double centre = kTitlePanelX + kTitlePanelW / 2;
  std::vector<TitleLine> out = {
      {"ATTRACT MODE — AUTONOMOUS DEMO", x, 40, 1.05, dim},
      {std::string("v").append(kProgramVersion), kTitlePanelX + kTitlePanelW - 60, 40, 1.05, dim},
      {"BRINEWOLF", x, 70, 6, cyan},
      {"// ONE ABOARD A HUNTER-KILLER SUBMARINE", x, 150, 1.7, green},
      {"One person is aboard BRINEWOLF, a fully armed", x, 210, 1.3, white},
      {"hunter-killer submarine, based at a forward anchorage.", x, 232, 1.3, white},
      {"MISSION: an ocean patrol across the Pacific.", x, 262, 1.3, amber},
      {format("Calamian quota %d, then Guam (TENDER WESTPAC),", sim::kFirstLegQuota), x, 284, 1.3,
       white},
      {"then Pearl (TENDER OAHU). Destroy every enemy base, drone, and ship.", x, 306, 1.3, white},
      {"CONTROLS", x, 336, 1.5, cyan},
  };
  for (std::size_t i = 0; i < kHelpRows.size(); ++i) {
    double y = 360 + 14 * static_cast<double>(i);
    out.push_back({std::string(kHelpRows[i].Key), x, y, 1.15, green});
    out.push_back({std::string(kHelpRows[i].Desc), descX, y, 1.15, white});
  }
  out.push_back({std::string(kDeployLine), centre, 712, 1.8, cyan, true});
  out.push_back({"RUN SILENT. STRIKE HARD. SURVIVE.", centre, 752, 1.6, amber, true});
  return out;
}

// titleLines is drawn in its stored order; only the deploy line is ever skipped.
void Hud::drawTitle(platform::Image& dst, const Game& g) const {
  dst.fillRect(0, 0, kScreenW, kScreenH, kTitleShade);
  platform::Region card(dst, "title", kTitlePanelX, kTitlePanelY, kTitlePanelW, kTitlePanelH,
                        platform::Region::Covering);
  panel(dst, kTitlePanelX, kTitlePanelY, kTitlePanelW, kTitlePanelH);
  // The sine has a period of 2π·60/4, about 94 ticks, so the deploy line shows for about 47 ticks
  // and hides for about 47.
  bool deployShown = std::sin(g.tick / 60.0 * 4) > 0;
  for (const TitleLine& l : titleLines) {
    if (l.S == kDeployLine && !deployShown) continue;
    if (l.Centre)
      g.text.centered(dst, l.S, l.Col, l.X, l.Y, l.Scale);
    else
      g.text.top(dst, l.S, l.Col, l.X, l.Y, l.Scale);
  }
  // The CONTINUE line sits at 774, under the motto at 752. It is drawn only when continueLine
  // finds a readable save.
  if (std::string line = continueLine(g); !line.empty())
    g.text.centered(dst, line, palette::green, kTitlePanelX + kTitlePanelW / 2, kContinueY, 1.2);
}

// newestSave gives an index into g.saves. For slot 2 the line reads "[ C ] CONTINUE  ·  SLOT 2  ·
// " followed by saveSummary's leg, clock, hull and score.
std::string continueLine(const Game& g) {
  auto newest = newestSave(g.saves);
  if (!newest) return {};
  const SaveEntry& e = g.saves[*newest];
  return "[ C ] CONTINUE  ·  " + e.name + "  ·  " + saveSummary(e);
}

// The arrows move one row and a digit jumps straight to its slot. A digit pressed in the same
// frame wins, because it is read after the arrows.
void slotCardKeys(Game& g) {
  int sel = g.slotSel;
  if (g.in.just(platform::Key::Up)) --sel;
  if (g.in.just(platform::Key::Down)) ++sel;
  // Digit keys are found as Digit0 + slot, which needs Digit1..Digit5 to follow Digit0 in order in
  // platform::Key.
  for (int slot = 1; slot <= kSaveSlots; ++slot) {
    if (g.in.just(static_cast<platform::Key>(static_cast<int>(platform::Key::Digit0) + slot)))
      sel = slot - 1;
  }
  // The clamp stops at the ends rather than wrapping: Up on slot 1 stays on row 0, and Down on the
  // autosave stays on row 5.
  g.slotSel = std::clamp(sel, 0, kSlotRows - 1);
  const bool onSlot = g.slotSel < kSaveSlots;
  // S wins over Enter in the same frame. The autosave row only takes Enter; saving there shows a
  // banner instead.
  if (g.in.just(platform::Key::S)) {
    if (onSlot)
      g.savePatrol(g.slotSel + 1);
    else
      g.feedback.setBanner("SAVE TO A SLOT 1–5");
  } else if (g.in.just(platform::Key::Enter)) {
    g.loadPatrol(onSlot ? slotSavePath(g.slotSel + 1) : autosavePath());
  }
}

// The shade covers the whole screen before the region opens. body runs while region is still in
// scope, so whatever body draws belongs to the card's region.
void drawCard(platform::Image& dst, const Text& text, const CardFrame& card,
              const std::function<void()>& body) {
  dst.fillRect(0, 0, kScreenW, kScreenH, card.shade);
  platform::Region region(dst, card.name, card.x, card.y, card.w, card.h,
                          platform::Region::Covering);
  panel(dst, card.x, card.y, card.w, card.h);
  text.top(dst, card.caption, palette::cyan, card.x + 24, card.y + 16, 1.6);
  body();
}

namespace {

// Each save, the chosen one marked, and the card's keys.
void drawSlotRows(platform::Image& dst, const Game& g) {
  // With the card at 300, the marker column is 324, names are at 348 and summaries at 458.
  const double x = kSlotCardX + 24, nameX = x + 24, summaryX = nameX + 110;
  for (std::size_t i = 0; i < g.saves.size(); ++i) {
    const SaveEntry& e = g.saves[i];
    const double y = kSlotRowY + kSlotRowStep * static_cast<double>(i);
    const bool chosen = static_cast<int>(i) == g.slotSel;
    if (chosen) g.text.top(dst, "▶", palette::amber, x, y, 1.2);
    g.text.top(dst, e.name, chosen ? palette::amber : palette::green, nameX, y, 1.2);
    // Ready saves show white, unreadable ones red and empty ones dim, so the colour tells a row's
    // state before its text does.
    const platform::Color c = e.state == SaveEntry::State::Ready        ? palette::white
                              : e.state == SaveEntry::State::Unreadable ? palette::red
                                                                        : palette::dim;
    g.text.top(dst, saveSummary(e), c, summaryX, y, 1.2);
  }
  // The "1 – 5" here names the digit range slotCardKeys answers, which follows kSaveSlots.
  g.text.top(dst, "↑ / ↓ · 1 – 5  CHOOSE    ENTER  RESUME    S  SAVE HERE    F6 / ESC  CLOSE",
             palette::amber, x, kSlotCardY + kSlotCardH - 34, 1.1);
}

}  // namespace

void drawSlotCard(platform::Image& dst, const Game& g) {
  const CardFrame frame{"slot card", "PATROL SAVES", kSlotCardX, kSlotCardY,
                        kSlotCardW,  kSlotCardH,     kSlotShade};
  drawCard(dst, g.text, frame, [&] { drawSlotRows(dst, g); });
}

// The card is fixed from 64 to 774. Row i stands at 116 + 22·i, so the 25th row is at 644 and the
// close line at 746.
void drawHelp(platform::Image& dst, const Text& text) {
  dst.fillRect(0, 0, kScreenW, kScreenH, kHelpShade);
  platform::Region card(dst, "help card", kHelpCardX, 64, kHelpCardW, 710,
                        platform::Region::Covering);
  panel(dst, kHelpCardX, 64, kHelpCardW, 710);
  text.top(dst, "KEYBOARD", palette::cyan, kHelpKeyX, 80, 1.6);
  text.top(dst, "CONTROLLER", palette::cyan, kHelpPadX, 80, 1.6);
  auto row = [&](const helpRow& r, std::size_t i) {
    double y = kHelpRowY + kHelpRowStep * static_cast<double>(i);
    text.top(dst, r.Key, palette::green, kHelpKeyX, y, 1.15);
    text.top(dst, r.Desc, palette::white, kHelpDescX, y, 1.15);
    // Rows listed with two fields leave Pad empty and get nothing in the controller column.
    if (!r.Pad.empty()) text.top(dst, r.Pad, palette::green, kHelpPadX, y, 1.15);
  };
  for (std::size_t i = 0; i < kHelpRows.size(); ++i) row(kHelpRows[i], i);
  text.top(dst, "H / BACK  CLOSE", palette::amber, kHelpKeyX, 746, 1.2);
}

void drawPaused(platform::Image& dst, const Game& g) {
  dst.fillRect(0, 0, kScreenW, kScreenH, kPauseShade);
  platform::Region card(dst, "pause card", 0, 0, kScreenW, kScreenH, platform::Region::Covering);
  double x = kScreenW / 2.0;
  g.text.centered(dst, "PAUSED", palette::cyan, x, 300, 6);
  g.text.centered(dst, "SIMULATION FROZEN", palette::dim, x, 372, 1.5);
  // A replay is watched, not sailed: there is no patrol to save or to resume into it.
  std::string_view keys =
      g.replay.loaded()
          ? "[ ESC ] RESUME    [ Q ] QUIT TO TITLE"
          : "[ ESC ] RESUME   [ F5 ] SAVE   [ F9 ] LOAD   [ F6 ] SLOTS   [ Q ] QUIT TO TITLE";
  g.text.centered(dst, keys, palette::white, x, 430, 1.6);
  // The mute line is added under the keys only while muted, so the rest of the overlay keeps its
  // place either way.
  if (g.sounds.muted) g.text.centered(dst, "AUDIO MUTED [M]", palette::red, x, 470, 1.2);
}

// The fields appear in the order score, quota merchants, sorties, kills, shots fired and hits
// landed.
std::string endTally(const sim::World& w) {
  return format("SCORE %d    QUOTA MERCHANTS %d    PATROLS %d    SUNK %d    SHOTS %d    HITS %d",
                w.Score, w.SunkQuota, w.Sorties, w.Kills, w.ShotsFired, w.HitsLanded);
}

void drawEndOverlay(platform::Image& dst, const Text& text, bool victory, const sim::World* w) {
  dst.fillRect(0, 0, kScreenW, kScreenH, kEndShade);
  platform::Region card(dst, "end card", 280, 170, 720, 460, platform::Region::Covering);
  panel(dst, 280, 170, 720, 460);
  platform::Color c = victory ? palette::green : palette::red;
  double x = kScreenW / 2.0;
  text.centered(dst, victory ? "CAMPAIGN COMPLETE" : "BOAT LOST", c, x, 188, 2.6);
  // A loss always reads as a hull breach. A victory reads "ENEMY FORCES DESTROYED" only when the
  // world has terrain, and "QUOTA MET" when it has none or there is no world.
  std::string_view sub = !victory                                ? "HULL BREACH — BOAT LOST"
                         : w != nullptr && w->Terrain != nullptr ? "ENEMY FORCES DESTROYED"
                                                                 : "QUOTA MET";
  text.centered(dst, sub, c, x, 228, 1.35);
  // Without a world the card shows only the outcome, its subtitle and the keys.
  if (w != nullptr) {
    std::string leg = "PATROL";
    // Outside the campaign the leg stays "PATROL". Inside it, the active leg's name is used, with
    // FINAL SWEEP added when sweepAhead says so.
    if (w->CampaignOn) {
      leg = std::string(w->ActiveLeg().Name);
      if (sweepAhead(*w)) leg += "  ·  FINAL SWEEP";
    }
    text.centered(dst, leg + "    " + patrolClock(w->T), palette::cyan, x, 258, 1.2);
    text.centered(dst, endTally(*w), palette::white, x, 284, 1.05);
    text.top(dst, "CRUISE LOG", palette::dim, 308, 318, 1.15);
    // This takes the last n entries, oldest first: with 12 entries n is 5, so indices 7 through 11
    // are drawn, top to bottom.
    std::size_t n = std::min(kEndJournalLines, w->Journal.size());
    for (std::size_t i = 0; i < n; ++i) {
      const sim::JournalLine& j = w->Journal[w->Journal.size() - n + i];
      std::string line = patrolClock(j.T) + "  " + j.Msg;
      text.top(dst, firstRunes(line, kEndJournalChars), palette::white, 308,
               344 + 22 * static_cast<double>(i), 1.05);
    }
    // An empty journal shows a dash in place of the first line, so the log heading never stands
    // alone.
    if (n == 0) text.top(dst, "—", palette::dim, 308, 344, 1.05);
  }
  text.centered(dst, "ENTER: TITLE     R: REDEPLOY", palette::cyan, x, 594, 1.3);
}

}  // namespace game
