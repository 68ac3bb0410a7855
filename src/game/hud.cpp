// The HUD frame, the systems panel, the radio block and the sonar panel, with
// the line builders they print.
#include "game/hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/format.h"
#include "game/game.h"
#include "game/labels.h"
#include "game/palette.h"
#include "game/routeview.h"
#include "game/view.h"
#include "sim/bases.h"
#include "sim/campaign.h"
#include "sim/network.h"
#include "sim/seafloor.h"
#include "sim/sonar.h"
#include "sim/theaters.h"

namespace game {

namespace {
// The small face is 10 pixels per unit of text scale.

// Track qualities: below this a track is still forming; above the floor it counts at all.
constexpr double kFormingQ = 0.4;
// NET tags in targetTrackLine and the radio panel's off-net count both need NetQ above this floor.
// A contact heard only faintly through the network therefore neither claims its track nor counts
// as off-net.
constexpr double kHeldQ = 0.05;
// The amber and red bands of the hull bar, hull points.
constexpr double kHullAmber = 80, kHullRed = 45;
// Keel clearances at or above this read "500+".
constexpr double kClearCap = 500;
// Text cuts on the panel.
constexpr std::size_t kStationLimit = 37, kNameLimit = 16, kSolnLimit = 28, kLogLimit = 38;
// The most characters that fit the panel from the value column, and a target
// line or a weapon caption from the label column.
constexpr std::size_t kValueLimit = 27, kLineLimit = 32, kCaptionLimit = 46;
// The share of crush depth where the depth turns amber, and red with the alarm;
// the alarm's level, seconds, and the strength of the band under the readouts.
constexpr double kCrushNearShare = 0.90, kCrushDangerShare = 0.97, kCrushAlarmS = 1.5;
// Out of 255, so the band behind the depth readout is a faint wash of red or amber and the text
// stays readable over it.
constexpr std::uint8_t kCrushBandAlpha = 60;
// How long the towed row shows the speed an array order was refused at, updates.
constexpr int kTowRefusalShownTicks = 6 * 60;
// Mooring and the way home.
constexpr double kHomeNearM = 5000;

// The panel column: labels, values and the weapon rows; texts end inside the
// panel's right edge.
constexpr double kSysX = 1048, kValX = 1098, kPanelTextRight = 1270;
// Used twice: between a label's end and its value in radio rows, and between the hull bar's end
// and the HP figure.
constexpr double kLabelGap = 7;  // a space at the panels' text size
// Row k's label sits at 170 + 26k and its caption 14 px lower. For slot 2 that is 222 and 236.
constexpr double kWeaponRowY = 170, kWeaponRowStep = 26;

// Any level at or below zero reads green, 1 reads amber, and anything higher reads red.
platform::Color byLevel(int level) {
  if (level <= 0) return palette::green;
  return level == 1 ? palette::amber : palette::red;
}

// The cap is tested before rounding. 500 reads "500+", while 499.6 reads "500" through %.0f. Any
// negative clearance collapses to "<0".
std::string clearanceText(double m) {
  if (m >= kClearCap) return "500+";
  if (m < 0) return "<0";
  return format("%.0f", m);
}

// An index outside the base table is never living. An index inside the table but past the end of
// BaseDead counts as living, so a dead list shorter than the table leaves the remaining bases
// alive.
bool living(const sim::World& w, int idx) {
  auto bases = sim::BaseTable();
  if (idx < 0 || idx >= static_cast<int>(bases.size())) return false;
  return idx >= static_cast<int>(w.BaseDead.size()) || !w.BaseDead[idx];
}

// The count of the quota: sinkings of the whole first leg, of this leg later.
int legCount(const sim::World& w) {
  // On leg 0 the campaign-wide SunkQuota counter is shown. On later legs only LegSunk counts.
  return w.LegIndex == 0 ? w.SunkQuota : w.LegSunk;
}

// The relative bearing of a contact clockwise from the bow, degrees.
double relBearing(double bearing) {
  // Converts radians to degrees and flips the sign so the angle runs clockwise. Adding 720 keeps
  // fmod's argument positive for bearings below 4π. Example: bearing π/2 gives -90 + 720 = 630,
  // and fmod 360 gives 270, so the contact reads to port.
  return std::fmod(-bearing * 180 / sim::kPi + 720, 360);
}

// Reads 0 km when there is no player boat, so callers need no null check of their own.
double kmTo(const sim::World& w, sim::Vec2 p) {
  return w.Player ? sim::Dist(w.Player->Pos, p) / 1000 : 0;
}

// Where a label set at the systems panel's left margin ends.
double labelEnd(const Text& text, std::string_view label) {
  // Measured at 1.05, the scale the radio rows print their labels at.
  return kSysX + text.width(label, 1.05);
}

}  // namespace

// ---- helpers

CrushBand crushBand(double depth) {
  // Danger's share is the larger, so it is tested first. With a crush depth of 600 m, for
  // instance, 582 m and deeper is Danger and 540–581 m is Near.
  if (depth >= kCrushDangerShare * sim::kCrushDepth) return CrushBand::Danger;
  if (depth >= kCrushNearShare * sim::kCrushDepth) return CrushBand::Near;
  return CrushBand::Clear;
}

platform::Color crushColour(CrushBand band) {
  // Every band other than Danger yields amber, Clear included. drawDepthReadout chooses cyan
  // itself for Clear before calling this.
  return band == CrushBand::Danger ? palette::red : palette::amber;
}

platform::Color crushBandFill(CrushBand band) {
  // Keeps the warning hue but replaces its alpha, giving the translucent band drawn under the
  // depth line.
  platform::Color c = crushColour(band);
  c.a = kCrushBandAlpha;
  return c;
}

void panel(platform::Image& dst, double x, double y, double w, double h) {
  // Fill first, then the 1 px outline, so the edge lies over the fill.
  dst.fillRect(x, y, w, h, palette::panelFill);
  dst.strokeRect(x, y, w, h, 1, palette::panelEdge);
}

void bar(platform::Image& dst, platform::Color c, double x, double y, double w, double h,
         double fraction) {
  // The well and its outline are drawn whatever the fraction, so an empty bar still shows its
  // frame.
  dst.fillRect(x, y, w, h, palette::barWell);
  dst.strokeRect(x, y, w, h, 1, palette::panelEdge);
  // Clamped so that, for example, HP above kHullPoints fills the bar only to full. Zero or
  // negative fractions draw the well alone.
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The filled part is inset 1 px on every side so the outline stays visible over it.
  if (fraction > 0) dst.fillRect(x + 1, y + 1, (w - 2) * fraction, h - 2, c);
}

namespace {
// Byte offset after the first n characters of a UTF-8 text, and its character count.
std::pair<std::size_t, std::size_t> runeSpan(std::string_view text, std::size_t n) {
  // Counts characters by their lead bytes. `end` becomes the byte index of the (n+1)th character's
  // lead byte, or stays at size() when the text has n characters or fewer. Example: "né" with n =
  // 1 gives {1, 2}. With n = 0, `.second` is simply the text's character count.
  std::size_t runes = 0, end = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a multi-byte character and start no character of their
    // own.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // `runes` only grows, so this matches at most once and `end` records the first cut point.
    if (runes == n) end = i;
    ++runes;
  }
  return {end, runes};
}
}  // namespace

