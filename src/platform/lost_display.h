// When the X server goes away, Xlib ends the process from inside whatever
// call noticed it. This hook lets the game finish first, while everything it
// needs is still alive (exit handlers run after parts of the program, and of
// the GL driver, are already torn down).
#pragma once

#include <functional>

namespace platform {

// Runs finish once when the display connection is lost, before Xlib ends the
// process; for the object's lifetime.
class LostDisplayHook {
 public:
  explicit LostDisplayHook(std::function<void()> finish);
  ~LostDisplayHook();
  LostDisplayHook(const LostDisplayHook&) = delete;
  LostDisplayHook& operator=(const LostDisplayHook&) = delete;
};

}  // namespace platform
