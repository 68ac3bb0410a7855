// The electronic-support receiver: a frequency-time waterfall from 0 to
// 16.8 GHz in which every hostile radar inside the SIGINT horizon paints its
// band, while the own RF gear is up to hear it.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/draw.h"
#include "game/instruments.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

// Bins span 0 to `kTopGHz`, so bin 255 is 16.8 GHz.
constexpr int kBins = 256;
constexpr int kRows = 198;
constexpr double kTopGHz = 16.8;
// An emitter that holds the own boat this well lights its fire-control band.
constexpr double kDetectFC = 0.45;
// Exposure at or above this flashes the bar and shows FIXED.
constexpr double kFixedExposure = 0.5;
// The waterfall on screen.
constexpr double kWFX = 264, kWFY = 172, kWFW = 752, kWFH = 570;
// Equal to the waterfall's right edge, `kWFX` + `kWFW`.
constexpr double kTagLimit = 1016;

// Index 0 is the fallback for any unknown class. Each entry's number is its centre frequency in
// GHz.
constexpr std::array<rfClassInfo, 5> kClasses{{
    {"UNKNOWN", palette::amber, 9.4},
    {"AIR-SEARCH", {255, 178, 60, 255}, 3.1},
    {"SURF-SEARCH", {236, 222, 74, 255}, 9.4},
    {"FIRE-CTRL", {255, 78, 48, 255}, 15.8},
    {"COMMS", {54, 214, 104, 255}, 0.42},
}};
// Index of the fire-control entry in `kClasses`.
constexpr int kFireControl = 3;
constexpr platform::Color kOwnTX{92, 224, 255, 255};
constexpr platform::Color kFill{8, 6, 3, 255};
constexpr platform::Color kBarWell{28, 20, 8, 255};
constexpr platform::Color kBarFixed{255, 40, 40, 230};
constexpr platform::Color kWFEdge{150, 110, 60, 120};
constexpr platform::Color kGridLine{120, 92, 44, 55};
constexpr platform::Color kAlertTag{255, 150, 130, 255};
constexpr platform::Color kQuietNote{150, 120, 80, 180};
constexpr platform::Color kSwatchEdge{0, 0, 0, 120};

bool hostileCorvette(const sim::Entity& e) {
  return e.Alive && e.Kind == sim::Kind::Corvette && !e.Friendly;
}

// The receiver point is passed in by the caller, taken from `rfSource` in this file rather than
// from the boat's position.
bool heard(const sim::Entity& e, sim::Vec2 receiver) {
  return hostileCorvette(e) && e.RFSig > 0 && sim::InSigintRange(e, receiver);
}

// Spectrum fraction of a frequency, clamped to the receiver's band.
double bandFraction(double ghz) {
  // For example, 9.4 GHz gives about 0.56 of the width.
  return std::clamp(ghz / kTopGHz, 0.0, 1.0);
}

// An emitter's fixed offset from its class frequency and its slow wobble, GHz.
double emitterDrift(int id, double t) {
  // For a non-negative ID the fixed offset steps from −0.3 to +0.3 GHz in 0.1 steps, and the
  // wobble adds up to ±0.06 GHz.
  return 0.1 * (id % 7 - 3) + 0.06 * std::sin(id + 1.4 * t);
}

std::string_view stateLine(const sim::World& w) {
  // Checked in order: gear down, then mast, then array, otherwise the near-surface antenna.
  if (!w.RFActive) return "MAST DOWN · RUNNING EM-QUIET";
  if (w.mastUp()) return "TETHERED MAST UP · RECEIVER HOT · TRANSMITTING";
  if (w.arrayStreamed()) return "TOWED ARRAY STREAMED · DEEP RF HOT · TRANSMITTING";
  return "NEAR SURFACE · ANTENNA HOT · TRANSMITTING";
}

