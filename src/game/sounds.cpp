/*
 * Opens the audio context, synthesizes six effect buffers, gives each buffer a pool of voices, and
 * hands the ambience to the context as its live renderer. An exception anywhere in that leaves the
 * game silent. play finds a buffer's pool by its address through soundBanks, and teardown detaches
 * the renderer and empties the pools.
 */
#include "game/sounds.h"

#include <exception>

#include "game/format.h"

namespace game {

Sounds::~Sounds() {
  // Detaching first stops the context rendering into the ambience. The pools are then emptied
  // while the context that made their voices still lives.
  if (ctx) ctx->setLiveRenderer(nullptr, nullptr);
  for (auto [pool, buffer] : soundBanks()) pool->players.clear();
}

void Sounds::init(Tracer trace) {
  tracer = std::move(trace);
  try {
    ctx = std::make_unique<platform::Audio>(tracer);
    sndPing = wavSonarPing();
    sndFire = wavFire();
    sndBlast = wavBlast();
    sndNuke = wavNuke();
    sndAlarm = wavAlarm(false);
    sndAlarmHi = wavAlarm(true);
    for (auto [pool, buffer] : soundBanks()) *pool = makePool(*buffer);
    ambience.build();
    ctx->setLiveRenderer(&Ambience::renderInto, &ambience);
  } catch (const std::exception& e) {
    traceTo(tracer, format("audio: %s — running silent", e.what()));
  }
}

voicePool Sounds::makePool(const pcmBuffer& buffer) {
  voicePool pool;
  if (!ctx) return pool;
  for (int i = 0; i < kVoicesPerSound; ++i) pool.players.push_back(ctx->newPlayer(buffer));
  return pool;
}

std::array<std::pair<voicePool*, const pcmBuffer*>, 6> Sounds::soundBanks() {
  return {{{&poolPing, &sndPing},
           {&poolFire, &sndFire},
           {&poolBlast, &sndBlast},
           {&poolNuke, &sndNuke},
           {&poolAlarm, &sndAlarm},
           {&poolAlarmHi, &sndAlarmHi}}};
}

void Sounds::play(const pcmBuffer& buffer) {
  if (!ctx || muted || buffer.empty()) return;
  for (auto [pool, bank] : soundBanks()) {
    // Matched by address, so a copy of an effect's buffer plays nothing.
    if (bank != &buffer) continue;
    try {
      pool->play();
    } catch (const std::exception& e) {
      traceTo(tracer, format("audio: %s", e.what()));
    }
    return;
  }
}

void Sounds::playAlarm(bool urgent) {
  play(urgent ? sndAlarmHi : sndAlarm);
}

}  // namespace game
