// The gamepad at the helm: its buttons and triggers stand in for the keys
// whose actions they share, the left stick steers and trims the boat in
// proportion, the right stick moves the cursor of the route planner and the
// periscope and its click is the mouse button.
#pragma once

#include "platform/platform.h"

namespace game {

// A stick's deflection with the dead zone taken out, radially: nothing
// inside it, then from 0 at its edge to 1 at the rim, in the stick's own
// direction, so a worn stick that rests off centre steers nothing.
struct Stick {
  double x = 0, y = 0;
};
Stick deadZoned(double x, double y, int deadZonePct);

// Where the game stands when the pad is read.
struct PadContext {
  bool onTitle = false;
  int selWeapon = 0;  // the slot the shoulders step from
  int deadZonePct = 0;
};

class PadHelm {
 public:
  // Presses, in the frame's input, the keys the pad's buttons and triggers
  // stand for, and puts the cursor where the right stick has moved it.
  void fold(platform::InputState& in, const PadContext& at);
  // The cursor is the pad's from the right stick's first push until the
  // mouse moves again.
  bool steersCursor() const { return steering_; }
  // A small cross where the pad's cursor is, while it steers it.
  void drawCursor(platform::Image& dst) const;

  // The left stick as rudder (+1 port) and planes (+1 rise), proportional,
  // on the scale of the held keys.
  static double rudder(const platform::InputState& in, int deadZonePct);
  static double planes(const platform::InputState& in, int deadZonePct);

 private:
  void pressTriggers(platform::InputState& in);
  void moveCursor(platform::InputState& in, int deadZonePct);

  bool aheadHeld_ = false, asternHeld_ = false;
  bool steering_ = false;
  double cursorX_ = 0, cursorY_ = 0;
  double mouseX_ = -1, mouseY_ = -1;  // the mouse where the last frame saw it
};

}  // namespace game
