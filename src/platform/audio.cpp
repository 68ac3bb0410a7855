// Audio over SDL_mixer: one mixer channel per player, chunks played straight
// from the players' own PCM buffers. Without a sound device everything here
// is inert and the game runs silent.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <string>

#include "platform/platform.h"
#include "platform/sdl_session.h"

namespace platform {

namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = 2 * kChannels;  // 16-bit samples, interleaved stereo
// About 23 ms of sound per mixing pass: short enough for prompt effects.
constexpr int kMixBufferFrames = 1024;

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
}

Audio::~Audio() {
  if (!live_) return;
  Mix_CloseAudio();
  releaseSdl(SDL_INIT_AUDIO);
}

std::unique_ptr<Player> Audio::newPlayer(std::vector<std::uint8_t> pcm) {
  const bool channelMade = live_ && Mix_AllocateChannels(channels_ + 1) == channels_ + 1;
  const int channel = channelMade ? channels_++ : -1;
  return std::unique_ptr<Player>(new Player(std::move(pcm), channel, channelMade));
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
