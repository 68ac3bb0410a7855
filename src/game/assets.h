// The game's sounds: six effects synthesized at start-up into 16-bit stereo
// PCM at 44100 Hz, and the small pools of players that let rapid repeats
// overlap instead of cutting each other off.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace game {

// Interleaved little-endian signed 16-bit stereo frames, both channels equal.
using pcmBuffer = std::vector<std::uint8_t>;

// Players that all play one buffer, taken in turn.
struct voicePool {
  std::vector<std::unique_ptr<platform::Player>> players;
  int steal = 0;  // round-robin counter for when every voice is busy

  // Plays the sound once on a free voice, else restarts the next one in turn.
  void play();
};

// Voices per sound: enough for a salvo's launches to overlap.
inline constexpr int kVoicesPerSound = 4;

// Samples clamped to [-1, 1], scaled to 16 bits and written to both channels.
pcmBuffer playerPCM(std::span<const double> samples);

// The six effects. Each is the same, byte for byte, on every run.
pcmBuffer wavSonarPing();
pcmBuffer wavFire();
pcmBuffer wavBlast();
pcmBuffer wavNuke();
// The two-tone alarm beep, low or high (urgent).
pcmBuffer wavAlarm(bool high);

}  // namespace game