std::string firstRunes(std::string_view text, std::size_t n) {
  // Cuts on a character boundary, so a multi-byte character is never split.
  return std::string(text.substr(0, runeSpan(text, n).first));
}

caption cutRunes(std::string_view text, std::size_t limit, std::size_t keep) {
  auto [end, runes] = runeSpan(text, keep);
  // Text within the limit is returned whole, with no ellipsis added.
  if (runes <= limit) return text;
  // Callers pass keep = limit − 1, so a cut text is exactly `limit` characters including the
  // ellipsis. Example: a 20-character name with limit 16 becomes 15 characters plus "…". The
  // precision is the byte offset from runeSpan, so %.*s stops on a character boundary.
  return captionf("%.*s…", static_cast<int>(end), text.data());
}

double fittedScale(const Text& text, std::string_view s, double scale, double room) {
  // Hinted advances do not shrink in proportion to the face: step down until it fits.
  constexpr double kStep = 0.95;
  constexpr int kMostSteps = 14;  // down to about half the wanted scale
  // At most 14 steps of 0.95 take the scale to about 0.49 of the wanted one. If the text is still
  // too wide, that smallest scale is returned anyway. Example: 1.1 becomes 1.045 after one step.
  for (int i = 0; i < kMostSteps && text.width(s, scale) > room; ++i) scale *= kStep;
  return scale;
}

double mod2pi(double a) {
  // fmod keeps the dividend's sign, so negatives are lifted by 2π into [0, 2π). Example: −π/2
  // becomes 3π/2.
  double m = std::fmod(a, 2 * sim::kPi);
  return m < 0 ? m + 2 * sim::kPi : m;
}

double normAng(double a) {
  double m = mod2pi(a);
  // Folds into (−π, π]. Exactly π stays π.
  return m > sim::kPi ? m - 2 * sim::kPi : m;
}

double bearingTo(sim::Vec2 a, sim::Vec2 b) {
  // The angle from a to b, passed through compassDeg to give the degrees trueBearingText prints.
  return sim::compassDeg(sim::Aim(a, b));
}

std::string trueBearingText(double compassDeg) {
  // Zero-padded to three digits, so 7.4 degrees prints "BRG 007T".
  return format("BRG %03.0fT", compassDeg);
}

std::string relBearingText(double bearing) {
  return format("REL %03.0f", relBearing(bearing));
}

// ---- systems panel lines

caption targetTrackLine(const sim::World& w, const sim::Contact& c) {
  // Below the forming quality the line carries no label, tag or range at all.
  if (c.Quality < kFormingQ) return "FORMING";
  const char* tag = "ORG";
  // NET is tested first, so a track the network holds better than own sonar is tagged NET even
  // when own quality is good. Example: Quality 0.6 with NetQ 0.7 gives NET; with NetQ 0.5 it gives
  // FUSE; with no network it gives ORG.
  if (w.Networked && c.NetQ > c.Quality && c.NetQ > kHeldQ)
    tag = "NET";
  else if (w.Networked && c.Quality > kFormingQ && c.NetQ > kFormingQ)
    tag = "FUSE";
  std::string label(c.PlotLabel());
  // drawTargetBlock picks this line's colour by searching for " ORG ", so the tag must keep a
  // space on each side.
  return captionf("%-9s %s R=%5.0fm", label.c_str(), tag, c.Range);
}

std::string icbmTaskHint(const sim::World& w) {
  // A named strike point outside the objective radius shows its name, or AREA when it is unnamed.
  // An unset aim, or one inside the radius, shows the objective line.
  if (w.ICBMAimSet && sim::Dist(w.ICBMAim, sim::kObjectivePoint) > sim::kObjectiveRadius)
    return "TASKED: " + (w.ICBMAimName.empty() ? std::string("AREA") : w.ICBMAimName);
  return "TASKED: OBJECTIVE KOMPAS";
}

bool sweepAhead(const sim::World& w) {
  // Only a campaign with terrain loaded, on its last leg, can show the sweep.
  if (!w.CampaignOn || w.Terrain == nullptr || w.LegIndex != sim::kCampaignLegs - 1) return false;
  sim::Leg leg = w.ActiveLeg();
  // A leg with no quota never has a sweep ahead, even when something has been sunk.
  return leg.Quota > 0 && legCount(w) >= leg.Quota;
}

std::string transitHomeLine(const sim::World& w, const sim::Leg& leg) {
  int home = sim::baseIndex(leg.Home);
  std::string name(leg.Name);
  // Without a known home base or a player boat the line is just the leg's name.
  if (home < 0 || !w.Player) return name;
  sim::Vec2 at = sim::BaseTable()[home].Pos;
  return format("%s  %s  %s", name.c_str(), fmtKM(sim::Dist(w.Player->Pos, at)).c_str(),
                trueBearingText(bearingTo(w.Player->Pos, at)).c_str());
}

hudLine campaignQuotaLine(const sim::World& w) {
  sim::Leg leg = w.ActiveLeg();
  // A leg with no quota is a passage, so it shows the way home instead of a count.
  if (leg.Quota <= 0) return {transitHomeLine(w, leg), palette::white};
  // The quota counts enemy merchants only: escorts and hunters sunk do not move it.
  std::string name(leg.Name);
  int count = legCount(w);
  if (sweepAhead(w))
    return {captionf("%s %d/%d MERCHANTS  SWEEP AHEAD", name.c_str(), count, leg.Quota),
            palette::amber};
  // Example: a leg quota of 5 with 3 sunk on the second patrol prints "… 3/5 MERCHANTS  PATROL 2"
  // in white. It turns green once the count reaches the quota.
  return {captionf("%s %d/%d MERCHANTS  PATROL %d", name.c_str(), count, leg.Quota, w.Sorties),
          count >= leg.Quota ? palette::green : palette::white};
}

