// The capture flags' staged scene and the screenshots they ask for.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "game/capture.h"
#include "game/tracer.h"
#include "platform/platform.h"

namespace game {

struct Game;

struct CaptureStager {
  std::multimap<int, std::string> dumpTicks;  // screenshots still to take, by update
  PictureSize picture;                        // the screenshots' size in pixels

  // Stages the scene the flags ask for into the booted game.
  void stage(Game& g, const CaptureFlags& flags);
  // Screenshots run the loop in lockstep: exactly one update per draw.
  bool lockstep() const;
  // Writes the screenshots due by this update. The process's exit status once
  // the last is written (1 when any failed); nothing while some are to come or
  // when none were asked for.
  std::optional<int> afterDraw(const platform::Image& scene, int tick, const Tracer& tracer);
};

}  // namespace game