void legendRF(const Text& text, platform::Image& dst, bool active, double x, double y) {
  // The legend skips the UNKNOWN class.
  const std::array<std::pair<std::string_view, platform::Color>, 5> entries{{
      {kClasses[1].name, kClasses[1].colr},
      {kClasses[2].name, kClasses[2].colr},
      {kClasses[3].name, kClasses[3].colr},
      {kClasses[4].name, kClasses[4].colr},
      {"OWN-TX", kOwnTX},
  }};
  for (auto [name, colr] : entries) {
    // `colr` is a per-entry copy, so dimming it leaves the table unchanged.
    if (!active) colr.a = 90;
    dst.fillRect(x, y, 11, 9, colr);
    dst.strokeRect(x, y, 11, 9, 1, kSwatchEdge);
    text.top(dst, name, active ? palette::white : palette::dim, x + 15, y - 2, 0.85);
    // The next swatch is placed from the name length at an estimated 7.2 px per character.
    x += 7.2 * static_cast<double>(name.size()) + 27;
  }
}

// The exposure bar, blinking FIXED once the enemy holds a fix on the boat.
void drawExposure(platform::Image& dst, const Text& text, double exposure, int tick) {
  text.top(dst, "SIGINT EXPOSURE", palette::dim, 262, 118, 0.9);
  dst.fillRect(368, 132, 650, 13, kBarWell);
  dst.strokeRect(368, 132, 650, 13, 1, palette::dim);
  // Blinks only at or above the threshold, during the positive half of the sine.
  const bool fixedBlink = exposure >= kFixedExposure && std::sin(10.0 * tick / 60) > 0;
  dst.fillRect(368, 132, 650 * exposure, 13, fixedBlink ? kBarFixed : palette::amber);
  if (fixedBlink) text.top(dst, "FIXED", palette::red, 986, 119, 0.95);
  // The threshold mark: 368 + 650 × 0.5 = 693.
  dst.line(693, 130, 693, 147, 1, palette::red, false);
}

// The waterfall's edge and a line every 2 GHz.
void drawFrequencyScale(platform::Image& dst, const Text& text) {
  dst.strokeRect(kWFX, kWFY, kWFW, kWFH, 1, kWFEdge);
  // Lines at 0 to 16 GHz. The band tops out at 16.8 GHz, so the 16 line sits short of the right
  // edge.
  for (int f = 0; f <= 16; f += 2) {
    double x = kWFX + bandFraction(f) * kWFW;
    dst.line(x, kWFY, x, kWFY + kWFH, 1, kGridLine, true);
    text.top(dst, captionf("%d", f), palette::dim, x - 8, 745, 0.82);
  }
  text.top(dst, "GHz", palette::dim, 992, 745, 0.82);
}

// A marker over each line and its tag in the first row with room; fire-control
// tags flash.
void drawTrackTags(platform::Image& dst, const Text& text, std::span<const rfTrack> tracks,
                   int tick) {
  labelRows rows;
  const bool alertPhase = std::sin(9.0 * tick / 60) < 0;
  for (const rfTrack& tr : tracks) {
    // `col` is a fractional bin from 0 to 255, mapped across the waterfall width.
    double x = kWFX + tr.col / (kBins - 1) * kWFW;
    const std::array<double, 6> tri{x - 4, 174, x + 4, 174, x, 180};
    fillPoly(dst, tri, tr.colr, true);
    // Width is estimated at 5.2 px per character.
    double width = 5.2 * tr.tag.n;
    double left = flipLeft(x, 7, width, kTagLimit);
    // When no row has room, the tag is dropped but its marker stays.
    int k = rows.place(left, width);
    if (k < 0) continue;
    // Fire-control tags begin with '!', which makes them flash.
    bool alert = tr.tag.n > 0 && tr.tag.s[0] == '!';
    text.top(dst, tr.tag, alert && alertPhase ? kAlertTag : tr.colr, left, 174 + 13 * k, 0.82);
  }
}

}  // namespace

// Classes 1..4 index the table directly. Zero, negative or larger values give UNKNOWN.
const rfClassInfo& rfClassOf(int rfClass) {
  return rfClass >= 1 && rfClass < static_cast<int>(kClasses.size()) ? kClasses[rfClass]
                                                                     : kClasses[0];
}

void rfEmittersInRange(const sim::World& w, std::vector<const sim::Entity*>& out) {
  out.clear();
  // The list is left empty when there is no player or the RF gear is down.
  if (!w.Player || !w.RFActive) return;
  const sim::Vec2 receiver = w.rfSource();
  for (const sim::Entity* e : w.Entities)
    if (heard(*e, receiver)) out.push_back(e);
}