std::string campaignMoorName(const sim::World& w) {
  sim::Leg leg = w.ActiveLeg();
  auto bases = sim::BaseTable();
  int home = sim::baseIndex(leg.Home);
  // The leg's home base is preferred whenever it is within mooring radius, without the friendly or
  // living checks below.
  if (w.Player && home >= 0 && sim::Dist(w.Player->Pos, bases[home].Pos) <= sim::kMooringRadius)
    return std::string(bases[home].Name);
  if (w.Player) {
    int best = -1;
    double bestD = sim::kMooringRadius;
    for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
      double d = sim::Dist(w.Player->Pos, bases[i].Pos);
      // `<=` lets a later base at an equal distance replace an earlier one.
      if (bases[i].Friendly && living(w, i) && d <= bestD) best = i, bestD = d;
    }
    if (best >= 0) return std::string(bases[best].Name);
  }
  // Always returns a name, even when no base is in reach: the leg's home, or kFirstHome for a leg
  // with none.
  return leg.Home.empty() ? std::string(sim::kFirstHome) : std::string(leg.Home);
}

std::pair<caption, bool> campaignDuty(const sim::World& w) {
  // Absolute, so going astern counts the same as ahead against the mooring speed.
  double speed = w.Player ? std::abs(w.Player->Speed) : 0;
  switch (sim::Mooring(w)) {
    case sim::MooringState::MoorOffBottom:
      return {"MOORING — OFF BOTTOM", false};
    case sim::MooringState::MoorAllStop:
      return {pilotSteering(w) ? kPilotHint : "MOORING — ALL STOP", false};
    case sim::MooringState::Moored:
      // Moored but still moving faster than mooring speed falls through to the home distance line.
      if (speed <= sim::kMooringSpeed)
        return {captionf("MOORED AT %s", campaignMoorName(w).c_str()), false};
      break;
    case sim::MooringState::MoorNone:
      break;
  }
  // The second value, true when home is under 5 km, is what turns the station line green in
  // drawCampaignLines.
  sim::RtbFix fix = sim::RtbInfo(w);
  // RtbInfo's distance is in metres and printed in km to one decimal. Example: 4321 m prints "
  // 4.3km" and flags near.
  return {captionf("HOME %4.1fkm %s", fix.Dist / 1000, trueBearingText(fix.Bearing).c_str()),
          fix.Dist < kHomeNearM};
}

caption stationLine(std::string_view ladder, std::string_view alert, std::string_view duty) {
  // Each string_view is passed with its length through %.*s, because views need not end in a null.
  auto arg = [](std::string_view t) { return static_cast<int>(t.size()); };
  return captionf("%.*s · %.*s %.*s", arg(ladder), ladder.data(), arg(alert), alert.data(),
                  arg(duty), duty.data());
}

caption stationText(std::string_view ladder, std::string_view alert, std::string_view duty) {
  // Cut to 37 characters: 36 kept plus the ellipsis. Callers hand stationLine's full text
  // alongside.
  return cutRunes(stationLine(ladder, alert, duty), kStationLimit, kStationLimit - 1);
}

const sim::Contact* selectedContact(const sim::World& w) {
  // The returned pointer points into Contacts and is only good while that map is not changed.
  auto it = w.Contacts.find(w.SelTarget);
  return it == w.Contacts.end() ? nullptr : &it->second;
}

const sim::Base* aimedBase(const sim::World& w) {
  // living() also bounds-checks BaseAim, so a negative or out-of-range aim yields null rather than
  // indexing the table.
  return living(w, w.BaseAim) ? &sim::BaseTable()[w.BaseAim] : nullptr;
}

// ---- systems panel

