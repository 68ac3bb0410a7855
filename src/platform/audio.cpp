// Audio over SDL_mixer: one mixer channel per player, chunks played straight
// from the players' own PCM buffers, and a master bus after the mixer that
// adds the live layer, applies the volume and limits the peaks. Without a
// sound device everything here is inert and the game runs silent.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/sdl_session.h"

namespace platform {

namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = 2 * kChannels;  // 16-bit samples, interleaved stereo
// About 23 ms of sound per mixing pass: short enough for prompt effects.
constexpr int kMixBufferFrames = 1024;

// The players mix at three quarters of full volume, so the loudest pair
// that sounds together (a nuclear blast over the alarm) sums below full
// scale before the bus sees it.
constexpr int kPlayerVolume = MIX_MAX_VOLUME * 3 / 4;

constexpr float kSampleRateF = Audio::kSampleRate;
// The limiter's ceiling, -1.2 dBFS: no peak reaches -1 dBFS, and the gain
// that holds a peak comes back over about 150 ms.
constexpr float kCeiling = 0.87F;
constexpr float kLimiterRelease = 1 / (0.15F * kSampleRateF);
// The live layer ducks to this share under loud players; the players' level
// is followed with a 5 ms attack and a 400 ms release.
constexpr float kDuckFloor = 0.35F;
constexpr float kDuckFrom = 0.05F, kDuckSpan = 0.35F;
constexpr float kEnvAttack = 1 / (0.005F * kSampleRateF);
constexpr float kEnvRelease = 1 / (0.4F * kSampleRateF);
// The master volume moves to a new setting over about 10 ms.
constexpr float kGainGlide = 1 / (0.01F * kSampleRateF);
// The live layer renders in passes of this many frames.
constexpr int kBusFrames = 256;

float fromS16(Sint16 v) {
  return static_cast<float>(v) / 32768.0F;
}

Sint16 toS16(float v) {
  return static_cast<Sint16>(std::lround(std::clamp(v, -kCeiling, kCeiling) * 32767.0F));
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints its own complaints about a missing sound card to standard
// error while SDL probes it; the context reports that once, through its trace.
// SDL loads alsa-lib itself, so it is reached the same way, and stays loaded.
void quietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto setHandler =
          reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    setHandler(ignoreAlsaMessage);
}

}  // namespace

struct Audio::Bus {
  LiveRenderer render = nullptr;  // both changed only while the hook is off
  void* user = nullptr;
  std::atomic<float> targetGain{1};
  float gain = 1;         // the master volume as it glides
  float limiterGain = 1;  // below 1 while holding down a peak
  float playerLevel = 0;  // the players' envelope, for the ducking
  float live[2 * kBusFrames] = {};

  // One pass of the mixer: the players' sum in pcm, the live layer added.
  void mix(Sint16* pcm, int frames);
  void mixPass(Sint16* pcm, int frames);
  float duckOf(float players);
  float limit(float peak);
};

void Audio::Bus::mix(Sint16* pcm, int frames) {
  for (int done = 0; done < frames; done += kBusFrames)
    mixPass(pcm + 2 * done, std::min(kBusFrames, frames - done));
}

void Audio::Bus::mixPass(Sint16* pcm, int frames) {
  if (render)
    render(user, live, frames);
  else
    std::memset(live, 0, sizeof live);
  const float target = targetGain.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i) {
    float l = fromS16(pcm[2 * i]), r = fromS16(pcm[2 * i + 1]);
    float duck = duckOf(std::max(std::abs(l), std::abs(r)));
    gain += std::clamp(target - gain, -kGainGlide, kGainGlide);
    l = (l + duck * live[2 * i]) * gain;
    r = (r + duck * live[2 * i + 1]) * gain;
    float g = limit(std::max(std::abs(l), std::abs(r)));
    pcm[2 * i] = toS16(l * g);
    pcm[2 * i + 1] = toS16(r * g);
  }
}

float Audio::Bus::duckOf(float players) {
  playerLevel += (players - playerLevel) * (players > playerLevel ? kEnvAttack : kEnvRelease);
  float loud = std::clamp((playerLevel - kDuckFrom) / kDuckSpan, 0.0F, 1.0F);
  return 1 - (1 - kDuckFloor) * loud;
}

// Instant attack, so no sample passes the ceiling; a steady release after.
float Audio::Bus::limit(float peak) {
  limiterGain = std::min(1.0F, limiterGain + kLimiterRelease);
  if (peak * limiterGain > kCeiling) limiterGain = kCeiling / peak;
  return limiterGain;
}

namespace {

void busPostMix(void* udata, Uint8* stream, int len) {
  auto* bus = static_cast<Audio::Bus*>(udata);
  bus->mix(reinterpret_cast<Sint16*>(stream), len / kFrameBytes);
}

}  // namespace

Audio::Audio(const std::function<void(std::string_view)>& trace) {
  auto runSilent = [&trace] {
    if (trace)
      trace(std::string("audio: no sound device (") + SDL_GetError() + ") \u2014 running silent");
  };
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    runSilent();
    return;
  }
  // The device must take the PCM as it is (no allowed changes): SDL converts
  // behind the scenes if the hardware wants another format.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16LSB, kChannels, kMixBufferFrames, nullptr, 0) !=
      0) {
    runSilent();
    releaseSdl(SDL_INIT_AUDIO);
    return;
  }
  live_ = true;
  bus_ = std::make_unique<Bus>();
  Mix_SetPostMix(busPostMix, bus_.get());
}

Audio::~Audio() {
  if (!live_) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  releaseSdl(SDL_INIT_AUDIO);
}

std::unique_ptr<Player> Audio::newPlayer(std::vector<std::uint8_t> pcm) {
  const bool channelMade = live_ && Mix_AllocateChannels(channels_ + 1) == channels_ + 1;
  const int channel = channelMade ? channels_++ : -1;
  if (channelMade) Mix_Volume(channel, kPlayerVolume);
  return std::unique_ptr<Player>(new Player(std::move(pcm), channel, channelMade));
}

void Audio::setLiveRenderer(LiveRenderer render, void* user) {
  if (!live_) return;
  // Taking the hook away waits for a pass under way, so the old renderer is
  // never called again once this returns.
  Mix_SetPostMix(nullptr, nullptr);
  bus_->render = render;
  bus_->user = user;
  Mix_SetPostMix(busPostMix, bus_.get());
}

void Audio::setMasterGain(double gain) {
  if (!live_) return;
  const double g = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
  bus_->targetGain.store(static_cast<float>(g), std::memory_order_relaxed);
}

Player::Player(std::vector<std::uint8_t> pcm, int channel, bool live)
    : pcm_(std::move(pcm)), channel_(channel) {
  // Whole frames only: a torn last frame would swap the stereo sides.
  const auto length = static_cast<Uint32>(pcm_.size() - pcm_.size() % kFrameBytes);
  if (live && length > 0) chunk_ = Mix_QuickLoad_RAW(pcm_.data(), length);
  live_ = chunk_ != nullptr;
}

Player::~Player() {
  if (!live_) return;
  Mix_HaltChannel(channel_);
  Mix_FreeChunk(chunk_);
}

void Player::play() {
  if (!live_ || (!rewound_ && Mix_Playing(channel_))) return;
  Mix_PlayChannel(channel_, chunk_, 0);
  rewound_ = false;
}

void Player::rewind() {
  if (live_) Mix_HaltChannel(channel_);
  rewound_ = true;
}

bool Player::isPlaying() const {
  return live_ && Mix_Playing(channel_) != 0;
}

}  // namespace platform