std::string_view rfQuietNote(const sim::World* w) {
  constexpr std::string_view kDeep =
      "DEEP AND QUIET — RAISE THE MAST, STREAM THE ARRAY, OR BEGIN SURFACING";
  if (w == nullptr || w->Player == nullptr) return kDeep;
  if (w->RFActive) {
    const sim::Vec2 receiver = w->rfSource();
    bool beyond = false, silent = false;
    for (const sim::Entity* e : w->Entities) {
      if (!hostileCorvette(*e)) continue;
      // Any heard emitter means there is nothing to explain, so the empty note is returned.
      if (heard(*e, receiver)) return "";
      bool inside = sim::InSigintRange(*e, receiver);
      // A radiating emitter beyond the horizon outranks a silent one inside it.
      beyond = beyond || (e->RFSig > 0 && !inside);
      silent = silent || (e->RFSig <= 0 && inside);
    }
    if (beyond) return "RADAR BEYOND THE HORIZON";
    return silent ? "CORVETTE NOT RADIATING" : "NO RADAR INSIDE THE HORIZON";
  }
  // With the receiver dark, reeling and paying-out states are checked in order before the default.
  if (w->MastDeployed && w->MastRetract) return "MAST REELING — RECEIVER ALREADY DARK";
  if (w->ArrayDeployed && w->ArrayStowing) return "ARRAY REELING — RECEIVER ALREADY DARK";
  if (w->ArrayDeployed && w->ArrayPayout < 1)
    return "ARRAY PAYING OUT — RECEIVER DARK UNTIL STREAMED";
  return kDeep;
}

int rfTagBrg(double heading, sim::Vec2 own, sim::Vec2 emitter) {
  // The emitter's angle relative to the heading is negated and converted to degrees. A non-finite
  // result gives 0.
  double rel = wrapDeg(-(sim::Aim(own, emitter) - heading) * 180 / sim::kPi);
  if (!std::isfinite(rel)) return 0;
  // Folded into 0..359, so −30 becomes 330.
  return static_cast<int>(std::fmod(rel + 360, 360));
}

void addColor(std::span<float> r, std::span<float> g, std::span<float> b, double centre,
              double sigma, double ar, double ag, double ab) {
  addGauss(r, centre, sigma, ar);
  addGauss(g, centre, sigma, ag);
  addGauss(b, centre, sigma, ab);
}

void RFView::reset() {
  if (rfWF) rfWF->reset();
}

void RFView::advance(const sim::World& w, const FrameCtx& ctx) {
  if (!w.Player) return;
  // Resized every frame; `paintNoise` overwrites every bin before anything is added.
  for (auto* row : {&rfR, &rfG, &rfB}) row->resize(kBins);
  rfRow.resize(4 * kBins);
  // Noise must be painted first, because the emitter bands are added on top of it.
  paintNoise(ctx.tick);
  rfTracks.clear();
  rfEmittersInRange(w, rfHeard);
  // While the receiver is dark the row is noise only, and there is no own-transmitter band or tag.
  if (w.RFActive) paintEmitters(w, ctx.tick);
  packRow();
  // The waterfall is created lazily, after the first row is packed.
  if (!rfWF) rfWF = newWaterfall(kBins, kRows);
  // A frozen frame pushes no row but still rebuilds the tracks.
  if (!ctx.frozen) rfWF->push(rfRow);
  // Sorted by column, so tag rows are filled left to right.
  std::ranges::sort(rfTracks, {}, &rfTrack::col);
}

void RFView::paintNoise(int tick) {
  for (int i = 0; i < kBins; ++i) {
    double n = hashNoise(0.9 * i, 0.6 * tick) + hashNoise(0.3 * i, 0.4 * tick);
    rfR[i] = static_cast<float>(13 + 9 * n);
    rfG[i] = static_cast<float>(8 + 6 * n);
    rfB[i] = static_cast<float>(5 + 4 * n);
  }
}