namespace {

platform::Color weaponRowColour(const sim::World& w, int slot) {
  // An unset strike aim counts as aimed at the objective.
  bool aimAtObjective =
      !w.ICBMAimSet || sim::Dist(w.ICBMAim, sim::kObjectivePoint) <= sim::kObjectiveRadius;
  // Checks run in order: an empty slot is grey whatever else holds. Krait and tactical nuke need
  // the network; SLBM needs arming. A finished strike on the objective greys the SLBM.
  if (w.Ammo[slot] <= 0) return palette::grey;
  if ((slot == sim::kSlotKrait || slot == sim::kSlotTacNuke) && !w.Networked) return palette::khaki;
  if (slot == sim::kSlotSLBM && !w.ICBMArmed) return palette::khaki;
  if (slot == sim::kSlotSLBM && w.ICBMComplete && aimAtObjective) return palette::grey;
  return palette::white;
}

// The depth line; near crush depth it sits on a band of its warning colour.
void drawDepthReadout(platform::Image& dst, const Text& text, double depth) {
  caption line = captionf("%4d M  CRUSH %3.0f", depthReadout(depth), sim::kCrushDepth);
  CrushBand band = crushBand(depth);
  // The band starts 3 px left of the value column and is 6 px wider than the text, leaving a 3 px
  // margin each side. At y 80 and 15 px tall it frames text set at 82.
  if (band != CrushBand::Clear)
    dst.fillRect(kValX - 3, 80, text.width(line, 1.15) + 6, 15, crushBandFill(band));
  text.top(dst, line, band == CrushBand::Clear ? palette::cyan : crushColour(band), kValX, 82,
           1.15);
}

void drawWeaponRows(platform::Image& dst, const Text& text, const sim::World& w) {
  auto table = sim::WeaponTable();
  // The two-space indent's width, measured so that every label starts at the same x whether or not
  // the marker is drawn.
  const double indent = text.width("  ", 1.0);
  for (int k = 0; k < sim::kWeaponSlots; ++k) {
    double y = kWeaponRowY + kWeaponRowStep * k;
    platform::Color c = weaponRowColour(w, k);
    // The marker and the label as two runs: in the monospaced face the label
    // starts where the two-space indent of the other rows ends.
    if (k == w.SelWeapon) text.top(dst, "▸", c, kSysX, y, 1.0);
    text.top(dst, table[k].Label, c, kSysX + indent, y, 1.0);
    // Ammo counts share a fixed column at x 1240, independent of label length.
    text.top(dst, format("x%d", w.Ammo[k]), c, 1240, y, 1.0);
    // An armed but unfinished strike replaces the SLBM caption with its tasking, cut to 46
    // characters.
    if (k == sim::kSlotSLBM && w.ICBMArmed && !w.ICBMComplete) {
      const std::string hint = icbmTaskHint(w);
      text.topCut(dst, cutRunes(hint, kCaptionLimit, kCaptionLimit - 1), hint, palette::dim, 1064,
                  y + 14, 0.75);
    } else {
      text.top(dst, table[k].Caption, palette::dim, 1064, y + 14, 0.75);
    }
  }
}

void drawStrikeBlock(platform::Image& dst, const Text& text, const sim::World& w) {
  // Without a strike tasking the block shows only the two fixed lines.
  if (!w.ICBMArmed) {
    text.top(dst, "NO STRIKE TASKING", palette::amber, kSysX, 374, 1.1);
    text.top(dst, "AWAIT NAVAL COMMAND", palette::dim, kSysX, 390, 1.05);
    return;
  }
  sim::Vec2 aim = sim::icbmAimPoint(w);
  // An unset aim reads OBJECTIVE; an unnamed set aim reads AREA.
  std::string name = !w.ICBMAimSet           ? "OBJECTIVE"
                     : w.ICBMAimName.empty() ? std::string("AREA")
                                             : w.ICBMAimName;
  platform::Color c = palette::cyan;
  // The name turns to DESTROYED only once the strike is complete and the aim point lies within the
  // objective radius.
  if (w.ICBMComplete && sim::Dist(aim, sim::kObjectivePoint) <= sim::kObjectiveRadius)
    name = "DESTROYED", c = palette::dim;
  const caption shown = cutRunes(name, kNameLimit, kNameLimit - 1);
  const double km = kmTo(w, aim);
  // The cut name (16 characters) goes into the drawn text and the uncut one into the full text,
  // both with the same km figure.
  text.topCut(dst, captionf("%.*s  %4.1fkm", static_cast<int>(shown.n), shown.s.data(), km),
              captionf("%s  %4.1fkm", name.c_str(), km), c, kSysX, 374, 1.1);
  sim::FireCheck fc = displayedFireSolution(w);
  if (fc.Ready && w.Player) {
    // Radians off the bow. relBearingText flips and wraps this into clockwise degrees.
    double rel = sim::Aim(w.Player->Pos, aim) - w.Player->Heading;
    text.top(dst, relBearingText(rel) + "  SLBM READY", palette::green, kSysX, 390, 1.05);
  } else {
    // An unready solution's reason is cut to 28 characters and drawn amber.
    text.topCut(dst, cutRunes(fc.Text(), kSolnLimit, kSolnLimit - 1), fc.Text(), palette::amber,
                kSysX, 390, 1.05);
  }
}

void drawTargetBlock(platform::Image& dst, const Text& text, const sim::World& w) {
  // Every case writes its headline at y 374 and its detail at y 390, so these two lambdas fix
  // those rows.
  auto first = [&](std::string_view s, platform::Color c, double scale = 1.1) {
    text.top(dst, s, c, kSysX, 374, scale);
  };
  auto second = [&](std::string_view s, platform::Color c) {
    text.top(dst, s, c, kSysX, 390, 1.05);
  };
  // Precedence: interceptor slot, then tactical nuke with a living aimed base, then SLBM, then the
  // designated contact.
  if (w.SelWeapon == sim::kSlotInterceptor) {
    if (const sim::Entity* in = w.NearestInbound()) {
      std::string kind(sim::Label(in->Kind));
      first(format("INBOUND  %s  %4.1fkm", kind.c_str(), kmTo(w, in->Pos)), palette::amber, 1.05);
      second(format("INTERCEPTOR  x%d", w.Ammo[sim::kSlotInterceptor]), palette::white);
    } else {
      first("NO INBOUND", palette::dim);
    }
    return;
  }
  // aimedBase runs before the weapon test. With the tactical nuke selected but no living base
  // aimed at, the block falls through to the contact lines.
  if (const sim::Base* b = aimedBase(w); w.SelWeapon == sim::kSlotTacNuke && b) {
    const caption line = captionf("BASE  %s", std::string(b->Name).c_str());
    text.topCut(dst, cutRunes(line, kLineLimit, kLineLimit - 1), line, palette::amber, kSysX, 374,
                1.1);
    second(format("%4.1fkm  TAC NUKE", kmTo(w, b->Pos)), palette::white);
    return;
  }
  if (w.SelWeapon == sim::kSlotSLBM) {
    drawStrikeBlock(dst, text, w);
    return;
  }
  const sim::Contact* c = selectedContact(w);
  if (c && sim::Visible(w, c)) {
    double q = sim::EffQuality(w, c);
    caption line = targetTrackLine(w, *c);
    // Colour: a forming track is amber, an ORG track white, and NET or FUSE cyan.
    bool org = std::string_view(line).find(" ORG ") != std::string_view::npos;
    first(line, c->Quality < kFormingQ ? palette::amber : org ? palette::white : palette::cyan);
    // Effective quality above one half reads green; 50% exactly or below reads amber.
    second(format("%s  Q %.0f%%", relBearingText(c->Bearing).c_str(), q * 100),
           q > 0.5 ? palette::green : palette::amber);
  } else if (c && sim::Blind(w, c)) {
    std::string label(c->PlotLabel());
    first(format("%-9s %s  R=%5.0fm", label.c_str(), "EST", c->Range), palette::dim);
    second(format("%s  LAST+%.0fs  %.0f%%", relBearingText(c->Bearing).c_str(), w.T - c->NetLast,
                  c->BlindQ * 100),
           palette::amber);
  } else if (c) {
    // Still designated, and still what fire control aims at, but held too
    // faintly to plot.
    std::string label(c->PlotLabel());
    first(format("%-9s %s  R=%5.0fm", label.c_str(), "FAINT", c->Range), palette::dim);
    second(format("%s  Q %.0f%%", relBearingText(c->Bearing).c_str(), sim::EffQuality(w, c) * 100),
           palette::amber);
  } else {
    first("NO TARGET DESIGNATED", palette::amber);
  }
}

void drawCampaignLines(platform::Image& dst, const Text& text, const sim::World& w) {
  if (!w.CampaignOn) {
    // The wave total is printed as a fixed 3.
    text.top(dst, format("WAVE %d/%d  MERCHANTS %d", w.Wave, 3, w.MerchantsLeft), palette::white,
             kSysX, 428, 1.1);
    // Truncated to whole seconds before splitting. Example: T = 125.7 gives secs 125 and prints
    // "T+2:05".
    auto secs = static_cast<long>(w.T);
    text.top(dst, format("SCORE %d   T+%ld:%02ld", w.Score, secs / 60, secs % 60), palette::green,
             kSysX, 446, 1.12);
    return;
  }
  hudLine quota = campaignQuotaLine(w);
  // Shrunk until it fits the 222 px from kSysX to the panel's text edge.
  text.top(dst, quota.text, quota.col, kSysX, 428,
           fittedScale(text, quota.text, 1.1, kPanelTextRight - kSysX));
  // Alert at 0.66 or more is HOT, at 0.33 or more WARM, otherwise CALM. At peace the ladder word
  // takes the alert's colour.
  auto [alertWord, alertCol] = w.Alert >= 0.66   ? std::pair{"HOT", palette::red}
                               : w.Alert >= 0.33 ? std::pair{"WARM", palette::amber}
                                                 : std::pair{"CALM", palette::green};
  auto [ladder, ladderCol] = w.Escalation >= 2   ? std::pair{"WAR", palette::red}
                             : w.Escalation == 1 ? std::pair{"TENSE", palette::amber}
                                                 : std::pair{"PEACE", alertCol};
  auto [duty, home] = campaignDuty(w);
  sim::MooringState moor = sim::Mooring(w);
  // Off bottom is red, then all stop amber, then near home green, else the ladder's colour.
  platform::Color c = moor == sim::MooringState::MoorOffBottom ? palette::red
                      : moor == sim::MooringState::MoorAllStop ? palette::amber
                      : home                                   ? palette::green
                                                               : ladderCol;
  // Any escalation above peace overrides all of the above with the ladder's colour.
  if (w.Escalation >= 1) c = ladderCol;
  text.topCut(dst, stationText(ladder, alertWord, duty), stationLine(ladder, alertWord, duty), c,
              kSysX, 446, 1.0);
}

void drawSystemsPanel(platform::Image& dst, const Text& text, const sim::World& w,
                      const struct sim::BottomStatus& status) {
  // The heading is drawn even with no player boat; every other line needs one.
  text.top(dst, "SYSTEMS", palette::cyan, kSysX, 34, 1.15);
  if (!w.Player) return;
  const sim::Entity& own = *w.Player;
  // HP below 45 reads red, below 80 amber, otherwise green.
  platform::Color hull = own.HP < kHullRed     ? palette::red
                         : own.HP < kHullAmber ? palette::amber
                                               : palette::green;
  text.top(dst, "HULL", palette::dim, kSysX, 60, 1.1);
  // The value right-aligned to the panel's text edge, the bar ending a space before it.
  std::string hp = format("%.0f", own.HP);
  // The HP figure is right-aligned to 1270 and the bar ends 7 px before it. If "87" measured 16
  // px, hpX would be 1254 and the bar 1254 − 7 − 1098 = 149 px wide.
  const double hpX = kPanelTextRight - text.width(hp, 1.1);
  bar(dst, hull, kValX, 60, hpX - kLabelGap - kValX, 13, own.HP / sim::kHullPoints);
  text.top(dst, hp, hull, hpX, 60, 1.1);
  text.top(dst, "DEPTH", palette::dim, kSysX, 82, 1.1);
  drawDepthReadout(dst, text, own.Depth);
  text.top(dst, "SPEED", palette::dim, kSysX, 104, 1.1);
  // Absolute speed, so going astern reads as a positive knot figure.
  text.top(dst,
           captionf("%4.1f KN  HDG %03.0fT", std::abs(own.Speed) * sim::kKnotsPerMPS,
                    sim::compassDeg(own.Heading)),
           palette::white, kValX, 104, 1.15);
  text.top(dst, "FLEET", palette::dim, kSysX, 126, 1.1);
  // The fleet bar is full when networked and empty otherwise, with no gradations.
  bar(dst, palette::cyan, 1116, 126, 146, 13, w.Networked ? 1 : 0);
  text.top(dst, "CLEAR", palette::dim, kSysX, 142, 1.0);
  // Both clearances share one colour, taken from the bottom status level.
  text.top(dst,
           captionf("UK %s M   AHD %s M", clearanceText(status.Keel).c_str(),
                    clearanceText(status.MinAhead).c_str()),
           byLevel(status.Level), 1096, 142, 1.05);
  text.top(dst, "WEAPONS", palette::cyan, kSysX, 157, 1.15);
  if (w.NearestInbound()) text.top(dst, "INBOUND", palette::amber, 1146, 157, 1.05);
  drawWeaponRows(dst, text, w);
  text.top(dst, "TGT DESIGNATION [TAB]", palette::cyan, kSysX, 356, 1.15);
  // Draws into rows 374 and 390 under the designation heading at 356.
  drawTargetBlock(dst, text, w);
  text.top(dst, captionf("%s   %s", fmtDegLon(own.Pos.X).c_str(), fmtDegLat(own.Pos.Y).c_str()),
           palette::dim, kSysX, 410, 0.95);
  drawCampaignLines(dst, text, w);
}

}  // namespace

