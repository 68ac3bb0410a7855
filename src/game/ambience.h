// The boat's live sound: machinery, water, hull, ballast, telegraph bell and
// winches, the contacts the sonar holds and an inbound torpedo's screws. The
// shell sets a small block of parameters once a frame; the generator renders
// from the newest block on the audio thread, under the event sounds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace game {

struct Game;

// Lines heard at once: three for each of eight contacts.
inline constexpr int kHeardLines = 24;

// One line of a held contact as the sonar operator hears it: a tonal (a pure
// tone) or a band of noise, its level and its side (-1 port .. 1 starboard).
struct HeardLine {
  float hz = 0, widthHz = 0, level = 0, pan = 0;
  bool band = false;
};

// Everything the generator plays, as levels 0..1 of each sound's full part
// in the mix. A block of zeros is silence.
struct AmbienceParams {
  float shaftHz = 34;       // the machinery's fundamental
  float machinery = 0;      // the hum's level
  float brownout = 0;       // 0..1: the plant straining, the hum fluttering and rough
  float battery = 0;        // 0..1: running down the battery, the inverter's whine
  float flow = 0;           // water over the hull
  float cavitation = 0;     // the screw tearing the water, shallow and fast
  float creaksPerS = 0;     // how often the hull groans
  float creakLevel = 0;     // and how loudly
  float flood = 0;          // ballast flooding, diving
  float blow = 0;           // ballast blowing, rising
  float winch = 0;          // mast or array winch running
  std::uint32_t bells = 0;  // telegraph changes so far: each new one rings the bell
  int lines = 0;            // heard contact lines in use
  std::array<HeardLine, kHeardLines> heard{};
  float whineHz = 0, whine = 0, whinePan = 0;  // an inbound torpedo's screws
};

// What the boat sounds like in this frame of the game: silence off patrol.
AmbienceParams listen(const Game& g);

// The frame's sound upkeep: the volume keys, the mute and the master volume
// on the bus, and this frame's parameters for the generator.
void updateAmbience(Game& g);

// The generator. Its tables are built once by build; render runs on the audio
// thread and only reads the newest published parameters.
struct Ambience {
  platform::Mailbox<AmbienceParams> inbox;

  // The sine table and the state of every voice; call before rendering.
  void build();
  // Frames of interleaved stereo, full scale at +-1, overwriting the buffer.
  void render(float* stereo, int frames);
  // The platform's live renderer: user is the Ambience.
  static void renderInto(void* user, float* stereo, int frames);

  // ---- The generator's own state, touched only by render.
  static constexpr int kSineBits = 12;
  std::array<float, 1 << kSineBits> sine{};
  std::uint32_t noiseState = 0x2545f491u;
  AmbienceParams now{};  // the parameters as they glide toward the newest
  std::uint32_t bellsHeard = 0;
  std::uint32_t humPhase = 0, flutterPhase = 0, inverterPhase = 0, winchPhase = 0, whinePhase = 0,
                whineBeat = 0, cavBeat = 0;
  float flowLow = 0, cavLow = 0, floodLow = 0, blowLow = 0, blowHigh = 0;
  float bellAge = 1e9F;  // seconds since the bell struck
  std::array<std::uint32_t, 3> bellPhase{};
  struct Creak {
    float age = 1e9F, length = 0, pan = 0, clickPhase = 0;
    float y1 = 0, y2 = 0;  // its resonator
  } creak;
  // A heard line's voice: its level as it glides, its side's gains, and its
  // tone's phase or its band's resonator, set up once a pass.
  struct LineVoice {
    std::uint32_t phase = 0;
    float level = 0, gainL = 0, gainR = 0;
    float pole = 0, coeff = 0, y1 = 0, y2 = 0;
  };
  std::array<LineVoice, kHeardLines> lineVoices{};

 private:
  float noise();
  float sineAt(std::uint32_t phase) const;
  void takeParams(const AmbienceParams& next);
  void glide(const AmbienceParams& to);
  void frame(float& l, float& r, const AmbienceParams& to);
  float hum();
  float water(float n);
  float ballast(float n);
  float bell();
  float winchSound(float n);
  void creakSound(float n, float& l, float& r);
  void contacts(float& l, float& r, const AmbienceParams& to);
  void torpedo(float& l, float& r);
};

}  // namespace game