// Each emitter heard paints and marks its class band, and its fire-control
// band while it holds or attacks the boat; the own transmitter its own.
void RFView::paintEmitters(const sim::World& w, int tick) {
  const sim::Entity& own = *w.Player;
  const double t = tick / 60.0;
  const sim::Vec2 receiver = w.rfSource();
  for (const sim::Entity* e : rfHeard) {
    // `u` is nearness: 1 at the receiver, 0 at the SIGINT range.
    double u = std::clamp(1 - sim::Dist(e->Pos, receiver) / sim::kSigintRange, 0.0, 1.0);
    const rfClassInfo& cls = rfClassOf(e->RFClass);
    double drift = emitterDrift(e->ID, t);
    double col = (kBins - 1) * bandFraction(cls.ghz + drift);
    // Brightness runs from 0.35 to 1 of the emitter's signal strength as it nears.
    double v = (0.35 + 0.65 * u) * e->RFSig;
    addColor(rfR, rfG, rfB, col, 2.2, cls.colr.r * v, cls.colr.g * v, cls.colr.b * v);
    int brg = rfTagBrg(own.Heading, own.Pos, e->Pos);
    rfTracks.push_back(
        {col, cls.colr,
         captionf("%.*s %03d", static_cast<int>(cls.name.size()), cls.name.data(), brg)});
    auto detect = w.Detect.find(e->ID);
    // The fire-control band lights while this emitter's detection of the boat is at least 0.45, or
    // while it attacks.
    if ((detect != w.Detect.end() && detect->second >= kDetectFC) || e->AttackMode) {
      const rfClassInfo& fc = kClasses[kFireControl];
      double fcCol = (kBins - 1) * bandFraction(fc.ghz + drift);
      // `m` runs from 0.6 to 1 with nearness.
      double m = std::clamp(0.6 + 0.4 * u, 0.0, 1.0);
      addColor(rfR, rfG, rfB, fcCol, 1.8, fc.colr.r * m, fc.colr.g * m, fc.colr.b * m);
      // The '!' prefix makes this tag flash in `drawTrackTags`.
      rfTracks.push_back({fcCol, fc.colr, captionf("!FC %03d", brg)});
    }
  }
  // Own transmitter near 0.28 GHz, wobbling ±0.02 GHz.
  double txCol = (kBins - 1) * bandFraction(0.28 + 0.02 * std::sin(2.2 * t));
  // The amplitudes are `kOwnTX`'s channels times 0.95: 92 → 87.4, 224 → 212.8, 255 → 242.25.
  addColor(rfR, rfG, rfB, txCol, 2.6, 87.4, 212.8, 242.25);
  rfTracks.push_back({txCol, kOwnTX, captionf("OWN TX")});
}

// The colour rows as opaque pixels.
void RFView::packRow() {
  // Summed bands can pass 255, so each channel is clamped before narrowing.
  auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F)); };
  for (int i = 0; i < kBins; ++i) {
    rfRow[4 * i] = channel(rfR[i]), rfRow[4 * i + 1] = channel(rfG[i]);
    rfRow[4 * i + 2] = channel(rfB[i]), rfRow[4 * i + 3] = 255;
  }
}

void RFView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  text.top(dst, "RF / SIGINT SPECTRUM", palette::amber, 262, 80, 1.2);
  text.top(dst, stateLine(w), w.RFActive ? palette::amber : palette::dim, 262, 100, 1);
  drawExposure(dst, text, w.RFExposure, ctx.tick);
  legendRF(text, dst, w.RFActive, 262, 152);

  // No waterfall exists before the first `advance`, so it is drawn only when present.
  if (rfWF) rfWF->draw(dst, platform::Filter::Linear, kWFX, kWFY, kWFW, kWFH);
  drawFrequencyScale(dst, text);
  drawTrackTags(dst, text, rfTracks, ctx.tick);

  std::string_view quiet = rfQuietNote(&w);
  if (w.RFActive) {
    auto n = static_cast<int>(rfHeard.size());
    caption heardLine = captionf("%d EMITTER%s IN RANGE · SIGINT HORIZON %.1f KM", n,
                                 n == 1 ? "" : "S", sim::kSigintRange / 1000);
    // When nothing is heard, the reason replaces the emitter count line.
    viewFooter(text, dst, quiet.empty() ? std::string_view(heardLine) : quiet, palette::amber,
               0.95);
  } else {
    text.centered(dst, quiet, kQuietNote, 640, 449, 1.05);
    viewFooter(text, dst, "EM-QUIET · NOTHING RECEIVED", palette::dim, 0.95);
  }
}

}  // namespace game