// ---- radio block

hudLine towedCaption(const sim::World& w, bool speedRefused) {
  // Checks run in order: reeling in, at station, fully streamed, then partly paid out.
  if (w.ArrayStowing) return {"REELING IN…", palette::amber};
  if (w.ArrayDeployed && w.ArrayPayout > 0 && w.ArrayStation)
    return {"AT STATION · DEEP RF", palette::cyan};
  if (w.ArrayDeployed && w.ArrayPayout >= 1) return {"STREAMED — RF UP", palette::cyan};
  if (w.ArrayDeployed)
    return {format("PAYING OUT %d%%", static_cast<int>(w.ArrayPayout * 100)), palette::amber};
  std::string hold = w.ArrayHold();
  // The speed the array needs is news only when an order to stream it was refused.
  bool speedNeed = hold.starts_with("NEED");
  // A hold asking for speed stays hidden as STOWED unless an order to stream was refused within
  // the shown window.
  if (hold.empty() || (speedNeed && !speedRefused)) return {"STOWED", palette::dim};
  // While the pilot steers, its hint replaces the speed request.
  if (speedNeed && pilotSteering(w)) return {kPilotHint, palette::amber};
  return {hold, palette::amber};
}

namespace {

void drawRadioPanel(platform::Image& dst, const Game& g, const sim::World& w) {
  const Text& text = g.text;
  // A value starts at its column, or a space past a label too long for it.
  // A value too long for the panel is cut.
  auto row = [&](std::string_view label, double y, std::string_view value, platform::Color c,
                 double vx = kValX) {
    // Labels at 1.05, the scale labelEnd measures at.
    text.top(dst, label, palette::dim, kSysX, y, 1.05);
    // Values are cut at 27 characters. The start is the column, pushed right to a gap past any
    // label that overruns it.
    text.topCut(dst, cutRunes(value, kValueLimit, kValueLimit - 1), value, c,
                std::max(vx, labelEnd(text, label) + kLabelGap), y, 1.05);
  };
  text.top(dst, "RADIO / RF  [C MAST · T ARRAY]", palette::cyan, kSysX, 464, 1.15);
  std::string hold = w.MastHold();
  // Retracting wins over deployed, deployed over any hold reason, and only with none of these does
  // the mast read stowed and quiet.
  if (w.MastRetract)
    row("MAST", 486, "REELING IN…", palette::amber);
  else if (w.MastDeployed)
    row("MAST", 486, "TETHERED MAST OUT", palette::amber);
  else if (!hold.empty())
    row("MAST", 486, hold, palette::amber);
  else
    row("MAST", 486, "STOWED — EM QUIET", palette::green);
  // towRefused compares the current tick with the one afterStep stamped on the refusal.
  hudLine towed = towedCaption(w, g.hud.towRefused(g));
  row("TOWED", 506, towed.text, towed.col);
  if (w.RFActive)
    row("RF LINK", 526, "TRANSMITTING", palette::amber);
  else
    row("RF LINK", 526, "OFF — SILENT", palette::dim);
  // Exposure of 0.5 or more is red FIXED, above 0.2 amber BUILDING, otherwise green with no word.
  platform::Color expCol = w.RFExposure >= 0.5  ? palette::red
                           : w.RFExposure > 0.2 ? palette::amber
                                                : palette::green;
  std::string_view word = w.RFExposure >= 0.5 ? "FIXED" : w.RFExposure > 0.2 ? "BUILDING" : "";
  text.top(dst, "SIGINT EXP", palette::dim, kSysX, 548, 1.05);
  // The bar starts at x 1120, or a gap past the label if the label runs longer, and ends at 1262.
  const double barX = std::max(1120.0, labelEnd(text, "SIGINT EXP") + kLabelGap);
  bar(dst, expCol, barX, 548, 1262 - barX, 13, w.RFExposure);
  // sin(8t) is positive half of each 2π/8 ≈ 0.79 s, so the word blinks on and off.
  if (!word.empty() && std::sin(g.tick / 60.0 * 8) > 0)
    text.top(dst, word, expCol, 1266 - text.width(word, 1.0), 548, 1.0);
  if (w.Networked) {
    int offNet = 0;
    // Uses the same test as the NET tag in targetTrackLine: net quality above own quality and
    // above the floor.
    for (const auto& [id, c] : w.Contacts) offNet += c.NetQ > c.Quality && c.NetQ > kHeldQ;
    row("BATTLE NET", 568, format("LINKED · %d OFF-NET", offNet), palette::cyan, 1132);
  } else {
    row("BATTLE NET", 568, "SONAR ONLY", palette::dim, 1132);
  }
  row("VIEW [V]", 590, viewName(g.viewMode), palette::cyan, 1108);
  text.top(dst, "SURFACE RF ≤12 m", palette::dim, kSysX, 612, 1.05);
  // A live strike task blinks between cyan and amber about every 0.79 s (period ≈ 1.57 s).
  // HOSTILES ALERTED sits on the row below it and shows only without one.
  if (w.ICBMArmed && !w.ICBMComplete) {
    text.top(dst, "STRIKE TASK: ACTIVE",
             std::sin(g.tick / 60.0 * 4) > 0 ? palette::cyan : palette::amber, kSysX, 632, 1.05);
  } else if (w.NuclearAlert) {
    text.top(dst, "HOSTILES ALERTED", palette::red, kSysX, 652, 1.05);
  }
  // A held fleet queue takes the line over the link-up notice.
  if (!w.FleetQ.empty())
    text.top(dst, format("FLEET HOLDING %d", static_cast<int>(w.FleetQ.size())), palette::amber,
             kSysX, 672, 1.05);
  else if (w.Networked)
    text.top(dst, "FLEET LINK UP", palette::cyan, kSysX, 672, 1.05);
}

}  // namespace

