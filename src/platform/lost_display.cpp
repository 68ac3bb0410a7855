#include "platform/lost_display.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex finishing;  // a second thread that loses the display waits for the first
std::function<void()> pendingFinish;
XIOErrorHandler previousHandler = nullptr;

int finishThenEnd(Display* display) {
  const int cause = errno;  // what Xlib's own report below names
  {
    const std::lock_guard<std::mutex> lock(finishing);
    if (auto finish = std::exchange(pendingFinish, nullptr)) finish();
  }
  // Xlib's own handler says what happened; Xlib then ends the process.
  errno = cause;
  return previousHandler != nullptr ? previousHandler(display) : 0;
}

}  // namespace

LostDisplayHook::LostDisplayHook(std::function<void()> finish) {
  const std::lock_guard<std::mutex> lock(finishing);
  pendingFinish = std::move(finish);
  previousHandler = XSetIOErrorHandler(finishThenEnd);
}

LostDisplayHook::~LostDisplayHook() {
  const std::lock_guard<std::mutex> lock(finishing);
  XSetIOErrorHandler(previousHandler);
  pendingFinish = nullptr;
}

}  // namespace platform
