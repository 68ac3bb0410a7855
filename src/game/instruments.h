// The instrument views that keep a picture between frames, one struct each,
// and the 3D sonar, which keeps none. Each update the view is shown, advance
// moves its display (waterfall rows, sweeps, the lists it paints from) once;
// the const draw paints what advance left, however often frames are drawn.
// Before its first advance a view shows its frame without the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/view.h"
#include "game/waterfall.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace game {

// Passive sonar (view 1): the bearing-time waterfall, its rows of levels and
// pixels, and the contacts plotted this frame, left to right.
struct SonarView {
  std::optional<waterfall> sonarWF;
  std::vector<float> sonarLevels;
  std::vector<std::uint8_t> sonarRow;
  std::vector<plotted> sonarPlotted;

  // Blanks the waterfall.
  void reset();
  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;

 private:
  void fillStillNoise();
  void synthesiseRow(const sim::World& w, const FrameCtx& ctx);
};

// RF / SIGINT (view 3): the frequency-time waterfall, its colour rows and
// pixel row, the emitters heard and the marked lines this frame.
struct RFView {
  std::optional<waterfall> rfWF;
  std::vector<float> rfR, rfG, rfB;
  std::vector<std::uint8_t> rfRow;
  std::vector<const sim::Entity*> rfHeard;
  std::vector<rfTrack> rfTracks;

  // Blanks the waterfall.
  void reset();
  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;

 private:
  void paintNoise(int tick);
  void paintEmitters(const sim::World& w, int tick);
  void packRow();
};

// C-scope (view 7): the phosphor picture the sweep paints and its angle.
struct CScopeView {
  std::optional<platform::Image> cscBuf;
  double cscSweep = 0;  // radians clockwise from the bow, [0, 2 pi)

  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;
};

// A-scope (view 8): the sweeping range cursor and this frame's range bins.
struct AScopeView {
  double asCursor = 0;  // fraction of the range swept, [0, 1)
  std::vector<float> asLevels;

  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;
};

// LOFAR (view 9): the frequency-time waterfall, its column of levels and
// pixels, and this frame's lines, low to high row, with their captions placed.
struct LofarView {
  std::optional<waterfall> lofarWF;
  std::vector<float> lofarLevels;
  std::vector<std::uint8_t> lofarCol;
  std::vector<trackT> lofarTracks;

  // Blanks the waterfall.
  void reset();
  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;

 private:
  void fillFloor();
  void synthesiseColumn(const sim::World& w, const FrameCtx& ctx);
  void placeCaptions();
};

// Bottom scan (view 6): the sounder history, the relief picture, the smoothed
// readings, the scan grid and the down-track floor outline.
struct BottomView {
  std::vector<double> botTrack;  // own depth, floor depth and altitude per sample
  std::optional<platform::Image> botRelief;
  int botReliefW = 0, botReliefH = 0;
  double botAltSm = 0, botRangeSm = 0, botFloorMin = 0;
  std::vector<double> botRanges, botGrid, botPoly;

  // Forgets the soundings and readings of the last patrol.
  void reset();
  void advance(const sim::World& w, const FrameCtx& ctx);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const;
  // The sounder strip: floor and own depth over the recorded samples.
  void drawDownTrack(platform::Image& dst, const Text& text) const;

 private:
  // Depth the sounder strip reaches at its foot, metres.
  double stripScale() const;
  void scanAhead(const sim::World& w, double floor);
  void paintRelief(double ownDepth, int tick);
  void recordSounding(double depth, double floor);
  void outlineFloor();
  // The floor depth of a recorded sample, metres.
  double sampledFloor(std::size_t sample) const;
};

// 3D sonar (view 2): the water ahead of the boat in perspective.
void drawSonar3D(platform::Image& dst, const sim::World& w, const FrameCtx& ctx);

}  // namespace game
