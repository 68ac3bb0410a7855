// The game's sound at run time: the audio context, the mute switch and the
// master volume, the six effects, each with its pool of voices, and the live
// ambience under them.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "game/ambience.h"
#include "game/assets.h"
#include "game/tracer.h"
#include "platform/platform.h"

namespace game {

struct Sounds {
  // Made every voice in the pools, which must be dropped before it: the
  // destructor empties the pools first, and the context, declared first, goes last.
  std::unique_ptr<platform::Audio> ctx;
  bool muted = false;
  int volumePct = 100;  // the master volume, 0..100 in steps of 10
  // Synthesized by init, with a pool of voices each.
  pcmBuffer sndPing, sndFire, sndBlast, sndNuke, sndAlarm, sndAlarmHi;
  voicePool poolPing, poolFire, poolBlast, poolNuke, poolAlarm, poolAlarmHi;
  Tracer tracer;  // where audio failures are reported
  // The generator the context renders from; the context lets go of it first.
  Ambience ambience;
  int telegraphHeard = 0;       // the telegraph notch the bell last rang for
  std::uint32_t bellsRung = 0;  // telegraph changes rung so far

  ~Sounds();

  // Opens the audio context, makes the sounds and their voices and starts
  // the ambience; without a context the game runs silent and says so to the trace.
  void init(Tracer trace);
  // Plays the sound of this very buffer, unless muted or without audio.
  void play(const pcmBuffer& buffer);
  // The alarm's beep, the high one when urgent.
  void playAlarm(bool urgent);
  // Each sound's pool with its buffer: ping, fire, blast, nuke, low and high alarm.
  std::array<std::pair<voicePool*, const pcmBuffer*>, 6> soundBanks();

 private:
  voicePool makePool(const pcmBuffer& buffer);
};

}  // namespace game
