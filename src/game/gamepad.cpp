#include "game/gamepad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game/game.h"
#include "game/palette.h"
#include "sim/world.h"

namespace game {

using platform::Gamepad;
using platform::Key;

namespace {

// The buttons that press a key of their own, the same in every mode.
constexpr std::array<std::pair<Gamepad::Button, Key>, 8> kButtonKeys{{
    {Gamepad::A, Key::Space},        // fire (on the title: deploy)
    {Gamepad::B, Key::F},            // active ping
    {Gamepad::X, Key::E},            // decoy
    {Gamepad::Y, Key::V},            // next view
    {Gamepad::Back, Key::H},         // help card
    {Gamepad::DpadRight, Key::Tab},  // next target
    {Gamepad::DpadUp, Key::Equal},   // zoom in
    {Gamepad::DpadDown, Key::Minus},
}};

// A trigger pulled past half way steps the telegraph one notch; it must fall
// back under a quarter before it steps again, so a trigger resting near the
// mark does not chatter.
constexpr double kTriggerPress = 0.5, kTriggerRelease = 0.25;
// The cursor's speed at full deflection, in logical pixels per update: the
// screen's width in about a second and a half. Squared deflection gives fine
// aim near the centre.
constexpr double kCursorPxPerTick = 14;
constexpr double kCursorArm = 7;

// True on the update the trigger crosses the press mark.
bool triggerStep(double pull, bool& held) {
  const bool was = held;
  held = pull >= kTriggerPress || (was && pull > kTriggerRelease);
  return held && !was;
}

Key weaponKey(int slot) {
  return static_cast<Key>(static_cast<int>(Key::Digit1) + slot);
}

}  // namespace

Stick deadZoned(double x, double y, int deadZonePct) {
  const double zone = deadZonePct / 100.0, r = std::hypot(x, y);
  if (r <= zone || r == 0) return {};
  const double scale = (std::min(r, 1.0) - zone) / (1 - zone) / r;
  return {x * scale, y * scale};
}

double PadHelm::rudder(const platform::InputState& in, int deadZonePct) {
  // Stick left is port, the rudder's positive side.
  return -deadZoned(in.pad.axis(Gamepad::LeftX), in.pad.axis(Gamepad::LeftY), deadZonePct).x;
}

double PadHelm::planes(const platform::InputState& in, int deadZonePct) {
  // Stick forward (up, negative) rises.
  return -deadZoned(in.pad.axis(Gamepad::LeftX), in.pad.axis(Gamepad::LeftY), deadZonePct).y;
}

void PadHelm::fold(platform::InputState& in, const PadContext& at) {
  if (!in.pad.connected) {
    steering_ = aheadHeld_ = asternHeld_ = false;
    return;
  }
  for (auto [button, key] : kButtonKeys)
    if (in.pad.just(button)) in.press(key);
  // Start pauses a patrol (and closes its cards) as Escape does; on the
  // title, where Escape quits, it deploys.
  if (in.pad.just(Gamepad::Start)) in.press(at.onTitle ? Key::Enter : Key::Escape);
  if (!at.onTitle) {
    const int n = sim::kWeaponSlots;
    if (in.pad.just(Gamepad::RightShoulder)) in.press(weaponKey((at.selWeapon + 1) % n));
    if (in.pad.just(Gamepad::LeftShoulder)) in.press(weaponKey((at.selWeapon + n - 1) % n));
  }
  pressTriggers(in);
  moveCursor(in, at.deadZonePct);
}

void PadHelm::pressTriggers(platform::InputState& in) {
  if (triggerStep(in.pad.axis(Gamepad::RightTrigger), aheadHeld_)) in.press(Key::W);
  if (triggerStep(in.pad.axis(Gamepad::LeftTrigger), asternHeld_)) in.press(Key::X);
}

void PadHelm::moveCursor(platform::InputState& in, int deadZonePct) {
  if (in.mouseX != mouseX_ || in.mouseY != mouseY_) {
    mouseX_ = cursorX_ = in.mouseX;
    mouseY_ = cursorY_ = in.mouseY;
    steering_ = false;
  }
  const Stick s =
      deadZoned(in.pad.axis(Gamepad::RightX), in.pad.axis(Gamepad::RightY), deadZonePct);
  if (s.x != 0 || s.y != 0) {
    steering_ = true;
    cursorX_ = std::clamp(cursorX_ + kCursorPxPerTick * s.x * std::abs(s.x), 0.0, kScreenW - 1.0);
    cursorY_ = std::clamp(cursorY_ + kCursorPxPerTick * s.y * std::abs(s.y), 0.0, kScreenH - 1.0);
  }
  if (steering_) {
    in.mouseX = cursorX_;
    in.mouseY = cursorY_;
  }
  in.mouseLeft = in.mouseLeft || in.pad.pressed(Gamepad::RightStick);
  in.mouseLeftJustPressed = in.mouseLeftJustPressed || in.pad.just(Gamepad::RightStick);
}

void PadHelm::drawCursor(platform::Image& dst) const {
  if (!steering_) return;
  const double x = cursorX_ + 0.5, y = cursorY_ + 0.5;
  dst.line(x - kCursorArm, y, x + kCursorArm, y, 1.5, palette::amber, true);
  dst.line(x, y - kCursorArm, x, y + kCursorArm, 1.5, palette::amber, true);
}

}  // namespace game
