// SDL is brought up piecewise (the loop takes video, the audio context takes
// audio); whoever lets go of the last subsystem shuts SDL down entirely.
#pragma once

#include <SDL.h>

namespace platform {

inline void releaseSdl(Uint32 subsystems) {
  SDL_QuitSubSystem(subsystems);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace platform