// ---- sonar panel

namespace {
// The scope is centred at (122, 470) with a 104 px radius. 2500 m maps to the rim; contacts out to
// 3375 m are still listed and pinned at the rim.
constexpr double kScopeX = 122, kScopeY = 470, kScopeR = 104;
constexpr double kScopeRangeM = 2500, kScopeListM = 3375;
constexpr double kSweepRate = 1.9;  // radians per second
// The flash window is ±0.13 rad of the sweep. A blip fades over 1.8 s to no dimmer than 0.4 of
// full.
constexpr double kFlashHalfWidth = 0.13, kFlashFadeS = 1.8, kDimBlip = 0.4;
constexpr double kStaleFixS = 8;
constexpr double kBlipLabelScale = 0.65;
constexpr double kLockThreat = 0.45;
constexpr platform::Color kScopeDisc{2, 10, 16, 255};
constexpr platform::Color kSweepLine{90, 240, 255, 210};
constexpr platform::Color kStaleRing{180, 180, 120, 120};
constexpr platform::Color kMuteBox{90, 16, 20, 220};
constexpr platform::Color kLockBox{255, 40, 40, 230};
// fillContours gets one contour of 6 coordinates, that is one triangle.
constexpr std::array<std::size_t, 1> kOneTriangle{6};

platform::Color blipColour(const sim::Contact& c) {
  // Friendly wins over neutral, neutral over merchant; anything else is hostile red.
  if (c.Friendly) return {80, 185, 255, 255};
  if (sim::Neutral(c.Traffic)) return {255, 180, 46, 255};
  if (c.Kind == sim::Kind::Merchant) return {170, 180, 192, 255};
  return {255, 90, 80, 255};
}

std::uint8_t alphaOf(double a) {
  // Clamped before the cast so negative or oversized values do not wrap around in the byte.
  return static_cast<std::uint8_t>(std::clamp(a, 0.0, 255.0));
}

sim::Vec2 rim(double a) {
  // The angle runs clockwise from up on a screen whose y grows downward. a = 0 gives (122, 366); a
  // = π/2 gives (226, 470).
  return {kScopeX + kScopeR * std::sin(a), kScopeY - kScopeR * std::cos(a)};
}

// The sweep's screen angle, clockwise from up.
double sweepAngle(const sim::World& w) {
  // At 1.9 rad/s a full turn takes about 3.3 s of simulation time.
  return mod2pi(kSweepRate * w.T);
}
}  // namespace

std::pair<const sim::Entity*, double> strongestDetection(const sim::World& w) {
  int id = -1;
  double level = 0;
  for (const auto& [who, d] : w.Detect) {
    // Only levels above zero count, and on ties the first in iteration order is kept. An empty or
    // all-zero map returns null with level 0.
    if (d > level) id = who, level = d;
  }
  return {id < 0 ? nullptr : w.Ent(id), level};
}

std::string detectedByLine(const sim::Entity* holder) {
  if (!holder) return "DETECTED — BREAK CONTACT";
  return format("DETECTED BY %s — BREAK CONTACT", std::string(sim::Label(holder->Kind)).c_str());
}

void Hud::reset() {
  blipFlash.clear();
  // −1 means no refusal on record, which towRefused treats as none.
  towRefusedTick = -1;
  crushAlarmed = false;
}

bool Hud::towRefused(const Game& g) const {
  // 6 × 60 ticks, or six seconds at the 60 ticks per second the HUD's tick / 60 timing uses.
  return towRefusedTick >= 0 && g.tick - towRefusedTick < kTowRefusalShownTicks;
}

