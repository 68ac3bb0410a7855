// The options card (O): the settings the player keeps between runs, each
// with the key that changes it while the card is up.
#include <algorithm>
#include <string>

#include "game/flir.h"
#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/screens.h"

namespace game {

namespace {

constexpr platform::Color kOptionsShade{2, 8, 16, 200};
constexpr double kCardX = 368, kCardY = 220, kCardW = 544, kCardH = 330;
// The dead zone moves in steps a thumb can feel.
constexpr int kDeadZoneStep = 5;

const char* onOff(bool on) {
  return on ? "ON" : "OFF";
}

}  // namespace

void optionsKeys(Game& g) {
  if (g.in.just(platform::Key::N)) g.views.imager.nextPalette();
  int dz = (g.in.just(platform::Key::RightBracket) ? 1 : 0) -
           (g.in.just(platform::Key::LeftBracket) ? 1 : 0);
  g.deadZonePct = std::clamp(g.deadZonePct + dz * kDeadZoneStep, 0, kMaxDeadZonePct);
}

namespace {

// The settings, each with its key and value.
void drawOptionRows(platform::Image& dst, const Game& g) {
  const double x = kCardX + 24, keyX = x + 250, valueX = keyX + 110;
  const WindowSettings& w = g.window;
  const std::string rows[][3] = {
      {"FULLSCREEN", "F11", onOff(w.fullscreen)},
      {"WINDOW", "drag", format("%d × %d", w.width, w.height)},
      {"MASTER VOLUME", "9 / 0", format("%d %%", g.sounds.volumePct)},
      {"MUTE", "M", onOff(g.sounds.muted)},
      {"FLIR PALETTE", "N", std::string(flirPaletteName(g.views.imager.flirPal))},
      {"GAMEPAD DEAD ZONE", "[ / ]", format("%d %%", g.deadZonePct)},
  };
  double y = kCardY + 60;
  for (const auto& [name, key, value] : rows) {
    g.text.top(dst, name, palette::white, x, y, 1.2);
    g.text.top(dst, key, palette::green, keyX, y, 1.2);
    g.text.top(dst, value, palette::amber, valueX, y, 1.2);
    y += 30;
  }
  g.text.top(dst, "KEPT BETWEEN PATROLS", palette::dim, x, kCardY + kCardH - 60, 1.0);
  g.text.top(dst, "O  CLOSE", palette::amber, x, kCardY + kCardH - 34, 1.2);
}

}  // namespace

void drawOptions(platform::Image& dst, const Game& g) {
  const CardFrame frame{"options card", "OPTIONS", kCardX, kCardY, kCardW, kCardH, kOptionsShade};
  drawCard(dst, g.text, frame, [&] { drawOptionRows(dst, g); });
}

}  // namespace game