std::vector<std::string> logRows(const logLine& l) {
  std::vector<std::string> rows;
  // The first row starts with the time stamp and a space.
  std::string lead = l.t + " ";
  // Later rows are indented by as many spaces as the lead has characters, so the wrapped text
  // lines up under the first row's text.
  const std::string indent(runeSpan(lead, 0).second, ' ');
  std::string_view rest = l.s;
  for (;;) {
    // Each row holds at most 38 characters including its lead. Example: a 6-character lead leaves
    // 32.
    const std::size_t room = kLogLimit - runeSpan(lead, 0).second;
    auto [end, runes] = runeSpan(rest, room);
    if (runes <= room) {
      rows.push_back(lead + std::string(rest));
      return rows;
    }
    // Break at the last space that leaves the row within its room; a word
    // longer than a whole row is broken where the row ends.
    std::size_t cut = rest.rfind(' ', end), next = cut + 1;
    // With no space, or only a leading one that would give an empty row, the row is cut hard at
    // `end`. This keeps each pass moving forward.
    if (cut == std::string_view::npos || cut == 0) cut = next = end;
    rows.push_back(lead + std::string(rest.substr(0, cut)));
    rest = rest.substr(next);
    lead = indent;
  }
}

namespace {

// The scope's disc and range rings, on the sonar panel's face (whose top is at kPanelY).
void drawScopeFace(platform::Image& face) {
  // The face image starts at the panel's top, so the scope's y is taken relative to kPanelY.
  const double y = kScopeY - kPanelY;
  face.fillCircle(kScopeX, y, kScopeR, kScopeDisc);
  // Rings at quarter radii, 26 px apart. Each is 625 m at the 2500 m scope range.
  for (double r : {26.0, 52.0, 78.0, 104.0})
    face.strokeCircle(kScopeX, y, r, 1, palette::panelEdge);
}

// A side panel at x. It lies over nothing but the background (the view is
// clipped to its own area), so its translucent fill and what never changes on
// it (furnish, in panel coordinates) are drawn once over the background into
// face and copied in each frame rather than blended pixel by pixel.
template <class Furnish>
void sidePanel(platform::Image& dst, std::optional<platform::Image>& face, double x,
               Furnish furnish) {
  // Rebuilt on first use and whenever the target image's scale changes; otherwise the cached face
  // is reused.
  if (!face || face->scale() != dst.scale()) {
    face.emplace(dst.blankLike(kPanelW, kPanelH));
    face->fill(palette::background);
    face->fillRect(0, 0, kPanelW, kPanelH, palette::panelFill);
    furnish(*face);
  }
  dst.copyImage(*face, {.tx = x, .ty = kPanelY});
  // The outline is stroked each frame over the copied face.
  dst.strokeRect(x, kPanelY, kPanelW, kPanelH, 1, palette::panelEdge);
}

// The event log under its title, oldest line first, each line wrapped onto
// as many rows as it needs. The newest lines that fit above the scope are
// shown; older ones give way.
void drawEventLog(platform::Image& dst, const Text& text, std::span<const logLine> log) {
  // A line's rows sit close; lines keep a little more apart.
  constexpr double kTop = 110, kRowStep = 13, kLineGap = 4;
  // 470 − 104 − 12 = 354, leaving 244 px from kTop: fourteen one-row lines (14 × 17 − 4 = 234),
  // but not fifteen.
  constexpr double kBottom = kScopeY - kScopeR - 12;
  text.top(dst, "EVENT LOG", palette::cyan, 12, 90, 1.15);
  std::vector<std::vector<std::string>> rows(log.size());
  std::size_t from = log.size();
  double height = 0;
  for (std::size_t k = 0; k < log.size(); ++k) {
    // Walks newest first, so rows[k] holds the k-th newest line's rows.
    const std::size_t i = log.size() - 1 - k;
    rows[k] = logRows(log[i]);
    height += kRowStep * static_cast<double>(rows[k].size()) + kLineGap;
    // The trailing gap is not counted for the last line. The line that overflows is wrapped but
    // left out, because `from` is not moved to it.
    if (kTop + height - kLineGap > kBottom) break;
    // If even the newest line does not fit, `from` stays at size() and nothing is drawn.
    from = i;
  }
  double y = kTop;
  for (std::size_t i = from; i < log.size(); ++i) {
    // Maps the oldest-first index back to the newest-first slot that rows was filled in.
    for (const std::string& row : rows[log.size() - 1 - i]) {
      text.top(dst, row, log[i].c, 12, y, 0.95);
      y += kRowStep;
    }
    y += kLineGap;
  }
}

}  // namespace

void Hud::advance(const Game& g, const sim::World& w) {
  // Fills the scratch lists that drawScope later reads, so advance must run before draw each
  // update.
  sim::ContactList(w, contactScratch);
  sim::OwnWeaponsFlight(w, flightScratch);
  double s = sweepAngle(w), now = g.tick / 60.0;
  scopeSeen.clear();
  for (const sim::Contact* c : contactScratch) {
    // Every listed contact is recorded, including those beyond the scope's list range, so their
    // flash entries survive.
    scopeSeen.push_back(c->ID);
    if (c->Range > kScopeListM) continue;
    // mod2pi(−bearing) converts the contact's bearing to the sweep's clockwise screen angle,
    // matching how drawScope places the blip. Within 0.13 rad the flash time is stamped.
    if (std::abs(normAng(s - mod2pi(-c->Bearing))) < kFlashHalfWidth) blipFlash[c->ID] = now;
  }
  // Sorted so each flash entry's id can be found by binary search.
  std::ranges::sort(scopeSeen);
  std::erase_if(blipFlash,
                [&](const auto& kv) { return !std::ranges::binary_search(scopeSeen, kv.first); });
}

void Hud::afterStep(const sim::World& w, const sim::Input& order, int tick, Feedback& feedback) {
  // A deploy order after which the array is still not deployed counts as refused at this tick.
  if (order.DeployArray && !w.ArrayDeployed) towRefusedTick = tick;
  bool danger = w.Player && crushBand(w.Player->Depth) == CrushBand::Danger;
  // Raised on entering the danger band, and again while the boat stays there each time the
  // previous alarm has run down to zero.
  if (danger && (!crushAlarmed || feedback.alarm <= 0)) feedback.raiseAlarm(kCrushAlarmS);
  // Remembers this step's state, so leaving the band and re-entering it raises a fresh alarm.
  crushAlarmed = danger;
}

void Hud::draw(platform::Image& dst, const Game& g, const sim::World& w) const {
  {
    platform::Region bar(dst, "top bar", 0, 0, kScreenW, kPanelY);
    drawTopBar(dst, g, w);
  }
  {
    // The panels' regions take in their outlines, which fall a pixel outside.
    platform::Region left(dst, "sonar panel", 0, kPanelY - 1, kPanelW, kPanelH + 1);
    drawSonarPanel(dst, g, w);
  }
  // Computed once and shared by the systems panel's clearance line and the bottom bar.
  const struct sim::BottomStatus status = sim::BottomStatus(w);
  {
    platform::Region right(dst, "systems panel", kRightPanelX - 1, kPanelY - 1, kPanelW + 1,
                           kPanelH + 1);
    // The systems face has no fixed furnishing, only the background and translucent fill.
    sidePanel(dst, systemsFace, kRightPanelX, [](platform::Image&) {});
    drawSystemsPanel(dst, g.text, w, status);
    drawRadioPanel(dst, g, w);
  }
  {
    platform::Region strip(dst, "fight strip", kViewX, kPanelY, kViewW, kViewY - kPanelY);
    // The fight strip is also told whether the fire guard is awaiting confirmation at this tick.
    drawFightStrip(dst, g.text, w, g.fireGuard.awaiting(w, g.tick));
  }
  drawBottomBar(dst, g, status);
}

void Hud::drawTopBar(platform::Image& dst, const Game& g, const sim::World& w) const {
  if (g.sounds.muted) {
    // The muted notice is a red-edged box near the top bar's right end.
    dst.fillRect(1188, 4, 88, 18, kMuteBox);
    dst.strokeRect(1188, 4, 88, 18, 1, palette::red);
    g.text.top(dst, "AUDIO MUTED", palette::white, 1194, 7, 1.0);
  }
  drawThrottle(dst, g, w);
}

void Hud::drawSonarPanel(platform::Image& dst, const Game& g, const sim::World& w) const {
  const Text& text = g.text;
  sidePanel(dst, sonarFace, 0, drawScopeFace);
  text.top(dst, "PASSIVE/ACTIVE SONAR // BRINEWOLF", palette::cyan, 12, 34, 1.0);
  drawScope(dst, g, w);
  // Ping is ready once simulation time reaches the stored cooldown time; until then the seconds
  // remaining are shown.
  if (w.T >= w.PingCooldown)
    text.top(dst, "PING READY [F]", palette::green, 12, 586, 1.15);
  else
    text.top(dst, format("PING COOL %.0fs", w.PingCooldown - w.T), palette::amber, 12, 586, 1.15);
  const auto [holder, threat] = strongestDetection(w);
  // At 0.45 or more the blinking box shows, with the steady detector line beneath it fitted to the
  // panel width less 20 px.
  if (threat >= kLockThreat) {
    if (std::sin(g.tick / 60.0 * 8) > 0) {
      dst.fillRect(10, 612, 224, 22, kLockBox);
      text.top(dst, "! LOCKED — EVASIVE ACTION !", palette::white, 16, 616, 1.2);
    }
    // Steady under the blinking box: what holds the boat, not a weapon's lock.
    const std::string line = detectedByLine(holder);
    text.top(dst, line, palette::red, 12, 640, fittedScale(text, line, 0.95, kPanelW - 20));
  } else {
    // Below lock level only the percentage is shown, dim, on the box's row.
    text.top(dst, format("THREAT TRACK %.0f%%", threat * 100), palette::dim, 12, 612, 1.1);
  }
  drawEventLog(dst, text, g.feedback.log);
}

void Hud::drawScope(platform::Image& dst, const Game& g, const sim::World& w) const {
  // The scope's own captions first, then the blips' labels where they fit.
  LabelBoard labels({4, kScopeY - kScopeR - 12, kPanelW - 4, kScopeY + kScopeR + 12});
  labels.place(dst, g.text, "FUSED", palette::dim, 24, 368, 0.85);
  labels.place(dst, g.text, format("%.0fkm", kScopeRangeM / 1000), palette::dim, 194, 368, 1.0);
  labels.place(dst, g.text, "SEL NET STALE", palette::dim, 22, 560, 0.7);
  double s = sweepAngle(w);
  // The trail is drawn widest first: n = 5 spans 0.5 rad at alpha 12, down to n = 1 spanning 0.1
  // rad at alpha 60. The wedges overlap, so opacity builds toward the sweep line.
  for (int n = 5; n >= 1; --n) {
    sim::Vec2 a = rim(s), b = rim(s - 0.1 * n);
    const std::array<double, 6> wedge{kScopeX, kScopeY, a.X, a.Y, b.X, b.Y};
    dst.fillContours(wedge, kOneTriangle, {60, 200, 230, alphaOf(72 - 12 * n)}, true);
  }
  sim::Vec2 tip = rim(s);
  dst.line(kScopeX, kScopeY, tip.X, tip.Y, 1.5, kSweepLine, true);
  double now = g.tick / 60.0;
  for (const sim::Contact* c : contactScratch) {
    if (c->Range > kScopeListM) continue;
    // Range is capped at the rim. Example: 1250 m reads at 52 px, the second ring.
    double r = std::min(kScopeR, c->Range / kScopeRangeM * kScopeR);
    // Bearing 0 is straight up (ahead); a positive bearing moves the blip left, the same placement
    // as rim(mod2pi(−bearing)).
    double x = kScopeX - r * std::sin(c->Bearing), y = kScopeY - r * std::cos(c->Bearing);
    auto flash = blipFlash.find(c->ID);
    // Full brightness at the moment the sweep passes, falling linearly to the 0.4 floor after 1.08
    // s. Blips with no flash entry stay at the floor.
    double k = flash == blipFlash.end()
                   ? kDimBlip
                   : std::max(kDimBlip, 1 - (now - flash->second) / kFlashFadeS);
    platform::Color col = blipColour(*c);
    // Alpha is also scaled by 0.35 + 0.65 × quality. Example: k = 1 and quality 0.5 give about
    // 172.
    col.a = alphaOf(k * 255 * (0.35 + 0.65 * sim::EffQuality(w, c)));
    dst.fillCircle(x, y, 4, col);
    if (sim::IsHull(c->Kind)) {
      std::string_view label = c->PlotLabel();
      double len = g.text.width(label, kBlipLabelScale);
      // A label that would run past 6 px from the panel's right edge is set on the blip's left
      // instead.
      double lx = x + 6 + len > kPanelW - 6 ? x - 6 - len : x + 6;
      col.a = 230;
      labels.place(dst, g.text, label, col, lx, y - 10, kBlipLabelScale);
    }
    // A network-sourced blip gets the cyan ring. Only others can show the stale ring, once LastFix
    // is older than 8 s.
    if (sim::NetSourced(w, c))
      dst.strokeCircle(x, y, 6.5, 1, palette::cyan);
    else if (w.T - c->LastFix > kStaleFixS)
      dst.strokeCircle(x, y, 6, 1, kStaleRing);
    // The selected target gets an outer ring in addition to either of those.
    if (c->ID == w.SelTarget) dst.strokeCircle(x, y, 8.5, 1.5, palette::cyan);
  }
}

}  // namespace game
